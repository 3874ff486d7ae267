// vorlix-asm: the assembler Build runs. It accepts the Microchip assembler's
// command line (options such as /C- /Q+ and the source path, as separate
// arguments or as one text) and assembles the source with gpasm, leaving
// <base>.ERR, <base>.LST, <base>.HEX and <base>.COD beside it, where <base> is
// the source path without the file name's last extension.
//
// gpasm's options differ from the Microchip ones: /C- (case-insensitive)
// becomes -i, the error file needs -k, and /Q+ maps to nothing (gpasm's -q
// would empty the error file). gpasm is started with an argument list, never
// through a shell, in the source's folder with the bare file name, because it
// looks for INCLUDE files in its working folder.
//
// Whenever nothing usable was assembled (gpasm missing, ended by a signal,
// failed without a word in its error file, or left no listing) a line in the
// assembler's error format is added to the .ERR file, so the program shows it
// instead of looking successful.
//
// Environment: VORLIX_GPASM names the gpasm program (default "gpasm" on
// PATH); GPUTILS_HEADER_PATH the processor header folder (default
// /usr/share/gputils/header).

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kDefaultHeaderDir = "/usr/share/gputils/header";
constexpr const char* kOwnLinePrefix = "Error[000]   ";  // kind and number: 13 characters
constexpr std::size_t kPrefixWidth = 13;

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// ------------------------------------------------------------ command line

struct Args {
  std::vector<std::string> options;
  std::string source;
};

// "/C-", "/Q+", "/p16F84", "-w0": a slash or dash, a letter, no further slash,
// and not the name of an existing file.
bool IsOption(const std::string& t) {
  if (t.size() < 2 || (t[0] != '/' && t[0] != '-')) return false;
  const char c = t[1];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  if (t.find('/', 1) != std::string::npos) return false;
  return !Exists(t);
}

Args ParseArgs(int argc, char** argv) {
  Args a;
  std::vector<std::string> sourceParts;
  for (int i = 1; i < argc; ++i) {
    std::string item = argv[i];
    if (Trim(item).empty()) continue;
    if (Exists(item)) {
      sourceParts.push_back(item);
      continue;
    }
    // An item may carry several options and the source after them, as in
    // the command line Build passes as one text.
    std::size_t p = 0;
    for (;;) {
      p = item.find_first_not_of(' ', p);
      if (p == std::string::npos) break;
      std::size_t e = item.find(' ', p);
      const std::string token = item.substr(p, e == std::string::npos ? std::string::npos : e - p);
      if (!IsOption(token)) break;
      a.options.push_back(token);
      p = e;
      if (e == std::string::npos) break;
    }
    if (p != std::string::npos) {
      const std::string rest = Trim(item.substr(p));
      if (!rest.empty()) sourceParts.push_back(rest);
    }
  }
  // A path with blanks that a caller split into words.
  for (std::size_t i = 0; i < sourceParts.size(); ++i) a.source += (i ? " " : "") + sourceParts[i];
  return a;
}

// ------------------------------------------------------------ paths

std::string CurrentDir() {
  std::vector<char> buf(PATH_MAX);
  if (!::getcwd(buf.data(), buf.size())) return ".";
  return buf.data();
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string cwd = CurrentDir();
  if (cwd.empty() || cwd.back() != '/') cwd += '/';
  return cwd + path;
}

// The file name's last extension removed; a folder's dots are left alone.
// This is the same rule as the program's OutputFileFor.
std::string StripLastExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

// ------------------------------------------------------------ include folder

// A folder readable by the owner only; false when it is not ours.
bool EnsurePrivateDir(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return false;
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

bool EnsureDirChain(const std::string& dir) {
  // The parents (such as ~/.cache) are made like any other folder.
  std::size_t pos = 1;
  while ((pos = dir.find('/', pos)) != std::string::npos) {
    const std::string part = dir.substr(0, pos);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    ++pos;
  }
  return true;
}

std::string CacheRoot() {
  const char* v = std::getenv("XDG_CACHE_HOME");
  if (v && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return {};
  return std::string(home) + "/.cache";
}

std::vector<std::string> HeaderDirs() {
  std::vector<std::string> dirs;
  const char* env = std::getenv("GPUTILS_HEADER_PATH");
  std::string list = env && *env ? env : kDefaultHeaderDir;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) dirs.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return dirs;
}

// Upper-case links to the gputils processor headers, so that the source's
// "INCLUDE P16F84.INC" finds p16f84.inc without gpasm's lower-case-match
// warning. Each link is made under a temporary name and renamed into place,
// so runs side by side never see a half-made folder.
int LinkHeaders(const std::string& linkDir) {
  int linked = 0;
  for (const std::string& headers : HeaderDirs()) {
    DIR* d = ::opendir(headers.c_str());
    if (!d) continue;
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() < 5 || LowerAscii(name.substr(name.size() - 4)) != ".inc") continue;
      const std::string target = headers + "/" + name;
      const std::string link = linkDir + "/" + UpperAscii(name);
      std::vector<char> buf(PATH_MAX + 1);
      const ssize_t n = ::readlink(link.c_str(), buf.data(), PATH_MAX);
      if (n > 0 && std::string(buf.data(), static_cast<std::size_t>(n)) == target) {
        ++linked;
        continue;
      }
      const std::string tmp = link + ".tmp" + std::to_string(::getpid());
      ::unlink(tmp.c_str());
      if (::symlink(target.c_str(), tmp.c_str()) == 0 && ::rename(tmp.c_str(), link.c_str()) == 0)
        ++linked;
      else
        ::unlink(tmp.c_str());
    }
    ::closedir(d);
  }
  return linked;
}

struct IncludeDir {
  std::string path;
  bool temporary = false;
};

IncludeDir PrepareIncludeDir() {
  IncludeDir inc;
  const std::string root = CacheRoot();
  if (!root.empty() && EnsureDirChain(root + "/") && EnsurePrivateDir(root + "/vorlix") &&
      EnsurePrivateDir(root + "/vorlix/gpasm-include")) {
    inc.path = root + "/vorlix/gpasm-include";
  } else {
    std::string tmp = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && t[0] == '/') tmp = t;
    std::string templ = tmp + "/vorlix-asm-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return {};
    inc.path = buf.data();
    inc.temporary = true;
  }
  if (LinkHeaders(inc.path) == 0 && !inc.temporary) {
    // Nothing to link (headers not found): no -I at all.
    return {};
  }
  return inc;
}

void RemoveTemporaryDir(const IncludeDir& inc) {
  if (!inc.temporary || inc.path.empty()) return;
  if (DIR* d = ::opendir(inc.path.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      ::unlink((inc.path + "/" + name).c_str());
    }
    ::closedir(d);
  }
  ::rmdir(inc.path.c_str());
}

// ------------------------------------------------------------ running gpasm

struct RunResult {
  bool started = false;
  int startErrno = 0;
  int exitCode = -1;
  int signal = 0;
  std::string output;
};

RunResult Run(const std::vector<std::string>& argv, const std::string& workDir) {
  RunResult r;
  std::vector<char*> cargv;
  for (const std::string& s : argv) cargv.push_back(const_cast<char*>(s.c_str()));
  cargv.push_back(nullptr);
  const bool searchPath = argv[0].find('/') == std::string::npos;

  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    r.startErrno = errno;
    return r;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    r.startErrno = errno;
    ::close(out[0]);
    ::close(out[1]);
    return r;
  }
  const int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t pid = ::fork();
  if (pid < 0) {
    r.startErrno = errno;
    ::close(out[0]);
    ::close(out[1]);
    ::close(err[0]);
    ::close(err[1]);
    if (devnull >= 0) ::close(devnull);
    return r;
  }
  if (pid == 0) {
    if (devnull >= 0) ::dup2(devnull, 0);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    if (::chdir(workDir.c_str()) == 0) {
      if (searchPath)
        ::execvp(cargv[0], cargv.data());
      else
        ::execv(cargv[0], cargv.data());
    }
    const int e = errno;
    ssize_t ignored = ::write(err[1], &e, sizeof e);
    (void)ignored;
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (devnull >= 0) ::close(devnull);

  int childErr = 0;
  ssize_t n;
  do {
    n = ::read(err[0], &childErr, sizeof childErr);
  } while (n < 0 && errno == EINTR);
  ::close(err[0]);
  char buf[4096];
  for (;;) {
    const ssize_t got = ::read(out[0], buf, sizeof buf);
    if (got > 0) {
      r.output.append(buf, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (n == static_cast<ssize_t>(sizeof childErr)) {
    r.startErrno = childErr;
    return r;
  }
  r.started = true;
  if (WIFEXITED(status))
    r.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    r.signal = WTERMSIG(status);
  return r;
}

// ------------------------------------------------------------ files

bool ReadFile(const std::string& path, std::string& text) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  std::size_t n;
  text.clear();
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Through a temporary file beside it, so a reader never sees half a file.
// The temporary is made anew under an unguessable name (O_EXCL, owner-only
// until it is complete): in a shared folder a link planted under a
// predictable name would otherwise make us write through it.
bool WriteFile(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmpXXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// gpasm names files as it found them (relative to the source's folder or to
// the include folder); the program opens them from wherever it runs, so the
// .ERR gets full paths. The kind and number keep their 13 characters.
std::string WithFullPath(const std::string& line, const std::string& dir,
                         const std::string& incDir) {
  if (line.rfind("Error[", 0) != 0 && line.rfind("Warning[", 0) != 0 &&
      line.rfind("Message[", 0) != 0)
    return line;
  const std::size_t close = line.find(']');
  if (close == std::string::npos) return line;
  std::size_t fileStart = line.find_first_not_of(' ', close + 1);
  if (fileStart == std::string::npos) return line;
  const std::size_t colon = line.find(" : ", fileStart);
  if (colon == std::string::npos) return line;
  const std::string where = line.substr(fileStart, colon - fileStart);
  const std::size_t blank = where.rfind(' ');
  if (blank == std::string::npos) return line;
  std::string file = where.substr(0, blank);
  const std::string number = where.substr(blank + 1);
  if (file.empty() || number.find_first_not_of("0123456789") != std::string::npos) return line;
  if (file[0] != '/') {
    if (Exists(dir + "/" + file)) {
      file = dir + "/" + file;
    } else if (!incDir.empty() && Exists(incDir + "/" + file)) {
      std::vector<char> buf(PATH_MAX + 1);
      if (::realpath((incDir + "/" + file).c_str(), buf.data())) file = buf.data();
    }
  }
  std::string prefix = line.substr(0, fileStart);
  if (prefix.size() < kPrefixWidth) prefix.append(kPrefixWidth - prefix.size(), ' ');
  return prefix + file + " " + number + line.substr(colon);
}

std::string OwnLine(const std::string& source, const std::string& text) {
  return std::string(kOwnLinePrefix) + source + " 1 : vorlix-asm: " + text;
}

}  // namespace

int main(int argc, char** argv) {
  const Args args = ParseArgs(argc, argv);
  if (args.source.empty()) {
    std::fprintf(stderr,
                 "usage: vorlix-asm [/C-] [/Q+] [/Wn] [/Pdevice] source\n"
                 "Assembles the source with gpasm and leaves <base>.ERR, .LST, .HEX, .COD.\n");
    return 2;
  }

  const std::string source = Absolute(args.source);
  const std::size_t slash = source.rfind('/');
  const std::string dir = slash == 0 ? "/" : source.substr(0, slash);
  const std::string name = source.substr(slash + 1);
  const std::string stem = StripLastExtension(name);
  const std::string base = (dir == "/" ? std::string() : dir) + "/" + stem;
  static const char* const kOutputs[] = {"ERR", "LST", "HEX", "COD"};
  const std::string errFile = base + ".ERR";

  // Files of an earlier run must not pass for this run's results.
  for (const char* ext : kOutputs) {
    for (const std::string& path : {base + "." + ext, base + "." + LowerAscii(ext)})
      if (path != source) ::unlink(path.c_str());
  }

  std::vector<std::string> problems;
  auto finish = [&](int code) {
    std::string errText;
    if (Exists(errFile)) ReadFile(errFile, errText);
    if (!problems.empty()) {
      if (!errText.empty() && errText.back() != '\n') errText += '\n';
      for (const std::string& p : problems) errText += OwnLine(source, p) + "\n";
    }
    if (!problems.empty() && !WriteFile(errFile, errText)) {
      std::fprintf(stderr, "vorlix-asm: cannot write %s: %s\n", errFile.c_str(),
                   std::strerror(errno));
      for (const std::string& p : problems) std::fprintf(stderr, "vorlix-asm: %s\n", p.c_str());
      return 3;
    }
    for (const std::string& p : problems) std::fprintf(stderr, "vorlix-asm: %s\n", p.c_str());
    return code;
  };

  int sourceErr = 0;
  struct stat sst {};
  if (::stat(source.c_str(), &sst) != 0)
    sourceErr = errno;
  else if (!S_ISREG(sst.st_mode))
    sourceErr = EISDIR;
  else if (::access(source.c_str(), R_OK) != 0)
    sourceErr = errno;
  if (sourceErr != 0) {
    problems.push_back("cannot read the source file " + source + ": " + std::strerror(sourceErr));
    return finish(1);
  }

  bool ignoreCase = false;
  std::string warnLevel;
  std::string processor;
  for (const std::string& o : args.options) {
    const char letter = static_cast<char>(o[1] | 0x20);
    const std::string value = o.substr(2);
    if (letter == 'c')
      ignoreCase = value == "-";
    else if (letter == 'w' && (value == "0" || value == "1" || value == "2"))
      warnLevel = value;
    else if (letter == 'p' && !value.empty())
      processor = value;
    // /Q, /E, /L, /X, /M and the rest have no gpasm counterpart that keeps
    // the files the program reads.
  }

  const char* gpasmEnv = std::getenv("VORLIX_GPASM");
  const std::string gpasm = gpasmEnv && *gpasmEnv ? gpasmEnv : "gpasm";
  const IncludeDir inc = PrepareIncludeDir();
  // A name that starts with "-" would be taken for an option.
  const std::string local = name[0] == '-' ? "./" + name : name;
  const std::string localStem = stem[0] == '-' ? "./" + stem : stem;

  std::vector<std::string> gargv{gpasm};
  if (ignoreCase) gargv.push_back("-i");
  gargv.push_back("-k");
  if (!warnLevel.empty()) {
    gargv.push_back("-w");
    gargv.push_back(warnLevel);
  }
  if (!processor.empty()) {
    gargv.push_back("-p");
    gargv.push_back(processor);
  }
  if (!inc.path.empty()) {
    gargv.push_back("-I");
    gargv.push_back(inc.path);
  }
  gargv.push_back("-o");
  gargv.push_back(localStem + ".hex");
  gargv.push_back(local);

  const RunResult run = Run(gargv, dir);
  if (!run.output.empty()) std::fwrite(run.output.data(), 1, run.output.size(), stdout);
  std::fflush(stdout);

  // gpasm writes lower-case extensions; the program reads upper-case ones.
  for (const char* ext : kOutputs) {
    const std::string lower = base + "." + LowerAscii(ext);
    if (lower != source && Exists(lower)) std::rename(lower.c_str(), (base + "." + ext).c_str());
  }

  if (Exists(errFile)) {
    std::string text;
    if (ReadFile(errFile, text) && !text.empty()) {
      std::string fixed;
      for (const std::string& line : SplitLines(text))
        fixed += WithFullPath(line, dir, inc.path) + "\n";
      if (fixed != text) WriteFile(errFile, fixed);
    }
  }
  RemoveTemporaryDir(inc);

  if (!run.started) {
    problems.push_back("cannot start " + gpasm + ": " + std::strerror(run.startErrno) +
                       (run.startErrno == ENOENT ? " (install gputils)" : ""));
    return finish(1);
  }
  if (run.signal != 0) {
    problems.push_back(gpasm + " was ended by signal " + std::to_string(run.signal));
    return finish(1);
  }
  struct stat st {};
  const bool errEmpty = ::stat(errFile.c_str(), &st) != 0 || st.st_size == 0;
  if (run.exitCode != 0 && errEmpty) {
    problems.push_back(gpasm + " ended with exit code " + std::to_string(run.exitCode) +
                       " and reported no error");
    for (const std::string& line : SplitLines(run.output))
      if (!Trim(line).empty()) problems.push_back(gpasm + ": " + line);
  }
  if (!Exists(base + ".LST")) problems.push_back(gpasm + " wrote no listing file");
  if (!problems.empty()) return finish(run.exitCode != 0 ? run.exitCode : 1);
  return finish(run.exitCode);
}
