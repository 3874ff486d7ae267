#include "blocks/Routing.h"

#include "blocks/Element.h"

namespace vx {

// One implementation each, shared with every element type (Element.h).
void ReportWhileTranslating(Gen& g, int message, const std::string& text1,
                            const std::string& text2) {
  TranslationMessage(g, message, text1, text2);
}

bool CheckLiteralWidth(Gen& g, const TBauteil& element, const std::string& net, bool wide) {
  return CheckNumericWidth(g, element, net, wide ? 16 : 8);
}

}  // namespace vx
