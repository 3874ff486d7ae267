// The checking rules of the settings dialogs, apart from their widgets:
// which processor controls a device type offers, how the clock, version,
// calibration and rate entries are read, and the tools list's edits.
#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "model/Values.h"
#include "workbench/settings/Settings.h"

namespace vx::wb {

// ------------------------------------------------------------ processor

// The controls of the processor dialog a device type offers. A pure look-up
// in the device table: the project's device stays as it is.
struct PicAvailability {
  bool icd = false;  // in-circuit debugger (16F873 to 16F877)
  bool brownOut = false;
  bool oscCal = false;  // calibration value (the 12C5xx/12C67x parts)
  bool mclr = false;    // MCLR pin as I/O (16F62x and the eight-pin parts)
  // The oscillator kinds (RC ext., LP, XT, HS, RC int.) the device has.
  std::array<bool, kOscillatorKinds> oscillators{};
};
PicAvailability AvailabilityFor(int type);

// The clock field's text read as a number. `decimalPoint` is the user's
// decimal separator; "." and "," are taken as well (one of them). Blanks around the number are
// allowed (the field is shown right-aligned); an empty text reads as 0.
// Nothing for a text that is no number, and for a clock faster than a
// project file keeps (kMaxClockHz), which would open as another clock.
std::optional<double> ParseClockText(const QString& text, QChar decimalPoint);
// The clock without decimals, as the dialog shows it.
QString ClockText(double hz);
// The same right-aligned in 7 characters (after a rejected entry).
QString ClockTextPadded(double hz);

// The calibration field: one or two hexadecimal digits. Nothing otherwise.
std::optional<std::uint8_t> ParseOscCal(const QString& text);
QString OscCalText(std::uint8_t value);

// ------------------------------------------------------------ project

// One version field after a change: the text it shows next and whether
// message 12 is due. Empty stays empty; no number brings back `stored`;
// 256 and more become "255".
struct VersionCheck {
  QString text;
  bool rejected = false;
};
VersionCheck CheckVersionEntry(const QString& text, std::uint8_t stored);
// A version field at OK: its byte, nothing when empty or no number.
std::optional<std::uint8_t> ParseVersionEntry(const QString& text);

// ------------------------------------------------------------ environment

// The simulation rate field at OK: limited to 1 to 65535; nothing for a
// text that is no integer.
std::optional<std::uint16_t> ParseSimRate(const QString& text);

// ------------------------------------------------------------ tools

constexpr std::size_t kMaxTools = 10;

// What the Search button of the tool entry dialog fills in for a program.
struct ToolGuess {
  std::string Title;    // file name without extension, "Mplab" style
  std::string Param;    // "$PJT" for the development environment, else kept
  std::string WorkDir;  // the program's folder, no trailing separator
};
ToolGuess GuessTool(const std::string& program, const std::string& currentParam);

// Appends an entry when both title and program are given and the list has
// room. True when it was added.
bool AddTool(std::vector<ToolEntry>& list, const ToolEntry& entry);
// The first entry with that title; -1 when none.
int FindTool(const std::vector<ToolEntry>& list, const std::string& title);

// True for an existing regular file the user may run.
bool IsRunnableFile(const std::string& path);

// ------------------------------------------------------------ colours

// The sheet colours in the colour dialog's order, and their defaults.
constexpr int kSheetColourCount = 9;
Color DefaultSheetColour(int index);
Color DefaultSimColour(int index);  // 0 high, 1 low

}  // namespace vx::wb
