// Counter, shift register, up/down counter, one-shot, mono-flop and delays
// in real programs: every variant assembles at the counted addresses on a
// one-bank 14-bit part, a four-bank part with the element's bytes away from
// the ports' bank, and the 12-bit core; lengths that round to no tick are
// reported when translating.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "blocks/Arithmetic.h"
#include "blocks/BlockKit.h"
#include "blocks/Counter.h"
#include "blocks/Gate.h"
#include "blocks/MonoFlop.h"
#include "blocks/OneShot.h"
#include "blocks/ShiftRegister.h"
#include "blocks/Timer.h"
#include "blocks/UpDownCounter.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "codegen/Translate.h"
#include "model/ProjectFile.h"
#include "model/Text.h"
#include "support/Filler.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"
#include "support/TextKit.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::BlockWorkspace;
using test::GpasmOracle;
using test::GpasmResult;
using test::Place;
using test::ReplaceAll;

// Declares `count` bytes before everything else, so the elements' own bytes
// land in a later bank than the ports.
class Padding : public TBauteil {
public:
  Padding(Workspace& ws, int count) : count_(count) {
    Init(ws, 0, 0);
    Kind = 11;
    Name = "PAD";
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    if (!name.empty()) return TBauteil::RegisterBytes(name);
    for (int i = 0; i < count_; ++i) TBauteil::RegisterBytes("PAD" + std::to_string(i));
  }

private:
  int count_;
};

struct Part {
  int type;
  const char* standIn;  // "" = assemble as itself
  const char* include;
  const char* in[3];  // three input pins
  const char* out;    // an output pin
  int padding;        // bytes before the elements
};

const Part kParts[] = {
    {3, "", "", {"RB.0", "RB.1", "RB.2"}, "RA.2", 0},
    {23, "", "", {"RC.0", "RC.1", "RC.2"}, "RB.3", 90},
    {31, "12C509", "P12C509.INC", {"GP.0", "GP.1", "GP.3"}, "GP.2", 16},
};

class TimingGolden : public ::testing::TestWithParam<Part> {
protected:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
    const Part& p = GetParam();
    NewDocument(ws);
    ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(p.type);
    ws.doc.Settings.WatchdogOn = false;
    if (DeviceInfoFor(p.type)->Family == DeviceFamily::P12c5xx) {
      ws.doc.Settings.OscillatorType = 4;
      ws.doc.Settings.MclrMode = 1;
    }
    if (p.padding) ws.doc.Bauteile.append(std::make_unique<Padding>(ws, p.padding));
  }

  // Translates, assembles and checks every counted address.
  void ExpectAssembles() {
    const Part& p = GetParam();
    const Translation tr = GenerateSource(ws);
    for (const auto& m : t.sink.shown) ADD_FAILURE() << "message: " << m.text;
    ASSERT_EQ(tr.status, TranslateStatus::Written);
    std::string text = tr.text;
    if (*p.standIn) {
      const DeviceInfo* info = DeviceInfoFor(p.type);
      text = ReplaceAll(text, std::string("PROCESSOR ") + info->AsmName,
                        std::string("PROCESSOR ") + p.standIn);
      text = ReplaceAll(text, std::string("INCLUDE ") + info->IncludeName,
                        std::string("INCLUDE ") + p.include);
    }
    const GpasmResult r = oracle.assemble(text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(r)) << text;
  }

  BlockWorkspace t;
  Workspace& ws = t.ws;
  GpasmOracle oracle;
};

TEST_P(TimingGolden, CountersAndShiftRegistersInEveryForm) {
  const Part& p = GetParam();
  for (int form = 0; form < 4; ++form) {
    auto* z = Place<TZaehler>(ws, 100, 100 + 200 * form);
    z->OutputCount = static_cast<std::uint8_t>(form == 0 ? 1 : 8);
    z->Clk.Name = p.in[0];
    z->Res.Name = p.in[1];
    z->Clk.Inverted = form & 1;
    z->Res.Inverted = (form >> 1) & 1;
    for (int i = 0; i < z->OutputCount; ++i) {
      TAnschluss& q = z->Q[static_cast<std::size_t>(i)];
      q.Name = i == 0   ? p.out
               : i == 3 ? "."
                        : "CO" + std::to_string(form % 2) + "." + std::to_string(i);
      q.Inverted = i == 5;
    }
    auto* s = Place<TSRegist>(ws, 400, 100 + 200 * form);
    s->OutputCount = static_cast<std::uint8_t>(form == 0 ? 2 : 8);
    s->D.Name = p.in[2];
    s->D.Inverted = form & 1;
    s->Clk.Name = p.in[0];
    s->Clk.Inverted = (form >> 1) & 1;
    s->Res.Name = p.in[1];
    for (int i = 0; i < s->OutputCount; ++i)
      s->Q[static_cast<std::size_t>(i)].Name = "SO" + std::to_string(form % 2) + "." +
                                               std::to_string(i);
  }
  ExpectAssembles();
}

TEST_P(TimingGolden, UpDownCountersOneShotsAndTheirInversions) {
  const Part& p = GetParam();
  for (int form = 0; form < 4; ++form) {
    auto* v = Place<TVRZaehl>(ws, 100, 100 + 400 * form);
    v->Resolution = static_cast<std::uint8_t>(form & 1);
    v->OutputCount = static_cast<std::uint8_t>(form & 1 ? 12 : 8);
    v->RES.Name = p.in[0];
    v->CLK.Name = p.in[1];
    v->RV.Name = p.in[2];
    v->CLK.Inverted = (form >> 1) & 1;
    v->RV.Inverted = form & 1;
    v->RES.Inverted = (form >> 1) & 1;
    for (int i = 0; i < v->OutputCount; ++i)
      v->Outputs[static_cast<std::size_t>(i)].Name = i == 2 ? "."
                                                            : "UO" + std::to_string(form) +
                                                                  std::string(i < 8 ? "" : "H") +
                                                                  "." + std::to_string(i % 8);
    v->Outputs[1].Inverted = 1;
    auto* o = Place<TShot>(ws, 400, 100 + 400 * form);
    o->In.Name = p.in[form % 3];
    o->In.Inverted = form & 1;
    o->Out.Name = form == 0 ? p.out : "OSO." + std::to_string(form);
    o->Out.Inverted = (form >> 1) & 1;
  }
  ExpectAssembles();
}

// Every function in constant mode and from 8- and 16-bit variables, with
// and without inversions.
TEST_P(TimingGolden, MonoFlopsAndDelaysInEveryMode) {
  const Part& p = GetParam();
  int k = 0;
  for (int function = 0; function < 3; ++function) {
    for (int mode = 0; mode < 3; ++mode) {
      for (int inv = 0; inv < 2; ++inv) {
        // The 12-bit part's RAM holds a third of them.
        if (p.type == 31 && (function + mode + inv) % 3 != 0) continue;
        auto* m = Place<TPuls>(ws, 100 + 200 * (k % 8), 100 + 100 * (k / 8));
        ++k;
        m->Function = function == 0 ? 0 : 1;
        m->DelayKind = function == 2 ? 1 : 0;
        m->Retrigger = static_cast<std::uint8_t>(inv);
        m->Input.Name = p.in[k % 3];
        m->Input.Inverted = static_cast<std::uint8_t>(inv);
        m->Output.Name = k == 1 ? p.out
                                : "MO" + std::to_string(k / 8) + "." + std::to_string(k % 8);
        m->Output.Inverted = static_cast<std::uint8_t>(1 - inv);
        if (mode == 0) {
          m->Length = static_cast<std::uint16_t>(5 + 700 * k);
        } else {
          m->FromVariable = 1;
          m->Length = 0;
          m->VarName = mode == 1 ? "LEN8" : "LEN16";
        }
      }
    }
  }
  // LEN16's high byte, declared by another element.
  auto* wide = Place<TVRZaehl>(ws, 1000, 1000);
  wide->SetName("LEN16");
  wide->Resolution = 1;
  wide->RES.Name = p.in[0];
  wide->CLK.Name = p.in[1];
  wide->RV.Name = p.in[2];
  ExpectAssembles();
}

// The longest names the forms take leave room for the "_FD" and "_HI" of
// the elements' registers and of a 16-bit net (a name one longer assembled
// with undefined symbols). A gate adds no suffix: a stored name of full
// length serves it.
TEST_P(TimingGolden, TheLongestNamesTheFormsTakeAssemble) {
  const Part& p = GetParam();
  auto named = [](TBauteil* e, char letter) {
    e->SetName(std::string(kNameStemLength, letter));
    ASSERT_EQ(e->Name.size(), kNameStemLength);
  };
  auto* z = Place<TZaehler>(ws, 100, 100);
  named(z, 'A');
  z->Clk.Name = p.in[0];
  z->Res.Name = p.in[1];
  z->Q[0].Name = p.out;
  auto* v = Place<TVRZaehl>(ws, 100, 400);
  named(v, 'B');
  v->Resolution = 1;
  v->RES.Name = p.in[0];
  v->CLK.Name = p.in[1];
  v->RV.Name = p.in[2];
  auto* o = Place<TShot>(ws, 400, 100);
  named(o, 'D');
  o->In.Name = p.in[2];
  o->Out.Name = "OSO.1";
  auto* m = Place<TPuls>(ws, 400, 400);
  named(m, 'E');
  m->Length = 500;
  m->Input.Name = p.in[1];
  m->Output.Name = "MO.1";
  auto* timer = Place<TTimerBauteil>(ws, 700, 100);
  named(timer, 'G');
  timer->Output.Name = "TMO.0";
  auto* sum = Place<TMathe>(ws, 700, 400);
  sum->Resolution = 1;
  sum->A.Name = "$10";
  sum->B.Name = v->Name;
  sum->Output.Name = std::string(kNameStemLength, 'H');
  auto* gate = Place<TGatter>(ws, 1000, 100);
  gate->SetName(std::string(kNameLength, 'J'));
  ASSERT_EQ(gate->Name.size(), kNameLength);
  gate->Inputs[0].Name = p.in[0];
  gate->Inputs[1].Name = p.in[1];
  gate->Output.Name = "GTO.2";
  ExpectAssembles();
}

INSTANTIATE_TEST_SUITE_P(Parts, TimingGolden, ::testing::ValuesIn(kParts),
                         [](const auto& info) { return "Type" + std::to_string(info.param.type); });

// A stored name longer than the forms take (a project file keeps up to the
// full length) leaves no room for the suffix of its element's or its 16-bit
// net's register: the translation names the element and the register, once,
// and the source is not for assembly. A gate adds no suffix.
TEST(LongNames, ARegisterNameWithoutRoomForItsSuffixIsReportedWithTheElement) {
  struct Kind {
    const char* what;
    const char* suffix;  // of the first register cut; null: none is
    // Places the element with the name on itself or its 16-bit net; returns
    // the element's name.
    std::function<std::string(Workspace&, const std::string&)> place;
  };
  const Kind kinds[] = {
      {"counter", "_FD",
       [](Workspace& ws, const std::string& n) {
         auto* z = Place<TZaehler>(ws, 100, 100);
         z->Name = n;
         z->Clk.Name = "RB.0";
         z->Res.Name = "RB.1";
         z->Q[0].Name = "RA.0";
         return z->Name;
       }},
      {"16-bit up/down counter", "_HI",
       [](Workspace& ws, const std::string& n) {
         auto* v = Place<TVRZaehl>(ws, 100, 100);
         v->Name = n;
         v->Resolution = 1;
         v->RES.Name = "RB.0";
         v->CLK.Name = "RB.1";
         v->RV.Name = "RB.2";
         return v->Name;
       }},
      {"one-shot", "_FD",
       [](Workspace& ws, const std::string& n) {
         auto* o = Place<TShot>(ws, 100, 100);
         o->Name = n;
         o->In.Name = "RB.0";
         o->Out.Name = "RA.0";
         return o->Name;
       }},
      {"mono-flop", "_HI",
       [](Workspace& ws, const std::string& n) {
         auto* m = Place<TPuls>(ws, 100, 100);
         m->Name = n;
         m->Length = 500;
         m->Input.Name = "RB.0";
         m->Output.Name = "RA.0";
         return m->Name;
       }},
      {"timer", "_HI",
       [](Workspace& ws, const std::string& n) {
         auto* timer = Place<TTimerBauteil>(ws, 100, 100);
         timer->Name = n;
         timer->Output.Name = "RA.0";
         return timer->Name;
       }},
      {"16-bit arithmetic net", "_HI",
       [](Workspace& ws, const std::string& n) {
         auto* sum = Place<TMathe>(ws, 100, 100);
         sum->Resolution = 1;
         sum->A.Name = "$10";
         sum->B.Name = "$20";
         sum->Output.Name = n;
         return sum->Name;
       }},
      {"gate", nullptr,
       [](Workspace& ws, const std::string& n) {
         auto* gate = Place<TGatter>(ws, 100, 100);
         gate->Name = n;
         gate->Inputs[0].Name = "RB.0";
         gate->Inputs[1].Name = "RB.1";
         gate->Output.Name = "RA.0";
         return gate->Name;
       }},
  };
  for (const Kind& kind : kinds) {
    for (const std::size_t length : {kNameStemLength, kNameStemLength + 1, kNameLength}) {
      SCOPED_TRACE(std::string(kind.what) + ", " + std::to_string(length) + " characters");
      BlockWorkspace t;
      NewDocument(t.ws);
      const std::string name(length, 'N');
      const std::string element = kind.place(t.ws, name);
      const Translation tr = GenerateSource(t.ws);
      if (!kind.suffix || length <= kNameStemLength) {
        EXPECT_EQ(tr.status, TranslateStatus::Written);
        for (const auto& m : t.sink.shown) ADD_FAILURE() << "message: " << m.text;
        continue;
      }
      EXPECT_EQ(tr.status, TranslateStatus::Faulty);
      EXPECT_EQ(t.sink.shown.size(), 1u);
      if (t.sink.shown.empty()) continue;
      const std::string& shown = t.sink.shown[0].text;
      EXPECT_NE(shown.find("14 :"), std::string::npos) << shown;
      EXPECT_NE(shown.find(" " + element + " " + name + kind.suffix), std::string::npos) << shown;
    }
  }
}

// At 32768 Hz a tick is 31.25 ms: a stored length or half period that rounds
// to no tick is reported when translating, and one tick is used.
TEST(TimingTicks, LengthsRoundingToNoTickAreReportedWhenTranslating) {
  BlockWorkspace t;
  Workspace& ws = t.ws;
  NewDocument(ws);
  ws.doc.Settings.ClockFrequency = 32768;
  auto* timer = Place<TTimerBauteil>(ws, 100, 100);
  timer->HalfPeriod = 1;
  timer->Output.Name = "RB.0";
  auto* m = Place<TPuls>(ws, 100, 300);
  m->Length = 15;
  m->Input.Name = "RB.1";
  m->Output.Name = "RB.2";
  const Translation tr = GenerateSource(ws);
  ASSERT_EQ(tr.status, TranslateStatus::Written);
  std::string shown;
  for (const auto& s : t.sink.shown) shown += s.text + "\n";
  EXPECT_NE(shown.find("34 :"), std::string::npos) << shown;
  EXPECT_NE(shown.find("30 :"), std::string::npos) << shown;
  EXPECT_NE(shown.find("TR1"), std::string::npos) << shown;
  EXPECT_NE(shown.find("MF1"), std::string::npos) << shown;
  EXPECT_NE(tr.text.find("\tMOVLW 0\t; Test auf >=\r\n"), std::string::npos);
  EXPECT_NE(tr.text.find("\tMOVLW 1\r\n"), std::string::npos);
  t.sink.shown.clear();
  timer->HalfPeriod = 16;
  m->Length = 16;
  GenerateSource(ws);
  EXPECT_TRUE(t.sink.shown.empty());
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// 255 pulses a few main-loop passes long, in a rhythm that sweeps every
// phase of the loop: the counter counts each. With the clock read a second
// time to store its level (the old template), edges that come between the
// two reads are lost.
class EdgeMemory : public ::testing::Test {
protected:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
    if (!test::GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
  }

  // The count after the pulses, from a program whose text `edit` changes.
  // With `viaOneShot` the pin drives a one-shot whose output the counter
  // counts.
  int CountPulses(const std::function<void(std::string&)>& edit, bool viaOneShot = false) {
    NewDocument(ws);
    ws.doc.Settings.WatchdogOn = false;
    ws.doc.Settings.PowerUpTimerOn = false;
    if (viaOneShot) {
      auto* o = Place<TShot>(ws, 100, 300);
      o->In.Name = "RB.0";
      o->Out.Name = "EDGE.0";
    }
    auto* z = Place<TZaehler>(ws, 100, 100);
    z->Clk.Name = viaOneShot ? "EDGE.0" : "RB.0";
    z->Res.Name = "RB.1";
    z->Q[0].Name = "RA.2";
    test::AddFiller(ws, 40);
    const Translation tr = GenerateSource(ws);
    std::string text = tr.text;
    edit(text);
    const GpasmResult a = oracle.assemble(text);
    EXPECT_TRUE(a.ok) << a.describe();
    if (!a.ok) return -1;
    test::GpsimPlan plan;
    test::PinDrive clk;
    clk.pin = "RB.0";
    std::uint64_t at = 20000;
    for (int i = 0; i < 255; ++i) {
      clk.changes.push_back({at, 1});
      clk.changes.push_back({at + 151, 0});
      at += 151 + 137;
    }
    plan.drives.push_back(clk);
    test::PinDrive res;
    res.pin = "RB.1";
    plan.drives.push_back(res);
    test::GpsimStep end;
    end.cycle = at + 2000;
    end.readRam = {FindRegisterAddress(ws, "ZR1")};
    plan.steps.push_back(end);
    const test::GpsimResult r = test::GpsimRunner().run(a.codPath, plan);
    EXPECT_TRUE(r.ok) << r.failure;
    return r.ok ? r.ram(0, end.readRam[0]) : -1;
  }

  BlockWorkspace t;
  Workspace& ws = t.ws;
  GpasmOracle oracle;
};

TEST_F(EdgeMemory, EveryPulseCountedWhenTheClockIsReadOnce) {
  EXPECT_EQ(CountPulses([](std::string&) {}), 255);
  const int old = CountPulses([](std::string& text) {
    const std::string once = "\tBTFSS PORTB,0\r\n\tGOTO LABEL_ZR1_END\r\n";
    ASSERT_NE(text.find(once), std::string::npos);
    text = ReplaceAll(text, once, "\tBTFSS PORTB,0\r\n\tGOTO LABEL_ZR1_SETFD\r\n");
  });
  EXPECT_LT(old, 255) << "the second read should lose edges";
}

TEST_F(EdgeMemory, OneShotAnswersEveryPulse) {
  EXPECT_EQ(CountPulses([](std::string&) {}, true), 255);
}

}  // namespace
}  // namespace vx
