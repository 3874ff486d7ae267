/*
 * Reads the gpasm listing of an assembled 14-bit program and finds register accesses that may
 * happen in the wrong RAM bank. CheckBanks parses the symbol table and the code lines into Insn
 * records. Decode classifies each word, and Operand and Evaluate tie its label and register
 * operand to full addresses. A Walker then spreads sets of possible RP1:RP0 values from the reset
 * vector (bank 0) and, when a RETFIE exists, from the interrupt vector (any bank), following calls
 * through memoised per-bank summaries. Each instruction's gathered set is finally checked against
 * its register's bank mask.
 */
#include "support/BankCheck.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "model/Text.h"
#include "devices/Device.h"
#include "support/TextKit.h"

namespace vx::test {

namespace {

// How an instruction passes control on: Plain falls through, Skip may also skip one word, Return
// and Retfie end a routine, and PclWrite is handled as a table jump.
enum class Op : std::uint8_t { Plain, Skip, Goto, Call, Return, Retfie, PclWrite };

struct Insn {
  int line = 0;
  std::int32_t address = 0;
  std::uint16_t word = 0;
  std::string text;
  Op op = Op::Plain;
  bool file = false;         // addresses a register
  int f = 0;                 // its 7-bit operand
  std::int32_t full = -1;    // the register's full address, -1 when unknown
  bool writes = false;       // the result goes to the register
  std::int32_t target = -1;  // GOTO/CALL destination
};

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") + 1 - a);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool HexDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A number as the generator writes it: H'..', D'..', B'..', 0x.. or decimal.
bool Number(const std::string& t, long& v) {
  // Quoted forms need at least four characters and must parse up to the closing quote: H'1F' gives
  // 31, D'10' gives 10.
  auto quoted = [&](char p, int base) {
    if (t.size() >= 4 && std::toupper(static_cast<unsigned char>(t[0])) == p && t[1] == '\'' &&
        t.back() == '\'') {
      char* end = nullptr;
      v = std::strtol(t.substr(2, t.size() - 3).c_str(), &end, base);
      return end && *end == '\0';
    }
    return false;
  };
  if (quoted('H', 16) || quoted('D', 10) || quoted('B', 2)) return true;
  // A 0x form counts only if every character after the prefix is a hex digit.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    v = std::strtol(t.c_str() + 2, nullptr, 16);
    return HexDigits(t.substr(2));
  }
  // Plain decimal must be used up entirely, so "12A" is no number.
  if (!t.empty() && std::isdigit(static_cast<unsigned char>(t[0]))) {
    char* end = nullptr;
    v = std::strtol(t.c_str(), &end, 10);
    return end && *end == '\0';
  }
  return false;
}

// SYMBOL, number, SYMBOL+n or SYMBOL-n.
bool Evaluate(const std::string& expr, const std::map<std::string, long>& symbols, long& v) {
  std::string e;
  for (char c : expr)
    if (!std::isspace(static_cast<unsigned char>(c))) e += c;
  if (e.empty()) return false;
  // Spaces are already dropped; the text is split at its first sign after position 0 and both
  // sides are evaluated the same way. With VAR at 0x20, "VAR + 1" gives 0x21.
  const std::size_t op = e.find_first_of("+-", 1);
  if (op != std::string::npos) {
    long a = 0;
    long b = 0;
    if (!Evaluate(e.substr(0, op), symbols, a) || !Evaluate(e.substr(op + 1), symbols, b))
      return false;
    v = e[op] == '+' ? a + b : a - b;
    return true;
  }
  if (Number(e, v)) return true;
  // Symbols are looked up in upper case, as the table stores them.
  const auto it = symbols.find(Upper(e));
  if (it == symbols.end()) return false;
  v = it->second;
  return true;
}

// The operand field of a listed source line: after the label and mnemonic,
// before the comment.
std::string Operand(const std::string& text) {
  std::string t = text.substr(0, text.find(';'));
  std::istringstream s(t);
  std::string first;
  std::string second;
  s >> first;
  // A line that does not start with blank space carries a label, so one more word, the mnemonic,
  // is skipped: "LOOP  BSF STATUS,5 ; x" gives "STATUS,5".
  const bool label = !t.empty() && !std::isspace(static_cast<unsigned char>(t[0]));
  if (label) s >> first;  // the mnemonic
  std::string rest;
  std::getline(s, rest);
  return Trim(rest);
}

void Decode(Insn& in) {
  const std::uint16_t w = in.word;
  // The top two bits of the 14-bit word pick the group: 0 byte-oriented register operations, 1 bit
  // operations, 2 CALL/GOTO, 3 literal operations.
  const int top = (w >> 12) & 3;
  if (top == 0) {
    const int code = (w >> 8) & 0x3F;
    // d set means the result goes back to the register.
    const bool d = ((w >> 7) & 1) != 0;
    if (code == 0 && !d) {
      if (w == 0x0008) in.op = Op::Return;
      if (w == 0x0009) in.op = Op::Retfie;
      return;  // NOP, SLEEP, CLRWDT, OPTION, TRIS
    }
    if (code == 1 && !d) return;  // CLRW
    in.file = true;
    in.f = w & 0x7F;
    in.writes = d;
    if (code == 0x0B || code == 0x0F) in.op = Op::Skip;  // DECFSZ, INCFSZ
    // Writing PCL (register 2) changes the program counter.
    if (d && in.f == 2) in.op = Op::PclWrite;
    return;
  }
  if (top == 1) {
    in.file = true;
    in.f = w & 0x7F;
    const int kind = (w >> 10) & 3;
    // BCF and BSF (kind 0, 1) write the register; BTFSC and BTFSS (2, 3) only test it and may
    // skip.
    in.writes = kind < 2;
    if (kind >= 2) in.op = Op::Skip;
    if (in.writes && in.f == 2) in.op = Op::PclWrite;
    return;
  }
  if (top == 2) {
    // Bit 11 set means GOTO, clear means CALL.
    in.op = (w & 0x0800) ? Op::Goto : Op::Call;
    return;
  }
  if ((w >> 10) == 0x0D) in.op = Op::Return;  // RETLW
}

// A bank set is four bits, bit k set when RP1:RP0 may hold k; all four set means any bank.
constexpr unsigned kAll = 0xF;

// Bank bits after the instruction, given those before it.
unsigned Transfer(const Insn& in, unsigned s) {
  // Only writes to STATUS (register 3) move the bank bits.
  if (!in.file || in.f != 3 || !in.writes) return s;
  const std::uint16_t w = in.word;
  if (((w >> 12) & 3) == 1) {
    // For BSF/BCF the bit number sits in bits 9..7; bit 5 is RP0 (mask 1) and bit 6 is RP1 (mask
    // 2). Each possible value is moved on its own: from {0,2}, BSF STATUS,5 gives {1,3}.
    const int bit = (w >> 7) & 7;
    const bool set = ((w >> 10) & 3) == 1;
    if (bit != 5 && bit != 6) return s;
    const unsigned mask = bit == 5 ? 1u : 2u;
    unsigned out = 0;
    for (unsigned v = 0; v < 4; ++v)
      if (s & (1u << v)) out |= 1u << (set ? (v | mask) : (v & ~mask));
    return out;
  }
  // After the clear only bank 0 remains possible.
  if (((w >> 8) & 0x3F) == 1) return s ? 1u : 0u;  // CLRF STATUS
  return s ? kAll : 0u;                            // any other write to STATUS
}

class Walker {
public:
  // seen_ keeps accumulating across every Run, so after all entries it holds, per instruction, the
  // union of bank sets from every context.
  Walker(std::vector<Insn>& code, const std::map<std::int32_t, std::size_t>& at)
      : code_(code), at_(at), seen_(code.size(), 0) {}

  // Bank bits at the returns of the routine at entry when entered with
  // RP1:RP0 = bank; every instruction's possible bits are gathered in seen_.
  unsigned Run(std::size_t entry, unsigned bank) {
    // Each pair of routine entry and entering bank is summarised once; a call back into a pair
    // still being walked is taken to return with any bank.
    const std::uint64_t key = entry * 4 + bank;
    if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
    if (busy_.count(key)) return kAll;  // recursion: anything
    busy_.insert(key);
    std::vector<unsigned> st(code_.size(), 0);
    std::vector<std::size_t> work{entry};
    st[entry] = 1u << bank;
    unsigned exits = 0;
    // Merges s into the target's set and re-queues it only when bits were added, so the walk ends
    // once no set grows; targets outside the listing and empty sets are dropped.
    auto flow = [&](std::int32_t address, unsigned s) {
      const auto it = at_.find(address);
      if (it == at_.end() || s == 0) return;
      if ((st[it->second] | s) == st[it->second]) return;
      st[it->second] |= s;
      work.push_back(it->second);
    };
    while (!work.empty()) {
      const std::size_t i = work.back();
      work.pop_back();
      const Insn& in = code_[i];
      const unsigned s = st[i];
      seen_[i] |= s;
      switch (in.op) {
        case Op::Return:
        case Op::Retfie: exits |= s; break;
        case Op::PclWrite:
          // The generator jumps only into RETLW tables this way.
          exits |= Transfer(in, s);
          break;
        case Op::Goto: flow(in.target, s); break;
        case Op::Call: {
          // After a call, the bits are the union of the callee's exit sets for each bank it can be
          // entered with; an unknown target returns any bank.
          unsigned back = 0;
          const auto it = at_.find(in.target);
          if (it == at_.end()) {
            back = kAll;
          } else {
            for (unsigned b = 0; b < 4; ++b)
              if (s & (1u << b)) back |= Run(it->second, b);
          }
          flow(in.address + 1, back);
          break;
        }
        case Op::Skip:
          // Both the next word and the one after it may run.
          flow(in.address + 1, s);
          flow(in.address + 2, s);
          break;
        case Op::Plain: flow(in.address + 1, Transfer(in, s)); break;
      }
    }
    busy_.erase(key);
    memo_[key] = exits;
    return exits;
  }

  const std::vector<unsigned>& seen() const { return seen_; }

private:
  std::vector<Insn>& code_;
  const std::map<std::int32_t, std::size_t>& at_;
  std::vector<unsigned> seen_;
  std::map<std::uint64_t, unsigned> memo_;
  std::set<std::uint64_t> busy_;
};

}  // namespace

std::string BankCheckResult::describe() const {
  std::ostringstream o;
  if (!checked) o << "bank check skipped: " << why << "\n";
  for (const BankFinding& f : findings) {
    // Possible banks print as a set of values, e.g. bits 0b0110 give {1,2}.
    o << "line " << f.line << " (0x" << std::hex << f.address << "): register 0x" << f.register_
      << std::dec << " with RP1:RP0 in {";
    bool first = true;
    for (unsigned b = 0; b < 4; ++b)
      if (f.banks & (1u << b)) {
        o << (first ? "" : ",") << b;
        first = false;
      }
    o << "}: " << Trim(f.text) << "\n";
  }
  return o.str();
}

BankCheckResult CheckBanks(const GpasmResult& a, int deviceType) {
  BankCheckResult r;
  DeviceParams dev;
  RegisterTable regs;
  ResetDevice(dev, regs, deviceType, false);
  const DeviceInfo* info = DeviceInfoFor(deviceType);
  // 12-bit cores and unknown types are not checked; checked stays false and why gives the reason.
  if (!info || dev.Core12Bit) {
    r.why = "not a 14-bit device";
    return r;
  }
  if (a.listingPath.empty()) {
    r.why = "no listing";
    return r;
  }
  const std::vector<std::string> lst = SplitLines(ReadAll(a.listingPath));

  // ---- symbols and code words from the listing ----
  std::map<std::string, long> symbols;
  std::vector<Insn> code;
  bool table = false;
  for (const std::string& l : lst) {
    // Everything after the SYMBOL TABLE heading is read as a name and an 8-digit hex value.
    if (l.rfind("SYMBOL TABLE", 0) == 0) {
      table = true;
      continue;
    }
    if (table) {
      std::istringstream s(l);
      std::string name;
      std::string value;
      if (s >> name >> value && value.size() == 8 && HexDigits(value))
        symbols[Upper(name)] = std::strtol(value.c_str(), nullptr, 16);
      continue;
    }
    // A code line starts with a 4-digit hex address and a space, has its source line number in
    // columns 22..26 and a space at 27, its first code word in columns 7..21, and the source text
    // from column 28; other lines are skipped.
    if (l.size() < 28 || !HexDigits(l.substr(0, 4)) || l[4] != ' ') continue;
    const std::string line = l.substr(22, 5);
    bool digits = true;
    for (char c : line)
      digits = digits && (std::isdigit(static_cast<unsigned char>(c)) || c == ' ');
    if (!digits || l[27] != ' ') continue;
    std::istringstream words(l.substr(7, 15));
    std::string w;
    if (!(words >> w) || w.size() != 4 || !HexDigits(w)) continue;
    Insn in;
    in.address = static_cast<std::int32_t>(std::strtol(l.substr(0, 4).c_str(), nullptr, 16));
    if (in.address >= 0x2000) continue;  // configuration, data EEPROM
    in.word = static_cast<std::uint16_t>(std::strtoul(w.c_str(), nullptr, 16));
    in.line = std::atoi(line.c_str());
    in.text = l.size() > 28 ? l.substr(28) : std::string();
    code.push_back(in);
  }

  // ---- operands ----
  const std::uint8_t allBanks = AllBanksMask(dev);
  std::map<std::int32_t, std::size_t> at;
  bool retfie = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    Insn& in = code[i];
    Decode(in);
    at[in.address] = i;
    retfie = retfie || in.op == Op::Retfie;
    const std::string operand = Operand(in.text);
    long v = 0;
    // The label's value is taken only when its low 11 bits match the encoded ones. Otherwise the
    // page comes from the instruction's own address: a CALL encoding 0x005 at 0x0812 targets
    // 0x0805.
    if (in.op == Op::Goto || in.op == Op::Call) {
      // The label's full address; the page bits come from PCLATH.
      in.target = Evaluate(operand, symbols, v) && (v & 0x7FF) == (in.word & 0x7FF)
                      ? static_cast<std::int32_t>(v)
                      : (in.address & 0x1800) | (in.word & 0x7FF);
    }
    // A symbol counts as the register only when its low 7 bits equal the encoded operand and it
    // lies inside the register table; otherwise full stays -1 and the access is counted as
    // unresolved.
    if (in.file) {
      const std::string reg = operand.substr(0, operand.find(','));
      if (Evaluate(reg, symbols, v) && (v & 0x7F) == in.f && v >= 0 && v < kRegisterCount)
        in.full = static_cast<std::int32_t>(v);
      // BANKISEL and the like: an operand gpasm made into a core register
      // every bank reaches.
      else if (regs[static_cast<std::size_t>(in.f)].BankMask == allBanks)
        in.full = in.f;
    }
  }
  if (code.empty()) {
    r.why = "no code";
    return r;
  }

  // ---- the bank bits: from reset in bank 0, the interrupt entry in any ----
  Walker walk(code, at);
  // Reset enters at address 0 in bank 0; the interrupt vector at 4 is walked only when some RETFIE
  // exists, once for each entering bank.
  if (const auto it = at.find(0); it != at.end()) walk.Run(it->second, 0);
  if (retfie)
    if (const auto it = at.find(4); it != at.end())
      for (unsigned b = 0; b < 4; ++b) walk.Run(it->second, b);

  // ---- every banked access ----
  const int banks = dev.BankCount >= 4 ? 4 : (dev.BankCount >= 2 ? 2 : 1);
  for (std::size_t i = 0; i < code.size(); ++i) {
    const Insn& in = code[i];
    const unsigned s = walk.seen()[i];
    // Unreached instructions and those without a register operand are not checked.
    if (!in.file || s == 0) continue;
    if (in.full < 0) {
      ++r.unresolved;
      continue;
    }
    const std::uint8_t mask = regs[static_cast<std::size_t>(in.full)].BankMask;
    // The interrupt entry saves W at one offset in both banks.
    const bool wsavPair = info->WsavAddress != 0 && info->Wsav2Address != 0 &&
                          (in.full == info->WsavAddress || in.full == info->Wsav2Address) &&
                          (info->WsavAddress ^ info->Wsav2Address) == 0x80;
    if (wsavPair) continue;
    bool banked = false;
    unsigned bad = 0;
    // An access is looked at only if its register misses some effective bank, or its mask is 255.
    // It is bad in bank b when b is possible, the address b selects is not the register's, and the
    // register is not reachable from that bank.
    for (unsigned b = 0; b < 4; ++b) {
      const int eff = static_cast<int>(b) % banks;
      if (mask == 255 || !(mask & (1u << eff))) banked = true;
      if (!(s & (1u << b))) continue;
      const std::int32_t phys = eff * 128 + in.f;
      if (phys == in.full) continue;
      if (mask != 255 && (mask & (1u << eff))) continue;
      bad |= 1u << b;
    }
    if (!banked) continue;
    ++r.accesses;
    // A finding records every possible bank, not only the bad ones. E.g. register 0x85 (f = 5)
    // present only in bank 1 and reached with {0,1}: bank 0 selects 0x05, so it is a finding.
    if (bad) r.findings.push_back({in.line, in.address, in.text, in.full, s});
  }
  r.checked = true;
  return r;
}

}  // namespace vx::test
