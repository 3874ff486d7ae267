// Random plans on the chip and on screen: each seed gives a device, a plan
// and a schedule of input changes; the translation either refuses with a
// message or its source assembles at the counted addresses and gpsim shows
// at every step what the on-screen simulation shows. A fixed set of seeds
// runs here; VORLIX_RANDOM_PLANS=N or VORLIX_RANDOM_SECONDS=S (from
// VORLIX_RANDOM_SEED on) run more, VORLIX_RANDOM_THREADS sets the parallel
// gpsim runs, VORLIX_RANDOM_DEVICE=type keeps to one device (the fixed
// seeds' plans are seed 1000 * n + type, pressure for even n),
// VORLIX_RANDOM_ALLOW names the once-faulty patterns to draw (KnownFaults),
// VORLIX_RANDOM_LCD the percent of plans driving an LCD module (35),
// VORLIX_RANDOM_SERIAL the percentage of soak plans given UART receivers and
// EEPROM stores where they fit (40; not beside an LCD module),
// VORLIX_RANDOM_PRESSURE=0/1 sets pressure for every plan (else every other),
// VORLIX_RANDOM_VERBOSE prints every plan, VORLIX_RANDOM_TRACE every step of
// a failing one. A failing plan is cut down and printed with its seed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "blocks/Distributor.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/Label.h"
#include "blocks/Arithmetic.h"
#include "blocks/ShiftRegister.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "support/Filler.h"
#include "support/PlanBuilder.h"
#include "support/NeedTool.h"
#include "support/RandomPlan.h"

namespace vx::test {
namespace {

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return end && *end == '\0' ? n : fallback;
}

struct Job {
  std::uint64_t seed;
  RandomOptions options;
};

struct Tally {
  int plans = 0;
  int refused = 0;
  int screenStopped = 0;
  int pressure = 0;
  std::map<std::string, int> devices;
  std::vector<std::string> failures;  // seed, cut-down plan and report
};

std::string Summary(const Tally& t);

// Runs the jobs on `threads` threads until they are done or `seconds` (if
// above 0) have passed; every `progress` plans (if above 0) the tally so far
// goes to stderr.
Tally RunJobs(const std::vector<Job>& jobs, int threads, long seconds = 0, int progress = 0) {
  Tally t;
  std::mutex lock;
  std::atomic<std::size_t> next{0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  auto work = [&]() {
    for (;;) {
      if (seconds > 0 && std::chrono::steady_clock::now() > until) return;
      const std::size_t i = next++;
      if (i >= jobs.size()) return;
      const RandomPlan plan = GenerateRandomPlan(jobs[i].seed, jobs[i].options);
      const RandomVerdict v = RunRandomPlan(plan);
      std::string failure;
      if (!v.agreed) {
        const std::vector<bool> keep = MinimiseRandomPlan(plan);
        const RandomVerdict cut = RunRandomPlan(plan, keep);
        std::ostringstream o;
        o << "plan " << plan.describe() << v.report << "cut down to:\n"
          << plan.describe(keep) << (cut.agreed ? "(the cut-down plan agrees)\n" : cut.report);
        failure = o.str();
      }
      std::lock_guard<std::mutex> g(lock);
      if (EnvNumber("VORLIX_RANDOM_VERBOSE", 0))
        std::cout << plan.describe() << "  "
                  << (v.refused  ? "refused"
                      : v.agreed ? "agrees"
                                 : "FAILS")
                  << ", " << v.observed << " compared, " << v.sent << " bytes sent\n"
                  << (v.refused ? v.report : "");
      ++t.plans;
      t.refused += v.refused;
      t.screenStopped += v.screenStopped;
      t.pressure += plan.pressure;
      ++t.devices[DeviceInfoFor(plan.device)->Name];
      if (!failure.empty()) {
        t.failures.push_back(failure);
        if (progress > 0) std::cerr << failure << std::endl;
      }
      if (progress > 0 && t.plans % progress == 0) std::cerr << Summary(t) << std::endl;
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < std::max(1, threads); ++i) pool.emplace_back(work);
  for (std::thread& th : pool) th.join();
  return t;
}

std::string Summary(const Tally& t) {
  std::ostringstream o;
  o << t.plans << " plans (" << t.pressure << " under pressure, " << t.refused
    << " refused by the translation, " << t.screenStopped << " stopped on screen with a message), "
    << t.failures.size() << " failing;";
  for (const auto& [name, n] : t.devices) o << " " << name << " " << n;
  return o.str();
}

int Threads() { return static_cast<int>(EnvNumber("VORLIX_RANDOM_THREADS", 4)); }

class RandomDifferential : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    Differential h;
    if (!h.available()) VORLIX_SKIP_WITHOUT_TOOL(h.reason());
  }
};

// The fixed seeds: per device, half the plans under RAM and page pressure.
TEST_P(RandomDifferential, FixedSeedsAgree) {
  const int type = GetParam();
  std::vector<Job> jobs;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    Job j{seed * 1000 + static_cast<std::uint64_t>(type), {}};
    j.options.device = type;
    j.options.pressure = seed % 2 == 0;
    j.options.faults = KnownFaults::FromEnvironment();
    // An LCD module on an eight-pin part is refused (GP3 is an input only):
    // the soak draws it, the few fixed plans are kept for what runs.
    if (DeviceInfoFor(type)->Family == DeviceFamily::P12c5xx) j.options.lcdPercent = 0;
    jobs.push_back(j);
  }
  const Tally t = RunJobs(jobs, Threads());
  std::cout << Summary(t) << "\n";
  for (const std::string& f : t.failures) ADD_FAILURE() << f;
  EXPECT_LT(t.refused * 2, t.plans) << "most plans were refused: the generator makes too little";
}

std::string DeviceName(const ::testing::TestParamInfo<int>& i) {
  return DeviceInfoFor(i.param)->Name;
}

std::vector<int> DeviceTypes() {
  std::vector<int> out;
  for (const RandomDevice& d : RandomDevices()) out.push_back(d.type);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Devices, RandomDifferential, ::testing::ValuesIn(DeviceTypes()),
                         DeviceName);

// Plans that once parted chip and screen, by seed (the fixed seeds'
// numbering, or a soak's seed with device -1), device, pressure, the parts
// kept (all when empty) and the known-fault patterns allowed; each row says
// what it guards.
struct Regression {
  std::uint64_t seed;
  int device;
  bool pressure;
  std::vector<int> keep;
  const char* guards;
  const char* allow = "";
  int lcdPercent = 0;  // rows found before plans drove LCD modules draw none
  // Drawn with the serial parts (rows found before them were not).
  bool serial = false;
};

const Regression kRegressions[] = {
    {16003,
     3,
     true,
     {},
     "NOP includes at the loop's start beside NOP fillers: included listing rows"},
    {5003, 3, false, {}, "a limiter's byte written twice a pass"},
    {4003, 3, true, {}, "a multiplexer holding its value beyond its ways"},
    {3003, 3, false, {}, "a mono-flop whose input changes near the end of its pulse"},
    {12003, 3, true, {}, "timers beside state fed by pins"},
    {14031, 31, true, {}, "timers on the 12-bit core beside fillers"},
    {1020, 20, false, {}, "a UART frame beside a one-shot, the last byte holding the main loop"},
    {9022, 22, false, {}, "a UART frame's bytes against the screen's"},
    {7000511,
     -1,
     true,
     {1, 2, 3},
     "a mono-flop whose length variable is 255 behind a main loop longer than a tick",
     "timebase,include-interrupt,monoflop-variable,unwired-bytes,uart-ram,length-race"},
    {9021427,
     -1,
     true,
     {1, 2, 7, 10},
     "a UART frame whose chip sends after a table lookup stopped the screen",
     "timebase,include-interrupt,unwired-bytes,uart-ram"},
    {9006594,
     -1,
     false,
     {},
     "a one-shot behind a flip-flop reset by a one-shot's pulse while set",
     "timebase,include-interrupt,unwired-bytes,uart-ram"},
    {11004825,
     -1,
     true,
     {},
     "a mono-flop's length net and its input kept apart (once both from GP.1)",
     "timebase,include-interrupt,monoflop-variable,unwired-bytes,uart-ram"},
    {11005313,
     -1,
     true,
     {0, 1, 3},
     "an on-delay's length net and its input kept apart (once both from RB.1)",
     "timebase,include-interrupt,monoflop-variable,unwired-bytes,uart-ram"},
    {5000024,
     20,
     true,
     {},
     "LCD outputs behind subroutines and includes that fill the first page",
     "timebase,include-interrupt,unwired-bytes,uart-ram",
     100},
    {5000025,
     20,
     true,
     {},
     "a fixed-length binary LCD output beside includes on a two-page part",
     "timebase,include-interrupt,unwired-bytes,uart-ram",
     100},
    {32003984,
     -1,
     false,
     {0, 1, 2, 6, 8, 9, 10},
     "a counter's reset reaching its outputs in the bank the loop's end left (bank 1 on the "
     "12-bit core) while its count path selects bank 0",
     "timebase,include-interrupt,monoflop-variable,unwired-bytes,uart-ram,timer-variable",
     0,
     true},
    {21000129,
     -1,
     true,
     {7},
     "the interrupt's save bytes pushed out of bank 0 by a full RAM (an include at the interrupt "
     "place on a 16C73)",
     "timebase,include-interrupt,monoflop-variable,unwired-bytes,uart-ram,timer-variable",
     35,
     true},
};

TEST(RandomDifferentialRegressions, KeptPlansAgree) {
  {
    Differential h;
    if (!h.available()) VORLIX_SKIP_WITHOUT_TOOL(h.reason());
  }
  for (const Regression& row : kRegressions) {
    RandomOptions o;
    o.device = row.device;
    o.pressure = row.pressure;
    o.faults = KnownFaults::Allowing(row.allow);
    o.lcdPercent = row.lcdPercent;
    o.serial = row.serial;
    const RandomPlan plan = GenerateRandomPlan(row.seed, o);
    std::vector<bool> keep;
    if (!row.keep.empty()) {
      keep.assign(plan.parts.size(), false);
      for (int i : row.keep) keep[static_cast<std::size_t>(i)] = true;
    }
    const RandomVerdict v = RunRandomPlan(plan, keep);
    EXPECT_TRUE(v.agreed) << row.guards << "\n" << plan.describe(keep) << v.report;
    EXPECT_FALSE(v.refused) << row.guards;
  }
}

// Known fault, mended elsewhere: a lookup whose index names a variable no
// element declares is written as "MOVFW NAME", which gpasm rejects, instead
// of being refused with a message.
TEST(RandomDifferentialRegressions, LookupOfAnUndeclaredIndexIsRefused) {
  Differential h;
  if (!h.available()) VORLIX_SKIP_WITHOUT_TOOL(h.reason());
  PlanWorkspace w;
  ChooseDevice(w.ws, 3);
  PlanBuilder b(w.ws);
  auto* t = static_cast<TTabelle*>(b.Element(TTabelle::kKind));
  t->SetName("TB0");
  t->Length = 4;
  auto* c = static_cast<TCall*>(b.Element(TCall::kKind));
  c->SetName("TB0");
  c->In.SetName("NOVAR");
  c->Out.SetName("B0");
  b.Finish();
  Schedule s;
  s.observedBytes = {"B0"};
  s.steps = {0, 0};
  const DifferentialResult r = h.Run(w.ws, s);
  EXPECT_TRUE(r.refused || (r.ran && r.mismatches.empty())) << r.describe(s);
}

// Found by the soak (seed 1002854, PIC16F84, cut down): a shift register
// named S3 whose byte labels carry to another page. Net names beginning with
// "S" are automatic, so the labels' net is renamed S0, which nothing writes;
// the distributor reading it is written as "BTFSC S0,0" and gpasm rejects
// the source instead of the translation reporting the unwritten net (the
// known fault of byte nets the code cannot read, mended elsewhere).
TEST(RandomDifferentialRegressions, LabelCarryingAnElementsOwnByte) {
  Differential h;
  if (!h.available()) VORLIX_SKIP_WITHOUT_TOOL(h.reason());
  PlanWorkspace w;
  ChooseDevice(w.ws, 3);
  PlanBuilder b(w.ws);
  auto* sr = static_cast<TSRegist*>(b.Element(TSRegist::kKind, 100, 1));
  sr->SetName("S3");
  sr->Clk.SetName("RB.3");
  sr->Res.SetName("RB.1");
  sr->D.SetName("RB.2");
  sr->OutputCount = 1;
  sr->Q[0].SetName("RB.4");
  auto* src = static_cast<TSpl*>(b.Element(TSpl::kKind, 20, 1));
  src->SetName("X4");
  auto* dst = static_cast<TSpl*>(b.Element(TSpl::kKind, 20, 2));
  LabelDialogData d;
  d.isSource = 0;
  d.joined = "X4";
  dst->Apply(d);
  TBV* bv = b.Distributor(TBV::kByteToBit, {"V0.0", "V0.1"}, 0, "", 2);
  b.Net({&src->Pin}, "S3", 1);
  b.Net({&dst->Pin, &bv->Byte}, "S3", 2);
  b.Finish();
  Schedule s;
  s.inputs = {"RB.1", "RB.2", "RB.3"};
  s.observed = {"RB.4", "V0.0", "V0.1"};
  s.steps = {0, 2, 6, 2, 6, 2, 0};
  const DifferentialResult r = h.Run(w.ws, s);
  EXPECT_TRUE(r.refused || (r.ran && r.mismatches.empty())) << r.describe(s);
}

// Found by the soak (seed 1002784, PIC16F876, cut down): a shift register
// named R2. A two-character name beginning with R is taken for a port and
// declares no variable, yet the register's code uses R2 as its byte, so
// gpasm rejects the source; the name should be refused or reported.
TEST(RandomDifferentialRegressions, ElementNamedLikeAPort) {
  Differential h;
  if (!h.available()) VORLIX_SKIP_WITHOUT_TOOL(h.reason());
  PlanWorkspace w;
  ChooseDevice(w.ws, 22);
  PlanBuilder b(w.ws);
  auto* sr = static_cast<TSRegist*>(b.Element(TSRegist::kKind, 100));
  sr->SetName("R2");
  sr->Clk.SetName("RB.0");
  sr->Res.SetName("RB.1");
  sr->D.SetName("RB.2");
  sr->OutputCount = 1;
  sr->Q[0].SetName("RB.4");
  b.Finish();
  Schedule s;
  s.inputs = {"RB.0", "RB.1", "RB.2"};
  s.observed = {"RB.4"};
  s.steps = {0, 4, 5, 4, 5, 0};
  const DifferentialResult r = h.Run(w.ws, s);
  EXPECT_TRUE(r.refused || (r.ran && r.mismatches.empty())) << r.describe(s);
}

// Found by the soak (seed 1000013, PIC16F876, cut down): an LCD output's end
// is reached from its edge test in the bank of CF and from its edge memory
// in the memory's bank; the element after it took the memory's bank as
// selected and read its byte in bank 2 from bank 0.
TEST(RandomDifferentialRegressions, ElementAfterAnLcdOutputSelectsItsBank) {
  Differential h;
  if (!h.available()) VORLIX_SKIP_WITHOUT_TOOL(h.reason());
  PlanWorkspace w;
  ChooseDevice(w.ws, 22);
  w.ws.doc.Bauteile.append(std::make_unique<SubroutineFiller>(w.ws, 0, 177));
  PlanBuilder b(w.ws);
  b.Distributor(TBV::kBitToByte, {"RB.3", "RB.0"}, 0, "B0");
  auto* m = static_cast<TLCDBase*>(b.Element(TLCDBase::kKind));
  m->PortName = "RC";
  m->EnablePin = "RC.5";
  m->Rows = 2;
  m->CharsPerLine = 16;
  auto* t = static_cast<TLCDText*>(b.Element(TLCDText::kKind));
  t->ModuleName = m->Name;
  t->DisplayKind = TLCDText::kHex;
  t->VAL.SetName("51837");
  t->CF.SetName("RB.0");
  t->CF.Inverted = 1;
  auto* a = static_cast<TMathe*>(b.Element(TMathe::kKind));
  a->A.SetName("B0");
  a->B.SetName("B0");
  a->Output.SetName("B1");
  b.Finish();
  ASSERT_GE(FindRegisterAddress(w.ws, "B0"), 0x100) << "the byte is meant to lie in bank 2";
  Schedule s;
  s.inputs = {"RB.0", "RB.3"};
  s.observedBytes = {"B0", "B1"};
  s.steps = {0, 1, 3, 2, 0, 1, 0, 2, 3};
  s.lcds.push_back({m->Name, "RC", 5, 2, 16});
  // A step holds the output's writes; the chip is read between passes.
  s.extraCyclesPerPass = 2000;
  s.readAtLoopStart = true;
  const DifferentialResult r = h.Run(w.ws, s);
  EXPECT_TRUE(Agrees(r, s));
}

// Found by the soak (seed 12022, PIC16F876, under pressure): subroutines
// ending just before a page boundary left the initialisation across it, and
// its RAM-clearing loop, past the boundary, jumped back onto the first page.
// Subroutines of every length around the boundary: the chip reaches its
// main loop and shows what the screen shows.
TEST(RandomDifferentialRegressions, InitialisationAcrossAPageBoundary) {
  Differential h;
  if (!h.available()) VORLIX_SKIP_WITHOUT_TOOL(h.reason());
  for (int words = 1975; words <= 2045; words += 14) {
    PlanWorkspace w;
    ChooseDevice(w.ws, 22);
    w.ws.doc.Bauteile.append(std::make_unique<SubroutineFiller>(w.ws, words));
    PlanBuilder b(w.ws);
    b.Gate(TGatter::kAnd, {"RB.0", "RB.1"}, 0, "RB.4", false);
    b.Finish();
    Schedule s;
    s.inputs = {"RB.0", "RB.1"};
    s.observed = {"RB.4"};
    s.steps = {0, 1, 3, 2, 3, 0};
    const DifferentialResult r = h.Run(w.ws, s);
    EXPECT_TRUE(Agrees(r, s)) << words << " words of subroutines";
  }
}

// Found by the fixed seeds (16020, PIC16F873): a binary output of fixed
// length on another page than the module's routines ran its loop for the
// leading digits after the call that sets the place, with PCLATH still on
// the routines' page, and jumped there.
TEST(RandomDifferentialRegressions, FixedLengthBinaryOutputAwayFromTheModulesPage) {
  Differential h;
  if (!h.available()) VORLIX_SKIP_WITHOUT_TOOL(h.reason());
  PlanWorkspace w;
  ChooseDevice(w.ws, 20);
  PlanBuilder b(w.ws);
  auto* m = static_cast<TLCDBase*>(b.Element(TLCDBase::kKind));
  m->PortName = "RC";
  m->EnablePin = "RC.5";
  m->Rows = 2;
  m->CharsPerLine = 16;
  AddFiller(w.ws, 1100);
  AddFiller(w.ws, 1100);
  auto* t = static_cast<TLCDText*>(b.Element(TLCDText::kKind));
  t->ModuleName = m->Name;
  t->DisplayKind = TLCDText::kBinary;
  t->VAL.SetName("60109");
  t->FixedLength = 1;
  t->DigitCount = 3;
  t->XNumber = 5;
  t->YNumber = 1;
  t->CF.SetName("RB.0");
  b.Gate(TGatter::kAnd, {"RB.0", "RB.1"}, 0, "RB.4", false);
  b.Finish();
  Schedule s;
  s.inputs = {"RB.0", "RB.1"};
  s.observed = {"RB.4"};
  s.steps = {0, 1, 3, 2, 0, 1};
  s.lcds.push_back({m->Name, "RC", 5, 2, 16});
  s.extraCyclesPerPass = 3000;
  s.readAtLoopStart = true;
  const DifferentialResult r = h.Run(w.ws, s);
  EXPECT_TRUE(Agrees(r, s));
  EXPECT_GE(r.mainAddress + r.loopWords, 2048) << "the output is meant to lie on the second page";
}

// As many plans as asked for, over every device, half under pressure.
TEST(RandomDifferentialSoak, AsManyPlansAsAsked) {
  const long plans = EnvNumber("VORLIX_RANDOM_PLANS", 0);
  const long seconds = EnvNumber("VORLIX_RANDOM_SECONDS", 0);
  if (plans <= 0 && seconds <= 0)
    GTEST_SKIP() << "set VORLIX_RANDOM_PLANS or VORLIX_RANDOM_SECONDS";
  {
    Differential h;
    if (!h.available()) VORLIX_SKIP_WITHOUT_TOOL(h.reason());
  }
  const auto first = static_cast<std::uint64_t>(EnvNumber("VORLIX_RANDOM_SEED", 1000000));
  const long count = plans > 0 ? plans : 100000000;
  std::vector<Job> jobs;
  jobs.reserve(static_cast<std::size_t>(std::min(count, 1000000L)));
  for (long i = 0; i < count && i < 1000000; ++i) {
    Job j{first + static_cast<std::uint64_t>(i), {}};
    j.options.pressure = EnvNumber("VORLIX_RANDOM_PRESSURE", i % 2) != 0;
    j.options.device = static_cast<int>(EnvNumber("VORLIX_RANDOM_DEVICE", -1));
    j.options.faults = KnownFaults::FromEnvironment();
    j.options.lcdPercent = static_cast<int>(EnvNumber("VORLIX_RANDOM_LCD", j.options.lcdPercent));
    j.options.serialPercent = static_cast<int>(EnvNumber("VORLIX_RANDOM_SERIAL", 40));
    jobs.push_back(j);
  }
  const Tally t = RunJobs(jobs, Threads(), seconds, 500);
  std::cout << Summary(t) << "\nleft out: " << KnownFaults::FromEnvironment().describe() << "\n";
  for (const std::string& f : t.failures) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace vx::test
