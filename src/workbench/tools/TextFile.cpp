/*
 * ReadTextFile and DecodeTextFile turn a file into text plus the TextFileFormat it was found in.
 * EncodeTextFile writes text back in a given format, and BytesToSave picks between that and the
 * file's untouched bytes.
 */
#include "workbench/tools/TextFile.h"

#include <QStringDecoder>

#include "codegen/Build.h"
#include "model/Messages.h"
#include "util/Files.h"
#include "workbench/Cp1252.h"

namespace vx::wb {

namespace {

const char kBom[] = "\xEF\xBB\xBF";

}  // namespace

// An empty path counts as unreadable: the message is shown without any read being tried.
bool ReadTextFile(Workspace& ws, const std::string& path, std::string& bytes) {
  // Never blocks on a FIFO put where a text file should be.
  const ReadStatus read = path.empty() ? ReadStatus::CannotRead
                                       : ReadWholeFile(path, bytes, kMaxAssemblerTextBytes);
  if (read == ReadStatus::Ok) return true;
  ShowError(ws, msg::CannotOpen, kMsgError, path, ReadProblem(read, kMaxAssemblerTextBytes));
  return false;
}

DecodedText DecodeTextFile(const std::string& bytes) {
  DecodedText d;
  std::string body = bytes;
  if (body.compare(0, 3, kBom) == 0) {
    d.format.bom = true;
    body.erase(0, 3);
  }
  const std::size_t lf = body.find('\n');
  // Only the first LF decides: "a\r\nb\nc" counts as CR LF, and a text without any LF counts as
  // LF. The check lf > 0 keeps body[lf - 1] in range.
  d.format.crlf = lf != std::string::npos && lf > 0 && body[lf - 1] == '\r';
  // The mark is taken off above: a second one is a character of the text.
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8.decode(QByteArrayView(body.data(), static_cast<qsizetype>(body.size())));
  d.format.utf8 = !utf8.hasError();
  if (!d.format.utf8) {
    // Invalid UTF-8 decodes the original bytes as Windows-1252, a leading EF BB BF included, and
    // no mark is recorded.
    text = FromCp1252(d.format.bom ? bytes : body);
    d.format.bom = false;
  }
  // Only CR LF pairs become LF; lone CRs stay in the text.
  if (d.format.crlf) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  d.text = std::move(text);
  return d;
}

std::string EncodeTextFile(const QString& text, const TextFileFormat& format) {
  QString t = text;
  if (format.crlf) t.replace(u'\n', QStringLiteral("\r\n"));
  std::string out;
  if (format.utf8) {
    if (format.bom) out = kBom;
    const QByteArray b = t.toUtf8();
    out.append(b.constData(), static_cast<std::size_t>(b.size()));
  } else {
    out = ToCp1252(t);
  }
  return out;
}

std::string BytesToSave(const QString& text, const TextFileFormat& format,
                        const std::optional<OpenedBytes>& opened) {
  if (opened && text == opened->shown) return opened->bytes;
  return EncodeTextFile(text, format);
}

}  // namespace vx::wb
