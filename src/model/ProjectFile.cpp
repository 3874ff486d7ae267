/*
 * Reads and writes the project file: a signature, reserved zero bytes, a format version, the
 * project settings (with the password masked byte by byte), the clock as text, and then the
 * element records and wire links. SerializeProject and ParseProject walk the same fields in the
 * same order through RecordIO, whose loading() flag lets helpers such as DateField and BoolByte
 * work in both directions. A field added to one must therefore be added at the same place in the
 * other. ParseProject overwrites the open document's settings as it reads, so every failure shows
 * a message and calls NewDocumentKeeping with the settings saved beforehand.
 */
#include "model/ProjectFile.h"

#include <sodium.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "devices/Device.h"
#include "model/DeviceState.h"
#include "model/Bauteil.h"
#include "model/Factory.h"
#include "model/Knoten.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Text.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "util/Files.h"

namespace vx {

namespace {

// Each stored password byte is combined with this constant.
constexpr std::uint8_t kPasswordMask = 0xA5;

// Works in both directions: on save the fields are narrowed (the year to 16 bits, the rest to 8)
// and written; on load the values read replace d with seconds set to 0, so seconds never survive a
// save and reload.
void DateField(RecordIO& io, DateTime& d) {
  std::uint8_t day = static_cast<std::uint8_t>(d.day);
  std::uint8_t month = static_cast<std::uint8_t>(d.month);
  std::uint16_t year = static_cast<std::uint16_t>(d.year);
  std::uint8_t hour = static_cast<std::uint8_t>(d.hour);
  std::uint8_t minute = static_cast<std::uint8_t>(d.minute);
  io.u8(day);
  io.u8(month);
  io.u16(year);
  io.u8(hour);
  io.u8(minute);
  if (io.loading()) d = {year, month, day, hour, minute, 0};
}

// Accepts years 1900 to 2300 and real days of the month; February 29 passes only in leap years, so
// 29.2.2000 is valid while 29.2.1900 is not (divisible by 100 but not by 400).
bool IsCalendarDate(const DateTime& d) {
  if (d.year < 1900 || d.year > 2300) return false;
  if (d.month < 1 || d.month > 12 || d.hour > 23 || d.minute > 59) return false;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.day < 1 || d.day > kDays[d.month - 1]) return false;
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  return !(d.month == 2 && d.day == 29 && !leap);
}

// The clock in Hz as decimal digits, right-aligned in at least 3 characters.
std::string ClockText(double hz) {
  // Rounding first keeps the text a whole number of Hz: 20 Hz gives " 20" and 4000000 gives
  // "4000000".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%3.0f", std::round(hz));
  return buf;
}

// Unreadable text falls back to 4 MHz: "abc", "12x" and "0.3" (which rounds to 0) all give
// 4000000, while "  8000000" gives 8000000 once the leading blanks are skipped.
double ParseClock(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ') ++p;
  char* end = nullptr;
  const double v = std::strtod(p, &end);
  // The check on *end rejects trailing characters, and isfinite rejects the "inf" and "nan" that
  // strtod accepts.
  if (end == p || *end != '\0' || !std::isfinite(v)) return 4000000.0;
  // The clock is stored in whole Hz; anything below 1 Hz is damage.
  const double hz = std::round(v);
  if (hz < 1 || hz > kMaxClockHz) return 4000000.0;
  return hz;
}

// Written as 1 or 0; on load only the byte 1 counts as true, so any other value, 2 included, reads
// as false.
void BoolByte(RecordIO& io, bool& v) {
  std::uint8_t b = v ? 1 : 0;
  io.u8(b);
  if (io.loading()) v = (b == 1);
}

// Each byte is XORed with kPasswordMask on the way out and again on the way in, which restores it;
// the text is cut to 255 bytes first because io.text is given that limit.
void MaskedText(RecordIO& io, std::string& s) {
  std::string stored;
  if (!io.loading()) {
    stored = s.substr(0, 255);
    for (char& c : stored) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ kPasswordMask);
  }
  io.text(stored, 255);
  if (io.loading()) {
    for (char& c : stored) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ kPasswordMask);
    s = stored;
  }
}

// The static runs sodium_init once per process; the >= 0 test accepts both a first initialisation
// and an already initialised library.
bool SodiumReady() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// crypto_pwhash_str output begins with "$argon2"; anything else is taken as a plain-text password
// from an older file.
bool IsPasswordHash(const std::string& stored) { return stored.rfind("$argon2", 0) == 0; }

// After a failed open the document is a new one, as the New command leaves
// it: the device, oscillator, fuses, clock and auto-increment the user had
// stay, only dates, version and password start afresh.
void NewDocumentKeeping(Workspace& ws, ProjectSettings kept) {
  // NewDocument sets default Settings with fresh dates; these are copied into `fresh` before
  // `kept` overwrites them.
  NewDocument(ws);
  ProjectSettings& s = ws.doc.Settings;
  const ProjectSettings fresh = s;
  // `kept` is a by-value copy, so callers may pass ws.doc.Settings itself even though NewDocument
  // has just replaced it.
  s = std::move(kept);
  s.ProjectCreated = fresh.ProjectCreated;
  s.ProjectChanged = fresh.ProjectChanged;
  s.VersionMajor = fresh.VersionMajor;
  s.VersionMinor = fresh.VersionMinor;
  s.VersionBuild = fresh.VersionBuild;
  s.ProjectPassword.clear();
  // Called again now that the kept device type is in Settings; the call inside NewDocument saw the
  // default one.
  ResetDevice(ws);
}

}  // namespace

// ParseProject compares the file's first text with this string, so changing it makes every earlier
// file read as not a project file.
const std::string& ProjectSignature() {
  // 20 characters naming the program and format, then a 28-character notice.
  static const std::string sig = std::string("Vorlix PIC plan 343 ") +
                                 std::string("(c) the Vorlix developers.  ");
  return sig;
}

std::string HashProjectPassword(const std::string& plain) {
  // An empty password stays empty, meaning no protection; an empty result also comes back when
  // libsodium cannot start or hashing fails.
  if (plain.empty()) return {};
  if (!SodiumReady()) return {};
  char out[crypto_pwhash_STRBYTES];
  // The result string carries algorithm, parameters, salt and hash together, and fits the 255-byte
  // text field of the file.
  if (crypto_pwhash_str(out, plain.data(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return out;
}

bool VerifyProjectPassword(const std::string& stored, const std::string& typed) {
  // With no stored password any entry passes.
  if (stored.empty()) return true;
  if (IsPasswordHash(stored)) {
    if (!SodiumReady()) return false;
    return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
  }
  // Files written before passwords were hashed hold the text itself.
  return stored == typed;
}

// ResetDevice runs last, so it finds the default Settings already in place.
void NewDocument(Workspace& ws) {
  Document& doc = ws.doc;
  doc.Bauteile.clear();
  ws.analysis.BitVarList.clear();
  ws.analysis.ByteVarList.clear();
  ws.analysis.ByteVarCount = 0;
  ws.analysis.Resources = ResourceFlags{};
  doc.Settings = ProjectSettings{};
  doc.Settings.ProjectCreated = Now(ws);
  doc.Settings.ProjectChanged = doc.Settings.ProjectCreated;
  doc.NextBauteilNumber = 1;
  doc.ProjectSaved = true;
  doc.ProjectFileName = "NONAME.PIC";
  doc.AsmFileName = "NONAME.ASM";
  ResetDevice(ws);
}

void WriteBauteilList(Workspace& ws, ByteWriter& f, const BauteilFilter& include) {
  for (TBauteil* obj : ws.doc.Bauteile) {
    // An empty filter writes every object.
    if (include && !include(*obj)) continue;
    // The type byte comes before each record so the reader can make the right class; the 0 after
    // the loop ends the list.
    f.put(obj->Kind);
    obj->SaveToFile(f);
  }
  f.put(0);
}

void WriteLinkList(Workspace& ws, ByteWriter& f, const BauteilFilter& include) {
  RecordIO io(f);
  for (TBauteil* obj : ws.doc.Bauteile) {
    if (obj->Kind != kKindKnoten) continue;
    if (include && !include(*obj)) continue;
    auto* node = static_cast<TKnoten*>(obj);
    // Null links are skipped so that each written pair names two objects.
    for (TBauteil* linked : node->Links()) {
      if (!linked) continue;
      // Numbers are stored in 16 bits: 40000 is written as -25536, and ReadLinkList's
      // UnsignedNumber shows it as 40000 again.
      std::int16_t a = node->Number;
      std::int16_t b = linked->Number;
      io.i16(a);
      io.i16(b);
    }
  }
  // A single 16-bit zero ends the list, because ReadLinkList stops as soon as the first number of
  // a pair is 0.
  std::uint16_t end = 0;
  io.u16(end);
}

std::string ReadBauteilList(Workspace& ws, ByteReader& f, AnschlussIndex* read,
                            std::optional<int> pasteOnPage) {
  Document& doc = ws.doc;
  long numbers = 0;
  for (;;) {
    const std::uint8_t type = f.get();
    if (type == 0) return {};
    // The whole byte goes to the factory, but only its low 7 bits are the kind: 0x85 must load a
    // record of kind 5, and Kind is then kept as 5 without the high bit.
    const std::uint8_t kind = type & 0x7F;
    // Not CreateBauteil: renumbering the document for every record would
    // make reading quadratic, and the record brings its numbers anyway.
    std::unique_ptr<TBauteil> made = ws.factory.make(ws, type, 0, 0);
    if (!made) return "unknown element type " + std::to_string(type);
    TBauteil* obj = made.get();
    // Appended before loading, so a bad record is already in the document; ParseProject's failure
    // path replaces the document anyway.
    doc.Bauteile.append(std::move(made));
    obj->LoadFromFile(f);
    if (pasteOnPage) obj->PasteAdjust();
    // A record whose own kind differs from the type byte means the stream is out of step.
    if ((obj->Kind & 0x7F) != kind)
      return "element record of type " + std::to_string(obj->Kind) + " after type byte " +
             std::to_string(type);
    obj->Kind = kind;
    if (pasteOnPage) obj->PutOnPage(*pasteOnPage);
    if (obj->Page >= kPageCount) return "element on page " + std::to_string(obj->Page + 1);
    if (!obj->RecordValid())
      return "element " + PrintableName(obj->Name) + " holds invalid settings";
    if (const std::string bad = obj->NameFault(); !bad.empty())
      return "element " + PrintableName(obj->Name) + ": invalid " + bad;
    // The running total is checked after each record, so reading stops at the first element that
    // takes the plan past kMaxObjectNumbers.
    numbers += NumbersOf(*obj);
    if (numbers > kMaxObjectNumbers)
      return "more objects than " + std::to_string(kMaxObjectNumbers) + " numbers hold";
    // Only elements that passed every check enter the index that ReadLinkList resolves against.
    if (read) read->add(*obj);
  }
}

std::string ReadLinkList(Workspace& ws, ByteReader& f, const AnschlussIndex* read) {
  AnschlussIndex whole;
  // Without an index every object already in the document is entered, so links may name any of
  // them.
  if (!read) {
    for (TBauteil* obj : ws.doc.Bauteile) whole.add(*obj);
    read = &whole;
  }
  RecordIO io(f);
  for (;;) {
    std::int16_t a = 0;
    io.i16(a);
    if (a == 0) break;
    std::int16_t b = 0;
    io.i16(b);
    TBauteil* from = read->find(a);
    TBauteil* to = read->find(b);
    if (!from || !to)
      return "wire between " + std::to_string(UnsignedNumber(a)) + " and " +
             std::to_string(UnsignedNumber(b)) + " names no object";
    // Links are stored from the node's side, so the first number must name a node; the second may
    // name any object.
    if (from->Kind != kKindKnoten)
      return "wire from " + std::to_string(UnsignedNumber(a)) + " starts at no node";
    static_cast<TKnoten*>(from)->Connect(to);
  }
  // A node-to-node link is stored from both sides; one side alone is dropped.
  DropOneSidedNodeLinks(ws.doc.Bauteile);
  return {};
}

std::string SerializeProject(Workspace& ws) {
  ProjectSettings& s = ws.doc.Settings;
  ByteWriter f;
  RecordIO io(f);
  std::string sig = ProjectSignature();
  // From here to the lists the field order must match ParseProject step for step.
  io.text(sig);
  io.zeros(kReservedBytes);
  std::uint16_t version = kFileFormatVersion;
  io.u16(version);
  io.u8(s.OscCalValue);
  BoolByte(io, s.IcdMode);
  io.u8(s.MclrMode);
  MaskedText(io, s.ProjectPassword);
  BoolByte(io, s.AutoIncrementBuild);
  io.u8(s.VersionMajor);
  io.u8(s.VersionMinor);
  io.u8(s.VersionBuild);
  DateField(io, s.ProjectCreated);
  // Set in the document itself before writing, so ProjectChanged moves on even if the write later
  // fails.
  s.ProjectChanged = Now(ws);
  DateField(io, s.ProjectChanged);
  io.u8(s.ProcessorType);
  io.u8(s.OscillatorType);
  BoolByte(io, s.WatchdogOn);
  BoolByte(io, s.PowerUpTimerOn);
  BoolByte(io, s.CodeProtectOn);
  BoolByte(io, s.PullUpsOn);
  BoolByte(io, s.BrownOutOn);
  std::string clock = ClockText(s.ClockFrequency);
  io.text(clock);
  WriteBauteilList(ws, f);
  WriteLinkList(ws, f);
  return f.data();
}

bool WriteProjectFile(Workspace& ws) {
  const std::string bytes = SerializeProject(ws);
  std::string error;
  // On failure the document stays marked unsaved, and message 5 gets the file name and
  // WriteFileAtomic's error text.
  if (!WriteFileAtomic(ws.doc.ProjectFileName, bytes, error)) {
    ws.doc.ProjectSaved = false;
    ShowError(ws, msg::CannotSave, kMsgError, ws.doc.ProjectFileName, error);
    return false;
  }
  ws.doc.ProjectSaved = true;
  ws.seams.sourceViews().refreshSourceView();
  return true;
}

ReadStatus ReadPlanFile(Workspace& ws, const std::string& path, std::string& bytes) {
  const ReadStatus status = ReadWholeFile(path, bytes, kMaxProjectFileBytes);
  // Only size and memory problems get a message here; CannotRead is left to the caller.
  if (status == ReadStatus::TooLarge || status == ReadStatus::NoMemory)
    ShowError(ws, msg::NotVorlixFile, kMsgError, path, ReadProblem(status, kMaxProjectFileBytes));
  return status;
}

OpenResult ReadProjectFile(Workspace& ws, const std::string& path) {
  std::string bytes;
  const ReadStatus read = ReadPlanFile(ws, path, bytes);
  if (read == ReadStatus::CannotRead) ShowError(ws, msg::CannotOpen, kMsgError, path);
  // Any status but Ok ends in a new document; a file too large or a lack of memory has already had
  // message 8 and is reported as NotVorlix.
  if (read != ReadStatus::Ok) {
    NewDocumentKeeping(ws, ws.doc.Settings);
    return read == ReadStatus::CannotRead ? OpenResult::CannotOpen : OpenResult::NotVorlix;
  }
  return ParseProject(ws, bytes, path);
}

OpenResult ParseProject(Workspace& ws, const std::string& bytes, const std::string& path,
                        const std::string& trustedPassword) {
  Document& doc = ws.doc;
  ProjectSettings& s = doc.Settings;
  ByteReader f(bytes);
  RecordIO io(f);
  // Taken before reading starts overwriting s, so every failure can bring back the user's device,
  // oscillator and clock settings.
  const ProjectSettings kept = s;
  auto fail = [&](OpenResult result, int message, const std::string& detail) {
    ShowError(ws, message, kMsgError, path, detail);
    NewDocumentKeeping(ws, kept);
    return result;
  };
  // What was read goes first, so that the message finds memory again.
  auto outOfMemory = [&] {
    NewDocumentKeeping(ws, kept);
    ShowError(ws, msg::NotVorlixFile, kMsgError, path, ReadProblem(ReadStatus::NoMemory, 0));
    return OpenResult::Damaged;
  };
  try {
    std::string sig;
    io.text(sig);
    if (sig != ProjectSignature()) return fail(OpenResult::NotVorlix, msg::NotVorlixFile, "");
    io.zeros(kReservedBytes);
    std::uint16_t version = 0;
    io.u16(version);
    doc.LoadedFormatVersion = version;
    io.u8(s.OscCalValue);
    BoolByte(io, s.IcdMode);
    io.u8(s.MclrMode);
    MaskedText(io, s.ProjectPassword);
    // A stored password equal to trustedPassword skips the prompt; without a dialog seam nothing
    // is typed and the check runs on an empty entry.
    if (!s.ProjectPassword.empty() && s.ProjectPassword != trustedPassword) {
      PasswordDialogData prompt;
      if (ws.seams.dialogs)
        ws.seams.dialogs->showDialog(prompt);  // how it was closed does not matter
      if (!VerifyProjectPassword(s.ProjectPassword, prompt.typed)) {
        ShowError(ws, msg::WrongPassword, kMsgError);
        NewDocumentKeeping(ws, kept);
        return OpenResult::WrongPassword;
      }
      // An old file's plain password is replaced by its hash at the next save.
      if (!IsPasswordHash(s.ProjectPassword)) s.ProjectPassword = HashProjectPassword(prompt.typed);
    }
    BoolByte(io, s.AutoIncrementBuild);
    io.u8(s.VersionMajor);
    io.u8(s.VersionMinor);
    io.u8(s.VersionBuild);
    DateField(io, s.ProjectCreated);
    DateField(io, s.ProjectChanged);
    // A date that is not a calendar date is replaced by the current time instead of failing the
    // open.
    if (!IsCalendarDate(s.ProjectCreated)) s.ProjectCreated = Now(ws);
    if (!IsCalendarDate(s.ProjectChanged)) s.ProjectChanged = Now(ws);
    io.u8(s.ProcessorType);
    // Checked before ResetDevice runs with this type; an out-of-range value marks the whole file
    // as damaged.
    if (s.ProcessorType >= kDeviceTypeCount)
      return fail(OpenResult::Damaged, msg::NotVorlixFile,
                  "device type " + std::to_string(s.ProcessorType));
    ResetDevice(ws);
    io.u8(s.OscillatorType);
    if (s.OscillatorType >= kOscillatorKinds)
      return fail(OpenResult::Damaged, msg::NotVorlixFile,
                  "oscillator type " + std::to_string(s.OscillatorType));
    BoolByte(io, s.WatchdogOn);
    BoolByte(io, s.PowerUpTimerOn);
    BoolByte(io, s.CodeProtectOn);
    BoolByte(io, s.PullUpsOn);
    BoolByte(io, s.BrownOutOn);
    std::string clock;
    io.text(clock);
    s.ClockFrequency = ParseClock(clock);
    AnschlussIndex read;
    // Links resolve only among the objects just read through `read`, and they are read only if the
    // element list was fine.
    std::string problem = ReadBauteilList(ws, f, &read);
    if (problem.empty()) problem = ReadLinkList(ws, f, &read);
    if (!problem.empty()) return fail(OpenResult::Damaged, msg::NotVorlixFile, problem);
    // One numbering for the whole plan (the stored numbers are those of the
    // writer's numbering, so this changes nothing in a file we wrote).
    RenumberBauteile(ws);
  } catch (const FileIoError&) {
    // Reading past the end of the bytes, anywhere in the header or the lists, throws FileIoError.
    return fail(OpenResult::Damaged, msg::NotVorlixFile, "the file ends too early");
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  } catch (const std::length_error&) {
    return outOfMemory();
  }
  // File name and saved state are set only on success; after a failure they keep the values
  // NewDocument gave.
  doc.ProjectFileName = path;
  doc.ProjectSaved = true;
  ws.seams.documentViews().refreshAllPages();
  RecalculateProject(ws, false);
  return OpenResult::Ok;
}

}  // namespace vx
