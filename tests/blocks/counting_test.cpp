// Counter, shift register, up/down counter and one-shot: connector orders,
// records, form checks and edit cycles, generated code and simulation.
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/BlockKit.h"
#include "blocks/Counter.h"
#include "blocks/MonoFlop.h"
#include "blocks/OneShot.h"
#include "blocks/ShiftRegister.h"
#include "blocks/UpDownCounter.h"
#include "model/Invariants.h"
#include "model/ProjectFile.h"
#include "model/Variables.h"
#include "support/PlanBuilder.h"
#include "support/Stubs.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::RecordingCanvas;
using test::Tick;
using Strings = std::vector<std::string>;

// Saves, loads into a fresh element of the same type and saves again: the
// same bytes, and the reader stops right after the zero run.
template <class T>
void ExpectRoundTrip(T& e, std::size_t zeroRun) {
  // The record is saved on its own first, so its bytes can be checked before a sentinel byte is
  // added to the same writer.
  ByteWriter w;
  e.SaveToFile(w);
  const std::string bytes = w.data();
  // At least one byte must come before the zero run, because the byte just before it is read as
  // the page.
  ASSERT_GE(bytes.size(), zeroRun + 1);
  EXPECT_EQ(bytes.substr(bytes.size() - zeroRun), std::string(zeroRun, '\0'));
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[bytes.size() - zeroRun - 1]), e.Page);
  // The sentinel 0x5A after the record shows that the load stops at the record's end. The reader's
  // position must equal the record size, and the next byte read must still be 0x5A.
  w.put(0x5A);
  BlockWorkspace other;
  // The copy lives in a separate workspace, so nothing it loads can come from the original's
  // workspace.
  T copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.position(), bytes.size());
  EXPECT_EQ(r.get(), 0x5A);
  ByteWriter again;
  copy.SaveToFile(again);
  // A second save of the loaded copy must equal the first save byte for byte. So every saved field
  // is read back, including outputs that are not in use.
  EXPECT_EQ(again.data(), bytes);
  EXPECT_TRUE(copy.RecordValid());
}

// Where each text first stands in a record: the connector record order.
std::vector<std::size_t> Positions(const std::string& bytes, const Strings& texts) {
  // std::string::find gives the first index of each text. The caller checks that these indexes
  // ascend, which means the connectors are written in the order the texts are listed.
  std::vector<std::size_t> out;
  for (const std::string& t : texts) out.push_back(bytes.find(t));
  return out;
}

// ---------------------------------------------------------------- orders

TEST(CountingOrders, ConnectorsNumberedRecordedAndHitInTheirOwnOrders) {
  BlockWorkspace t;
  // The counter numbers its ten connectors with the eight outputs at 0 to 7, then Res at 8 and Clk
  // at 9.
  auto* z = Place<TZaehler>(t.ws, 100, 100);
  EXPECT_EQ(z->Name, "ZR1");
  ASSERT_EQ(z->ConnectorCount(), 10);
  EXPECT_EQ(z->ConnectorAt(0), &z->Q[0]);
  EXPECT_EQ(z->ConnectorAt(8), &z->Res);
  EXPECT_EQ(z->ConnectorAt(9), &z->Clk);
  // Outputs stand 20 apart, starting at y 10, so Q7 is at 10 + 7 * 20 = 150.
  EXPECT_EQ(z->Q[7].Y, 150);
  EXPECT_EQ(z->Q[3].Label, "Q3");
  // Distinct net names mark each connector in the saved bytes. The record order they must show is
  // Res, Clk, Q0, Q7, which is not the numbering order.
  z->Res.Name = "AA.1";
  z->Clk.Name = "BB.1";
  z->Q[0].Name = "CC.1";
  z->Q[7].Name = "DD.1";
  ByteWriter w;
  z->SaveToFile(w);
  const auto zp = Positions(w.data(), {"AA.1", "BB.1", "CC.1", "DD.1"});
  EXPECT_TRUE(std::is_sorted(zp.begin(), zp.end()));
  RecordingCanvas c;
  // Drawing comes before the hit tests because it sets the connectors' absolute positions. Outputs
  // that are not in use are not drawn, so they are not hit.
  z->Draw(c, 0, 0);
  EXPECT_EQ(z->FindAnschluss(100, 130), &z->Clk);
  // The element stands at 100,100, so Q0, at offset 70,10, is hit at 170,110.
  EXPECT_EQ(z->FindAnschluss(170, 110), &z->Q[0]);
  EXPECT_EQ(z->FindAnschluss(170, 130), nullptr);  // Q1 is not in use

  // The shift register numbers D at 8 and Res at 10, but records D, then Clk, then Res, then the
  // outputs.
  auto* s = Place<TSRegist>(t.ws, 300, 100);
  EXPECT_EQ(s->Height, 70);
  EXPECT_EQ(s->ConnectorAt(8), &s->D);
  EXPECT_EQ(s->ConnectorAt(10), &s->Res);
  s->D.Name = "AA.2";
  s->Clk.Name = "BB.2";
  s->Res.Name = "CC.2";
  s->Q[0].Name = "DD.2";
  ByteWriter ws;
  s->SaveToFile(ws);
  const auto sp = Positions(ws.data(), {"AA.2", "BB.2", "CC.2", "DD.2"});
  EXPECT_TRUE(std::is_sorted(sp.begin(), sp.end()));

  // Placing numbers the element ZV1 and gives its count output QS the same name.
  auto* v = Place<TVRZaehl>(t.ws, 500, 100);
  EXPECT_EQ(v->Name, "ZV1");
  EXPECT_EQ(v->QS.Name, "ZV1");  // renumbering renames the count's net
  ASSERT_EQ(v->ConnectorCount(), 20);
  // The twenty connectors hold the sixteen outputs first, then RES at 16 and QS last at 19. The
  // sixteenth output stands at y 340.
  EXPECT_EQ(v->ConnectorAt(16), &v->RES);
  EXPECT_EQ(v->ConnectorAt(19), &v->QS);
  EXPECT_EQ(v->Outputs[15].Y, 340);
  EXPECT_EQ(v->RV.Label, "R / V");

  auto* o = Place<TShot>(t.ws, 700, 100);
  EXPECT_EQ(o->Name, "OS1");
  EXPECT_EQ(o->ConnectorAt(0), &o->In);
  EXPECT_EQ(o->In.Y, 30);
  EXPECT_EQ(o->Out.X, 60);
}

// Each field set here differs from its default, so the round trip shows it is stored and read
// back, not rebuilt on load.
TEST(CountingRecords, EveryTypeRoundTripsWithItsZeroRun) {
  BlockWorkspace t;
  TZaehler z(t.ws, 100, 100);
  z.OutputCount = 5;
  z.Clk.Inverted = 1;
  z.Q[6].Name = "KEPT.6";  // beyond the outputs in use, still saved
  z.Page = 4;
  ExpectRoundTrip(z, 255);
  TSRegist s(t.ws, 100, 100);
  s.OutputCount = 8;
  s.D.Inverted = 1;
  s.Page = 9;
  ExpectRoundTrip(s, 255);
  TVRZaehl v(t.ws, 100, 100);
  // SetName also names QS; the project test checks this again after a reload.
  v.SetName("UP");
  v.Resolution = 1;
  v.OutputCount = 12;
  v.Outputs[11].Name = "X.3";
  v.Page = 2;
  ExpectRoundTrip(v, 255);
  TShot o(t.ws, 100, 100);
  o.In.Inverted = 1;
  o.Out.Name = "RB.7";
  o.Page = 1;
  ExpectRoundTrip(o, 256);
}

TEST(CountingRecords, CountsTheElementsCannotUseAreRefused) {
  BlockWorkspace t;
  TZaehler z(t.ws, 0, 0);
  // For the counter, 0, 9 and 200 outputs all fail the record check.
  for (int n : {0, 9, 200}) {
    z.OutputCount = static_cast<std::uint8_t>(n);
    EXPECT_FALSE(z.RecordValid()) << n;
  }
  TVRZaehl v(t.ws, 0, 0);
  // Resolution takes 0 for 8 bits and 1 for 16 bits, as the wrap values in the simulation show; 2
  // fails.
  v.Resolution = 2;
  EXPECT_FALSE(v.RecordValid());
  // What the old form could leave: an 8-bit counter with 12 outputs loads
  // and uses its first eight.
  v.Resolution = 0;
  v.OutputCount = 12;
  EXPECT_TRUE(v.RecordValid());
  EXPECT_EQ(v.UsedOutputs(), 8);
  // Seventeen outputs fail while twelve pass, even at 8 bits, so the limit checked here is
  // sixteen.
  v.OutputCount = 17;
  EXPECT_FALSE(v.RecordValid());
}

// ---------------------------------------------------------------- forms

TEST(CountingForms, CounterAndShiftRegisterEntries) {
  // Each case holds the name and count typed, the messages expected in order, and, when there are
  // none, the name and count stored.
  struct Case {
    const char* name;
    const char* count;
    std::vector<int> messages;
    const char* accepted;
    int outputs;
  };
  // The default ZR passed to the check replaces an empty name, and names are upper-cased. A $
  // prefix reads the count as hex. Counts outside one to eight, or not numbers, give 48. A name
  // starting with a digit or an underscore gives 14. When both are wrong, as with _A / 12, both
  // messages come, the name's first.
  const Case cases[] = {
      {"zr7", "8", {}, "ZR7", 8},    {"", "1", {}, "ZR", 1},  {"A", "$3", {}, "A", 3},
      {"A", "0", {48}, "", 0},       {"A", "9", {48}, "", 0}, {"A", "257", {48}, "", 0},
      {"A", "x", {48}, "", 0},       {"A", "", {48}, "", 0},  {"1A", "4", {14}, "", 0},
      {"_A", "12", {14, 48}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.count);
    CounterDialogData d;
    d.name = c.name;
    d.count = c.count;
    CounterEntries e;
    std::vector<int> got;
    // Only the message numbers of the returned verdicts are compared.
    for (const auto& v : CheckCounterEntries(d, "ZR", e)) got.push_back(v.message);
    EXPECT_EQ(got, c.messages);
    if (!c.messages.empty()) continue;
    EXPECT_EQ(e.name, c.accepted);
    EXPECT_EQ(e.count, c.outputs);
  }
  // The expected heights fit 20 per output plus 10, with 60 as the least: 3 outputs give 70, 8
  // give 170, and 1 and 2 both give 60.
  EXPECT_EQ(CounterHeight(1), 60);
  EXPECT_EQ(CounterHeight(2), 60);
  EXPECT_EQ(CounterHeight(3), 70);
  EXPECT_EQ(CounterHeight(8), 170);
}

TEST(CountingForms, UpDownEntriesAllCheckedBeforeAnyIsStored) {
  struct Case {
    const char* name;
    const char* outputs;
    int resolution;
    std::vector<int> messages;
  };
  // 49 is for more than eight outputs at 8 bits, 50 for a count outside 0 to 16 at 16 bits, and 51
  // for a count that is not a number. Zero outputs and an empty name pass. 9Z / 20 gets both 14
  // and 50, so every entry is checked.
  const Case cases[] = {
      {"ZV", "8", 0, {}},        {"ZV", "16", 1, {}},     {"", "0", 0, {}},
      {"ZV", "9", 0, {49}},      {"ZV", "12", 0, {49}},   {"ZV", "17", 1, {50}},
      {"ZV", "-1", 1, {50}},     {"ZV", "many", 0, {51}}, {"ZV", "", 1, {51}},
      {"9Z", "20", 1, {14, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.outputs);
    UpDownDialogData d;
    d.name = c.name;
    d.outputs = c.outputs;
    d.resolution = c.resolution;
    UpDownEntries e;
    std::vector<int> got;
    for (const auto& v : CheckUpDownEntries(d, e)) got.push_back(v.message);
    EXPECT_EQ(got, c.messages);
  }
}

// Mended: width and name were stored before the number of outputs was
// checked, so Cancel after message 49 left an 8-bit counter with 12 outputs.
TEST(CountingForms, UpDownCancelAfterARejectionChangesNothing) {
  BlockWorkspace t;
  auto* v = Place<TVRZaehl>(t.ws, 100, 100);
  v->Resolution = 1;
  v->OutputCount = 12;
  // UpdateHeight sets the height for twelve outputs, 280, before the bytes are saved, so the final
  // checks compare against the same state.
  v->UpdateHeight();
  ByteWriter before;
  v->SaveToFile(before);
  Strings again;
  // The form is answered one showing at a time: true submits it and false cancels.
  t.dialogs.script = {
      [](DialogData& d) {
        auto& f = static_cast<UpDownDialogData&>(d);
        EXPECT_EQ(f.outputs, "12");
        EXPECT_EQ(f.resolution, 1);
        f.name = "OTHER";
        f.resolution = 0;
        return true;
      },
      [&](DialogData& d) {
        auto& f = static_cast<UpDownDialogData&>(d);
        // The second showing keeps the typed name and width but shows 0 outputs. It is recorded
        // and then cancelled.
        again = {f.name, f.outputs, std::to_string(f.resolution)};
        return false;
      },
  };
  v->Edit();
  // Exactly one message, 49, is shown, because twelve outputs are too many once the width is 8
  // bits.
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("49"), std::string::npos);
  EXPECT_EQ(again, (Strings{"OTHER", "0", "0"}));
  ByteWriter after;
  v->SaveToFile(after);
  // The bytes saved after Cancel equal those saved before the edit, so the rejected submission
  // stored nothing.
  EXPECT_EQ(after.data(), before.data());
  EXPECT_EQ(v->Height, 280);
}

TEST(CountingForms, EditsStoreNameCountAndHeight) {
  BlockWorkspace t;
  auto* s = Place<TSRegist>(t.ws, 100, 100);
  // The shift register uses the counter's form, with help context 18.
  t.dialogs.script = {
      [](DialogData& d) {
        auto& f = static_cast<CounterDialogData&>(d);
        EXPECT_EQ(typeid(d), typeid(CounterDialogData));
        EXPECT_EQ(f.helpContext, 18);
        // An empty name with count 0 is rejected once. The form comes back with the name still
        // empty and the count set to 1.
        f.name = "";
        f.count = "0";
        return true;
      },
      [](DialogData& d) {
        auto& f = static_cast<CounterDialogData&>(d);
        EXPECT_EQ(f.name, "");  // valid: only the count is put back
        EXPECT_EQ(f.count, "1");
        f.name = "";
        f.count = "2";
        return true;
      },
  };
  s->Edit();
  EXPECT_EQ(t.sink.Texts().size(), 1u);
  // Accepting an empty name stores the default SR.
  EXPECT_EQ(s->Name, "SR");
  EXPECT_EQ(s->OutputCount, 2);
  EXPECT_EQ(s->Height, 60);  // 70 before, RES at 50 still inside

  // A lower-case name is stored upper-cased and renames QS with it. Three outputs give a height of
  // 100, which fits 40 plus 20 per output, like the 280 for twelve.
  auto* v = Place<TVRZaehl>(t.ws, 300, 100);
  t.dialogs.script = {[](DialogData& d) {
    auto& f = static_cast<UpDownDialogData&>(d);
    f.name = "count";
    f.outputs = "3";
    f.resolution = 1;
    return true;
  }};
  v->Edit();
  EXPECT_EQ(v->Name, "COUNT");
  EXPECT_EQ(v->QS.Name, "COUNT");
  EXPECT_EQ(v->Resolution, 1);
  EXPECT_EQ(v->Height, 100);

  // The one-shot refuses 1X and shows its current name OS1 again. It accepts a leading underscore,
  // which the counter form refuses with 14.
  auto* o = Place<TShot>(t.ws, 500, 100);
  t.dialogs.script = {
      [](DialogData& d) {
        static_cast<OneShotDialogData&>(d).name = "1X";
        return true;
      },
      [](DialogData& d) {
        EXPECT_EQ(static_cast<OneShotDialogData&>(d).name, "OS1");
        static_cast<OneShotDialogData&>(d).name = "_edge";
        return true;
      },
  };
  o->Edit();
  EXPECT_EQ(o->Name, "_EDGE");
  // An empty one-shot form passes and gives the default name OS.
  OneShotDialogData empty;
  std::string name;
  EXPECT_TRUE(CheckOneShotEntries(empty, name).accepted());
  EXPECT_EQ(name, "OS");
}

// ---------------------------------------------------------------- code

TEST(CountingCode, CounterStoresTheClockLevelItRead) {
  BlockWorkspace t;
  // Processor type 3 is the device whose PORTA and PORTB the expected lines name.
  t.ws.doc.Settings.ProcessorType = 3;
  auto* z = Place<TZaehler>(t.ws, 100, 100);
  z->Clk.Name = "RB.0";
  z->Res.Name = "RB.1";
  z->Q[0].Name = "RA.2";
  RecalculateProject(t.ws, true);
  Gen g(t.ws);
  z->EmitMain(g);
  const Strings lines = Lines(g.text());
  const auto has = [&lines](const std::string& s) {
    return std::find(lines.begin(), lines.end(), s) != lines.end();
  };
  // FD clear and the clock still low: nothing to store, no second read.
  const auto edge = std::find(lines.begin(), lines.end(), "\tBTFSS PORTB,0");
  ASSERT_NE(edge, lines.end());
  EXPECT_EQ(*(edge + 1), "\tGOTO LABEL_ZR1_END");
  // Bit 0 of ZR1_FD holds the clock level stored on an earlier pass, and the edge code tests it.
  EXPECT_TRUE(has("\tBTFSC ZR1_FD,0"));
  EXPECT_TRUE(has("\tBTFSS PORTB,1\t; Reset ?"));
  EXPECT_TRUE(has("\tINCF ZR1,F"));
  EXPECT_TRUE(has("; Output Q0"));
  // Lines that touch STATUS,RP0 are bank selects. They are subtracted, so the expected total of 4
  // + 4 + 1 + 5 + 5 = 19 leaves them out.
  const auto selects = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("STATUS,RP0") != std::string::npos;
  });
  EXPECT_EQ(static_cast<int>(g.instructionLines().size() - selects), 4 + 4 + 1 + 5 + 5);
}

// ---------------------------------------------------------------- simulation

TEST(CountingSimulation, CounterWrapsAndIgnoresAClockThatRoseDuringReset) {
  BlockWorkspace t;
  auto* z = Place<TZaehler>(t.ws, 100, 100);
  z->OutputCount = 2;
  RecalculateProject(t.ws, false);
  z->SimStart();
  RecordingCanvas c;
  // step sets both inputs, runs one simulation tick and returns the count cell.
  auto step = [&](int clk, int res) {
    z->Clk.Selected = static_cast<std::uint8_t>(clk);
    z->Res.Selected = static_cast<std::uint8_t>(res);
    Tick(t.ws, c, {z});
    return z->SimCountRef.get();
  };
  // 255 rising edges count up to 255. The next edge wraps the count to 0, which clears Q0.
  for (int i = 0; i < 255; ++i) {
    step(1, 0);
    step(0, 0);
  }
  EXPECT_EQ(z->SimCountRef.get(), 255);
  EXPECT_EQ(step(1, 0), 0);
  EXPECT_EQ(z->Q[0].GetState(), 0);
  EXPECT_EQ(step(1, 0), 0);  // held: one count
  EXPECT_EQ(step(0, 0), 0);
  EXPECT_EQ(step(1, 0), 1);
  EXPECT_EQ(z->Q[0].GetState(), 1);
  // Reset holds the count at 0. A clock that rose while reset was held is not counted once reset
  // ends, so the next count needs a fresh rise from low to high.
  EXPECT_EQ(step(0, 1), 0);
  EXPECT_EQ(step(1, 1), 0);
  EXPECT_EQ(z->Q[0].GetState(), 0);
  EXPECT_EQ(step(1, 0), 0);  // mended: the chip does not count it
  EXPECT_EQ(step(0, 0), 0);
  EXPECT_EQ(step(1, 0), 1);
  z->SimStop();
}

TEST(CountingSimulation, ShiftRegisterFillsAndTakesInvertedData) {
  BlockWorkspace t;
  auto* s = Place<TSRegist>(t.ws, 100, 100);
  // D is inverted, so the pin at 0 shifts in a 1.
  s->D.Inverted = 1;
  RecalculateProject(t.ws, false);
  s->SimStart();
  RecordingCanvas c;
  // Eight rising edges fill all eight bits, which gives 255.
  for (int i = 0; i < 8; ++i) {
    s->D.Selected = 0;  // the pin at 0: a 1 through the inversion
    s->Clk.Selected = 1;
    Tick(t.ws, c, {s});
    s->Clk.Selected = 0;
    Tick(t.ws, c, {s});
  }
  EXPECT_EQ(s->SimCountRef.get(), 255);
  // On the next rising edge D reads 0 through the inversion. The bits shift up and 0 enters bit 0:
  // (255 << 1) & 255 = 254.
  s->D.Selected = 1;
  s->Clk.Selected = 1;
  Tick(t.ws, c, {s});
  EXPECT_EQ(s->SimCountRef.get(), 254);
  // Reset clears the register on the next tick.
  s->Res.Selected = 1;
  Tick(t.ws, c, {s});
  EXPECT_EQ(s->SimCountRef.get(), 0);
  // Some tick must have drawn the value 254 as text.
  EXPECT_TRUE(std::any_of(c.calls.begin(), c.calls.end(), [](const std::string& call) {
    return call.rfind("textOut ", 0) == 0 && call.size() > 4 &&
           call.substr(call.size() - 4) == " 254";
  })) << "the value under the body";
  s->SimStop();
}

TEST(CountingSimulation, UpDownWrapsBothWaysInItsWidth) {
  BlockWorkspace t;
  auto* v = Place<TVRZaehl>(t.ws, 100, 100);
  RecordingCanvas c;
  // The same element runs at both widths. The project is recalculated after each width change and
  // before SimStart.
  for (int wide = 0; wide < 2; ++wide) {
    v->Resolution = static_cast<std::uint8_t>(wide);
    RecalculateProject(t.ws, false);
    v->SimStart();
    // pulse sets the direction, gives one full clock pulse and returns the count cell. RV at 1
    // counts down.
    auto pulse = [&](int down) {
      v->RV.Selected = static_cast<std::uint8_t>(down);
      v->CLK.Selected = 1;
      Tick(t.ws, c, {v});
      v->CLK.Selected = 0;
      Tick(t.ws, c, {v});
      return v->CountCell.get();
    };
    // Counting down from 0 wraps to the top of the width, 255 or 65535. One count up wraps back to
    // 0.
    EXPECT_EQ(pulse(1), wide ? 65535 : 255);
    EXPECT_EQ(pulse(0), 0);
    EXPECT_EQ(pulse(0), 1);
    v->SimStop();
  }
}

TEST(CountingSimulation, OneShotFiresOncePerRisingEdge) {
  BlockWorkspace t;
  auto* o = Place<TShot>(t.ws, 100, 100);
  o->SimStart();
  RecordingCanvas c;
  std::vector<int> out;
  // SimStep is called directly, without Tick. Each call reads In and sets Out.
  for (int in : {0, 1, 1, 1, 0, 1, 0, 0, 1}) {
    o->In.Selected = static_cast<std::uint8_t>(in);
    o->SimStep(c, 0, 0);
    out.push_back(o->Out.GetState());
  }
  // Out is 1 only on a step where In went from 0 to 1, which are the 2nd, 6th and 9th inputs.
  EXPECT_EQ(out, (std::vector<int>{0, 1, 0, 0, 0, 1, 0, 0, 1}));
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Body, name and what the body shows, at the element's place plus the
// drawing offset; only the outputs in use are drawn.
TEST(CountingDrawing, BodiesNamesAndInnerTexts) {
  BlockWorkspace t;
  auto has = [](const test::RecordingCanvas& c, const std::string& call) {
    return std::find(c.calls.begin(), c.calls.end(), call) != c.calls.end();
  };
  auto* z = Place<TZaehler>(t.ws, 100, 200);
  z->OutputCount = 3;
  // The height is what the form stores for three outputs, 70, so the body spans y 220 to 290.
  z->Height = CounterHeight(3);
  test::RecordingCanvas cz;
  // The offset 10,20 is added to the place 100,200, and the body starts 10 further right, at
  // 120,220. The name stands 16 above the body's top, at y 204.
  z->Draw(cz, 10, 20);
  EXPECT_TRUE(has(cz, "rectangle 120,220 180,290"));
  EXPECT_TRUE(has(cz, "textOut 120,204 ZR1"));
  // Drawing sets AbsX only on the outputs in use: Q2 gets one, while Q3 stays 0.
  EXPECT_NE(z->Q[2].AbsX, 0);
  EXPECT_EQ(z->Q[3].AbsX, 0) << "Q3 is not in use";

  auto* o = Place<TShot>(t.ws, 300, 200);
  test::RecordingCanvas co;
  o->Draw(co, 0, 0);
  // Without an offset, the one-shot's 50 by 40 body starts at 310,200, and its label is inset 5
  // across and 3 down.
  EXPECT_TRUE(has(co, "rectangle 310,200 360,240"));
  EXPECT_TRUE(has(co, "textOut 310,184 OS1"));
  EXPECT_TRUE(has(co, "textOut 315,203 1 Shot"));

  auto* v = Place<TVRZaehl>(t.ws, 500, 200);
  v->OutputCount = 3;
  // UpdateHeight gives 100 for three outputs, so the body runs from y 200 to 300.
  v->UpdateHeight();
  test::RecordingCanvas cv;
  v->Draw(cv, 0, 0);
  EXPECT_TRUE(has(cv, "rectangle 510,200 570,300"));
  EXPECT_NE(v->QS.AbsX, 0);
  EXPECT_NE(v->Outputs[2].AbsX, 0);
  EXPECT_EQ(v->Outputs[3].AbsX, 0);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// A wired plan of every new type through the project writer and reader:
// the wires find their connectors again by number, and a second save gives
// the same bytes.
TEST(CountingProject, WiredPlanOfEveryTypeSavesAndLoadsTheSame) {
  test::PlanWorkspace p;
  Workspace& ws = p.ws;
  test::PlanBuilder plan(ws);
  // Each counting type is placed with a TPuls. The nets join the counter's Q7 to the shift
  // register's clock and the one-shot's input, and join the one-shot's output to the up/down
  // clock.
  auto* z = Place<TZaehler>(ws, 100, 100);
  auto* s = Place<TSRegist>(ws, 300, 100);
  auto* o = Place<TShot>(ws, 500, 100);
  auto* v = Place<TVRZaehl>(ws, 700, 100);
  auto* m = Place<TPuls>(ws, 900, 100);
  z->OutputCount = 8;
  z->Clk.Name = "RB.0";
  z->Res.Name = "RB.1";
  s->Res.Name = "RB.1";
  s->D.Name = "RB.2";
  v->RES.Name = "RB.1";
  v->RV.Name = "RB.2";
  m->Input.Name = "RB.3";
  m->Output.Name = "RA.0";
  plan.Net({&z->Q[7], &s->Clk, &o->In});
  plan.Net({&o->Out, &v->CLK});
  // The up/down counter is renamed before Finish, so the saved plan carries the new QS name.
  v->SetName("UPDOWN");
  plan.Finish();
  const std::string first = SerializeProject(ws);

  test::PlanWorkspace q;
  // Loading into a fresh workspace must succeed, show no messages and keep the invariants.
  ASSERT_EQ(ParseProject(q.ws, first, "T.PIC"), OpenResult::Ok);
  EXPECT_TRUE(q.sink.shown.empty());
  EXPECT_EQ(checkInvariants(q.ws), "");
  ASSERT_EQ(q.ws.doc.Bauteile.size(), ws.doc.Bauteile.size());
  // Saving the loaded plan again must give exactly the first bytes.
  EXPECT_EQ(SerializeProject(q.ws), first);
  // Index 3 is the up/down counter, the fourth element placed.
  auto* v2 = dynamic_cast<TVRZaehl*>(q.ws.doc.Bauteile.at(3));
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(v2->QS.Name, "UPDOWN");
  // A non-null Partner shows the wire found CLK again by its number, and CLK carries the net name
  // of the one-shot's output.
  EXPECT_NE(v2->CLK.Partner, nullptr);
  EXPECT_EQ(v2->CLK.Name, o->Out.Name);
}

}  // namespace
}  // namespace vx
