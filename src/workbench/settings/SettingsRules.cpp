/*
 * Pure checks and conversions behind the settings dialogs: what a device type offers, the reading
 * and showing of the clock, calibration, version and rate fields, guesses and edits for the tools
 * list, and the default colours. Each function takes a text or a value and returns a result, or an
 * empty optional for a refused entry. Widgets and storage are left to the callers, and no state is
 * shared between the functions.
 */
#include "workbench/settings/SettingsRules.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "codegen/Header.h"
#include "devices/Device.h"
#include "model/ProjectFile.h"

namespace vx::wb {

PicAvailability AvailabilityFor(int type) {
  PicAvailability a;
  const DeviceInfo* info = DeviceInfoFor(type);
  // An unknown type leaves every flag false, so no optional control is offered.
  if (!info) return a;
  a.icd = info->IcdRomSize != 0;
  a.brownOut = info->Has(kHasBrownOut);
  a.oscCal = info->Calibration != OscCalibration::None;
  a.mclr = info->MclrPin != 0;
  // Only the kinds the device's configuration word can name; the source of
  // any other would be refused.
  for (int i = 0; i < kOscillatorKinds; ++i)
    a.oscillators[static_cast<std::size_t>(i)] = !OscillatorSymbol(type, i).empty();
  return a;
}

std::optional<double> ParseClockText(const QString& text, QChar decimalPoint) {
  const QString t = text.trimmed();
  // An empty field reads as 0, not as a refusal.
  if (t.isEmpty()) return 0.0;
  // Digits with one decimal separator and an optional exponent; strtod alone
  // would also take "inf", "nan" and hexadecimal.
  std::string s;
  bool digits = false;
  bool point = false;
  bool exponent = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    // Only ASCII digits: QChar::isDigit also accepts digits of other scripts, which strtod would
    // not read.
    if (c.isDigit() && c.unicode() < 128) {
      digits = true;
      s += static_cast<char>(c.unicode());
    } else if ((c == u'.' || c == u',' || c == decimalPoint) && !point && !exponent) {
      point = true;
      s += '.';
    } else if ((c == u'+' || c == u'-') && (i == 0 || t[i - 1] == u'e' || t[i - 1] == u'E')) {
      s += static_cast<char>(c.unicode());
    } else if ((c == u'e' || c == u'E') && digits && !exponent && i + 1 < t.size()) {
      exponent = true;
      s += 'e';
    } else {
      return std::nullopt;
    }
  }
  // "." or "+" alone have no digit.
  if (!digits) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The end check catches what the loop lets through: for "1e+", strtod stops at 'e'. isfinite
  // refuses "1e999".
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  // The value is rounded before the comparison, so one that is less than 0.5 above kMaxClockHz
  // still passes.
  if (std::round(v) > kMaxClockHz) return std::nullopt;
  return v;
}

QString ClockText(double hz) {
  if (!std::isfinite(hz)) hz = 0;
  // Rounds to whole hertz: 4000000.6 is shown as "4000001", and a non-finite value as "0".
  return QString::number(hz, 'f', 0);
}

// 32768 becomes "  32768"; a text longer than 7 characters is not cut.
QString ClockTextPadded(double hz) { return ClockText(hz).rightJustified(7, u' '); }

std::optional<std::uint8_t> ParseOscCal(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 2) return std::nullopt;
  bool ok = false;
  const uint v = t.toUInt(&ok, 16);
  if (!ok || v > 255) return std::nullopt;
  return static_cast<std::uint8_t>(v);
}

QString OscCalText(std::uint8_t value) {
  // Always at least two uppercase digits: 5 gives "05" and 171 gives "AB".
  return QStringLiteral("%1").arg(value, 2, 16, QChar(u'0')).toUpper();
}

namespace {

// Decimal digits only (no sign, no blanks): the version fields.
std::optional<unsigned> Digits(const QString& text) {
  // At most nine digits, so v stays at or below 999999999 and the unsigned arithmetic cannot
  // overflow.
  if (text.isEmpty() || text.size() > 9) return std::nullopt;
  unsigned v = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    v = v * 10 + static_cast<unsigned>(c.unicode() - u'0');
  }
  return v;
}

}  // namespace

VersionCheck CheckVersionEntry(const QString& text, std::uint8_t stored) {
  // An empty field is kept without message 12, so the user can clear it while typing.
  if (text.isEmpty()) return {text, false};
  const std::optional<unsigned> v = Digits(text);
  // "1a" or " 3" brings back the stored value with message 12; "300" becomes "255" without one.
  if (!v) return {QString::number(stored), true};
  if (*v > 255) return {QStringLiteral("255"), false};
  return {text, false};
}

std::optional<std::uint8_t> ParseVersionEntry(const QString& text) {
  // Trimmed here, unlike in CheckVersionEntry, so blanks around the number pass at OK.
  const std::optional<unsigned> v = Digits(text.trimmed());
  if (!v || *v > 255) return std::nullopt;
  return static_cast<std::uint8_t>(*v);
}

std::optional<std::uint16_t> ParseSimRate(const QString& text) {
  bool ok = false;
  // Out-of-range values are clamped rather than refused: "0" and "-3" give 1, "70000" gives 65535;
  // "abc" and "1.5" give nothing.
  const qlonglong v = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  if (v < 1) return 1;
  if (v > 65535) return 65535;
  return static_cast<std::uint16_t>(v);
}

ToolGuess GuessTool(const std::string& program, const std::string& currentParam) {
  ToolGuess g;
  const QString path = QString::fromLocal8Bit(program.c_str());
  // Either separator: a path may come from a settings file of another system.
  const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  // "MPLAB.EXE" -> "Mplab"; only the last extension goes ("a.b.exe" -> "A.b").
  QString title = path.mid(slash + 1).toLower();
  const qsizetype dot = title.lastIndexOf(u'.');
  // dot > 0 keeps a name that starts with its only dot, such as ".profile", whole.
  if (dot > 0) title.truncate(dot);
  if (!title.isEmpty()) title[0] = title[0].toUpper();
  g.Title = title.toLocal8Bit().toStdString();
  g.Param = title == QStringLiteral("Mplab") ? std::string("$PJT") : currentParam;
  QString dir = slash >= 0 ? path.left(slash + 1) : QString();
  // A root ("/", "C:\\") keeps its separator; any other folder loses it.
  const bool root = dir.size() == 1 || (dir.size() == 3 && dir[1] == u':');
  if (!dir.isEmpty() && !root) dir.chop(1);
  g.WorkDir = dir.toLocal8Bit().toStdString();
  return g;
}

bool AddTool(std::vector<ToolEntry>& list, const ToolEntry& entry) {
  // Refuses when the list already holds kMaxTools entries or when the title or program is empty.
  // Titles may repeat; FindTool then finds the first.
  if (list.size() >= kMaxTools || entry.Title.empty() || entry.Program.empty()) return false;
  list.push_back(entry);
  return true;
}

int FindTool(const std::vector<ToolEntry>& list, const std::string& title) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Title == title) return static_cast<int>(i);
  return -1;
}

bool IsRunnableFile(const std::string& path) {
  const QFileInfo info(QString::fromLocal8Bit(path.c_str()));
  // A folder gives false even when its execute bit is set.
  return info.exists() && info.isFile() && info.isExecutable();
}

Color DefaultSheetColour(int index) {
  static constexpr Color kDefaults[kSheetColourCount] = {
      0x000000, 0xC0C0C0, 0x00FFFF, 0xFFFFFF, 0x0000FF, 0x0000FF, 0xFFFFFF, 0x00FF00, 0xFFFF00};
  // An index outside 0 to 8 gives 0. The values match ReadSettings' defaults.
  if (index < 0 || index >= kSheetColourCount) return 0;
  return kDefaults[index];
}

// Any index other than 0 gets the low colour.
Color DefaultSimColour(int index) { return index == 0 ? 0x0000FF : 0xFF0000; }

}  // namespace vx::wb
