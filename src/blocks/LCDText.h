// The LCD output element: on an edge of CF it writes a fixed text or the
// value at VAL (decimal, hexadecimal, binary) at a column and line of the LCD
// module it names, through the module's driver routines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blocks/Element.h"
#include "blocks/LcdScreen.h"

namespace vx {

struct LCDTextDialogData : DialogData {
  std::vector<std::string> modules;  // names of the LCD modules, list order
  std::vector<int> moduleRows;       // their lines and characters per line
  std::vector<int> moduleChars;
  std::string module;        // ComboBox1
  int kind = 0;              // RadioGroup1
  std::string text;          // Edit1
  std::string column;        // Edit2
  std::string line;          // Edit3
  int leadingZeros = 0;      // RadioGroup2
  bool fixedLength = false;  // CheckBox1
  std::string digits;        // Edit4
  static constexpr int kHelpContext = 39;
};

// The escape walk: the character codes the chip is sent ("#223,o#" gives
// 223, "##" the code of "#", a code text that is no number 0).
std::vector<int> LcdTextCodes(const std::string& text);
// The display form: an escape shows its preview character, else "#".
std::string LcdExpandText(const std::string& text);
// The first escape whose code lies outside 1 to 255, as written; none when
// every escape is sound.
std::optional<std::string> BadLcdEscape(const std::string& text);
// A character for a source comment: control characters as "#" and the code.
std::string LcdCommentChar(int code);
// The digit count the code and the screen use: 1 to 5 (decimal, 16-bit),
// 1 to 3 (decimal, 8-bit), 1 to 16 or 8 (binary).
int ClampLcdDigits(int kind, bool wide, int count);
// What the form's digit box holds after a change (empty stays empty).
std::string CorrectLcdDigitsEntry(const std::string& entry, int kind);

class TLCDText : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindLCDText;
  static constexpr const char* kPrefix = "LT";  // default names LT1, LT2, ...
  enum : std::uint8_t { kText = 0, kDecimal = 1, kHex = 2, kBinary = 3 };
  // The record keeps a line or column number in one byte.
  static constexpr int kMaxPlace = 255;

  TLCDText(Workspace& ws, int x, int y);

  TBauteil* Done() override;
  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void EmitAfterMain(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override;
  void SimStop() override;
  bool RecordValid() const override;
  std::string NameFault() const override;
  int ZeroRunLength() const override { return 252; }
  void FitToText() override;

  std::string ExpandText() const { return LcdExpandText(LcdText); }
  // The characters the element writes for a value (number kinds).
  std::string FormatValue(std::int32_t value, bool wide) const;

  std::string ModuleName = "LB1";
  TAnschluss CF;
  TAnschluss16 VAL;
  std::uint8_t YNumber = 0;
  std::uint8_t XNumber = 0;
  std::string YVariable;
  std::string XVariable;
  std::int32_t CharsPerLine = 20;
  std::int32_t Rows = 4;
  std::uint8_t LeadingZeros = 0;
  std::uint8_t DisplayKind = kText;
  std::uint8_t FixedLength = 0;
  std::uint8_t DigitCount = 3;
  std::string LcdText = "LCD-Display";
  std::shared_ptr<LcdScreen> Display;
  std::uint8_t LastCF = 0;
  SimBinding ValueCell;
  SimBinding XCell;
  SimBinding YCell;
  std::uint8_t ValueIsWord = 0;

protected:
  std::vector<TAnschluss*> HitTestOrder() override;

private:
  // The output's parts in their order in the source; `M` is the module's
  // routine prefix, `fd` the edge memory.
  // Returns the bank state its jump to END leaves with.
  TrackedBank EmitEdgeTest(Gen& g, const std::string& cf, const std::string& fd,
                           const std::string& setfd);
  void EmitPosition(Gen& g);
  // SYS_TMP4 and SYS_TMP5 := VAL; true for a 16-bit value.
  bool EmitValueLoad(Gen& g);
  void EmitTextOut(Gen& g, const std::string& M);
  void EmitDecimalOut(Gen& g, const std::string& M, bool wide, int digits);
  void EmitBinaryOut(Gen& g, const std::string& M, const std::string& fd, bool wide, int digits);
  void EmitBinarySkip(Gen& g, const std::string& fd, bool wide, bool blanks, int shift);
  // W := the character for the bit in CARRY.
  void EmitBinaryDigit(Gen& g, const std::string& fd, bool blanks);
  void EmitHexOut(Gen& g, const std::string& M, bool wide);
  void EmitEdgeMemory(Gen& g, const std::string& cf, const std::string& fd,
                      const std::string& setfd, const TrackedBank& noEdge);
  // W := low or high byte of VAL (a literal for a numeric net).
  void LoadValue(Gen& g, bool high);
  bool ValueIsWide(Gen& g);
};

}  // namespace vx
