/*
 * Runs a program's .cod file under the gpsim simulator and reads back registers, RAM, pins, arrays
 * and EEPROM at chosen cycles. run turns a GpsimPlan into a gpsim command script: pin stimuli,
 * analogue modules and probe nodes first, then, for each step, a run to its cycle followed by
 * pokes, voltages and queries, each introduced by an echoed "@@VX..." marker line. The script is
 * written next to the .cod file, gpsim runs it through RunProcess, and the console output is split
 * into lines and cut into sections between markers to find each step's and query's answer. Every
 * problem is appended to one text; the result is ok only when that text stays empty.
 */
#include "support/GpsimRunner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/GpasmOracle.h"

namespace fs = std::filesystem;

namespace vx::test {

namespace {

// ASCII lower-case copy; register names and poke targets are written into the script in lower
// case. The cast to unsigned char keeps tolower defined for bytes above 127.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Letters, digits and underscores, not starting with a digit; empty text fails. Names that end up
// on a script line must pass this, so no space or other script syntax can ride along with them.
bool isIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

// Decimal or 0x-hex data address; -1 when the text is neither.
long parseAddress(const std::string& s) {
  // Examples: "0x1F" gives 31 and "32" gives 32, while "0x" (too short for the hex branch) parses
  // "0", stops at 'x' and gives -1.
  if (s.empty()) return -1;
  char* end = nullptr;
  long v;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    v = std::strtol(s.c_str() + 2, &end, 16);
  else
    v = std::strtol(s.c_str(), &end, 10);
  // The whole text must be consumed, so "12a" or a name such as "count" returns -1 and is then
  // tried as an identifier.
  if (!end || *end != '\0' || v < 0) return -1;
  return v;
}

// A voltage as gpsim's parser reads it: always with a decimal point.
std::string volts(double v) {
  // Fixed notation with four decimals always prints a point, e.g. 5 becomes "5.0000" and 2.5
  // becomes "2.5000".
  std::ostringstream os;
  os.setf(std::ios::fixed);
  os.precision(4);
  os << v;
  return os.str();
}

// Lower-case hex with a "0x" prefix, e.g. 32 becomes "0x20"; used for reg(...), break e and log w
// lines.
std::string hexAddr(int a) {
  std::ostringstream s;
  s << "0x" << std::hex << a;
  return s.str();
}

// The value gpsim prints for an expression: the token after the first " = ":
// "portb = 0x17", "REG020[...] = $33 = 0b00110011", "x [0x27] = 0x00 = 0b0".
bool parseValue(const std::string& line, int& value) {
  // Only the first whitespace-separated word after " = " counts, so "$33 = 0b00110011" yields
  // "$33" = 51 and "0x17" yields 23; any other word is read as decimal and must be consumed whole.
  const std::size_t eq = line.find(" = ");
  if (eq == std::string::npos) return false;
  std::string tok;
  std::istringstream(line.substr(eq + 3)) >> tok;
  if (tok.empty()) return false;
  char* end = nullptr;
  long v;
  if (tok[0] == '$')
    v = std::strtol(tok.c_str() + 1, &end, 16);
  else if (tok.size() > 2 && tok[0] == '0' && (tok[1] == 'x' || tok[1] == 'X'))
    v = std::strtol(tok.c_str() + 2, &end, 16);
  else
    v = std::strtol(tok.c_str(), &end, 10);
  if (!end || *end != '\0') return false;
  value = static_cast<int>(v);
  return true;
}

// Turns raw console output into lines on which markers can be compared exactly.
std::vector<std::string> cleanLines(std::string out) {
  // Prompts are printed without line ends in front of the next output.
  const std::string prompt = "**gpsim> ";
  for (std::size_t at; (at = out.find(prompt)) != std::string::npos;) out.erase(at, prompt.size());
  // A marker may follow partial output on the same line; give it its own.
  for (std::size_t at = out.find("@@VX"); at != std::string::npos; at = out.find("@@VX", at + 5))
    if (at > 0 && out[at - 1] != '\n') out.insert(at++, "\n");
  std::vector<std::string> lines;
  std::istringstream s(out);
  std::string line;
  while (std::getline(s, line)) {
    // Output may end lines with CR LF; dropping the CR lets "@@VXSTEP 0" compare equal.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The output lines between the marker line and the next marker line.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& marker) {
  // Lines after the first line equal to the marker, up to the next marker or the end; empty when
  // the marker is absent. The whole-line match keeps "@@VXQ 1" from matching "@@VXQ 10".
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : lines) {
    if (!in) {
      in = l == marker;
      continue;
    }
    // Any marker ends the section, so the section of "@@VXSTEP i" holds only the reset and run
    // output before "@@VXRUN i".
    if (l.rfind("@@VX", 0) == 0) break;
    out.push_back(l);
  }
  return out;
}

// Exact whole-line comparison, as in section.
bool hasLine(const std::vector<std::string>& lines, const std::string& marker) {
  for (const std::string& l : lines)
    if (l == marker) return true;
  return false;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string s;
  // Indents each line by four spaces for the failure text.
  for (const std::string& l : lines) s += "    " + l + "\n";
  return s;
}

std::string tail(const std::string& s, std::size_t n = 3000) {
  // Keeps the last n characters, e.g. 5000 characters of output become "..." plus the final 3000.
  return s.size() <= n ? s : "..." + s.substr(s.size() - n);
}

}  // namespace

namespace {
// gpsim's trace: a line "0x<cycle> <processor> <pc> <opcode> <instruction>"
// opens each instruction, "Wrote: 0xVV to name(0xAAAA) was ..." follows for
// each register it wrote.
std::vector<LoggedWrite> ReadWriteLog(const std::string& path, const std::vector<int>& wanted) {
  // A file that cannot be opened yields an empty list. Writes seen before any instruction line
  // carry cycle 0.
  std::vector<LoggedWrite> out;
  std::ifstream in(path);
  std::string line;
  std::uint64_t cycle = 0;
  while (std::getline(in, line)) {
    // An instruction line is "0x" plus sixteen hex digits, so its character 18 is a blank; the
    // cycle holds for all following "Wrote:" lines.
    if (line.rfind("0x", 0) == 0 && line.size() > 18 && line[18] == ' ') {
      cycle = std::strtoull(line.c_str() + 2, nullptr, 16);
      continue;
    }
    const std::size_t w = line.find("Wrote: 0x");
    if (w == std::string::npos) continue;
    // The value starts right after the nine characters of "Wrote: 0x".
    const int value = static_cast<int>(std::strtol(line.c_str() + w + 9, nullptr, 16));
    const std::size_t open = line.find("(0x", w);
    if (open == std::string::npos) continue;
    const int address = static_cast<int>(std::strtol(line.c_str() + open + 3, nullptr, 16));
    // Only writes to the requested addresses are kept, in file order.
    if (std::find(wanted.begin(), wanted.end(), address) == wanted.end()) continue;
    out.push_back({cycle, address, value});
  }
  return out;
}
}  // namespace

// Normalises a pin name to gpsim's port register and bit: lower case and without dots, so "RB3"
// and "PORTB.3" both give portb and 3, while "GP2" and "GPIO2" give gpio and 2. "gpio" is tried
// before "gp" so that "gpio5" does not leave "io5" as its digits. Only one digit from 0 to 7 is
// accepted ("rb10" fails), and on failure the outputs stay untouched.
bool GpsimPinName(const std::string& pin, std::string& portRegister, int& bit) {
  std::string p = lower(pin);
  p.erase(std::remove(p.begin(), p.end(), '.'), p.end());
  std::string port;
  std::string digits;
  if (p.size() >= 3 && p[0] == 'r' && p[1] >= 'a' && p[1] <= 'e') {
    port = std::string("port") + p[1];
    digits = p.substr(2);
  } else if (p.rfind("gpio", 0) == 0) {
    port = "gpio";
    digits = p.substr(4);
  } else if (p.rfind("gp", 0) == 0) {
    port = "gpio";
    digits = p.substr(2);
  } else if (p.size() >= 6 && p.rfind("port", 0) == 0 && p[4] >= 'a' && p[4] <= 'e') {
    port = p.substr(0, 5);
    digits = p.substr(5);
  } else {
    return false;
  }
  if (digits.size() != 1 || digits[0] < '0' || digits[0] > '7') return false;
  portRegister = port;
  bit = digits[0] - '0';
  return true;
}

// -1 when the step index is out of range or the name was not read in that step; ram and pin follow
// the same rule.
int GpsimResult::reg(std::size_t step, const std::string& name) const {
  if (step >= steps.size()) return -1;
  auto it = steps[step].registers.find(name);
  return it == steps[step].registers.end() ? -1 : it->second;
}

int GpsimResult::ram(std::size_t step, int address) const {
  if (step >= steps.size()) return -1;
  auto it = steps[step].ram.find(address);
  return it == steps[step].ram.end() ? -1 : it->second;
}

int GpsimResult::pin(std::size_t step, const std::string& name) const {
  if (step >= steps.size()) return -1;
  auto it = steps[step].pins.find(name);
  return it == steps[step].pins.end() ? -1 : it->second;
}

// Looks gpsim up on PATH on every call.
bool GpsimRunner::available() { return ProgramOnPath("gpsim"); }

GpsimResult GpsimRunner::run(const std::string& codPath, const GpsimPlan& plan) const {
  GpsimResult r;
  // Failures found before gpsim runs return at once, with only the failure text filled in.
  if (!available()) {
    r.failure = "gpsim is not installed (Debian package gpsim)";
    return r;
  }
  std::error_code ec;
  // The error_code overloads keep filesystem errors from throwing.
  if (codPath.empty() || !fs::exists(codPath, ec)) {
    r.failure = "no .cod file: '" + codPath + "'";
    return r;
  }
  // The .cod folder is also gpsim's working folder, so the script, the write log and the .cod are
  // all named relative to it.
  const fs::path cod = fs::absolute(codPath, ec);
  const std::string folder = cod.parent_path().string();

  // ---- the script; every query is preceded by a marker line ----
  std::ostringstream sc;
  // Remembers each read so that the output parse can find its section by marker; marker numbers
  // are positions in queries, unique across all steps.
  struct Query {
    std::string marker;
    std::size_t step;
    enum Kind { Reg, Ram, Pin, PinNode, Eeprom, Array } kind;
    std::string key;  // register name / pin name as asked
    int address = 0;
    int bit = 0;
    std::string node{};  // PinNode: the probe's name
  };
  std::vector<Query> queries;

  // Each digital drive becomes an asynchronous stimulus of (cycle, level) pairs, joined by its own
  // node to the pin; e.g. changes (100, high) and (250, low) write "{ 100, 1, 250, 0 }".
  for (std::size_t i = 0; i < plan.drives.size(); ++i) {
    const PinDrive& d = plan.drives[i];
    std::string port;
    int bit = 0;
    if (!GpsimPinName(d.pin, port, bit)) {
      r.failure = "not a pin name: '" + d.pin + "'";
      return r;
    }
    // Cycles must rise strictly; an equal cycle counts as out of order.
    for (std::size_t k = 1; k < d.changes.size(); ++k) {
      if (d.changes[k].first <= d.changes[k - 1].first) {
        r.failure = "pin changes of " + d.pin + " must be in ascending cycle order";
        return r;
      }
    }
    const std::string stim = "vx_s" + std::to_string(i);
    const std::string node = "vx_n" + std::to_string(i);
    sc << "stimulus asynchronous_stimulus\n"
       << "initial_state " << (d.initial ? 1 : 0) << "\n"
       << "start_cycle 0\n"
       << "{ ";
    // With no changes a single pair at cycle 1 repeats the initial level, keeping the pin
    // constant.
    if (d.changes.empty()) {
      sc << "1, " << (d.initial ? 1 : 0);
    } else {
      for (std::size_t k = 0; k < d.changes.size(); ++k)
        sc << (k ? ", " : "") << d.changes[k].first << ", " << (d.changes[k].second ? 1 : 0);
    }
    sc << " }\n"
       << "name " << stim << "\n"
       << "end\n"
       << "node " << node << "\n"
       << "attach " << node << " " << stim << " " << port << bit << "\n";
  }

  // Each analogue pin hangs on a resistor module whose voltage the steps set.
  std::map<std::string, std::string> analogModule;
  // The module library is loaded only once, and only when some analogue input exists.
  if (!plan.analog.empty()) sc << "module library libgpsim_modules\n";
  for (std::size_t i = 0; i < plan.analog.size(); ++i) {
    const AnalogDrive& a = plan.analog[i];
    std::string port;
    int bit = 0;
    if (!GpsimPinName(a.pin, port, bit)) {
      r.failure = "not a pin name: '" + a.pin + "'";
      return r;
    }
    const std::string module = "vx_a" + std::to_string(i);
    // Keyed by the pin text exactly as written in the plan, so a step's volts must name the pin
    // with the same spelling.
    analogModule[a.pin] = module;
    sc << "module load pullup " << module << "\n"
       << "node vx_an" << i << "\n"
       << "attach vx_an" << i << " " << port << bit << " " << module << ".pin\n"
       << module << ".voltage = " << volts(a.volts) << "\n";
  }

  // Probe nodes on the read pins that no drive holds.
  std::map<std::string, std::string> probeOf;  // "portb3" -> node
  // Pins read by voltage get a probe node, unless a stimulus or analogue module already drives
  // them; those are read through the port register instead.
  if (plan.pinsByVoltage) {
    std::vector<std::string> driven;
    for (const PinDrive& d : plan.drives) {
      std::string port;
      int bit = 0;
      if (GpsimPinName(d.pin, port, bit)) driven.push_back(port + std::to_string(bit));
    }
    for (const AnalogDrive& a : plan.analog) {
      std::string port;
      int bit = 0;
      if (GpsimPinName(a.pin, port, bit)) driven.push_back(port + std::to_string(bit));
    }
    for (const GpsimStep& st : plan.steps)
      for (const std::string& pin : st.readPins) {
        std::string port;
        int bit = 0;
        if (!GpsimPinName(pin, port, bit)) continue;
        const std::string key = port + std::to_string(bit);
        // The key ("portb3") deduplicates: a pin read in several steps gets one node.
        if (probeOf.count(key) || std::find(driven.begin(), driven.end(), key) != driven.end())
          continue;
        const std::string node = "vx_p" + key;
        probeOf[key] = node;
        sc << "node " << node << "\n"
           << "attach " << node << " " << key << "\n";
      }
  }

  // Setup lines go in verbatim, after the stimuli and before logging and the steps.
  for (const std::string& line : plan.setup) sc << line << "\n";

  const std::string logName = "VXLOG.TXT";
  if (!plan.logWrites.empty()) {
    sc << "log on " << logName << "\n";
    for (int a : plan.logWrites) sc << "log w " << hexAddr(a) << "\n";
  }
  // Cycle reached by the previous step; each run breaks relative to it.
  std::uint64_t current = 0;
  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    const GpsimStep& st = plan.steps[i];
    // Steps may repeat a cycle but never go back; an equal cycle runs nothing and just queries
    // again.
    if (st.cycle < current) {
      r.failure = "step " + std::to_string(i) + ": cycle " + std::to_string(st.cycle) +
                  " lies before the previous step's cycle " + std::to_string(current);
      return r;
    }
    // Emitted before reset and run, so section of this marker captures their output.
    sc << "echo @@VXSTEP " << i << "\n";
    if (st.resetFirst) sc << "reset\n";
    // A cycle break and run only when the step advances.
    if (st.cycle > current) {
      sc << "break c " << st.cycle << "\n"
         << "run\n";
    }
    if (st.stopAtAddress >= 0) {
      // An execution breakpoint, cleared once hit; the write logs hold the
      // numbers before it.
      sc << "break e " << hexAddr(st.stopAtAddress) << "\n"
         << "run\n"
         << "clear " << plan.logWrites.size() << "\n";
    }
    // Ends the run output; everything after it is pokes and queries.
    sc << "echo @@VXRUN " << i << "\n";
    current = st.cycle;

    // A numeric target becomes reg(address) and an identifier its lower-case name, e.g. "0x20"
    // with 5 writes "reg(0x20) = 5". Each poke has its own marker so that errors can be tied to
    // it.
    for (std::size_t k = 0; k < st.pokes.size(); ++k) {
      const auto& [target, value] = st.pokes[k];
      std::string lhs;
      const long a = parseAddress(target);
      if (a >= 0)
        lhs = "reg(" + hexAddr(static_cast<int>(a)) + ")";
      else if (isIdentifier(target))
        lhs = lower(target);
      else {
        r.failure = "step " + std::to_string(i) + ": cannot poke '" + target + "'";
        return r;
      }
      sc << "echo @@VXP " << i << "." << k << "\n" << lhs << " = " << value << "\n";
    }
    // Changes the voltage of a pin's analogue module; pins without one fail the run.
    for (const auto& [pin, v] : st.volts) {
      const auto m = analogModule.find(pin);
      if (m == analogModule.end()) {
        r.failure = "step " + std::to_string(i) + ": '" + pin + "' is no analogue input";
        return r;
      }
      sc << m->second << ".voltage = " << volts(v) << "\n";
    }
    for (const std::string& name : st.readRegisters) {
      if (!isIdentifier(name)) {
        r.failure = "step " + std::to_string(i) + ": not a register name: '" + name + "'";
        return r;
      }
      // Aggregate order: marker, step, kind, key.
      Query q{"@@VXQ " + std::to_string(queries.size()), i, Query::Reg, name};
      sc << "echo " << q.marker << "\n" << lower(name) << "\n";
      queries.push_back(q);
    }
    // RAM is read through reg(address), answered like a register.
    for (int addr : st.readRam) {
      Query q{"@@VXQ " + std::to_string(queries.size()), i, Query::Ram, std::string()};
      q.address = addr;
      sc << "echo " << q.marker << "\n"
         << "reg(" << hexAddr(addr) << ")\n";
      queries.push_back(q);
    }
    for (const std::string& pin : st.readPins) {
      std::string port;
      int bit = 0;
      if (!GpsimPinName(pin, port, bit)) {
        r.failure = "step " + std::to_string(i) + ": not a pin name: '" + pin + "'";
        return r;
      }
      Query q{"@@VXQ " + std::to_string(queries.size()), i, Query::Pin, pin};
      // The bit is kept to pick the pin out of the port value.
      q.bit = bit;
      const auto probe = probeOf.find(port + std::to_string(bit));
      if (probe != probeOf.end()) {
        // "node" lists every node with its voltage.
        q.kind = Query::PinNode;
        // A probed pin is answered from the full node listing, found by its node name.
        q.address = 0;
        q.key = pin;
        q.node = probe->second;
        sc << "echo " << q.marker << "\nnode\n";
      } else {
        // The port register reads the pin levels.
        sc << "echo " << q.marker << "\n" << port << "\n";
      }
      queries.push_back(q);
    }
    for (const std::string& name : st.readArrays) {
      Query q{"@@VXQ " + std::to_string(queries.size()), i, Query::Array, name};
      sc << "echo " << q.marker << "\n" << name << "\n";
      queries.push_back(q);
    }
    if (st.readEeprom) {
      Query q{"@@VXQ " + std::to_string(queries.size()), i, Query::Eeprom, "eeprom"};
      sc << "echo " << q.marker << "\ndump e\n";
      queries.push_back(q);
    }
  }
  // A line after an error can be swallowed by gpsim's parser: end twice, and
  // answer "quit" on stdin too, since gpsim reads stdin after the script.
  if (!plan.logWrites.empty()) sc << "log off\n";
  // "@@VXEND" tells the parse whether the script ran through to its last command.
  sc << "echo @@VXEND\nquit\nquit\n";

  // Fixed name, truncated on every run, so only this run's script is used.
  r.scriptPath = folder + "/VXRUN.STC";
  {
    std::ofstream out(r.scriptPath, std::ios::binary | std::ios::trunc);
    out << sc.str();
    if (!out) {
      r.failure = "cannot write " + r.scriptPath;
      return r;
    }
  }

  // Runs in the .cod folder so that the relative names resolve; output is capped at 1 MiB, and
  // stdin answers "quit" twice.
  const ProcessResult p = RunProcess(
      {"gpsim", "-i", "-S", "disable", "-s", cod.filename().string(), "-c", "VXRUN.STC"}, folder,
      plan.timeoutMs, "quit\nquit\n", 1u << 20);
  r.output = p.output;
  // The write log is read even when the run failed, so that partial logs remain available.
  if (!plan.logWrites.empty()) r.writes = ReadWriteLog(folder + "/" + logName, plan.logWrites);
  // Not started, timed out or cut off: the output is not parsed.
  if (!p.failure.empty()) {
    r.failure = "gpsim: " + p.failure + "\n" + tail(r.output);
    return r;
  }

  const std::vector<std::string> lines = cleanLines(r.output);
  std::ostringstream why;
  // Errors before the first step come from the stimulus set-up.
  for (std::size_t i = 0; i < lines.size() && lines[i] != "@@VXSTEP 0"; ++i) {
    if (lines[i].find("***ERROR") == std::string::npos) continue;
    why << "gpsim rejected the set-up: " << lines[i] << "\n";
    if (i + 1 < lines.size()) why << "    " << lines[i + 1] << "\n";
    break;
  }

  // Sized to the plan so that the accessors never index past it, even when parsing stops early.
  r.steps.resize(plan.steps.size());
  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    const std::string runMarker = "@@VXRUN " + std::to_string(i);
    const std::string stepMarker = "@@VXSTEP " + std::to_string(i);
    // Both markers must appear; otherwise the rest of the steps are not checked.
    if (!hasLine(lines, stepMarker) || !hasLine(lines, runMarker)) {
      why << "step " << i << " was not reached in the script output\n";
      break;
    }
    GpsimStepResult& res = r.steps[i];
    // Provisional cycle: the previous step's, replaced below by the break's cycle or the target.
    res.cycle = i == 0 ? 0 : r.steps[i - 1].cycle;
    const std::vector<std::string> runOut = section(lines, stepMarker);
    bool broke = false;
    // After an execution break gpsim shows the last instruction run, its
    // cycle first in hexadecimal ("0x0000000000008B12 p16c73 ...").
    bool hit = false;
    for (const std::string& l : runOut) {
      if (l.find("Hit a Breakpoint!") != std::string::npos) hit = true;
      // Only the first trace line after a hit sets stopCycle, and only for a step with
      // stopAtAddress.
      if (hit && plan.steps[i].stopAtAddress >= 0 && res.stopCycle == 0 && l.size() > 18 &&
          l.compare(0, 2, "0x") == 0 && l[18] == ' ')
        res.stopCycle = std::strtoull(l.c_str() + 2, nullptr, 16);
    }
    // The cycle after " = " on a cycle break line is the real stop; the last such line wins.
    for (const std::string& l : runOut) {
      const std::size_t at = l.find("cycle break: ");
      if (at == std::string::npos) continue;
      const std::size_t eq = l.find(" = ", at);
      if (eq != std::string::npos) {
        res.cycle = std::strtoull(l.c_str() + eq + 3, nullptr, 10);
        broke = true;
      }
    }
    const std::uint64_t target = plan.steps[i].cycle;
    const std::uint64_t before = i == 0 ? 0 : plan.steps[i - 1].cycle;
    // An advancing step must end in a cycle break at or after its target, e.g. target 1000 with no
    // break line or a break at 900 fails.
    if (target > before && (!broke || res.cycle < target)) {
      why << "step " << i << ": the run to cycle " << target
          << " did not stop at its break point (reset, sleep or another stop?):\n"
          << joinLines(runOut);
      break;
    }
    // A step on the same cycle takes the target as its cycle.
    if (!broke) res.cycle = target;
    // Poke errors are reported but do not stop the step loop.
    for (std::size_t k = 0; k < plan.steps[i].pokes.size(); ++k) {
      const std::vector<std::string> out = section(
          lines, "@@VXP " + std::to_string(i) + "." + std::to_string(k));
      for (const std::string& l : out)
        if (l.find("***ERROR") != std::string::npos)
          why << "step " << i << ": poke of '" << plan.steps[i].pokes[k].first
              << "' failed: " << joinLines(out);
    }
  }

  for (const Query& q : queries) {
    // Any earlier failure skips all queries, since their sections may not belong to a finished
    // step.
    if (!why.str().empty()) break;
    const std::vector<std::string> out = section(lines, q.marker);
    if (q.kind == Query::PinNode) {
      // "vx_pporta0 voltage = 4.99V"
      const std::string head = q.node + " voltage = ";
      bool found = false;
      for (const std::string& l : out) {
        const std::size_t at = l.find(head);
        if (at == std::string::npos) continue;
        // A node above 2.5 V reads as high, e.g. "4.99V" gives 1 and "0.00V" gives 0.
        r.steps[q.step].pins[q.key] = std::strtod(l.c_str() + at + head.size(), nullptr) > 2.5;
        found = true;
        break;
      }
      if (!found)
        why << "step " << q.step << ": no voltage for " << q.key << ":\n" << joinLines(out);
      continue;
    }
    // "[$1..$ff] = $00" fills cells 1 to 255 with 0; cells never listed stay -1, and ranges ending
    // above 65535 are skipped.
    if (q.kind == Query::Array) {
      // "eeData[$0] = $12", "eeData[$1..$ff] = $00": a cell or a run of equal ones.
      std::vector<int>& cells = r.steps[q.step].arrays[q.key];
      for (const std::string& l : out) {
        const std::size_t open = l.find("[$");
        const std::size_t eq = l.find("= $");
        if (open == std::string::npos || eq == std::string::npos || eq < open) continue;
        char* end = nullptr;
        const long from = std::strtol(l.c_str() + open + 2, &end, 16);
        long to = from;
        if (end && end[0] == '.' && end[1] == '.' && end[2] == '$')
          to = std::strtol(end + 3, nullptr, 16);
        const int value = static_cast<int>(std::strtol(l.c_str() + eq + 3, nullptr, 16));
        if (from < 0 || to < from || to > 65535) continue;
        if (cells.size() < static_cast<std::size_t>(to) + 1)
          cells.resize(static_cast<std::size_t>(to) + 1, -1);
        for (long a = from; a <= to; ++a) cells[static_cast<std::size_t>(a)] = value;
      }
      if (cells.empty())
        why << "step " << q.step << ": no cells of " << q.key << ":\n" << joinLines(out);
      continue;
    }
    if (q.kind == Query::Eeprom) {
      // "0010:  00 5a ...    .Z..": an address, two blanks, 16 cells.
      std::vector<int>& cells = r.steps[q.step].eeprom;
      for (const std::string& l : out) {
        const std::size_t colon = l.find(":  ");
        // Dump lines have a four-digit address, so the colon sits at index 4; reading only 48
        // characters (16 fields of three) leaves the character column out. Cells are appended in
        // the order the lines come.
        if (colon != 4) continue;
        std::istringstream hex(l.substr(colon + 3, 16 * 3));
        for (std::string b; hex >> b;)
          cells.push_back(static_cast<int>(std::strtol(b.c_str(), nullptr, 16)));
      }
      if (cells.empty()) why << "step " << q.step << ": no EEPROM dump:\n" << joinLines(out);
      continue;
    }
    int value = 0;
    bool got = false;
    // The first line without an error that parses gives the value.
    for (const std::string& l : out)
      if (!got && l.find("***ERROR") == std::string::npos) got = parseValue(l, value);
    if (!got) {
      why << "step " << q.step << ": no value for "
          << (q.kind == Query::Ram ? hexAddr(q.address) : q.key) << ":\n"
          << joinLines(out);
      continue;
    }
    GpsimStepResult& res = r.steps[q.step];
    if (q.kind == Query::Reg)
      res.registers[q.key] = value;
    else if (q.kind == Query::Ram)
      res.ram[q.address] = value;
    else
      res.pins[q.key] = (value >> q.bit) & 1;
  }
  // The end marker is checked only when nothing else failed, to keep the first cause in front.
  if (why.str().empty() && !hasLine(lines, "@@VXEND")) why << "the script did not run to its end\n";

  r.failure = why.str();
  // The output tail follows the reasons to show what gpsim printed last.
  if (!r.failure.empty()) r.failure += "gpsim output (end):\n" + tail(r.output);
  r.ok = r.failure.empty();
  return r;
}

}  // namespace vx::test
