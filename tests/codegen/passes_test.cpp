// Plans that need several translation passes (one per page break): the user
// sees each message once, the analysis pass of the first pass serves the
// later ones without changing a byte of the source, and a translation that
// is interrupted or refused leaves no file behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/EEPROM.h"
#include "blocks/Sleep.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "codegen/Gen.h"
#include "codegen/Translate.h"
#include "model/Bauteil.h"
#include "model/DeviceState.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/Filler.h"
#include "support/PlanBuilder.h"
#include "support/StressPlan.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::AddFiller;
using test::PlanBuilder;
using test::PlanWorkspace;

using test::Place;

// What the pass that was kept saw when it finished: its lists, its register
// table and its resource flags (its EmitAfterMain runs in a complete pass
// only, at the end of the element list).
struct PassState {
  std::vector<std::string> bytes;
  std::vector<std::string> bits;
  std::vector<std::string> registers;
  std::vector<bool> flags;
  bool operator==(const PassState&) const = default;
};

class Witness : public TBauteil {
public:
  explicit Witness(Workspace& ws) {
    Init(ws, 0, 0);
    Kind = 11;  // writes no code
    Name = "WITNESS";
  }
  void Draw(Canvas&, int, int) override {}
  void EmitAfterMain(Gen& g) override {
    const Workspace& w = ws();
    seen = {};
    for (const TVarEntry& v : w.analysis.ByteVarList)
      seen.bytes.push_back(v.Name + "=" + std::to_string(v.Value));
    for (const TVarEntry& v : w.analysis.BitVarList)
      seen.bits.push_back(v.Name + "." + std::to_string(v.BitNo) + "/" + std::to_string(v.Kind) +
                          "/" + std::to_string(v.Flag));
    for (std::size_t a = 0; a < w.regs.size(); ++a) {
      const TRegisterEntry& r = w.regs[a];
      seen.registers.push_back(std::to_string(a) + " " + r.Name + " " + std::to_string(r.BankMask) +
                               " " + std::to_string(r.Reserved));
    }
    const ResourceFlags& f = w.analysis.Resources;
    seen.flags = {f.TimeBaseUsed,  f.AnalogUsed,  f.RBChangeUsed, f.InterruptUsed, g.EepromDataUsed,
                  f.TableJumpUsed, f.SysMul8Used, f.SysMul16Used, f.SysDiv8Used,   f.SysDiv16Used};
    seen.flags.push_back(w.analysis.ByteVarCount ==
                         static_cast<std::uint16_t>(w.analysis.ByteVarList.size()));
  }
  PassState seen;
};

Witness* AddWitness(Workspace& ws) {
  auto w = std::make_unique<Witness>(ws);
  Witness* raw = w.get();
  ws.doc.Bauteile.append(std::move(w));
  return raw;
}

// ---------------------------------------------------------------- messages

// A plan on the 16C57C (12-bit core, four code pages of 512 words) with an
// analysis message (22: more bytes than RAM), a name the assembler refuses
// (14), an A/D name on a part without converter (38) and, behind the page
// breaks, a comparator reading a net nobody declares (18) and a number too
// large for its byte (43). fillerWords decides how many breaks.
void MessagePlan(PlanWorkspace& pw, int fillerWords) {
  Workspace& ws = pw.ws;
  test::ChooseDevice(ws, 41);
  PlanBuilder b(ws);
  auto many = std::make_unique<test::SubroutineFiller>(ws, 0, 70);
  ws.doc.Bauteile.append(std::move(many));
  b.Gate(TGatter::kAnd, {"RB.0", "RB.1"}, 0, "RES.0", false);
  b.Data("ADC0", false);
  AddFiller(ws, fillerWords);
  AddFiller(ws, fillerWords);
  b.Comparator(TVergl::kGreater, false, "VX", "300", "RB.7");
  AddFiller(ws, fillerWords);
  b.Finish();
}

TEST(TranslatePasses, EachMessageReachesTheUserOncePerTranslation) {
  PlanWorkspace one;
  MessagePlan(one, 20);
  const Translation single = GenerateSource(one.ws);
  ASSERT_EQ(single.passes, 1);
  const std::vector<std::string> expected = one.sink.Texts();
  // The messages the plan is built to give, in the order of the source.
  ASSERT_EQ(expected.size(), 5u);
  EXPECT_EQ(expected[0], "Error 22 : no free memory bank at SYS_TMP1 ");
  EXPECT_EQ(expected[1], "Error 14 : invalid name ! RES ASM");
  EXPECT_EQ(expected[2].rfind("Error 38 ", 0), 0u) << expected[2];
  EXPECT_EQ(expected[3], "Error 18 : unknown variable at input IF1 VX");
  EXPECT_EQ(expected[4], "Error 43 : value less 0 or greater 255 ! IF1 300");

  PlanWorkspace paged;
  MessagePlan(paged, 400);
  const Translation tr = GenerateSource(paged.ws);
  // Errors the assembler would reject as well: complete, but not for it.
  ASSERT_EQ(tr.status, TranslateStatus::Faulty);
  EXPECT_EQ(single.status, TranslateStatus::Faulty);
  ASSERT_GE(tr.passes, 3);
  EXPECT_EQ(paged.sink.Texts(), expected);
  for (const auto& m : paged.sink.shown) EXPECT_EQ(m.kind, kMsgError);

  // Saved to a file the same.
  const fs::path dir = fs::temp_directory_path() / ("vx-passes-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  paged.sink.shown.clear();
  paged.ws.doc.AsmFileName = (dir / "PAGED.ASM").string();
  EXPECT_EQ(TranslateProject(paged.ws), TranslateStatus::Faulty);
  EXPECT_TRUE(fs::exists(dir / "PAGED.ASM"));
  EXPECT_EQ(paged.sink.Texts(), expected);
  fs::remove_all(dir);
}

// The pin messages of the eight-pin parts come from the header's port texts
// and the elements' operands, written in every pass: the 12C509A's two pages
// take them twice.
TEST(TranslatePasses, PinMessagesOfAPagedEightPinPartAreShownOnce) {
  std::string gate;
  auto build = [&gate](PlanWorkspace& pw, int words) {
    test::ChooseDevice(pw.ws, 31);
    PlanBuilder b(pw.ws);
    b.Gate(TGatter::kAnd, {"GP.0", "GP.1"}, 0, "GP.3", false);
    gate = b.Gate(TGatter::kOr, {"GP.0", "GP.2"}, 0, "GP.6", false)->Name;
    AddFiller(pw.ws, words);
    AddFiller(pw.ws, words);
    b.Finish();
  };
  PlanWorkspace one;
  build(one, 20);
  ASSERT_EQ(GenerateSource(one.ws).passes, 1);
  const std::vector<std::string> expected = {
      "Error 36 : the pin GP3 can only be used as input !  ",
      "Error 37 : the pin doesn't exist -> " + gate + " GP.6"};
  EXPECT_EQ(one.sink.Texts(), expected);
  PlanWorkspace paged;
  build(paged, 400);
  ASSERT_EQ(GenerateSource(paged.ws).passes, 2);
  EXPECT_EQ(paged.sink.Texts(), expected);
}

// What a command shows while the message pump lets it through is shown at
// once, not held with the pass's own messages.
TEST(TranslatePasses, MessagesOfCommandsInThePumpAreShownAtOnce) {
  test::RecordingViews views;
  PlanWorkspace pw;
  MessagePlan(pw, 400);
  int pumps = 0;
  std::vector<std::size_t> shownAtPump;
  pw.ws.seams.views = &views;
  views.onPendingMessages = [&] {
    if (++pumps != 2) return;
    ShowError(pw.ws, msg::Executing, kMsgError, "PUMP");
    shownAtPump.push_back(pw.sink.shown.size());
  };
  const Translation tr = GenerateSource(pw.ws);
  ASSERT_GE(tr.passes, 3);
  ASSERT_EQ(shownAtPump.size(), 1u);
  EXPECT_EQ(shownAtPump[0], 1u);
  ASSERT_EQ(pw.sink.shown.size(), 6u);
  EXPECT_NE(pw.sink.shown[0].text.find("PUMP"), std::string::npos);
}

// ---------------------------------------------------------------- kept analysis

struct Outcome {
  Translation tr;
  PassState state;
  std::vector<std::string> messages;
  std::int32_t words = 0;
  int analysisPasses = 0;
};

Outcome Translate(const std::function<void(PlanWorkspace&)>& build, bool fresh) {
  test::RecordingViews views;
  PlanWorkspace pw;
  build(pw);
  Witness* witness = AddWitness(pw.ws);
  Outcome out;
  pw.ws.seams.views = &views;
  views.onStatusPanels = [&] { ++out.analysisPasses; };
  TranslateOptions o;
  o.freshAnalysisEachPass = fresh;
  out.tr = GenerateSource(pw.ws, o);
  out.state = witness->seen;
  out.messages = pw.sink.Texts();
  out.words = pw.ws.analysis.LastInstructionCount;
  return out;
}

struct PagedPlan {
  const char* name;
  std::function<void(PlanWorkspace&)> build;
};

// Plans whose code writers set flags on the way (routines written once per
// pass, the 12-bit time base polled, the sleep's interrupt), whose elements
// size variables in the analysis (UART buffers), on both cores.
const std::vector<PagedPlan>& PagedPlans() {
  static const std::vector<PagedPlan> plans = {
      {"stress plan, 16F877", [](PlanWorkspace& pw) { test::BuildStressPlan(pw.ws, 0.35); }},
      {"16C57C, time base and external EEPROM",
       [](PlanWorkspace& pw) {
         Workspace& ws = pw.ws;
         test::ChooseDevice(ws, 41);
         PlanBuilder b(ws);
         b.Timer(100, "RB.0");
         for (int i = 0; i < 2; ++i) {
           auto* e = Place<TEE>(ws, 100, 300 + 100 * i);
           e->PRG.Name = "RB.1";
           e->External = 1;
           e->ExtSize = 256;
           e->SdaName = "RA.0";
           e->SclName = "RA.1";
           e->VarNames = {"VA" + std::to_string(i), "VB" + std::to_string(i)};
           AddFiller(ws, 350);
         }
         b.Gate(TGatter::kAnd, {"RB.2", "RB.3"}, 0, "RB.4", false);
         AddFiller(ws, 350);
         b.Finish();
       }},
      {"16F877, internal EEPROM, UART and sleep",
       [](PlanWorkspace& pw) {
         Workspace& ws = pw.ws;
         test::ChooseDevice(ws, 23);
         PlanBuilder b(ws);
         b.Timer(100, "RB.0");
         auto* uart = Place<TUart>(ws, 100, 100);
         auto* data = Place<TUData>(ws, 300, 100);
         data->UartName = uart->Name;
         data->AddVarName("V1");
         data->AddVarName("V2");
         data->VarCount = 2;
         data->EN.Name = "RB.5";
         for (int i = 0; i < 2; ++i) {
           auto* e = Place<TEE>(ws, 100, 300 + 100 * i);
           e->PRG.Name = "RB.1";
           e->VarNames = {"VE" + std::to_string(i)};
           AddFiller(ws, 1500);
         }
         Place<TSleep>(ws, 500, 500);
         AddFiller(ws, 1500);
         b.Finish();
       }},
  };
  return plans;
}

TEST(TranslatePasses, KeptAnalysisGivesTheSourceOfAFreshOneInEveryPass) {
  for (const PagedPlan& plan : PagedPlans()) {
    SCOPED_TRACE(plan.name);
    const Outcome fresh = Translate(plan.build, true);
    const Outcome kept = Translate(plan.build, false);
    ASSERT_GE(fresh.tr.passes, 3);
    EXPECT_EQ(kept.tr.status, fresh.tr.status);
    EXPECT_EQ(kept.tr.passes, fresh.tr.passes);
    EXPECT_TRUE(kept.tr.text == fresh.tr.text) << "the sources differ";
    ASSERT_EQ(kept.tr.instructionLines.size(), fresh.tr.instructionLines.size());
    for (std::size_t i = 0; i < kept.tr.instructionLines.size(); ++i) {
      EXPECT_EQ(kept.tr.instructionLines[i].line, fresh.tr.instructionLines[i].line);
      EXPECT_EQ(kept.tr.instructionLines[i].address, fresh.tr.instructionLines[i].address);
    }
    EXPECT_EQ(kept.tr.mainAddress, fresh.tr.mainAddress);
    EXPECT_EQ(kept.words, fresh.words);
    EXPECT_FALSE(fresh.state.registers.empty());
    EXPECT_TRUE(kept.state == fresh.state) << "lists, registers or flags differ";
    EXPECT_EQ(kept.messages, fresh.messages);
    // One analysis pass for all passes, one closing pass.
    EXPECT_EQ(fresh.analysisPasses, fresh.tr.passes + 1);
    EXPECT_EQ(kept.analysisPasses, 2);
  }
}

// An element that takes a register while it writes its code changes the
// table the next pass would find: that pass analyses afresh.
TEST(TranslatePasses, ARegisterTakenWhileWritingGivesAFreshAnalysis) {
  struct Taker : TBauteil {
    explicit Taker(Workspace& ws) {
      Init(ws, 0, 0);
      Kind = 11;
      Name = "TAKER";
    }
    void Draw(Canvas&, int, int) override {}
    void EmitMain(Gen&) override { AllocateRegister(ws(), "TAKEN" + std::to_string(++calls)); }
    int calls = 0;
  };
  test::RecordingViews views;
  PlanWorkspace pw;
  test::ChooseDevice(pw.ws, 41);
  pw.ws.doc.Bauteile.append(std::make_unique<Taker>(pw.ws));
  for (int i = 0; i < 3; ++i) AddFiller(pw.ws, 400);
  int analyses = 0;
  pw.ws.seams.views = &views;
  views.onStatusPanels = [&] { ++analyses; };
  const Translation tr = GenerateSource(pw.ws);
  ASSERT_EQ(tr.passes, 3);
  EXPECT_EQ(analyses, tr.passes + 1);
}

// ---------------------------------------------------------------- no file

// First in the list, writing no code: calls back when a pass starts its
// main loop.
void AddPassStart(Workspace& ws, std::function<void()> onPass) {
  struct PassStart : TBauteil {
    PassStart(Workspace& ws, std::function<void()> f) : onPass(std::move(f)) {
      Init(ws, 0, 0);
      Kind = 11;
      Name = "PASSSTART";
    }
    void Draw(Canvas&, int, int) override {}
    void EmitMain(Gen&) override { onPass(); }
    std::function<void()> onPass;
  };
  auto start = std::make_unique<PassStart>(ws, std::move(onPass));
  TBauteil* first = start.get();
  ws.doc.Bauteile.append(std::move(start));
  ws.doc.Bauteile.moveTo(first, 0);
}

// A plan changed under a later pass and a translation refused for its
// settings leave no file (nor a temporary one) and say why; the messages the
// unfinished passes held are not shown.
TEST(TranslatePasses, InterruptedOrRefusedLeavesNoFileAndSaysWhy) {
  const fs::path dir = fs::temp_directory_path() / ("vx-passes-stop-" + std::to_string(::getpid()));
  struct Case {
    const char* name;
    int language;
    bool refuse;
    TranslateStatus status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"interrupted", 2, false, TranslateStatus::Interrupted,
       "Error 3 : unknown error ! translation stopped: the plan was changed meanwhile, nothing "
       "written "},
      {"interrupted, German", 1, false, TranslateStatus::Interrupted,
       "Fehler 3 : unbekannter Fehler ! \xDC"
       "bersetzung abgebrochen: der Plan wurde "
       "w\xE4hrenddessen ge\xE4ndert, nichts geschrieben "},
      {"refused", 2, true, TranslateStatus::Refused, "Error 21 : the value is invalid ! PIC 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    test::RecordingViews views;
    PlanWorkspace pw;
    MessagePlan(pw, 400);
    pw.ws.Language = static_cast<std::uint8_t>(c.language);
    pw.ws.doc.AsmFileName = (dir / "PLAN.ASM").string();
    if (c.refuse) pw.ws.doc.Settings.ProcessorType = 99;
    // In the third pass (each starts its code afresh), after the elements
    // that give messages.
    int passes = 0;
    int pumps = 0;
    AddPassStart(pw.ws, [&] {
      ++passes;
      pumps = 0;
    });
    pw.ws.seams.views = &views;
    views.onPendingMessages = [&] {
      if (passes == 3 && ++pumps == 5) AddFiller(pw.ws, 1);
    };
    EXPECT_EQ(TranslateProject(pw.ws), c.status);
    EXPECT_TRUE(fs::is_empty(dir));
    ASSERT_EQ(pw.sink.shown.size(), 1u);
    EXPECT_EQ(pw.sink.shown[0].text, c.message);
    EXPECT_FALSE(pw.ws.doc.Translating);
  }
  // The source view's copy is made again after the change: no message.
  test::RecordingViews views;
  PlanWorkspace view;
  MessagePlan(view, 400);
  int pumps = 0;
  view.ws.seams.views = &views;
  views.onPendingMessages = [&] {
    if (++pumps == 3) AddFiller(view.ws, 1);
  };
  TranslateOptions o;
  o.temporarySource = true;
  EXPECT_EQ(GenerateSource(view.ws, o).status, TranslateStatus::Interrupted);
  EXPECT_TRUE(view.sink.shown.empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The status bar counts the program words while a simulation runs: the
// analysis pass is not run then (the lists stay those of the last edit), yet
// each pass, and each translation after the first, must still write the
// routines the elements share.
TEST(TranslatePasses, WhileASimulationRunsEveryPassWritesTheSharedRoutines) {
  for (const PagedPlan& plan : PagedPlans()) {
    SCOPED_TRACE(plan.name);
    PlanWorkspace pw;
    plan.build(pw);
    RecalculateProject(pw.ws, false);
    const Translation idle = GenerateSource(pw.ws);
    const std::int32_t words = pw.ws.analysis.LastInstructionCount;
    RecalculateProject(pw.ws, false);
    pw.ws.sim.SimulationRunning = true;
    const Translation first = GenerateSource(pw.ws);
    const Translation again = GenerateSource(pw.ws);
    pw.ws.sim.SimulationRunning = false;
    EXPECT_EQ(first.passes, idle.passes);
    EXPECT_EQ(first.instructionCounter, idle.instructionCounter);
    EXPECT_EQ(pw.ws.analysis.LastInstructionCount, words);
    EXPECT_TRUE(again.text == first.text) << "the second translation differs";
  }
}

}  // namespace
}  // namespace vx
