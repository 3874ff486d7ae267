// vorlix-translate: writes the assembler source of a project file the way
// Save source does, for tests and scripts.
//
//   vorlix-translate [--password TEXT] PLAN.pic OUT.ASM
//
// Exit codes: 0 the source is written and nothing was reported; 1 nothing
// usable was written (bad arguments, the project could not be read, the
// device refused, the file could not be written); 2 the source is written
// but the translation reported problems (an unresolved name, a program larger
// than the device's memory). Every message goes to stderr.
#include <cstdio>
#include <string>
#include <vector>

#include "blocks/Blocks.h"
#include "codegen/Translate.h"
#include "model/ProjectFile.h"
#include "model/Seams.h"
#include "model/Workspace.h"

namespace {

// Windows-1252 bytes as UTF-8 for the terminal.
std::string ToUtf8(const std::string& bytes) {
  static const char16_t kHigh[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  for (unsigned char c : bytes) {
    char32_t u = c;
    if (c >= 0x80 && c < 0xA0) u = kHigh[c - 0x80];
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// Every message box becomes a line on stderr; questions are cancelled.
class PrintingSink : public vx::MessageSink {
public:
  int showMessage(const std::string& caption, const std::string& text, int kind) override {
    ++shown;
    std::string line = text;
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    std::fprintf(stderr, "vorlix-translate: %s: %s\n", ToUtf8(caption).c_str(),
                 ToUtf8(line).c_str());
    return kind == 3 ? vx::kAnswerCancel : 0;
  }
  int shown = 0;
};

// The only dialog a project can ask for here is the password prompt.
class PasswordHost : public vx::DialogHost {
public:
  explicit PasswordHost(std::string password) : password_(std::move(password)) {}
  bool showDialog(vx::DialogData& data) override {
    auto* prompt = dynamic_cast<vx::PasswordDialogData*>(&data);
    if (!prompt) return false;
    prompt->typed = password_;
    return true;
  }

private:
  std::string password_;
};

int Usage() {
  std::fprintf(stderr, "usage: vorlix-translate [--password TEXT] PLAN.pic OUT.ASM\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string password;
  if (args.size() >= 2 && args[0] == "--password") {
    password = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 2 || args[0].empty() || args[1].empty()) return Usage();

  PrintingSink sink;
  PasswordHost dialogs(password);
  vx::SystemClock clock;
  vx::Workspace ws;
  ws.seams.messages = &sink;
  ws.seams.dialogs = &dialogs;
  ws.seams.clock = &clock;
  vx::RegisterBlockTypes(ws.factory);

  if (vx::ReadProjectFile(ws, args[0]) != vx::OpenResult::Ok) {
    if (sink.shown == 0)
      std::fprintf(stderr, "vorlix-translate: cannot read %s\n", args[0].c_str());
    return 1;
  }
  ws.doc.AsmFileName = args[1];
  switch (vx::TranslateProject(ws)) {
    case vx::TranslateStatus::Written: return sink.shown == 0 ? 0 : 2;
    case vx::TranslateStatus::OutOfMemory:
    case vx::TranslateStatus::Faulty: return 2;
    default:
      if (sink.shown == 0) std::fprintf(stderr, "vorlix-translate: no source written\n");
      return 1;
  }
}
