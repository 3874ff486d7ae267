#include "blocks/Routing.h"

#include "codegen/Gen.h"
#include "model/Bauteil.h"
#include "model/Messages.h"
#include "model/Text.h"

namespace vx {

namespace {
}

void ReportWhileTranslating(Gen& g, int message, const std::string& text1,
                            const std::string& text2) {
  if (g.TemporarySource) return;
  ShowError(g.ws, message, kMsgError, text1, text2);
}

bool CheckLiteralWidth(Gen& g, const TBauteil& element, const std::string& net, bool wide) {
  const auto v = ParseNumericName(net);
  if (!v) return true;
  if (*v >= 0 && *v <= (wide ? 0xFFFF : 0xFF)) return true;
  ReportWhileTranslating(g, msg::ValueRange, element.Name, net);
  return false;
}

}  // namespace vx
