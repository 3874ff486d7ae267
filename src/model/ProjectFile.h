// The project file (.pic): signature, settings, element records, wire links.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/RecordIO.h"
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

// No plan the object numbers allow comes near this size: every object takes
// at least one of the 65535 numbers, and no type's record as the writer
// writes it holds more than kMaxRecordBytesPerNumber bytes per number it
// takes (an EEPROM element with 512 names of 32 characters comes closest,
// about 9 KB for each of its two numbers), with up to 16 bytes of links per
// node and the header's texts besides: about 670 MB. A larger file is
// refused before it is read, so a huge file costs neither time nor memory;
// the same bound holds for the clipboard and the undo backup.
constexpr std::uint64_t kMaxRecordBytesPerNumber = 10240;
constexpr std::uint64_t kMaxProjectFileBytes = 65535 * (kMaxRecordBytesPerNumber + 16) + 4096;

enum class OpenResult { Ok, CannotOpen, NotVorlix, WrongPassword, Damaged };
// Reads a project into the (new, empty) document. On any failure the
// message is shown and the document is a new empty one again.
OpenResult ReadProjectFile(Workspace& ws, const std::string& path);
// The same on bytes already in memory. A stored password equal to
// `trustedPassword` (the hash of the open document, for its undo backup)
// needs no prompt.
OpenResult ParseProject(Workspace& ws, const std::string& bytes, const std::string& path,
                        const std::string& trustedPassword = {});

}  // namespace vx
