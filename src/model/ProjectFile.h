// The project file (.pic): signature, settings, element records, wire links.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/Factory.h"
#include "model/RecordIO.h"
#include "util/Files.h"
#include "model/DialogData.h"

namespace vx {

struct Workspace;
class TBauteil;

constexpr std::uint16_t kFileFormatVersion = 343;
constexpr int kReservedBytes = 1002;
// The 48 signature bytes that follow the length byte.
const std::string& ProjectSignature();

// The password prompt shown when opening a protected project.
struct PasswordDialogData : DialogData {
  std::string typed;
};

// Project passwords are kept as salted hashes; the file never holds the text.
std::string HashProjectPassword(const std::string& plain);
bool VerifyProjectPassword(const std::string& stored, const std::string& typed);

// An empty document with the default project settings.
void NewDocument(Workspace& ws);

// Element records (type byte and record each, then 0) and wire links (node
// and linked object numbers, then 0 0) as shared with the clipboard file.
// `include` picks the objects written; all when empty.
using BauteilFilter = std::function<bool(const TBauteil&)>;
void WriteBauteilList(Workspace& ws, ByteWriter& f, const BauteilFilter& include = {});
void WriteLinkList(Workspace& ws, ByteWriter& f, const BauteilFilter& include = {});
// Both return "" when fine, else what is wrong with the data. FileIoError
// escapes for a file that ends too early. The objects read are entered in
// `read`, and the links resolve among them: the clipboard's numbers never
// meet the document's. Without an index the links resolve among the whole
// document's objects. Reading never renumbers: the records carry the numbers.
// Pasting (a page given): each element read is selected, moved beside its
// original and put on that page.
class AnschlussIndex;
std::string ReadBauteilList(Workspace& ws, ByteReader& f, AnschlussIndex* read = nullptr,
                            std::optional<int> pasteOnPage = std::nullopt);
std::string ReadLinkList(Workspace& ws, ByteReader& f, const AnschlussIndex* read = nullptr);

// The whole file's bytes; sets ProjectChanged to the clock's time first.
std::string SerializeProject(Workspace& ws);
// Writes ProjectFileName through a temporary file renamed over it, so a
// failed write leaves the previous file intact. Message 5 on failure.
bool WriteProjectFile(Workspace& ws);

// The largest file a plan can make. Its elements and nodes take at most
// kMaxObjectNumbers (65535) numbers: an element one and one per connector, a
// node one. No record takes more bytes per number than an EEPROM element
// holding 512 names (one per register of the largest device) of 32
// characters: the type byte, 44 bytes of base record, its PRG connector's
// 46, 9 of flags, counts and bus address, two 33-byte pin names, 512 * 33 of
// names, the page byte and 1023 reserved: 18085 bytes for its 2 numbers. A
// node (45 bytes, 16 of links), a comment (two 255-character texts) and
// every other record take far less, so the records of any plan stay within
// 65535 * 9043 bytes; the header and the end marks add under 2 KB. In all
// about 593 MB. A larger file is refused before it is read; the same bound
// holds for the clipboard and the undo backup.
constexpr std::uint64_t kMaxRecordBytesPerNumber = 9043;
constexpr std::uint64_t kMaxProjectFileBytes = kMaxObjectNumbers * kMaxRecordBytesPerNumber + 2048;

// The fastest clock a project file keeps, in Hz: no PIC runs above a few
// tens of MHz, so a file naming more is damaged and opens with 4 MHz.
constexpr double kMaxClockHz = 1e9;

// Reads a project, clipboard or backup file whole. Message 8 for a file
// larger than any plan or than the free memory holds; one that cannot be
// read at all is left to the caller.
ReadStatus ReadPlanFile(Workspace& ws, const std::string& path, std::string& bytes);

enum class OpenResult { Ok, CannotOpen, NotVorlix, WrongPassword, Damaged };
// Reads a project into the (new, empty) document. On any failure the
// message is shown and the document is a new empty one again; a plan the
// free memory cannot hold is message 8 too.
OpenResult ReadProjectFile(Workspace& ws, const std::string& path);
// The same on bytes already in memory. A stored password equal to
// `trustedPassword` (the hash of the open document, for its undo backup)
// needs no prompt.
OpenResult ParseProject(Workspace& ws, const std::string& bytes, const std::string& path,
                        const std::string& trustedPassword = {});

}  // namespace vx
