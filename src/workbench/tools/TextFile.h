// The text editor's files as bytes: how they are read, decoded for the
// control and written back. Qt Core only (no widgets), so a fuzz target can
// drive it.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace vx {
struct Workspace;
}

namespace vx::wb {

// Reads a file the editor or the error window shows, refusing one larger
// than any assembler text before reading it: message 7, with the reason,
// when it cannot be read.
bool ReadTextFile(Workspace& ws, const std::string& path, std::string& bytes);

// How a text file was written, so that saving writes it the same way.
struct TextFileFormat {
  bool utf8 = false;  // else Windows-1252
  bool bom = false;   // UTF-8 with its byte-order mark
  bool crlf = false;  // CR LF line ends, else LF
  bool operator==(const TextFileFormat&) const = default;
};
struct DecodedText {
  QString text;  // lines joined by '\n'
  TextFileFormat format;
};
// UTF-8 when the bytes are valid UTF-8, else Windows-1252; CR LF when the
// first line end is one.
DecodedText DecodeTextFile(const std::string& bytes);
std::string EncodeTextFile(const QString& text, const TextFileFormat& format);

// The bytes a file was opened from and the text the control made of them.
struct OpenedBytes {
  std::string bytes;
  QString shown;
};
// The bytes to save for `text`: the file's own bytes while the text is still
// as opened, whatever mixture of line ends or characters the control changed;
// else the text in the file's format.
std::string BytesToSave(const QString& text, const TextFileFormat& format,
                        const std::optional<OpenedBytes>& opened);

}  // namespace vx::wb
