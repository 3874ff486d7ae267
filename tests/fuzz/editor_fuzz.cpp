// Fuzzes the text editor's file bytes: whatever a file holds, opened and
// saved without an edit it is written back byte for byte; an edited text is
// saved in the file's format, reopens as edited, and where the file's line
// ends and characters all come back as they were, the bytes before and after
// the edit stay as they were.
// Input: two bytes for where the edit starts, one for how many characters it
// removes, one for how many of the bytes after these four it inserts; the
// rest is the file.
#include <QString>

#include "FuzzKit.h"
#include "workbench/Cp1252.h"
#include "workbench/tools/TextFile.h"

using namespace vx::fuzz;
using namespace vx::wb;

namespace {

bool SplitsPair(const QString& t, qsizetype at) {
  return at > 0 && at < t.size() && t[at - 1].isHighSurrogate() && t[at].isLowSurrogate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t insertBytes = std::min<std::size_t>(data[3], size - 4);
  const std::string inserted = Bytes(data + 4, insertBytes);
  const std::string file = Bytes(data + 4 + insertBytes, size - 4 - insertBytes);

  // Opened and saved without an edit: the same bytes.
  const DecodedText d = DecodeTextFile(file);
  const std::optional<OpenedBytes> opened = OpenedBytes{file, d.text};
  FUZZ_CHECK(BytesToSave(d.text, d.format, opened) == file);

  // An edit where the control can make one: never inside a surrogate pair,
  // and what it inserts holds no CR (the control takes a CR as a line end).
  const QString& text = d.text;
  qsizetype from = (data[0] | data[1] << 8) % (text.size() + 1);
  if (SplitsPair(text, from)) --from;
  qsizetype to = std::min<qsizetype>(from + data[2] % 16, text.size());
  if (SplitsPair(text, to)) ++to;
  QString insert = d.format.utf8 ? QString::fromUtf8(inserted.data(), qsizetype(inserted.size()))
                                 : FromCp1252(inserted);
  insert.remove(u'\r');
  const QString edited = text.left(from) + insert + text.mid(to);
  const std::string saved = BytesToSave(edited, d.format, opened);
  if (edited == text) {
    FUZZ_CHECK(saved == file);
    return 0;
  }

  // Reopened, it shows the edited text, unless the bytes now read as another
  // format (an edit that removes the last byte that is not UTF-8, or the
  // first line's end, changes the guess).
  const DecodedText back = DecodeTextFile(saved);
  if (back.format == d.format) FUZZ_CHECK(back.text == edited);

  // A file that is written back as it was read keeps its bytes around the
  // edit.
  if (EncodeTextFile(text, d.format) == file) {
    const std::string before = EncodeTextFile(text.left(from), d.format);
    TextFileFormat noBom = d.format;
    noBom.bom = false;
    const std::string after = EncodeTextFile(text.mid(to), noBom);
    FUZZ_CHECK(before.size() + after.size() <= saved.size());
    FUZZ_CHECK(saved.compare(0, before.size(), file, 0, before.size()) == 0);
    FUZZ_CHECK(saved.compare(saved.size() - after.size(), after.size(), file,
                             file.size() - after.size(), after.size()) == 0);
  }
  return 0;
}
