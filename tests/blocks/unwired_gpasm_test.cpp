// Nets the code cannot read or write, over every element type that reads or
// writes a byte (and a 1-bit input on a wire from no output): an unwired
// connector, a wire stub (its automatic name is never declared) or a number
// where a register is read gives exactly one message naming the element, and
// the source still assembles, with no code that reads some other register.
// The same plans without the fault give no message and assemble.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "blocks/Arithmetic.h"
#include "blocks/Gate.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/Limit.h"
#include "blocks/MonoFlop.h"
#include "blocks/Mux.h"
#include "blocks/PulseOutput.h"
#include "blocks/SchmittTrigger.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "blocks/Timer.h"
#include "codegen/Translate.h"
#include "model/Factory.h"
#include "support/Differential.h"
#include "support/GpasmOracle.h"
#include "support/PlanBuilder.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::GpasmOracle;
using test::GpasmResult;

enum class Fault { None, Unwired, Stub, Number };

// Gives the fault a readable label for SCOPED_TRACE; the trailing return is reached only for a
// value outside the four enumerators.
const char* FaultName(Fault f) {
  switch (f) {
    case Fault::None: return "none";
    case Fault::Unwired: return "unwired";
    case Fault::Stub: return "stub";
    case Fault::Number: return "number";
  }
  return "";
}

// What one case builds: the element and the connector the fault goes to.
struct Built {
  // The message for a fault must contain this element's Name with a space on each side, and Check
  // finds the connector to break through faulty, so build must set both.
  TBauteil* element = nullptr;
  TAnschluss* faulty = nullptr;
};

struct Case {
  // Label that Check puts in the trace together with the fault name.
  const char* what;
  // Runs on a workspace where Check has already chosen the device and declared V8 and V16, so the
  // healthy plan can read them.
  std::function<Built(Workspace&)> build;
  // The faults that apply and the message each gives.
  std::vector<std::pair<Fault, int>> faults;
  // Passed to ChooseDevice; the PWM case uses 23 and every other case keeps 3.
  int device = 3;
  // A 1-bit connector keeps its code after the message: the assembler then
  // stops at the name instead of reading or writing some other register.
  bool faultAssembles = true;
};

// Shared by every case and test in the process, so positions depend on call order: the first Make
// gives x 250, y 300, and once next_x reaches 2800 the element goes to x 0, y 450.
int next_x = 100;

template <class T>
T* Make(Workspace& ws) {
  next_x += 150;
  // The cast relies on CreateBauteil returning an element of kind T::kKind.
  return static_cast<T*>(CreateBauteil(ws, T::kKind, next_x % 2800, 300 + next_x / 2800 * 150));
}

// Every net of a healthy plan is declared: V8 a byte, V16 a word, both
// written by distributors from pins; outputs are Q8, Q16 and port pins.
const std::vector<Case>& Cases() {
  // Built once on first use. Read connectors expect error 18 and written ones 17; written
  // connectors list no Stub fault, and connectors that take a number in a healthy plan list no
  // Number fault.
  static const std::vector<Case> kCases = {
      {"multiplexer SELECT",
       [](Workspace& ws) {
         auto* m = Make<TMux>(ws);
         m->Apply({"MX", 2, 0, 0});
         m->W[0].Name = "V8";
         // A constant on a way gives no message in the healthy run, which is why the way case
         // below has no Number fault.
         m->W[1].Name = "7";
         m->Select.Name = "V8";
         m->Common.Name = "Q8";
         return Built{m, &m->Select};
       },
       {{Fault::Unwired, 27}, {Fault::Stub, 27}, {Fault::Number, 27}}},
      {"multiplexer way",
       [](Workspace& ws) {
         auto* m = Make<TMux>(ws);
         m->Apply({"MX", 3, 0, 0});
         m->W[0].Name = "V8";
         m->W[1].Name = "V8";
         m->W[2].Name = "V8";
         m->Select.Name = "V8";
         m->Common.Name = "Q8";
         // The middle of three ways is broken, so a fault on a way other than the first is caught.
         return Built{m, &m->W[1]};
       },
       {{Fault::Unwired, 18}, {Fault::Stub, 18}}},
      {"multiplexer common output",
       [](Workspace& ws) {
         auto* m = Make<TMux>(ws);
         // Ways read V16 and Common writes Q16; only Common is broken here.
         m->Apply({"MX", 2, 0, 1});
         m->W[0].Name = "V16";
         m->W[1].Name = "V16";
         m->Select.Name = "V8";
         m->Common.Name = "Q16";
         return Built{m, &m->Common};
       },
       {{Fault::Unwired, 17}, {Fault::Number, 17}}},
      {"16-bit demultiplexer common input, read on every way",
       [](Workspace& ws) {
         auto* m = Make<TMux>(ws);
         m->Apply({"MX", 8, 1, 1});
         m->Common.Name = "V16";
         // Eight ways are written as O0 to O7, so a broken Common must still give one message, not
         // one per way.
         for (int i = 0; i < 8; ++i)
           m->W[static_cast<std::size_t>(i)].Name = "O" + std::to_string(i);
         m->Select.Name = "V8";
         return Built{m, &m->Common};
       },
       {{Fault::Unwired, 18}, {Fault::Stub, 18}}},
      {"demultiplexer way output",
       [](Workspace& ws) {
         auto* m = Make<TMux>(ws);
         m->Apply({"MX", 2, 1, 0});
         m->Common.Name = "V8";
         m->W[0].Name = "O0";
         m->W[1].Name = "O1";
         m->Select.Name = "V8";
         return Built{m, &m->W[1]};
       },
       {{Fault::Unwired, 17}, {Fault::Number, 17}}},
      {"table lookup IN",
       [](Workspace& ws) {
         // The table element is created first; the call below is then named "TAB".
         Make<TTabelle>(ws);
         auto* c = Make<TCall>(ws);
         c->SetName("TAB");
         c->In.Name = "V8";
         c->Out.Name = "Q8";
         return Built{c, &c->In};
       },
       {{Fault::Unwired, 18}, {Fault::Stub, 18}, {Fault::Number, 18}}},
      {"table lookup OUT",
       [](Workspace& ws) {
         Make<TTabelle>(ws);
         auto* c = Make<TCall>(ws);
         c->SetName("TAB");
         c->In.Name = "V8";
         c->Out.Name = "Q8";
         return Built{c, &c->Out};
       },
       {{Fault::Unwired, 17}, {Fault::Number, 17}}},
      {"limiter input",
       [](Workspace& ws) {
         auto* l = Make<TLimit>(ws);
         l->Input.Name = "V8";
         l->Output.Name = "Q8";
         // Limits are plain numbers and give no message in the healthy plan.
         l->UpperLimit = "200";
         l->LowerLimit = "10";
         return Built{l, &l->Input};
       },
       {{Fault::Unwired, 18}, {Fault::Stub, 18}, {Fault::Number, 18}}},
      {"limiter output",
       [](Workspace& ws) {
         auto* l = Make<TLimit>(ws);
         l->Input.Name = "V8";
         l->Output.Name = "Q8";
         return Built{l, &l->Output};
       },
       {{Fault::Unwired, 17}, {Fault::Number, 17}}},
      {"arithmetic input",
       [](Workspace& ws) {
         auto* m = Make<TMathe>(ws);
         // Resolution 1 goes with the V16 input and the Q16 output; B reads V8 and is the
         // connector broken.
         m->Resolution = 1;
         m->A.Name = "V16";
         m->B.Name = "V8";
         m->Output.Name = "Q16";
         return Built{m, &m->B};
       },
       {{Fault::Unwired, 18}, {Fault::Stub, 18}}},
      {"arithmetic output",
       [](Workspace& ws) {
         auto* m = Make<TMathe>(ws);
         m->A.Name = "V8";
         m->B.Name = "3";
         // B on the constant 3 gives no message, which is why the input case above has no Number
         // fault.
         m->Output.Name = "Q8";
         return Built{m, &m->Output};
       },
       {{Fault::Unwired, 17}, {Fault::Number, 17}}},
      {"Schmitt trigger IN",
       [](Workspace& ws) {
         auto* s = Make<TSTrigg8>(ws);
         s->IN.Name = "V8";
         // SP and HY on numbers are accepted, and Q drives a port pin.
         s->SP.Name = "100";
         s->HY.Name = "10";
         s->Q.Name = "RB.1";
         return Built{s, &s->IN};
       },
       {{Fault::Unwired, 18}, {Fault::Stub, 18}, {Fault::Number, 18}}},
      {"Schmitt trigger SP",
       [](Workspace& ws) {
         auto* s = Make<TSTrigg8>(ws);
         s->IN.Name = "V8";
         s->SP.Name = "V8";
         s->HY.Name = "10";
         s->Q.Name = "RB.1";
         // SP reads V8 here so that it has a net to lose; a number on SP is valid and so is not a
         // fault here.
         return Built{s, &s->SP};
       },
       {{Fault::Unwired, 18}, {Fault::Stub, 18}}},
      {"comparator A",
       [](Workspace& ws) {
         auto* c = Make<TVergl>(ws);
         c->A.Name = "V8";
         c->B.Name = "V8";
         c->Output.Name = "RB.2";
         return Built{c, &c->A};
       },
       {{Fault::Unwired, 18}, {Fault::Stub, 18}}},
      {"pulse output value",
       [](Workspace& ws) {
         auto* p = Make<TPulsOut>(ws);
         p->Value.Name = "V16";
         p->En.Name = "RA.1";
         p->Output.Name = "RB.4";
         return Built{p, &p->Value};
       },
       {{Fault::Unwired, 18}, {Fault::Stub, 18}, {Fault::Number, 18}}},
      {"PWM value",
       [](Workspace& ws) {
         auto* p = Make<TPulsOut>(ws);
         // With PulseKind 1 no Output pin is named and the case runs on device 23; the other pulse
         // case names RB.4.
         p->PulseKind = 1;
         p->CcpUnit = 1;
         p->Value.Name = "V16";
         p->En.Name = "RA.1";
         return Built{p, &p->Value};
       },
       {{Fault::Unwired, 18}, {Fault::Stub, 18}, {Fault::Number, 18}},
       23},
      {"LCD output value",
       [](Workspace& ws) {
         auto* m = Make<TLCDBase>(ws);
         auto* e = Make<TLCDText>(ws);
         // The text element reaches the base module through ModuleName copied from the module's
         // Name.
         e->ModuleName = m->Name;
         e->DisplayKind = TLCDText::kDecimal;
         e->VAL.Name = "V16";
         e->CF.Name = "RA.0";
         return Built{e, &e->VAL};
       },
       {{Fault::Unwired, 18}, {Fault::Stub, 18}}},
      {"gate input on a wire from no output",
       [](Workspace& ws) {
         auto* g = Make<TGatter>(ws);
         g->Inputs[0].Name = "RA.0";
         g->Inputs[1].Name = "RA.1";
         g->Output.Name = "RB.5";
         // Inputs[1] is a 1-bit connector, so Check writes "." or "5.1" to it, and the message is
         // expected while assembly fails.
         return Built{g, &g->Inputs[1]};
       },
       {{Fault::Stub, 18}, {Fault::Number, 18}},
       3,
       false},
      {"gate output on a number",
       [](Workspace& ws) {
         auto* g = Make<TGatter>(ws);
         g->Inputs[0].Name = "RA.0";
         g->Inputs[1].Name = "RA.1";
         g->Output.Name = "RB.5";
         return Built{g, &g->Output};
       },
       {{Fault::Number, 17}},
       3,
       false},
  };
  return kCases;
}

// Each test builds its own workspace; the fixture only holds the assembler oracle.
class UnwiredNets : public ::testing::Test {
protected:
  void SetUp() override {
    // Without the assembler every test in the fixture is skipped, not failed.
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  }

  // Builds the case with one fault, translates it and checks the messages
  // and the assembly.
  void Check(const Case& c, Fault fault, int message) {
    SCOPED_TRACE(std::string(c.what) + ", " + FaultName(fault));
    test::PlanWorkspace w;
    test::PlanBuilder plan{w.ws};
    test::ChooseDevice(w.ws, c.device);
    // V8 is declared from one pin, RA.2, and V16 from sixteen copies of RA.3, before build runs,
    // so the healthy plan reads declared nets.
    plan.Distributor(TBV::kBitToByte, {"RA.2"}, 0, "V8");
    plan.Distributor(TBV::kBitToByte, std::vector<std::string>(16, "RA.3"), 0, "V16");
    const Built b = c.build(w.ws);
    // Chooses between the bit spellings ("." and "5.1") and the byte spellings ("" and "5").
    const bool bit = b.faulty->Bits() == 1;
    switch (fault) {
      case Fault::None: break;
      case Fault::Unwired: b.faulty->Name = bit ? "." : ""; break;
      case Fault::Number: b.faulty->Name = bit ? "5.1" : "5"; break;
      case Fault::Stub: {
        b.faulty->Name = bit ? "." : "";
        // Puts the cleared connector on a net of its own with a blank name; Finish then gives that
        // net an automatic name starting with S, which no element declares.
        plan.Net({b.faulty})->SetName(bit ? "." : "");
        break;
      }
    }
    // Must run before the stub name is checked and before translation.
    plan.Finish();
    if (fault == Fault::Stub) {
      ASSERT_EQ(b.faulty->Name.rfind("S", 0), 0u) << b.faulty->Name;
    }
    const Translation tr = GenerateSource(w.ws);
    // A source the assembler would refuse is marked so that Build stops first.
    const bool assembles = fault == Fault::None || c.faultAssembles;
    // A case with faultAssembles false must come out Faulty, so that Build stops before the
    // assembler sees the source.
    ASSERT_EQ(tr.status, assembles ? TranslateStatus::Written : TranslateStatus::Faulty);
    const std::vector<std::string> shown = w.sink.Texts();
    if (fault == Fault::None) {
      EXPECT_TRUE(shown.empty()) << shown.front();
    } else {
      ASSERT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
      // The one message must start with the error number and a space, e.g. "Error 18 ".
      EXPECT_EQ(shown[0].rfind("Error " + std::to_string(message) + " ", 0), 0u) << shown[0];
      EXPECT_NE(shown[0].find(" " + b.element->Name + " "), std::string::npos) << shown[0];
    }
    // The assembler result must match the status: clean for Written, failing for Faulty.
    const GpasmResult a = oracle.assemble(tr.text, tr.instructionLines);
    if (assembles)
      EXPECT_TRUE(AssembledCleanly(a)) << tr.text;
    else
      EXPECT_FALSE(AssembledCleanly(a)) << tr.text;
  }

  GpasmOracle oracle;
};

// For each case the healthy plan runs first with no message expected, then each listed fault in
// turn, each on a fresh workspace.
TEST_F(UnwiredNets, EveryFaultIsReportedOnceAndTheSourceAssembles) {
  for (const Case& c : Cases()) {
    Check(c, Fault::None, 0);
    for (const auto& [fault, message] : c.faults) Check(c, fault, message);
  }
}

// A number typed where a variable is read: the timer's period, the
// mono-flop's length.
TEST_F(UnwiredNets, ANumberWhereAVariableIsReadIsReported) {
  // Two spellings of a number, "$05" and "5", each tried on the timer and on the mono-flop: four
  // runs in all.
  for (const char* name : {"$05", "5"}) {
    for (int type : {TTimerBauteil::kKind, TPuls::kKind}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(type));
      test::PlanWorkspace w;
      test::ChooseDevice(w.ws, 3);
      TBauteil* e = CreateBauteil(w.ws, static_cast<std::uint8_t>(type), 100, 100);
      // The element's actual type decides which fields are set; both read their value from VarName
      // because FromVariable is 1.
      if (auto* t = dynamic_cast<TTimerBauteil*>(e)) {
        t->FromVariable = 1;
        t->VarName = name;
        t->Output.Name = "RB.0";
      } else if (auto* m = dynamic_cast<TPuls*>(e)) {
        m->FromVariable = 1;
        // Length is set to 0, so the mono-flop's time comes only from VarName.
        m->Length = 0;
        m->VarName = name;
        m->Input.Name = "RA.0";
        m->Output.Name = "RB.0";
      }
      test::PlanBuilder(w.ws).Finish();
      const Translation tr = GenerateSource(w.ws);
      // The number still lets the source be written, with exactly one error 18 naming the element.
      ASSERT_EQ(tr.status, TranslateStatus::Written);
      ASSERT_EQ(w.sink.shown.size(), 1u);
      EXPECT_EQ(w.sink.shown[0].text.rfind("Error 18 ", 0), 0u) << w.sink.shown[0].text;
      EXPECT_NE(w.sink.shown[0].text.find(e->Name), std::string::npos);
      EXPECT_TRUE(AssembledCleanly(oracle.assemble(tr.text, tr.instructionLines))) << tr.text;
    }
  }
}

// An LCD output's column variable typed as a number.
TEST_F(UnwiredNets, AnLcdColumnVariableThatIsANumberIsReported) {
  test::PlanWorkspace w;
  test::ChooseDevice(w.ws, 3);
  auto* m = Make<TLCDBase>(w.ws);
  auto* e = Make<TLCDText>(w.ws);
  e->ModuleName = m->Name;
  e->LcdText = "HI";
  // The column variable is given as the number 5 while the text "HI" is shown.
  e->XVariable = "5";
  e->CF.Name = "RA.0";
  test::PlanBuilder(w.ws).Finish();
  const Translation tr = GenerateSource(w.ws);
  ASSERT_EQ(w.sink.shown.size(), 1u);
  // Here the whole message text is checked, not just its start.
  EXPECT_EQ(w.sink.shown[0].text, "Error 18 : unknown variable at input " + e->Name + " 5");
  // The source must not read address 5 in place of the variable.
  EXPECT_EQ(tr.text.find("MOVFW 5\r\n"), std::string::npos);
  EXPECT_TRUE(AssembledCleanly(oracle.assemble(tr.text, tr.instructionLines))) << tr.text;
}

// A pulse output reading a byte has no high byte to read.
TEST_F(UnwiredNets, APulseValueOfOneByteIsReported) {
  // Kind 0 reads the byte V8, kind 1 reads STATUS; both need a high byte that is not there and
  // expect error 19.
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    test::PlanWorkspace w;
    test::PlanBuilder plan{w.ws};
    test::ChooseDevice(w.ws, 23);
    plan.Distributor(TBV::kBitToByte, {"RA.2"}, 0, "V8");
    auto* p = static_cast<TPulsOut*>(CreateBauteil(w.ws, TPulsOut::kKind, 300, 300));
    p->PulseKind = static_cast<std::uint8_t>(kind);
    p->CcpUnit = 1;
    p->Value.Name = kind == 0 ? "V8" : "STATUS";
    p->En.Name = "RA.1";
    // Only kind 0 drives a named output pin, RB.4.
    if (kind == 0) p->Output.Name = "RB.4";
    plan.Finish();
    const Translation tr = GenerateSource(w.ws);
    ASSERT_EQ(w.sink.shown.size(), 1u);
    // The message is reported and the source still assembles cleanly.
    EXPECT_EQ(w.sink.shown[0].text.rfind("Error 19 ", 0), 0u) << w.sink.shown[0].text;
    EXPECT_TRUE(AssembledCleanly(oracle.assemble(tr.text, tr.instructionLines))) << tr.text;
  }
}

}  // namespace
}  // namespace vx
