/*
 * Runs external programs with a deadline and wraps gpasm as an assembly oracle. RunProcess starts
 * a child in its own process group, gives it stdin from a temporary file, and collects stdout and
 * stderr through one pipe until end of output, the deadline or an output cap. GpasmOracle's
 * constructor prepares a temporary root with an "inc" folder of upper-cased links to the gputils
 * headers. Each assemble call writes the source into a fresh run folder, runs gpasm there, and
 * sorts the diagnostics. It then parses the listing and checks every instruction line the
 * generator counted against the address gpasm listed for it. GpasmResult reads addresses and code
 * words back from those listing rows.
 */
#include "support/GpasmOracle.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/Text.h"
#include "support/TextKit.h"

namespace fs = std::filesystem;

namespace vx::test {

// ======================================================================
// Processes

namespace {

// A name containing '/' is only checked for execute permission. Otherwise each PATH entry is tried
// in order and the first regular executable file wins. An empty entry means the current folder, so
// "a::b" tries a, then ".", then b.
std::string findOnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The `<=` lets a trailing ':' produce one last empty entry, which is read as ".".
  while (start <= p.size()) {
    std::size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string dir = p.substr(start, end - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return "";
}

}  // namespace

bool ProgramOnPath(const std::string& name) { return !findOnPath(name).empty(); }

// Every setup error returns with `failure` set and `started` false. Once the child runs, `output`
// holds stdout and stderr interleaved in the order written, and a nonzero exit code alone is not a
// failure.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& workDir,
                         int timeoutMs, const std::string& stdinText, std::size_t outputLimit) {
  ProcessResult r;
  if (argv.empty()) {
    r.failure = "no program given";
    return r;
  }
  const std::string exe = findOnPath(argv[0]);
  if (exe.empty()) {
    r.failure = "program not found on PATH: " + argv[0];
    return r;
  }

  // Everything the child needs is prepared before fork.
  std::vector<char*> cargv;
  // execv takes char*, but it does not modify the strings, and they outlive the child's exec.
  for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);

  int inFd = -1;
  // An empty stdinText gives /dev/null, so a child that reads stdin sees end of file at once.
  if (stdinText.empty()) {
    inFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  } else {
    // A file rather than a pipe: the child may exit without reading it all.
    FILE* f = std::tmpfile();
    if (f) {
      std::fwrite(stdinText.data(), 1, stdinText.size(), f);
      std::fflush(f);
      // The duplicate descriptor keeps the temporary file open after fclose. It shares the file
      // offset that fwrite left at the end, hence the rewind.
      inFd = dup(fileno(f));
      std::fclose(f);
      if (inFd >= 0) {
        lseek(inFd, 0, SEEK_SET);
        // Close-on-exec keeps the parent's copy out of any program started later. dup2 in the
        // child clears the flag on descriptor 0.
        fcntl(inFd, F_SETFD, FD_CLOEXEC);
      }
    }
  }
  int outPipe[2];
  int errPipe[2];
  // inFd < 0 covers a failed open, tmpfile or dup alike.
  if (inFd < 0 || pipe2(outPipe, O_CLOEXEC) != 0) {
    if (inFd >= 0) close(inFd);
    r.failure = std::string("cannot set up the process: ") + std::strerror(errno);
    return r;
  }
  // errPipe carries only a failed exec's errno. Its write end closes on a successful exec through
  // O_CLOEXEC.
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(inFd);
    close(outPipe[0]);
    close(outPipe[1]);
    r.failure = std::string("cannot set up the process: ") + std::strerror(errno);
    return r;
  }

  const pid_t pid = fork();
  if (pid < 0) {
    close(inFd);
    close(outPipe[0]);
    close(outPipe[1]);
    close(errPipe[0]);
    close(errPipe[1]);
    r.failure = std::string("fork failed: ") + std::strerror(errno);
    return r;
  }
  if (pid == 0) {
    // Both parent and child set the group, so it exists before either goes on. kill(-pid) then
    // reaches anything the program itself starts.
    setpgid(0, 0);
    dup2(inFd, 0);
    dup2(outPipe[1], 1);
    dup2(outPipe[1], 2);
    // If chdir fails, exec is skipped and chdir's errno is reported instead.
    if (chdir(workDir.c_str()) == 0) execv(exe.c_str(), cargv.data());
    const int e = errno;
    ssize_t ignored = write(errPipe[1], &e, sizeof e);
    (void)ignored;
    // _exit skips the atexit handlers and the stdio buffers the child inherited from the parent.
    _exit(127);
  }
  setpgid(pid, pid);
  close(inFd);
  close(outPipe[1]);
  close(errPipe[1]);

  int childErr = 0;
  // This read blocks until the exec succeeds, which closes the pipe and returns 0, or until the
  // child writes a whole errno.
  const ssize_t n = read(errPipe[0], &childErr, sizeof childErr);
  close(errPipe[0]);
  if (n == static_cast<ssize_t>(sizeof childErr)) {
    close(outPipe[0]);
    // The child has already called _exit(127); waiting here reaps it.
    waitpid(pid, nullptr, 0);
    r.failure = "cannot start " + exe + " in " + workDir + ": " + std::strerror(childErr);
    return r;
  }
  r.started = true;

  using Clock = std::chrono::steady_clock;
  // One deadline covers both the reading loop and the wait for exit below.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool eof = false;
  bool killed = false;
  char buf[65536];
  while (!eof) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      r.timedOut = true;
      break;
    }
    pollfd pfd{outPipe[0], POLLIN, 0};
    // Each wait is capped at 200 ms, so the deadline is checked at least that often even when the
    // child is silent.
    const int pr = poll(&pfd, 1, static_cast<int>(left > 200 ? 200 : left));
    if (pr < 0 && errno != EINTR) break;
    if (pr > 0) {
      const ssize_t got = read(outPipe[0], buf, sizeof buf);
      if (got > 0) {
        r.output.append(buf, static_cast<std::size_t>(got));
        // The cap is checked after appending, so `output` may exceed outputLimit by up to one read
        // of 64 KiB.
        if (r.output.size() > outputLimit) {
          r.truncated = true;
          break;
        }
      } else if (got == 0) {
        eof = true;
      } else if (errno != EINTR && errno != EAGAIN) {
        eof = true;
      }
    }
  }
  if (r.timedOut || r.truncated) {
    // The negative pid signals the whole process group.
    kill(-pid, SIGKILL);
    killed = true;
  }
  close(outPipe[0]);

  // Output closed; the program may still be finishing.
  int status = 0;
  // The pipe can close before the child exits. The loop polls every 2 ms, and once the deadline
  // passes it kills the group a single time and goes on waiting to reap it.
  for (;;) {
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) break;
    if (Clock::now() >= deadline && !killed) {
      r.timedOut = true;
      kill(-pid, SIGKILL);
      killed = true;
    }
    usleep(2000);
  }
  if (WIFEXITED(status)) {
    r.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    r.signal = WTERMSIG(status);
  }
  // Only one reason is given: a timeout wins over truncation, and truncation over a signal.
  if (r.timedOut)
    r.failure = argv[0] + " did not finish within " + std::to_string(timeoutMs) + " ms";
  else if (r.truncated)
    r.failure = argv[0] + " wrote more than " + std::to_string(outputLimit) +
                " bytes of output and was stopped";
  else if (r.signal)
    r.failure = argv[0] + " was ended by signal " + std::to_string(r.signal);
  return r;
}

// ======================================================================
// Text helpers

namespace {

// The stream's state after writing is returned, so a failed open or write gives false.
bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Whitespace runs to one blank, trimmed: the listing expands tabs.
std::string normalize(const std::string& s) {
  // For example, "\tMOVLW \t5 \r" gives "MOVLW 5". Leading and trailing blanks vanish because a
  // blank is only written before the next kept character. Newlines are kept as they are.
  std::string out;
  bool blank = false;
  for (unsigned char c : s) {
    if (c == ' ' || c == '\t' || c == '\r') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += static_cast<char>(c);
  }
  return out;
}

// Only ASCII letters are changed, whatever the locale.
std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// An empty string is not hex, so a blank address column is never taken as address 0.
bool isHex(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!std::isxdigit(c)) return false;
  return true;
}

// An empty string is not all digits.
bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!std::isdigit(c)) return false;
  return true;
}

// At least four upper-case digits: 31 gives "001F".
std::string hex4(std::int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(v));
  return buf;
}

// "Warning[231] TEST.ASM 3 : text" (error file) or
// "TEST.ASM:3:Warning[231] text" (console).
bool parseDiagnostic(const std::string& line, AsmDiagnostic& d) {
  // The first kind whose "Kind[" has a closing ']' after it wins. The code is whatever atoi makes
  // of the text between the brackets.
  static const char* const kinds[] = {"Error", "Warning", "Message"};
  for (const char* kind : kinds) {
    const std::string k = std::string(kind) + "[";
    const std::size_t at = line.find(k);
    if (at == std::string::npos) continue;
    const std::size_t close = line.find(']', at);
    if (close == std::string::npos) continue;
    d = AsmDiagnostic{};
    d.raw = line;
    d.kind = kind;
    d.code = std::atoi(line.substr(at + k.size(), close - at - k.size()).c_str());
    if (at == 0) {
      // Error file form.
      std::string rest = line.substr(close + 1);
      const std::size_t colon = rest.find(" : ");
      std::string where = colon == std::string::npos ? std::string() : rest.substr(0, colon);
      d.text = colon == std::string::npos ? normalize(rest) : rest.substr(colon + 3);
      std::istringstream ws(where);
      std::string file, num;
      ws >> file >> num;
      d.file = file;
      if (allDigits(num)) d.line = std::atoi(num.c_str());
    } else {
      // Console form: FILE:LINE:Kind[code] text
      const std::string where = line.substr(0, at);
      // The search starts two characters before the end, skipping the colon after the line number.
      // In "TEST.ASM:3:" it finds the colon before "3", giving file "TEST.ASM" and number "3".
      const std::size_t c2 = where.rfind(':', where.size() >= 2 ? where.size() - 2 : 0);
      if (c2 != std::string::npos) {
        d.file = where.substr(0, c2);
        const std::string num = where.substr(c2 + 1, where.size() - c2 - 2);
        if (allDigits(num)) d.line = std::atoi(num.c_str());
      }
      d.text = normalize(line.substr(close + 1));
    }
    return true;
  }
  return false;
}

// gpasm cuts listing lines at about 135 characters.
constexpr std::size_t kListingWidth = 128;

// A listing row shows the source line: the same text, or its start when the
// row was cut.
bool rowShows(const ListingRow& row, const std::string& sourceLine) {
  const std::string listed = normalize(row.text);
  const std::string want = normalize(sourceLine);
  if (listed == want) return true;
  return row.maybeCut && !listed.empty() && want.compare(0, listed.size(), listed) == 0;
}

// Listing rows: LOC in columns 0-3, object code 7-21, LINE 22-26, text from 28.
std::vector<ListingRow> parseListing(const std::string& text) {
  std::vector<ListingRow> rows;
  const std::vector<std::string> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    // Rows after the symbol table heading are not source rows.
    if (l.rfind("SYMBOL TABLE", 0) == 0) break;
    if (l.size() < 27) continue;
    // A row counts only when all five columns from 22 are digits and column 27 is blank. This
    // passes over headings and rows that merely wrap.
    if (!allDigits(l.substr(22, 5))) continue;
    if (l.size() > 27 && l[27] != ' ') continue;
    ListingRow row;
    // The row's 1-based place in the listing, used by codeOfLine to find the raw line again.
    row.listingLine = static_cast<int>(i + 1);
    row.sourceLine = std::atoi(l.substr(22, 5).c_str());
    row.text = l.size() > 28 ? l.substr(28) : std::string();
    // A row as long as kListingWidth may have lost the end of its text, so rowShows then accepts a
    // prefix of the source line.
    row.maybeCut = l.size() >= kListingWidth;
    // An address needs four hex digits followed by a blank. A row has code when the object-code
    // columns 7-21 are not blank.
    if (l.size() >= 5 && isHex(l.substr(0, 4)) && l[4] == ' ') {
      row.hasAddress = true;
      row.address = static_cast<std::int32_t>(std::strtol(l.substr(0, 4).c_str(), nullptr, 16));
      row.hasCode = normalize(l.substr(7, 15)).size() > 0;
    }
    rows.push_back(row);
  }
  return rows;
}

// The whole file name is compared case-insensitively, and the first match in directory order is
// taken. An unreadable folder gives "".
std::string findOutput(const std::string& folder, const std::string& stem, const std::string& ext) {
  // gpasm names its outputs after the source's stem; match the case loosely.
  const std::string want = upperAscii(stem + "." + ext);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (upperAscii(e.path().filename().string()) == want) return e.path().string();
  return "";
}

}  // namespace

// ======================================================================
// Result

std::int32_t GpasmResult::addressOfLine(int n) const {
  // Main-file rows: the first row with that number whose text is the line's.
  if (n < 1 || n > static_cast<int>(sourceLines.size())) return -1;
  // Rows from an included file can carry the same number; the text check passes them over. A line
  // number out of range, or no matching row, gives -1.
  for (const ListingRow& row : rows)
    if (row.sourceLine == n && row.hasAddress && rowShows(row, sourceLines[n - 1]))
      return row.address;
  return -1;
}

// The object-code columns of the first matching row with code are read back from the listing file,
// and their hex tokens become the words. No listing or no such row gives an empty list.
std::vector<std::uint16_t> GpasmResult::codeOfLine(int n) const {
  std::vector<std::uint16_t> words;
  if (n < 1 || n > static_cast<int>(sourceLines.size()) || listingPath.empty()) return words;
  for (const ListingRow& row : rows) {
    if (row.sourceLine != n || !row.hasCode || !rowShows(row, sourceLines[n - 1])) continue;
    const std::vector<std::string> lst = SplitLines(ReadAll(listingPath));
    if (row.listingLine < 1 || row.listingLine > static_cast<int>(lst.size())) break;
    std::istringstream s(lst[row.listingLine - 1].substr(7, 15));
    std::string w;
    while (s >> w)
      if (isHex(w))
        words.push_back(static_cast<std::uint16_t>(std::strtoul(w.c_str(), nullptr, 16)));
    break;
  }
  return words;
}

std::string GpasmResult::describe() const {
  std::ostringstream s;
  if (!errorText.empty()) s << errorText << "\n";
  auto srcLine = [&](int n) -> std::string {
    if (n < 1 || n > static_cast<int>(sourceLines.size())) return std::string();
    return sourceLines[n - 1];
  };
  auto show = [&](const std::vector<AsmDiagnostic>& list) {
    for (const AsmDiagnostic& d : list) {
      s << "  " << d.raw << "\n";
      // gpasm sometimes reports the line after the culprit; show both.
      for (int n = d.line - 1; n <= d.line; ++n)
        if (n >= 1 && n <= static_cast<int>(sourceLines.size()))
          s << "      " << n << ": " << srcLine(n) << "\n";
    }
  };
  if (!errors.empty()) {
    s << "errors:\n";
    show(errors);
  }
  if (!warnings.empty()) {
    s << "warnings:\n";
    show(warnings);
  }
  if (!mismatches.empty()) {
    // A negative listed address means no listing row matched that instruction line.
    s << "address mismatches (line: counted / listed):\n";
    for (const AddressMismatch& m : mismatches)
      s << "  " << m.line << ": " << hex4(m.counted) << " / "
        << (m.listed < 0 ? std::string("not in listing") : hex4(m.listed)) << "   " << m.source
        << "\n";
  }
  if (!folder.empty()) s << "files in " << folder << "\n";
  return s.str();
}

// ======================================================================
// Oracle

std::string GputilsHeaderDir() {
  // A non-empty GPUTILS_HEADER_PATH overrides the default folder.
  if (const char* env = std::getenv("GPUTILS_HEADER_PATH"); env && *env) return env;
  return "/usr/share/gputils/header";
}

// A failure at any step leaves available_ false with reason_ set. The temporary root is made
// first, so it exists, and is removed by the destructor, even when gpasm is missing.
GpasmOracle::GpasmOracle() {
  std::string tmp = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && *t) tmp = t;
  std::string templ = tmp + "/vorlix-gpasm-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  // mkdtemp replaces the XXXXXX in place, which needs a writable buffer ending in '\0'.
  if (!mkdtemp(buf.data())) {
    reason_ = "cannot create a temporary folder under " + tmp;
    return;
  }
  root_ = buf.data();
  incDir_ = root_ + "/inc";
  std::error_code ec;
  fs::create_directories(incDir_, ec);

  if (!ProgramOnPath("gpasm")) {
    reason_ = "gpasm is not installed (Debian package gputils)";
    return;
  }
  const std::string headers = GputilsHeaderDir();
  int linked = 0;
  for (const auto& e : fs::directory_iterator(headers, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() < 5 || name.substr(name.size() - 4) != ".inc") continue;
    // The headers are linked under upper-case names inside incDir_, which gpasm gets through -I.
    // Links that fail, such as two names that clash once upper-cased, are not counted.
    fs::create_symlink(e.path(), incDir_ + "/" + upperAscii(name), ec);
    if (!ec) ++linked;
  }
  if (linked == 0) {
    reason_ = "no processor headers found in " + headers;
    return;
  }
  available_ = true;
}

GpasmOracle::~GpasmOracle() {
  // VORLIX_KEEP_TEMP keeps the folder when it is set at all, even to an empty value.
  if (root_.empty() || std::getenv("VORLIX_KEEP_TEMP")) return;
  std::error_code ec;
  fs::remove_all(root_, ec);
}

GpasmResult GpasmOracle::assemble(const std::string& source, const std::string& fileName) {
  // With no instruction lines, no address is checked and addressesChecked stays false.
  return assemble(source, std::vector<Gen::InstrLine>{}, fileName);
}

GpasmResult GpasmOracle::assemble(const Gen& gen, const std::string& fileName) {
  GpasmResult r = assemble(gen.text(), gen.instructionLines(), fileName);
  return r;
}

GpasmResult GpasmOracle::assemble(const std::string& source,
                                  const std::vector<Gen::InstrLine>& lines,
                                  const std::string& fileName) {
  GpasmResult r;
  r.sourceLines = SplitLines(source);
  if (!available_) {
    r.errorText = "gpasm oracle unavailable: " + reason_;
    return r;
  }
  // The serial gives each assembly its own folder (run1, run2, …), so earlier outputs stay for
  // inspection.
  r.folder = root_ + "/run" + std::to_string(++serial_);
  std::error_code ec;
  fs::create_directories(r.folder, ec);
  r.sourcePath = r.folder + "/" + fileName;
  if (!writeFile(r.sourcePath, source)) {
    r.errorText = "cannot write " + r.sourcePath;
    return r;
  }

  const ProcessResult p = RunProcess({"gpasm", "-i", "-k", "-I", incDir_, fileName}, r.folder,
                                     timeoutMs);
  r.output = p.output;
  r.exitCode = p.exitCode;
  // A nonzero exit still counts as ran. Only a failed start, a timeout, truncation or a signal
  // does not.
  r.ran = p.started && p.failure.empty();
  if (!r.ran) {
    r.errorText = "gpasm: " + (p.failure.empty() ? std::string("did not run") : p.failure);
    return r;
  }

  const std::string stem = fs::path(fileName).stem().string();
  r.listingPath = findOutput(r.folder, stem, "lst");
  r.errPath = findOutput(r.folder, stem, "err");
  r.hexPath = findOutput(r.folder, stem, "hex");
  r.codPath = findOutput(r.folder, stem, "cod");

  // Diagnostics from the error file, else from the console output.
  const std::string diagText = r.errPath.empty() ? r.output : ReadAll(r.errPath);
  for (const std::string& line : SplitLines(diagText)) {
    AsmDiagnostic d;
    if (!parseDiagnostic(line, d)) continue;
    if (d.kind == "Error")
      r.errors.push_back(d);
    else if (d.kind == "Warning")
      r.warnings.push_back(d);
    else
      r.messages.push_back(d);
  }

  std::ostringstream why;
  if (r.exitCode != 0) why << "gpasm exited with " << r.exitCode << ". ";
  if (!r.errors.empty()) why << r.errors.size() << " error(s). ";
  // The console output is quoted only when a failed exit produced no parsed error to explain it.
  if (r.exitCode != 0 && r.errors.empty() && !r.output.empty())
    why << "Output: " << r.output << " ";

  if (r.listingPath.empty()) {
    why << "No listing file was written. ";
  } else {
    r.rows = parseListing(ReadAll(r.listingPath));
    // The main file lists every line in turn; an included file's rows come
    // between, with numbers of their own.
    int lastMain = 0;
    for (ListingRow& row : r.rows) {
      if (row.sourceLine != lastMain + 1 || lastMain >= static_cast<int>(r.sourceLines.size()))
        continue;
      if (!rowShows(row, r.sourceLines[static_cast<std::size_t>(lastMain)])) continue;
      row.mainFile = true;
      lastMain = row.sourceLine;
    }
    // Instruction rows of the main file appear in source order; an included
    // file's rows carry their own line numbers, so a row is taken for source
    // line n only when its text is that line's text, and a row that follows
    // the main file's numbering before any other.
    std::size_t cursor = 0;
    for (const Gen::InstrLine& il : lines) {
      AddressMismatch m;
      m.line = il.line;
      m.counted = il.address;
      m.source = il.line >= 1 && il.line <= static_cast<int>(r.sourceLines.size())
                     ? r.sourceLines[il.line - 1]
                     : std::string("(no such line)");
      std::size_t found = r.rows.size();
      // Pass 0 looks only at main-file rows. Pass 1, run only when pass 0 found nothing, accepts
      // any row from the same cursor.
      for (int pass = 0; pass < 2 && found == r.rows.size(); ++pass)
        for (std::size_t i = cursor; i < r.rows.size(); ++i) {
          const ListingRow& row = r.rows[i];
          if (pass == 0 && !row.mainFile) continue;
          if (row.sourceLine == il.line && row.hasAddress && row.hasCode &&
              rowShows(row, m.source)) {
            found = i;
            break;
          }
        }
      ++r.checkedLines;
      // An instruction line that is not found leaves the cursor where it was, so the next line is
      // still searched from there.
      if (found == r.rows.size()) {
        r.mismatches.push_back(m);
        continue;
      }
      // The cursor only moves forward, so instruction lines are matched to rows in listing order.
      cursor = found + 1;
      m.listed = r.rows[found].address;
      if (m.listed != m.counted) r.mismatches.push_back(m);
    }
    r.addressesChecked = !lines.empty();
    if (!r.mismatches.empty())
      why << r.mismatches.size() << " instruction line(s) not at their counted address. ";
  }

  r.errorText = why.str();
  // Warnings and messages do not affect ok. AssembledCleanly judges the warnings separately.
  r.ok = r.exitCode == 0 && r.errors.empty() && !r.listingPath.empty() && r.mismatches.empty();
  return r;
}

// ======================================================================
// Frame and assertion

void WriteFrameStart(Gen& g, const std::string& processor, const std::string& include) {
  // RADIX DEC makes unprefixed numbers in the generated body decimal. ORG 0 places the code from
  // the reset address.
  g.Line(g.AsmIndent + "PROCESSOR " + processor);
  g.Line(g.AsmIndent + "INCLUDE " + include);
  g.Line(g.AsmIndent + "RADIX DEC");
  g.Line(g.AsmIndent + "ORG 0");
}

void WriteFrameEnd(Gen& g) {
  g.Blank();
  g.Line(g.AsmIndent + "END");
}

::testing::AssertionResult AssembledCleanly(const GpasmResult& r,
                                            const std::vector<int>& allowedWarnings) {
  // Warnings whose code appears in allowedWarnings are ignored, and every other warning fails the
  // assertion even when gpasm succeeded.
  std::vector<AsmDiagnostic> badWarnings;
  for (const AsmDiagnostic& w : r.warnings) {
    bool allowed = false;
    for (int code : allowedWarnings) allowed = allowed || code == w.code;
    if (!allowed) badWarnings.push_back(w);
  }
  if (r.ok && badWarnings.empty()) return ::testing::AssertionSuccess();
  // The copy lists only the disallowed warnings in its description.
  GpasmResult shown = r;
  shown.warnings = badWarnings;
  auto failure = ::testing::AssertionFailure();
  if (r.ok) failure << "unexpected gpasm warnings\n";
  failure << shown.describe();
  return failure;
}

}  // namespace vx::test
