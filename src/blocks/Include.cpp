/*
 * Writes a user's assembler file into the generated program through an INCLUDE line at one of five
 * places, framed by BEGININC and ENDINC labels numbered after the element. EmitBlock runs from
 * each place's emit method and adds CodeLength to the instruction counter, so the file's words
 * count toward page breaks. After assembly, CheckBuild reads the listing and FindIncludeLabels
 * finds both labels' addresses. Measure then stores their difference as CodeLength and answers
 * false when it changed. Dialog entries go through Apply, which stores nothing unless all of them
 * pass.
 */
#include "blocks/Include.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "codegen/Build.h"
#include "codegen/Gen.h"
#include "model/DrawKit.h"
#include "model/Factory.h"
#include "model/Messages.h"
#include "model/RecordIO.h"
#include "model/Seams.h"
#include "model/Workspace.h"
#include "util/Files.h"

namespace vx {

namespace {

// The number of zero bytes written after the settings in a record.
constexpr int kZeroRun = 253;
// Both labels are cut to this length.
constexpr std::size_t kMaxLabel = 32;

// Indexed by Position; each index is the place number an emit method passes to EmitBlock.
const char* const kPlaces[TInc::kPositions] = {"Start-Init", "End-Init", "Interrupt", "Main",
                                               "Subroutine"};

// These characters can continue a word, so BEGININC1 is not found inside BEGININC12.
bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '?' ||
         c == '#' || c == '@' || c == '$';
}

// The label as a word of the line, before any comment.
bool HoldsLabel(const std::string& line, const std::string& label) {
  const std::size_t comment = line.find(';');
  const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
  // Every occurrence is tried, since an earlier one may sit inside a longer word.
  for (std::size_t at = code.find(label); at != std::string::npos; at = code.find(label, at + 1)) {
    const bool startOk = at == 0 || !IsWordChar(code[at - 1]);
    const std::size_t after = at + label.size();
    const bool endOk = after >= code.size() || !IsWordChar(code[after]);
    if (startOk && endOk) return true;
  }
  return false;
}

// The address in the first four characters, when they are hexadecimal.
bool LineAddress(const std::string& line, int& address) {
  if (line.size() < 4) return false;
  address = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = line[static_cast<std::size_t>(i)];
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // The hexadecimal digits accumulate: 00A3 gives 10*16 + 3 = 163.
    address = address * 16 + (std::isdigit(static_cast<unsigned char>(c))
                                  ? c - '0'
                                  : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
  }
  return true;
}

bool SafeFileName(const std::string& name) {
  // Refuses empty names, names longer than a record holds, control characters, DEL and the double
  // quote, which EmitBlock may wrap around the name.
  if (name.empty() || name.size() > std::size_t{TInc::kMaxFileName}) return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == 0x7F) return false;
  return true;
}

}  // namespace

ListingLabels FindIncludeLabels(const std::string& listing, const std::string& beginLabel,
                                const std::string& endLabel) {
  ListingLabels r;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    // Drops the CR that CRLF line ends leave, which would otherwise stick to the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    int address = 0;
    // Only a line that carries an address counts: the symbol table and
    // comments name the labels too.
    if (!LineAddress(line, address)) continue;
    // The end label counts only on a line after the begin label's line, and the first such line
    // ends the search.
    if (!r.beginFound) {
      if (HoldsLabel(line, beginLabel)) {
        r.beginFound = true;
        r.begin = address;
      }
    } else if (HoldsLabel(line, endLabel)) {
      r.endFound = true;
      r.end = address;
      break;
    }
  }
  return r;
}

TInc::TInc(Workspace& ws, int x, int y) {
  Init(ws, x, y);
  Kind = kKind;
  // 8 pixels a character plus 8: INCLUDE.INC, with 11 characters, gives 96 until Draw measures the
  // text.
  Width = static_cast<int>(FileName.size()) * 8 + 8;
  Height = 20;
}

// The box takes the file name's extent, as drawn.
void TInc::FitToText() {
  const DisplaySettings& d = ws().display;
  const TextSize t = MeasureText(ws(), {d.DrawFontName, d.DrawFontHeight, 0}, FileName);
  Width = t.cx + 8;
  // Two text rows, the place and the file name, with margins.
  Height = 2 * t.cy + 16;
}

// ----------------------------------------------------------------- drawing

void TInc::Draw(Canvas& c, int dx, int dy) {
  const DisplaySettings& d = ws().display;
  AbsX = dx;
  AbsY = dy;
  AbsolutePosition(AbsX, AbsY);
  c.setFont(d.DrawFontName, d.DrawFontHeight);
  // The size is recomputed from the drawing font on every draw.
  const TextSize t = c.textExtent(FileName);
  Width = t.cx + 8;
  Height = 2 * t.cy + 16;
  const int x = AbsX;
  const int y = AbsY;
  c.setPenMode(PenMode::Copy);
  c.setPenColor(Selected ? d.ObjectSelectedBorderColor : d.ObjectBorderColor);
  c.setBrushStyle(BrushStyle::Solid);
  c.setBrushColor(d.BackColor);
  if (d.Draw3D)
    Draw3DBox(c, x, y, x + Width, y + Height, Selected != 0);
  else
    c.rectangle(x, y, x + Width, y + Height);
  c.setFontColor(d.ObjectIdentifierColor);
  // A Position outside the five places draws no place name.
  const std::string place = Position < kPositions ? kPlaces[Position] : "";
  if (d.Draw3D) {
    DrawShadowText(c, x + 4, y + 4, place, Selected != 0);
    DrawShadowText(c, x + 4, y + t.cy + 12, FileName, Selected != 0);
  } else {
    c.setBrushStyle(BrushStyle::Clear);
    c.textOut(x + 4, y + 4, place);
    c.textOut(x + 4, y + t.cy + 12, FileName);
  }
}

// ------------------------------------------------------------------ dialog

bool TInc::Apply(const IncludeDialogData& d) {
  if (d.position < 0 || d.position >= kPositions || !SafeFileName(d.fileName)) return false;
  const std::string& len = d.codeLength;
  // At most five digits keeps stol in range; 70000 passes this test and fails the next one.
  if (len.empty() || len.size() > 5 || len.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const long value = std::stol(len);
  if (value > 65535) return false;
  FileName = d.fileName;
  Position = static_cast<std::uint8_t>(d.position);
  CodeLength = static_cast<std::uint16_t>(value);
  Width = static_cast<int>(FileName.size()) * 8 + 8;
  return true;
}

void TInc::Edit() {
  if (!ws().seams.dialogs) return;
  IncludeDialogData d;
  d.fileName = FileName;
  d.position = Position;
  d.codeLength = std::to_string(CodeLength);
  for (;;) {
    if (!ws().seams.dialogs->showDialog(d)) return;
    if (Apply(d)) return;
    // Nothing stored; the form comes back with the entries as typed.
    ShowError(ws(), msg::ValueRange, kMsgError, d.codeLength);
  }
}

// ------------------------------------------------------------------- code

std::string TInc::BeginLabel() const {
  std::string l = "BEGININC" + std::to_string(UnsignedNumber(Number));
  if (l.size() > kMaxLabel) l.resize(kMaxLabel);
  return l;
}

std::string TInc::EndLabel() const {
  std::string l = "ENDINC" + std::to_string(UnsignedNumber(Number));
  if (l.size() > kMaxLabel) l.resize(kMaxLabel);
  return l;
}

void TInc::EmitBlock(Gen& g, int place) {
  if (Position != place) return;
  const std::string& in = g.AsmIndent;
  // A name with blanks is quoted, as the assembler wants it.
  const std::string file = FileName.find(' ') == std::string::npos ? FileName
                                                                   : "\"" + FileName + "\"";
  g.Label(BeginLabel());
  g.Line(in + "ERRORLEVEL +306" + in + "; enable warning (Pageswitching)");
  g.Line(in + "ERRORLEVEL +302" + in + "; enable warning (Bankswitching)");
  g.Blank();
  g.Line(in + "INCLUDE " + file);
  g.Blank();
  g.Line(in + "ERRORLEVEL -302" + in + "; disable warning (Bankswitching)");
  g.Line(in + "ERRORLEVEL -306" + in + "; disable warning (Pageswitching)");
  g.Label(EndLabel());
  g.Blank();
  // The file may select any bank or page.
  g.CurrentBank = 255;
  g.CurrentRP0 = 255;
  g.CurrentRP1 = 255;
  g.CurrentCodePage = 255;
  g.CurrentPA0 = 255;
  g.CurrentPA1 = 255;
  // The file's words, as last measured, move the counter so that page breaks and the size check
  // count them.
  g.InstructionCounter += CodeLength;
}

// Code for the interrupt routine makes the routine exist on the 14-bit
// core, with the save bytes of its context.
bool TInc::NeedsInterruptRoutine(const DeviceParams& device) const {
  return Position == kInterruptPlace && device.HasInterrupts;
}

void TInc::PrepareVariables(const std::string&) {
  if (NeedsInterruptRoutine(ws().device)) ws().analysis.Resources.InterruptUsed = true;
}

void TInc::RegisterBytes(const std::string& name) {
  // A named request is passed on. The empty name registers the save bytes, and only when the file
  // needs the interrupt routine.
  if (!name.empty()) return TBauteil::RegisterBytes(name);
  if (!NeedsInterruptRoutine(ws().device)) return;
  TBauteil::RegisterBytes("SYS_WSAV");
  TBauteil::RegisterBytes("SYS_SSAV");
  // The third save byte is registered only where the device needs paging.
  if (ws().device.PagingNeeded) TBauteil::RegisterBytes("SYS_PSAV");
}

// The 12-bit core calls its interrupt routine only to count the time base:
// without one there is no place for the file.
bool TInc::LeftOut(const DeviceParams& device, const ResourceFlags& resources) const {
  return Position == kInterruptPlace && !device.HasInterrupts && !resources.TimeBaseUsed;
}

void TInc::EmitInitFirst(Gen& g) {
  // Both checks report only when TemporarySource is false.
  if (LeftOut(g.device(), g.resources()) && !g.TemporarySource)
    g.Error(msg::InvalidValue, FileName,
            std::string(kPlaces[kInterruptPlace]) + " " + DeviceName(g.settings().ProcessorType));
  // The time base's interrupt comes every 256 cycles: code of unknown length
  // in it may outlast a tick, and the time would run slow.
  if (NeedsInterruptRoutine(g.device()) && g.resources().TimeBaseUsed && !g.TemporarySource)
    g.Error(msg::InvalidValue, Name, "TMR0: cycles ?");
  EmitBlock(g, 0);
}

void TInc::EmitInitLast(Gen& g) { EmitBlock(g, 1); }
void TInc::EmitInterrupt(Gen& g) { EmitBlock(g, kInterruptPlace); }
void TInc::EmitMainStart(Gen& g) { EmitBlock(g, 3); }
void TInc::EmitSubroutines(Gen& g) { EmitBlock(g, 4); }

std::string TInc::ListingFile() const { return OutputFileFor(ws().doc.AsmFileName, "LST"); }

bool TInc::Measure(const std::string& listing, ReadStatus read) {
  if (read != ReadStatus::Ok) {
    ShowError(ws(), msg::CannotOpen, kMsgError, ListingFile(),
              ReadProblem(read, kMaxAssemblerTextBytes));
    // An unreadable listing is reported and answered true, so no further pass is asked for.
    return true;
  }
  const ListingLabels l = FindIncludeLabels(listing, BeginLabel(), EndLabel());
  if (!l.beginFound || !l.endFound || l.end < l.begin) {
    // The file ended the assembly early (an END of its own) or the listing
    // is not the assembler's: no further pass would measure anything.
    ShowError(ws(), msg::UnknownError, kMsgError, FileName,
              (l.beginFound ? EndLabel() : BeginLabel()) + " ?");
    return true;
  }
  // Addresses count words: labels at 0x0100 and 0x0112 give 18.
  const int length = l.end - l.begin;
  const bool same = length == CodeLength;
  // The length is stored either way; false tells the caller that the emitted length differed from
  // the measured one.
  CodeLength = static_cast<std::uint16_t>(length);
  return same;
}

bool TInc::CheckBuild() {
  // Nothing written, nothing to measure.
  if (LeftOut(ws().device, ws().analysis.Resources)) return true;
  std::string listing;
  const ReadStatus read = ReadWholeFile(ListingFile(), listing, kMaxAssemblerTextBytes);
  return Measure(listing, read);
}

// ------------------------------------------------------------------ record

void TInc::Record(RecordIO& io) {
  // The field order here is the record layout, the same for reading and writing.
  BaseRecord(io);
  io.u8(Position);
  io.text(FileName);
  io.u8(Page);
  io.u16(CodeLength);
  io.zeros(kZeroRun);
}

// A loaded record is refused for an unknown place or a file name that Apply would not accept.
bool TInc::RecordValid() const { return Position < kPositions && SafeFileName(FileName); }

}  // namespace vx
