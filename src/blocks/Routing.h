// Checks the routing and table elements share while translating.
#pragma once

#include <string>

namespace vx {

class Gen;
class TBauteil;

// Shows a message during a translation, but not while the source view's
// temporary copy is written (that translation runs after every edit).
void ReportWhileTranslating(Gen& g, int message, const std::string& text1,
                            const std::string& text2);

// A numeric net must fit the width it is loaded into (0 to 255, or 0 to
// 65535 for a word); otherwise message 20 names the element and the net.
// True when it fits.
bool CheckLiteralWidth(Gen& g, const TBauteil& element, const std::string& net, bool wide);

}  // namespace vx
