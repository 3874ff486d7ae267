#include "codegen/Build.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "codegen/Translate.h"
#include "model/Bauteil.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

constexpr const char* kAdapterName = "vorlix-asm";

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program file exec will run: a name with '/' as it is, else the first
// match on PATH. Resolved before fork, so the child only calls exec.
std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return name;
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string candidate = path.substr(start, end - start);
    if (candidate.empty()) candidate = ".";
    candidate.append("/").append(name);
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

// fork and exec with the child's exec failure reported through a pipe that
// exec closes. `detach` puts the program in a grandchild, so nobody has to
// wait for it. Returns the child's pid (or 0 when detached), -1 on failure.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& workDir, bool detach,
            std::string& error) {
  if (argv.empty() || argv[0].empty()) {
    error = "no program given";
    return -1;
  }
  const std::string exe = FindProgram(argv[0]);
  if (exe.empty()) {
    error = argv[0] + ": " + std::strerror(ENOENT);
    return -1;
  }
  std::vector<char*> cargv;
  cargv.reserve(argv.size() + 1);
  for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return -1;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::strerror(errno);
    ::close(report[0]);
    ::close(report[1]);
    return -1;
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here on.
    if (detach) {
      ::setsid();
      const pid_t inner = ::fork();
      if (inner < 0) {
        const int e = errno;
        ssize_t ignored = ::write(report[1], &e, sizeof e);
        (void)ignored;
        ::_exit(127);
      }
      if (inner > 0) ::_exit(0);
    }
    // The program inherits none of our open files.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    if (workDir.empty() || ::chdir(workDir.c_str()) == 0) ::execv(exe.c_str(), cargv.data());
    const int e = errno;
    ssize_t ignored = ::write(report[1], &e, sizeof e);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  int childErr = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &childErr, sizeof childErr);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (detach) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (n == static_cast<ssize_t>(sizeof childErr)) {
    if (!detach) {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    error = (workDir.empty() ? exe : exe + " in " + workDir) + ": " + std::strerror(childErr);
    return -1;
  }
  return detach ? 0 : pid;
}

// The build-cycle limit's note, in the user's language.
std::string CycleLimitText(int language) {
  switch (language) {
    case 1: return "Build nach " + std::to_string(kMaxBuildCycles) + " Durchl\xE4ufen abgebrochen";
    case 3: return "Build interrotto dopo " + std::to_string(kMaxBuildCycles) + " cicli";
    default: return "Build stopped after " + std::to_string(kMaxBuildCycles) + " cycles";
  }
}

// Said after the path of an old output that could not be removed.
std::string OldOutputKeptText(int language) {
  switch (language) {
    case 1: return "konnte nicht gel\xF6scht werden, Build abgebrochen";
    case 3: return "non pu\xF2 essere cancellato, Build interrotto";
    default: return "could not be removed, Build stopped";
  }
}

long FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

void Busy(const BuildEnv& env, bool on) {
  if (env.SetBusy) env.SetBusy(on);
}

bool DefaultTranslate(Workspace& ws) {
  // A source over the program memory is complete all the same (message 39
  // has been shown); the assembler then reports where it overflows. A faulty
  // one (an unnamed bit, a name twice) is not: its messages said why.
  const TranslateStatus status = TranslateProject(ws);
  return status == TranslateStatus::Written || status == TranslateStatus::OutOfMemory;
}

// The outputs of an earlier run must not pass for this run's, nor be
// burnt or debugged after a Build that stopped: every file the assembler
// writes beside the source goes (the image, the error file, the listing and
// the debugger's symbol file). The first one still there afterwards is
// reported; false then.
bool RemoveOldOutputs(Workspace& ws, const std::string& source, std::string& kept) {
  for (const char* ext : {"HEX", "ERR", "LST", "COD"}) {
    const std::string path = OutputFileFor(source, ext);
    if (path == source) continue;
    const int error = ::unlink(path.c_str()) == 0 ? 0 : errno;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !kept.empty()) continue;
    kept = path;
    ShowError(ws, msg::UnknownError, kMsgError, path,
              OldOutputKeptText(ws.Language) + " (" + std::strerror(error) + ")");
  }
  return kept.empty();
}

bool WriteSource(Workspace& ws, const BuildEnv& env) {
  Busy(env, true);
  const bool ok = env.Translate ? env.Translate(ws) : DefaultTranslate(ws);
  Busy(env, false);
  return ok;
}

bool WriteCompanions(Workspace& ws, const BuildEnv& env) {
  const ExportResult r = ExportMplabProject(ws, env.OpenIni);
  if (!r.ok) ShowError(ws, msg::CannotSave, kMsgError, r.failedFile, r.error);
  return r.ok;
}

}  // namespace

// ------------------------------------------------------------------ names

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileStemOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  // A leading dot starts a hidden file's name, not an extension.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string OutputFileFor(const std::string& source, const std::string& ext) {
  return FolderOf(source) + FileStemOf(source) + "." + ext;
}

std::string DerivedAsmFileName(const std::string& projectFileName) {
  const std::string name = FileNameOf(projectFileName);
  const std::size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot) + ".ASM";
}

// ------------------------------------------------------------ error lines

std::optional<ErrorLocation> ParseErrorLine(const std::string& line) {
  constexpr std::size_t kFileColumn = 13;
  if (line.size() <= kFileColumn) return std::nullopt;
  std::string where = line.substr(kFileColumn);
  const std::size_t colon = where.find(" : ");
  if (colon != std::string::npos) {
    where.resize(colon);
  } else {
    // No message text: the file ends at its first blank and the number
    // follows it.
    const std::size_t blank = where.find(' ');
    if (blank == std::string::npos) return std::nullopt;
    const std::size_t end = where.find(' ', blank + 1);
    where.resize(end == std::string::npos ? where.size() : end);
  }
  while (!where.empty() && where.back() == ' ') where.pop_back();
  const std::size_t blank = where.rfind(' ');
  if (blank == std::string::npos || blank == 0) return std::nullopt;
  const std::string number = where.substr(blank + 1);
  if (number.empty() || number.size() > 9 ||
      number.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  ErrorLocation loc;
  loc.file = where.substr(0, blank);
  loc.line = std::atoi(number.c_str());
  return loc;
}

// -------------------------------------------------------------- processes

ProcessOutcome RunAndWait(const std::vector<std::string>& argv, const std::string& workDir) {
  ProcessOutcome r;
  const pid_t pid = Spawn(argv, workDir, false, r.error);
  if (pid <= 0) return r;
  r.started = true;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return r;
  }
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  return r;
}

bool StartDetached(const std::vector<std::string>& argv, const std::string& workDir,
                   std::string& error) {
  return Spawn(argv, workDir, true, error) == 0;
}

std::string DefaultAssemblerPath() {
  char buf[PATH_MAX + 1];
  const ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return kAdapterName;
  return FolderOf(std::string(buf, static_cast<std::size_t>(n))) + kAdapterName;
}

std::string ResolveAssemblerPath(const std::string& configured) {
  if (configured.empty() || UpperAscii(configured) == "MPASMWIN.EXE") return DefaultAssemblerPath();
  return configured;
}

bool IsPlainGpasm(const std::string& program) { return FileNameOf(program) == "gpasm"; }

std::vector<std::string> AssemblerCommand(const std::string& assembler, const std::string& source) {
  if (IsPlainGpasm(assembler))
    return {"env", "VORLIX_GPASM=" + assembler, DefaultAssemblerPath(), "/C-", "/Q+", source};
  return {assembler, "/C-", "/Q+", source};
}

// ------------------------------------------------------ Save source, Build

SaveSourceResult SaveSourceAs(Workspace& ws, const BuildEnv& env) {
  Document& doc = ws.doc;
  const std::string before = doc.AsmFileName;
  std::string proposed = doc.AsmFileName;
  if (proposed == kNoNameAsm) proposed = DerivedAsmFileName(doc.ProjectFileName);
  // The dialog opens in the project's folder; a project never saved has
  // none, and the dialog keeps the current one.
  const std::string folder = FolderOf(doc.ProjectFileName);
  std::optional<std::string> chosen;
  if (env.AskSourceName) chosen = env.AskSourceName(FileNameOf(proposed), folder);
  if (!chosen || chosen->empty()) {
    doc.AsmFileName = before;
    return SaveSourceResult::Cancelled;
  }
  std::string path = *chosen;
  if (FileNameOf(path).find('.') == std::string::npos) path += ".asm";
  doc.AsmFileName = path;
  if (!WriteSource(ws, env)) return SaveSourceResult::Failed;
  if (!WriteCompanions(ws, env)) return SaveSourceResult::Failed;
  return SaveSourceResult::Saved;
}

SaveSourceResult SaveSource(Workspace& ws, const BuildEnv& env) {
  if (ws.doc.AsmFileName == kNoNameAsm) {
    const SaveSourceResult r = SaveSourceAs(ws, env);
    if (r != SaveSourceResult::Saved) return r;
  } else {
    if (!WriteSource(ws, env)) return SaveSourceResult::Failed;
    if (!WriteCompanions(ws, env)) return SaveSourceResult::Failed;
  }
  ws.seams.sourceViews().refreshSourceView();
  return SaveSourceResult::Saved;
}

void IncrementBuildNumber(ProjectSettings& s) {
  ++s.VersionBuild;
  if (s.VersionBuild == 0) ++s.VersionMinor;
}

BuildResult Build(Workspace& ws, const BuildEnv& env) {
  BuildResult result;
  const std::string assembler = ResolveAssemblerPath(env.AssemblerPath);
  for (;;) {
    if (env.CloseErrorWindow) env.CloseErrorWindow();
    result.errorFileShown = false;
    result.save = SaveSource(ws, env);
    // Whatever ends this Build, no image of an earlier one is left to be
    // taken for its result. A source still unnamed has none.
    if (ws.doc.AsmFileName != kNoNameAsm &&
        !RemoveOldOutputs(ws, ws.doc.AsmFileName, result.keptFile)) {
      result.outcome = BuildOutcome::OldOutputKept;
      return result;
    }
    // A cancelled or failed save leaves nothing fit to assemble.
    if (result.save != SaveSourceResult::Saved) return result;
    if (env.StoreEditorChanges && !env.StoreEditorChanges()) {
      result.save = SaveSourceResult::Cancelled;
      return result;
    }

    // gpasm runs through the adapter, which must be there.
    if (IsPlainGpasm(assembler) && !IsExecutableFile(DefaultAssemblerPath())) {
      ShowError(ws, msg::AssemblerNotFound, kMsgError, DefaultAssemblerPath(),
                "(" + assembler + ")");
      result.outcome = BuildOutcome::AssemblerNotStarted;
      return result;
    }
    const std::vector<std::string> argv = AssemblerCommand(assembler, ws.doc.AsmFileName);
    const ProcessOutcome run = env.RunAssembler ? env.RunAssembler(argv) : RunAndWait(argv);
    if (!run.started) {
      ShowError(ws, msg::AssemblerNotFound, kMsgError, assembler, run.error);
      result.outcome = BuildOutcome::AssemblerNotStarted;
      return result;
    }
    ++result.cycles;
    result.exitCode = run.exitCode;
    // The old image is gone (a source named like it is no image).
    const std::string hex = OutputFileFor(ws.doc.AsmFileName, "HEX");
    result.hexWritten = hex != ws.doc.AsmFileName && FileSize(hex) >= 0;
    if (run.cancelled) {
      // The user stopped an assembler that did not end: nothing was built.
      result.outcome = BuildOutcome::Cancelled;
      return result;
    }

    const std::string errorFile = OutputFileFor(ws.doc.AsmFileName, "ERR");
    if (FileSize(errorFile) > 0) {
      if (env.ShowErrorFile) env.ShowErrorFile(errorFile);
      result.errorFileShown = true;
    } else if (run.exitCode != 0) {
      // An assembler that failed without a word must not pass for success.
      ShowError(ws, msg::UnknownError, kMsgError, assembler,
                "exit code " + std::to_string(run.exitCode));
    } else if (!result.hexWritten) {
      // Content, but no program: not an assembler of this command line.
      ShowError(ws, msg::UnknownError, kMsgError, assembler,
                FileNameOf(OutputFileFor(ws.doc.AsmFileName, "HEX")) + " ?");
    }

    // Every element is asked, even after one has asked for another pass.
    bool again = false;
    for (TBauteil* obj : ws.doc.Bauteile)
      if (!obj->CheckBuild()) again = true;
    if (!again) {
      result.outcome = BuildOutcome::Finished;
      break;
    }
    if (result.cycles >= kMaxBuildCycles) {
      ShowError(ws, msg::UnknownError, kMsgError, CycleLimitText(ws.Language));
      result.outcome = BuildOutcome::CycleLimit;
      break;
    }
  }
  // Not a change of the plan: the project does not count as modified.
  if (ws.doc.Settings.AutoIncrementBuild) IncrementBuildNumber(ws.doc.Settings);
  return result;
}

// -------------------------------------------------------------- user tools

namespace {

// "$WORD" expanded wherever it stands, without a length limit.
std::string ExpandMacros(const Workspace& ws, const std::string& text) {
  const std::string& base = ws.doc.AsmFileName != kNoNameAsm ? ws.doc.AsmFileName
                                                             : ws.doc.ProjectFileName;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '$') {
      out += text[i++];
      continue;
    }
    // The word runs to the next blank, which is copied as usual.
    std::size_t end = text.find(' ', i + 1);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(i + 1, end - i - 1);
    if (!word.empty()) out += OutputFileFor(base, word);
    i = end;
  }
  return out;
}

}  // namespace

std::string ExpandToolParameters(const Workspace& ws, const std::string& parameters) {
  std::string out = ExpandMacros(ws, parameters);
  if (out.size() > kMaxToolLine) out.resize(kMaxToolLine);
  return out;
}

std::vector<std::string> ToolArguments(const Workspace& ws, const std::string& parameters) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  bool hadQuotes = false;
  // A word that expands to nothing (a lone "$") disappears, as it does in
  // the expanded line; "" written out stays an empty argument.
  auto endWord = [&] {
    std::string expanded = ExpandMacros(ws, word);
    if (!expanded.empty() || hadQuotes) words.push_back(std::move(expanded));
    word.clear();
    inWord = false;
    hadQuotes = false;
  };
  for (const char c : parameters) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
      hadQuotes = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) endWord();
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) endWord();
  return words;
}

bool RunTool(Workspace& ws, const std::string& program, const std::string& workDir,
             const std::string& parameters, const ToolLauncher& launch) {
  std::vector<std::string> argv;
  struct stat st {};
  if (program.find('/') != std::string::npos && ::stat(program.c_str(), &st) == 0 &&
      S_ISREG(st.st_mode) && ::access(program.c_str(), X_OK) != 0) {
    // A document rather than a program: the desktop opens it.
    argv = {"xdg-open", program};
  } else {
    argv.push_back(program);
    for (std::string& a : ToolArguments(ws, parameters)) argv.push_back(std::move(a));
  }
  std::string error;
  const bool ok = launch ? launch(argv, workDir, error) : StartDetached(argv, workDir, error);
  if (!ok) ShowError(ws, msg::Executing, kMsgError, program);
  return ok;
}

}  // namespace vx
