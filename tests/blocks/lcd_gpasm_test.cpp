// The LCD module and output element in real programs: every kind, width,
// geometry and device assembles at the counted addresses, and in gpsim the
// writes to the module's port, decoded into an HD44780 model, leave the
// display memory showing what the simulated window shows, with the
// controller's timing kept for every clock and delay factor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/Include.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/Timer.h"
#include "codegen/Translate.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "model/Simulation.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/Filler.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"
#include "support/LcdBus.h"
#include "support/TextKit.h"
#include "support/Vars.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::BlockWorkspace;
using test::GpasmOracle;
using test::GpasmResult;
using test::Place;
using test::ReplaceAll;
using test::Vars;
using Strings = std::vector<std::string>;

// One output element of a plan.
struct Out {
  std::uint8_t kind = TLCDText::kText;
  const char* val = "";
  int x = 0;
  int y = 0;
  std::uint8_t zeros = 0;
  std::uint8_t fixed = 0;
  std::uint8_t digits = 3;
  const char* text = "";
  const char* xvar = "";
  const char* yvar = "";
  // Another pin on CF, held at rest for the whole run: this output never
  // shows anything and always leaves by its no-edge way.
  const char* cf = "";
};

Out Text(int x, int y, const char* t) {
  Out o;
  o.x = x;
  o.y = y;
  o.text = t;
  return o;
}
Out Number(std::uint8_t kind, const char* val, int x, int y, int zeros = 0, int fixed = 0,
           int digits = 3) {
  Out o;
  o.kind = kind;
  o.val = val;
  o.x = x;
  o.y = y;
  o.zeros = static_cast<std::uint8_t>(zeros);
  o.fixed = static_cast<std::uint8_t>(fixed);
  o.digits = static_cast<std::uint8_t>(digits);
  return o;
}

struct Scenario {
  const char* title;
  int device;
  double hz;
  int delay;
  int rows;
  int chars;
  std::vector<Out> outs;
  std::vector<std::pair<const char*, int>> values;
  bool inverted = false;
  // Words of code ahead of the module in the subroutine section: a trap
  // filler (each word a jump to itself), or with `include` an include
  // element of that many words of traps.
  int ahead = 0;
  bool include = false;
  int behind = 0;  // words of a trap filler after the module
  // Byte variables declared ahead of all others, each holding 255: they fill
  // the first bank, so the outputs' edge memories land in the next.
  int ballast = 0;
  // Outputs on one edge whose order shows (a clear among them): the edge
  // comes at the main loop's start, as the screen takes it, not half way
  // through a pass where the later outputs would see it a pass earlier.
  bool atLoopStart = false;
  // The bit of port B (or GPIO) that drives E.
  int enableBit = 5;
};

std::string BallastName(int i) { return "FILL" + std::to_string(i + 1); }

// An include file of `words` words, each a jump to itself; removed with the
// object.
struct TrapFile {
  explicit TrapFile(int words)
      : path(std::filesystem::temp_directory_path() /
             ("vorlix-lcd-traps-" + std::to_string(::getpid()) + ".inc")) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < words; ++i) out << "\tGOTO $\n";
  }
  ~TrapFile() { std::filesystem::remove(path); }
  std::filesystem::path path;
};

TLCDBase* Module(Workspace& ws) {
  for (TBauteil* b : ws.doc.Bauteile)
    if (b->Kind == TLCDBase::kKind) return static_cast<TLCDBase*>(b);
  return nullptr;
}

// The eight-pin parts drive the module from all of GPIO: the trigger is a
// bit of a byte variable there, set by a poke. GPIO's bit 3 (D7) is an input
// only: the chip reads back the pin, whatever the routine wrote. The check
// takes D7 from the nibble the routine put together in SYS_TMP2 just before
// each write of the port, as a port that could drive it would show it.
bool EightPin(int device) { return device >= 30 && device <= 37; }
const char* const kTrigger = "TRG";
// The trigger is that byte's bit, set by a poke, rather than RA.0.
bool Poked(const Scenario& s) { return EightPin(s.device) || s.atLoopStart; }

std::vector<test::LoggedWrite> WithD7FromNibbles(const std::vector<test::LoggedWrite>& writes,
                                                 int port, int nibble) {
  std::vector<test::LoggedWrite> out;
  int d7 = 0;
  for (test::LoggedWrite w : writes) {
    if (w.address == nibble) {
      d7 = w.value & 8;
      continue;
    }
    if (w.address == port) w.value = (w.value & ~8) | d7;
    out.push_back(w);
  }
  return out;
}

const Strings kVars = {"B1", "B2", "B3", "W1", "W1_HI", "W2", "W2_HI", "W3", "W3_HI", "XV", "YV"};

class LcdGpasm : public ::testing::Test {
protected:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  }

  std::vector<TLCDText*> Build(Workspace& ws, const Scenario& s) {
    test::ChooseDevice(ws, s.device);
    ws.doc.Settings.ClockFrequency = s.hz;
    Strings vars;
    for (int i = 0; i < s.ballast; ++i) vars.push_back(BallastName(i));
    vars.insert(vars.end(), kVars.begin(), kVars.end());
    if (Poked(s)) vars.push_back(kTrigger);
    ws.doc.Bauteile.append(std::make_unique<Vars>(ws, vars));
    if (s.ahead > 0 && s.include) {
      traps.reset();  // one file name for the test's run
      traps = std::make_unique<TrapFile>(s.ahead);
      auto* inc = Place<TInc>(ws, 100, 300);
      inc->Position = 4;
      inc->FileName = traps->path.string();
      inc->CodeLength = static_cast<std::uint16_t>(s.ahead);
    } else if (s.ahead > 0) {
      auto fill = std::make_unique<test::SubroutineFiller>(ws, s.ahead);
      fill->trap = true;
      ws.doc.Bauteile.append(std::move(fill));
    }
    auto* m = Place<TLCDBase>(ws, 100, 100);
    m->PortName = EightPin(s.device) ? "GP" : "RB";
    m->EnablePin = m->PortName + "." + std::to_string(s.enableBit);
    m->Rows = static_cast<std::uint8_t>(s.rows);
    m->CharsPerLine = static_cast<std::uint8_t>(s.chars);
    m->DelayFactor = static_cast<std::uint8_t>(s.delay);
    if (s.behind > 0) {
      auto fill = std::make_unique<test::SubroutineFiller>(ws, s.behind);
      fill->trap = true;
      ws.doc.Bauteile.append(std::move(fill));
    }
    std::vector<TLCDText*> els;
    for (const Out& o : s.outs) {
      auto* e = Place<TLCDText>(ws, 300, 100);
      e->ModuleName = m->Name;
      e->DisplayKind = o.kind;
      e->VAL.Name = o.val;
      e->XNumber = static_cast<std::uint8_t>(o.x);
      e->YNumber = static_cast<std::uint8_t>(o.y);
      e->XVariable = o.xvar;
      e->YVariable = o.yvar;
      e->LeadingZeros = o.zeros;
      e->FixedLength = o.fixed;
      e->DigitCount = o.digits;
      e->LcdText = o.text;
      e->CF.Name = *o.cf      ? std::string(o.cf)
                   : Poked(s) ? std::string(kTrigger) + ".0"
                              : std::string("RA.0");
      e->CF.Inverted = s.inverted ? 1 : 0;
      els.push_back(e);
    }
    RecalculateProject(ws, false);
    return els;
  }

  static std::vector<std::pair<std::string, int>> Values(const Scenario& s) {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < s.ballast; ++i) out.emplace_back(BallastName(i), 255);
    for (const auto& [var, value] : s.values) out.emplace_back(var, value);
    return out;
  }

  GpasmResult Assemble(Workspace& ws, int device) {
    const Translation tr = GenerateSource(ws);
    mainAddress = tr.mainAddress;
    EXPECT_EQ(tr.status, TranslateStatus::Written);
    const GpasmResult own = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(own)) << own.describe();
    if (device != 40 && device != 31) return own;
    // gpsim models the 16C56 and the 12C509, of the same memory maps as the
    // 16C56A and the 12C509A.
    const DeviceInfo* info = DeviceInfoFor(device);
    const bool c56 = device == 40;
    std::string text = ReplaceAll(tr.text, std::string("PROCESSOR ") + info->AsmName,
                                  c56 ? "PROCESSOR 16C56" : "PROCESSOR 12C509");
    // The 16C56's header names the page bits of STATUS only as the A part's
    // does.
    text = ReplaceAll(text, std::string("INCLUDE ") + info->IncludeName,
                      c56 ? "INCLUDE P16C56.INC\r\nPA0 EQU 5\r\nPA1 EQU 6" : "INCLUDE P12C509.INC");
    const GpasmResult run = oracle.assemble(text);
    EXPECT_TRUE(AssembledCleanly(run)) << run.describe();
    return run;
  }

  // Runs the assembled plan in gpsim: values poked in once the
  // initialisation is over, then the trigger's edge; the port's writes are
  // logged. False (with the failure added) when it could not run.
  bool RunOnChip(Workspace& ws, const Scenario& s, const GpasmResult& r, test::GpsimResult& run) {
    const std::uint64_t perMs = static_cast<std::uint64_t>(s.hz / 4000.0);
    const std::uint64_t ready = 45 * perMs;
    const std::uint64_t edge = ready + 2000;
    const std::uint64_t end = edge + 40 * perMs + 20000;
    test::GpsimPlan plan;
    plan.timeoutMs = 120000;
    plan.logWrites = {6};
    if (EightPin(s.device)) plan.logWrites.push_back(FindRegisterAddress(ws, "SYS_TMP2"));
    const int trigger = FindRegisterAddress(ws, kTrigger);
    if (!Poked(s))
      plan.drives.push_back({"RA.0", s.inverted ? 1 : 0, {{edge, s.inverted ? 0 : 1}}});
    for (const Out& o : s.outs)
      if (*o.cf) plan.drives.push_back({o.cf, s.inverted ? 1 : 0, {}});
    test::GpsimStep poke;
    poke.cycle = ready;
    if (Poked(s)) poke.pokes.push_back({std::to_string(trigger), s.inverted ? 1 : 0});
    for (const auto& [var, value] : Values(s)) {
      const int a = FindRegisterAddress(ws, var);
      if (a < 0) {
        ADD_FAILURE() << "no register " << var;
        return false;
      }
      poke.pokes.push_back({std::to_string(a), value & 0xFF});
      const int hi = FindRegisterAddress(ws, std::string(var) + "_HI");
      if (hi >= 0) poke.pokes.push_back({std::to_string(hi), (value >> 8) & 0xFF});
    }
    plan.steps.push_back(poke);
    if (Poked(s)) {
      test::GpsimStep pull;
      pull.cycle = edge;
      if (s.atLoopStart) pull.stopAtAddress = mainAddress;
      pull.pokes.push_back({std::to_string(trigger), s.inverted ? 0 : 1});
      plan.steps.push_back(pull);
    }
    test::GpsimStep last;
    last.cycle = end;
    plan.steps.push_back(last);
    run = test::GpsimRunner().run(r.codPath, plan);
    if (!run.ok) ADD_FAILURE() << run.failure;
    return run.ok;
  }

  void Check(const Scenario& s) {
    SCOPED_TRACE(std::string(s.title) + " " + std::to_string(s.hz) + " Hz x" +
                 std::to_string(s.delay + 1));
    BlockWorkspace t;
    Workspace& ws = t.ws;
    const std::vector<TLCDText*> els = Build(ws, s);
    // The ballast has pushed every edge memory into the second bank, where
    // it shares its offset with a ballast byte of the first.
    if (s.ballast > 0)
      for (TLCDText* e : els) {
        const int fd = FindRegisterAddress(ws, e->Name + "_FD");
        ASSERT_GE(fd, 0x80) << e->Name;
        ASSERT_LT(fd, 0x100) << e->Name;
        ASSERT_EQ(ws.regs[static_cast<std::size_t>(fd - 0x80)].Name.rfind("FILL", 0), 0u)
            << e->Name;
      }
    const GpasmResult r = Assemble(ws, s.device);
    initAddress = Module(ws)->InitAddress;
    ASSERT_TRUE(r.ok) << r.describe();
    // An output on GP3 is said.
    for (const auto& m : t.sink.shown)
      if (!EightPin(s.device) || m.text.find("36 :") == std::string::npos) ADD_FAILURE() << m.text;
    if (!test::GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
    test::GpsimResult run;
    ASSERT_TRUE(RunOnChip(ws, s, r, run));
    if (EightPin(s.device))
      run.writes = WithD7FromNibbles(run.writes, 6, FindRegisterAddress(ws, "SYS_TMP2"));
    const test::LcdBusResult bus = test::DecodeLcdBus(run.writes, 6, s.enableBit, s.hz);
    for (const std::string& v : bus.violations) ADD_FAILURE() << "timing: " << v;
    EXPECT_TRUE(bus.fourBit);

    // The same edge on screen.
    NullCanvas none;
    const std::vector<SimPage> pages = {{0, &none, 0, 0}};
    SimulationSwitchOn(ws);
    for (const auto& [var, value] : Values(s)) *FindLastByteVar(ws, var) = value;
    auto pull = [&](int level) {
      for (std::size_t i = 0; i < els.size(); ++i)
        els[i]->CF.Selected = static_cast<std::uint8_t>(*s.outs[i].cf ? (s.inverted ? 1 : 0)
                                                                      : level);
      if (Poked(s)) *FindLastByteVar(ws, kTrigger) = level;
    };
    pull(s.inverted ? 1 : 0);
    ASSERT_EQ(SimulationTick(ws, pages), SimTickResult::Stepped);
    pull(s.inverted ? 0 : 1);
    ASSERT_EQ(SimulationTick(ws, pages), SimTickResult::Stepped);
    TLCDBase* module = Module(ws);
    ASSERT_TRUE(module->Display);
    std::string shown;
    for (int row = 0; row < s.rows; ++row) {
      EXPECT_EQ(bus.line(row, s.rows, s.chars), module->Display->visible(row, s.chars))
          << "line " << row;
      shown += module->Display->visible(row, s.chars);
    }
    // Every scenario leaves something on the display.
    EXPECT_NE(shown.find_first_not_of(' '), std::string::npos);
    SimulationSwitchOff(ws);
  }

  GpasmOracle oracle;
  std::unique_ptr<TrapFile> traps;
  std::int32_t initAddress = -1;  // of the last Check
  std::int32_t mainAddress = -1;  // of the last translation
};

TEST_F(LcdGpasm, TextAndNumbersOnBothDevicesAtBothClocks) {
  for (int device : {19, 23})
    for (double hz : {4e6, 20e6})
      Check({"text and numbers 4x20",
             device,
             hz,
             0,
             4,
             20,
             {Text(0, 0, "Hi #65,A# ## !"), Text(3, 1, "Row 1"),
              Number(TLCDText::kDecimal, "W1", 0, 2), Number(TLCDText::kDecimal, "W2", 6, 2, 1),
              Number(TLCDText::kDecimal, "B1", 12, 2),
              Number(TLCDText::kDecimal, "B2", 16, 2, 0, 1, 2), Number(TLCDText::kHex, "W3", 0, 3),
              Number(TLCDText::kHex, "B1", 5, 3), Number(TLCDText::kBinary, "B2", 8, 3),
              Number(TLCDText::kDecimal, "W1", 17, 3, 0, 1, 1),
              Number(TLCDText::kDecimal, "B3", 10, 1, 1, 1, 5)},
             {{"W1", 10005}, {"W2", 7}, {"B1", 255}, {"B2", 7}, {"W3", 65535}, {"B3", 0}}});
}

TEST_F(LcdGpasm, DecimalLengthsOverTheValueTable) {
  // Fixed lengths 1, 2, 3, 5 and free length, blanks and zeros, over
  // 0, 7, 255, 10005 and 65535 in 16 bits and 0, 7, 255 in 8.
  const int words[] = {0, 7, 255, 10005, 65535};
  for (int i = 0; i < 5; ++i) {
    const bool f628 = i % 2 == 0;  // the values alternate between the parts
    Scenario s{"decimal",
               f628 ? 19 : 23,
               f628 ? 4e6 : 20e6,
               0,
               4,
               20,
               {},
               {{"W1", words[i]}, {"B1", words[i] & 0xFF}}};
    int col = 0;
    int row = 0;
    auto place = [&](Out o, int width) {
      if (col + width > 20) {
        col = 0;
        ++row;
      }
      o.x = col;
      o.y = row;
      s.outs.push_back(o);
      col += width + 1;
    };
    for (int zeros : {0, 1}) {
      place(Number(TLCDText::kDecimal, "W1", 0, 0, zeros), 5);
      place(Number(TLCDText::kDecimal, "B1", 0, 0, zeros), 3);
      for (int d : {1, 2, 3, 5}) {
        place(Number(TLCDText::kDecimal, "W1", 0, 0, zeros, 1, d), d);
        place(Number(TLCDText::kDecimal, "B1", 0, 0, zeros, 1, d), std::min(d, 3));
      }
    }
    Check(s);
  }
}

TEST_F(LcdGpasm, HexBinaryAndPositionsFromVariablesOnA16F877At20MHz) {
  Check({"16F877 20 MHz x3 2x16",
         23,
         20e6,
         2,
         2,
         16,
         {Number(TLCDText::kBinary, "W1", 0, 0), Number(TLCDText::kBinary, "B1", 0, 1, 1, 1, 5),
          Number(TLCDText::kBinary, "W2", 6, 1, 0, 1, 3),
          Number(TLCDText::kBinary, "B2", 10, 1, 0, 1, 4),
          [] {
            Out o = Number(TLCDText::kHex, "B3", 0, 0);
            o.xvar = "XV";
            o.yvar = "YV";
            return o;
          }()},
         {{"W1", 10005},
          {"B1", 255},
          {"W2", 0x8005},
          {"B2", 0x81},
          {"B3", 0xA7},
          {"XV", 14},
          {"YV", 1}}});
}

// Counts that leave a loop with nothing to do, and numbers on the value
// input.
TEST_F(LcdGpasm, FullAndSingleDigitBinaryAndNumericValues) {
  for (int device : {19, 40})
    Check({"edge counts",
           device,
           4e6,
           0,
           2,
           16,
           {Number(TLCDText::kBinary, "W1", 0, 0, 1, 1, 16),
            Number(TLCDText::kBinary, "B1", 0, 1, 0, 1, 1),
            Number(TLCDText::kBinary, "B2", 2, 1, 0, 1, 8),
            Number(TLCDText::kDecimal, "1234", 11, 1), Number(TLCDText::kHex, "$1F", 14, 1)},
           {{"W1", 0xA5C3}, {"B1", 3}, {"B2", 0x12}}});
}

TEST_F(LcdGpasm, OneRowModulesOf16And20Characters) {
  Check({"1x16", 19, 20e6, 1, 1, 16, {Text(2, 0, "ABCDEFGHIJKL")}, {}});
  Out o = Text(0, 0, "xyz12");
  o.xvar = "XV";
  Check({"1x20", 23, 4e6, 0, 1, 20, {o}, {{"XV", 8}}});
}

TEST_F(LcdGpasm, TwelveBitDevice) {
  Check({"16C56A 4 MHz 2x16",
         40,
         4e6,
         0,
         2,
         16,
         {Text(0, 0, "12bit #65,A#"), Number(TLCDText::kBinary, "B1", 0, 1),
          Number(TLCDText::kDecimal, "W1", 9, 1), Number(TLCDText::kHex, "B2", 15, 0)},
         {{"B1", 5}, {"W1", 65535}, {"B2", 0x3C}}});
}

// E on bit 7 of the last port, the edge of the pin rule, on the 14-bit and
// the 12-bit core.
TEST_F(LcdGpasm, EnableOnBit7OfTheLastPort) {
  const struct {
    const char* title;
    int device;
  } cases[] = {{"16F84, E on RB.7", 3}, {"16C56A, E on RB.7", 40}};
  for (const auto& c : cases) {
    Scenario s{c.title,
               c.device,
               4e6,
               0,
               2,
               16,
               {Text(0, 0, "Bit 7"), Number(TLCDText::kDecimal, "B1", 0, 1)},
               {{"B1", 217}}};
    s.enableBit = 7;
    Check(s);
  }
}

// On the 12-bit core the polled time base bounds the main loop with the
// routines' counted cycles: a plan of every kind beside a timer gives no
// message, and in gpsim no call of a routine, each with the inputs that make
// its loops longest, takes longer than its count. A driver written at MAIN
// in place of the main loop calls each one between two logged writes.
TEST_F(LcdGpasm, TwelveBitRoutinesStayWithinTheirCountedCycles) {
  for (const double hz : {4e6, 1e6})
    for (const int delay : {0, 2}) {
      SCOPED_TRACE(std::to_string(hz) + " Hz x" + std::to_string(delay + 1));
      BlockWorkspace t;
      Workspace& ws = t.ws;
      const Scenario s{"12-bit cycles",
                       31,
                       hz,
                       delay,
                       2,
                       16,
                       {Text(0, 0, "Cycles 0123456789"), Number(TLCDText::kDecimal, "W1", 0, 1),
                        Number(TLCDText::kDecimal, "B1", 6, 1, 1, 1, 3),
                        Number(TLCDText::kHex, "W2", 10, 1), Number(TLCDText::kBinary, "B2", 0, 1),
                        Number(TLCDText::kBinary, "W3", 0, 0, 1, 1, 12), Text(0, 1, "")},
                       {}};
      Build(ws, s);
      auto* timer = Place<TTimerBauteil>(ws, 500, 100);
      timer->HalfPeriod = 100;
      timer->Output.Name = std::string(kTrigger) + ".1";
      RecalculateProject(ws, false);
      const Translation tr = GenerateSource(ws);
      ASSERT_EQ(tr.status, TranslateStatus::Written);
      for (const auto& m : t.sink.shown)
        if (m.text.find("36 :") == std::string::npos) ADD_FAILURE() << m.text;

      // The routines' counts, written again as the translation wrote them.
      Gen g(ws);
      Module(ws)->EmitSubroutines(g);
      const std::map<std::string, std::int64_t> counts = g.RoutineCycles;

      // The driver: a logged write, the call, a logged write.
      int mark = -1;
      for (const std::string& v : kVars) {
        const int a = FindRegisterAddress(ws, v);
        if (a >= 0x10 && a < 0x20) mark = a;
      }
      ASSERT_GE(mark, 0);
      std::string driver;
      auto put = [&](const std::string& reg, int value) {
        const int a = FindRegisterAddress(ws, reg);
        ASSERT_GE(a, 0) << reg;
        driver += std::string("\t") + (a & 0x20 ? "BSF" : "BCF") + " FSR,5\r\n";
        driver += "\tMOVLW " + std::to_string(value) + "\r\n\tMOVWF " + std::to_string(a & 0x1F) +
                  "\r\n";
      };
      auto markWrite = [&] { driver += "\tBCF FSR,5\r\n\tMOVWF " + std::to_string(mark) + "\r\n"; };
      struct Call {
        std::string routine;
        std::vector<std::pair<std::string, int>> regs;
        int w = 0;
      };
      const std::string N = "LCD_" + Module(ws)->Name + "_";
      const std::vector<Call> calls = {
          {"CLR", {}},
          {"GOTOXY", {{"SYS_TMP1", 15}, {"SYS_TMP2", 1}}},
          {"OUT", {}, 0x41},
          {"OUT1", {{"SYS_TMP1", 0x42}}},
          {"OUT4", {{"SYS_TMP3", 0}}},
          {"WAIT", {}},
          {"WRITECHAR", {}, 0x43},
          {"CONVERTHEX", {}, 0xAB},
          {"CHECKNULL", {{"SYS_TMP6", 1}, {"SYS_TMP10", 0}, {"SYS_TMP9", 0}}, 0},
          {"CONVERTDEZ", {{"SYS_TMP1", 10}, {"SYS_TMP2", 0}, {"SYS_TMP4", 99}, {"SYS_TMP5", 0}}},
          {"DEZO100", {{"SYS_TMP4", 255}, {"SYS_TMP5", 0}, {"SYS_TMP9", 0}, {"SYS_TMP10", 1}}},
          {"DEZO10000",
           {{"SYS_TMP4", 0xFF}, {"SYS_TMP5", 0xFF}, {"SYS_TMP9", 0}, {"SYS_TMP10", 1}}},
          {"DEZO10000",
           {{"SYS_TMP4", 59999 & 0xFF},
            {"SYS_TMP5", 59999 >> 8},
            {"SYS_TMP9", 0},
            {"SYS_TMP10", 1}}},
          {"DEZO10000",
           {{"SYS_TMP4", 9999 & 0xFF}, {"SYS_TMP5", 9999 >> 8}, {"SYS_TMP9", 0}, {"SYS_TMP10", 0}}},
      };
      for (const Call& c : calls) {
        for (const auto& [reg, value] : c.regs) put(reg, value);
        driver += "\tMOVLW " + std::to_string(c.w) + "\r\n";
        markWrite();
        driver += "\tCALL " + N + c.routine + "\r\n";
        markWrite();
      }
      driver += "\tGOTO $\r\n";
      std::string text = tr.text;
      const std::size_t at = text.find("\r\nMAIN\r\n");
      ASSERT_NE(at, std::string::npos);
      text.insert(at + 8, driver);
      const DeviceInfo* info = DeviceInfoFor(31);
      text = ReplaceAll(text, std::string("PROCESSOR ") + info->AsmName, "PROCESSOR 12C509");
      text = ReplaceAll(text, std::string("INCLUDE ") + info->IncludeName, "INCLUDE P12C509.INC");
      const GpasmResult r = oracle.assemble(text);
      ASSERT_TRUE(r.ok) << r.describe();
      if (!test::GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
      test::GpsimPlan plan;
      plan.timeoutMs = 120000;
      plan.logWrites = {mark};
      test::GpsimStep end;
      end.cycle = static_cast<std::uint64_t>(hz / 4 * 0.2);  // 200 ms
      plan.steps.push_back(end);
      const test::GpsimResult run = test::GpsimRunner().run(r.codPath, plan);
      ASSERT_TRUE(run.ok) << run.failure;
      // The start-up clears the register once before the driver runs.
      ASSERT_GE(run.writes.size(), 2 * calls.size());
      const std::vector<test::LoggedWrite> writes(run.writes.end() - 2 * calls.size(),
                                                  run.writes.end());
      for (std::size_t k = 0; k < calls.size(); ++k) {
        const std::string routine = N + calls[k].routine;
        // From the first write: itself, the CALL, the routine, the second
        // write's select.
        const auto took = static_cast<std::int64_t>(writes[2 * k + 1].cycle - writes[2 * k].cycle);
        const auto count = counts.find(routine);
        ASSERT_NE(count, counts.end()) << routine;
        EXPECT_LE(took, count->second + 2) << routine;
        // Not far above either where the loops run their full count: the
        // bound stays useful (the decimal places count 11 subtractions each).
        if (calls[k].routine.find("DEZ") == std::string::npos) {
          EXPECT_GE(2 * took + 40, count->second) << routine;
        }
      }
    }
}

TEST_F(LcdGpasm, InvertedTriggerAndEmptyTextClear) {
  Scenario s{"inverted", 19,  4e6, 2, 2, 16, {Text(0, 0, "XXXX"), Text(0, 0, ""), Text(3, 1, "ok")},
             {},         true};
  s.atLoopStart = true;
  Check(s);
}

// Under RAM pressure the outputs' edge memories land in another bank than
// their trigger pins. An output that never sees an edge leaves by its
// no-edge way in its pin's bank, so the next output must select its memory's
// bank again before it tests for an edge.
TEST_F(LcdGpasm, EdgeMemoriesInAnotherBankThanTheTriggers) {
  struct Case {
    const char* title;
    int device;
    int ballast;
  };
  const Case cases[] = {{"16F877", 23, 80}, {"16F628", 19, 80}, {"16F873", 20, 90}};
  for (const Case& c : cases) {
    Out idle = Text(0, 0, "never");
    idle.cf = "RA.1";
    Scenario s{c.title,
               c.device,
               4e6,
               0,
               2,
               16,
               {idle, Number(TLCDText::kDecimal, "B1", 0, 1), Text(5, 1, "seen")},
               {{"B1", 123}}};
    s.ballast = c.ballast;
    Check(s);
  }
}

TEST_F(LcdGpasm, TimingHoldsForEveryClockAndDelayFactor) {
  for (double hz : {4e6, 8e6, 20e6})
    for (int delay : {0, 1, 2}) Check({"timing", 19, hz, delay, 2, 16, {Text(0, 1, "T")}, {}});
}

// Code ahead of the module pushes its routines over a page boundary: they
// move whole to the next page (on the 12-bit core to where a CALL reaches
// every entry), the initialisation and every output reach them there, and
// the display shows what the screen shows. Each word ahead is a jump to
// itself, so a call that lands on the old page stops the program.
TEST_F(LcdGpasm, RoutinesPushedToTheNextPageAreCalledThere) {
  struct Case {
    const char* title;
    int device;
    int rows, chars;
    int ahead;  // words ahead of the module; negative: this many before the page end
    bool include;
    int behind;  // words after it: the initialisation on the next page
    int page;    // of the routines
    bool moved;  // to the start of that page
  };
  const std::vector<Out> texts = {Text(0, 0, "Page one"), Number(TLCDText::kDecimal, "W1", 0, 1),
                                  Number(TLCDText::kHex, "B1", 14, 1),
                                  Number(TLCDText::kBinary, "B2", 6, 1, 1)};
  const Case cases[] = {
      {"16F877, include of 1900 words", 23, 2, 16, 1900, true, 0, 1, true},
      {"16F877, include of 2100 words", 23, 2, 16, 2100, true, 0, 1, false},
      {"16F877, routines from 40 words before 0x800", 23, 4, 20, -40, false, 0, 1, true},
      {"16F877, 2100 words behind the routines", 23, 2, 16, 0, false, 2100, 0, false},
      {"12C509A, routines from 40 words before the end of CALL reach", 31, 2, 16, -40, false, 0, 1,
       true},
      {"12C509A, 300 words behind the routines", 31, 2, 16, 0, false, 300, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    int ahead = c.ahead;
    if (ahead < 0) {
      // Where the routines start with nothing ahead, and where a page (or
      // on the 12-bit core what a CALL reaches) ends.
      BlockWorkspace probe;
      Build(probe.ws, {c.title, c.device, 4e6, 0, c.rows, c.chars, {}, {}});
      GenerateSource(probe.ws);
      const std::int32_t start = Module(probe.ws)->InitAddress;
      ahead = (c.device == 31 ? 256 : 2048) - start + ahead;
    }
    std::vector<Out> outs = texts;
    if (c.device == 31) outs.resize(3);  // RAM for three edge memories
    Scenario s{c.title, c.device, 4e6,  0,
               c.rows,  c.chars,  outs, {{"W1", 4711}, {"B1", 0x5E}, {"B2", 0x0C}}};
    s.ahead = ahead;
    s.include = c.include;
    s.behind = c.behind;
    Check(s);
    const std::int32_t page = c.device == 31 ? 0x200 : 0x800;
    EXPECT_EQ(initAddress / page, c.page);
    EXPECT_EQ(initAddress % page == 0, c.moved) << initAddress;
  }
}

// The address of every label of a translation: that of the next instruction.
std::map<std::string, std::int32_t> LabelAddresses(const Translation& tr) {
  std::map<std::string, std::int32_t> out;
  std::vector<std::string> pending;
  auto next = tr.instructionLines.begin();
  int line = 0;
  for (std::size_t at = 0; at < tr.text.size();) {
    std::size_t end = tr.text.find("\r\n", at);
    if (end == std::string::npos) end = tr.text.size();
    const std::string text = tr.text.substr(at, end - at);
    at = end + 2;
    ++line;
    while (next != tr.instructionLines.end() && next->line < line) ++next;
    if (next != tr.instructionLines.end() && next->line == line) {
      for (const std::string& l : pending) out[l] = next->address;
      pending.clear();
    } else if (!text.empty() && text[0] != ';' && text[0] != ' ' && text[0] != '\t') {
      pending.push_back(text.substr(0, text.find_first_of(" \t")));
    }
  }
  return out;
}

// Moved word by word over a page boundary (and, on the 12-bit core, over the
// end of what a CALL reaches), the module's routines never straddle it and
// every entry a CALL names lies where it reaches; where no page has room,
// that is said.
TEST_F(LcdGpasm, RoutinesMovedOverAPageBoundaryStayOnOnePage) {
  struct Sweep {
    int device;
    int from, to;  // filler words ahead of the module
    bool full;     // before `to` words no page has room left where a CALL reaches
  };
  for (const Sweep c : {Sweep{31, 0, 640, true}, Sweep{23, 1800, 2060, false}}) {
    std::set<std::string> layouts;
    bool full = false;
    for (int n = c.from; n <= c.to; ++n) {
      BlockWorkspace t;
      Scenario s{"sweep",
                 c.device,
                 4e6,
                 0,
                 2,
                 16,
                 {Text(0, 0, "ab"), Number(TLCDText::kDecimal, "B1", 0, 1)},
                 {}};
      s.ahead = n;
      Build(t.ws, s);
      const Translation tr = GenerateSource(t.ws);
      const std::string what = DeviceName(c.device) + " +" + std::to_string(n);
      std::vector<std::string> shown;
      for (const auto& m : t.sink.shown)
        if (m.text.find("36 :") == std::string::npos) shown.push_back(m.text);
      if (c.full && !shown.empty() && shown.front().find("21 :") != std::string::npos) {
        // From here on the routines stay where a CALL misses an entry.
        EXPECT_NE(shown.front().find("LB1"), std::string::npos) << shown.front();
        EXPECT_EQ(layouts.size(), 3u) << what;
        full = true;
        break;
      }
      for (const std::string& m : shown) ADD_FAILURE() << what << ": " << m;
      ASSERT_EQ(tr.status, TranslateStatus::Written) << what;
      const int page = t.ws.device.PageSize;
      const int reach = t.ws.device.Core12Bit ? 256 : page;
      const std::size_t head = tr.text.find("; Subroutines for LB1");
      const std::size_t tail = tr.text.find("\r\n; ", tr.text.find("LCD_LB1_CHECKNULL", head));
      ASSERT_NE(tail, std::string::npos) << what;
      const std::int32_t end = std::stoi(tr.text.substr(tail + 4, 4), nullptr, 16);
      const std::map<std::string, std::int32_t> labels = LabelAddresses(tr);
      const std::int32_t init = labels.at("LCD_LB1_INIT");
      EXPECT_EQ(init / page, (end - 1) / page) << what;
      for (const auto& [label, address] : labels) {
        if (label.rfind("LCD_LB1_", 0) != 0) continue;
        EXPECT_EQ(address / page, init / page) << what << " " << label;
        if (tr.text.find("CALL " + label + "\r\n") != std::string::npos) {
          EXPECT_LT(address % page, reach) << what << " " << label;
        }
      }
      // Assembled once for every page the routines take, and now and then.
      if (!layouts.insert(std::to_string(init / page) + "/" + std::to_string(init % page == 0))
               .second &&
          n % 32 != 0)
        continue;
      EXPECT_TRUE(AssembledCleanly(oracle.assemble(tr.text, tr.instructionLines))) << what;
    }
    EXPECT_GE(layouts.size(), 3u) << DeviceName(c.device) << ": the sweep never moved the routines";
    EXPECT_EQ(full, c.full) << DeviceName(c.device);
  }
}

// Word counts on more devices and geometries, without gpsim.
TEST_F(LcdGpasm, EveryKindAssemblesAtTheCountedAddresses) {
  for (int device : {3, 19, 23, 40})
    for (int rows : {1, 2, 4}) {
      BlockWorkspace t;
      Scenario s{"words", device, 20e6, rows == 2 ? 1 : 0, rows, 16, {}, {}};
      for (std::uint8_t kind = 1; kind <= 3; ++kind)
        for (int v : {0, 1}) {
          s.outs.push_back(Number(kind, v ? "W1" : "B1", 1, 0, v, 1 - v, 2 + 2 * v));
          s.outs.push_back(Number(kind, v ? "B1" : "W1", 1, 0, v, v, 3));
        }
      // The 16C56A's 25 bytes of RAM hold fewer edge memories.
      if (device == 40) s.outs.resize(3);
      s.outs.push_back(Text(0, 0, "abc"));
      Build(t.ws, s);
      t.ws.doc.Settings.WatchdogOn = rows == 4;
      const Translation tr = GenerateSource(t.ws);
      ASSERT_EQ(tr.status, TranslateStatus::Written)
          << "device " << device << " rows " << rows << ": "
          << (t.sink.shown.empty() ? std::string() : t.sink.shown.front().text);
      EXPECT_TRUE(AssembledCleanly(oracle.assemble(tr.text, tr.instructionLines)))
          << "device " << device << " rows " << rows;
    }
}

}  // namespace
}  // namespace vx
