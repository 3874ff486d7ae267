// The arithmetic element, the limiter and the Schmitt trigger in whole
// programs: every variant assembles with gpasm at the counted addresses on
// 14- and 12-bit parts, and on the four-page 12-bit parts (no gpsim model)
// the page bits around each routine call are those of the routine's page
// before the CALL and of the element's page after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "blocks/ArithKit.h"
#include "blocks/Arithmetic.h"
#include "blocks/Limit.h"
#include "blocks/SchmittTrigger.h"
#include "codegen/Translate.h"
#include "model/DeviceState.h"
#include "model/ProjectFile.h"
#include "support/Filler.h"
#include "support/GpasmOracle.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::BlockWorkspace;
using test::Declare;
using test::GpasmOracle;
using test::GpasmResult;
using test::Lines;
using test::Place;
using Strings = std::vector<std::string>;

class ArithGpasm : public ::testing::Test {
protected:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  }
  void NewProject(int type) {
    NewDocument(t.ws);
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    t.ws.doc.Settings.PowerUpTimerOn = false;
    if (type >= 30 && type <= 37) {
      t.ws.doc.Settings.OscillatorType = 4;
      t.ws.doc.Settings.MclrMode = 1;
    }
    ResetDevice(t.ws);
  }
  TMathe* Math(int op, int width, const char* a, const char* b, const std::string& q) {
    auto* m = Place<TMathe>(t.ws, 100, 100);
    m->Operation = static_cast<std::uint8_t>(op);
    m->Resolution = static_cast<std::uint8_t>(width);
    m->A.Name = a;
    m->B.Name = b;
    m->Output.Name = q;
    return m;
  }
  Translation Translate() {
    RecalculateProject(t.ws, false);
    const Translation tr = GenerateSource(t.ws);
    EXPECT_EQ(tr.status, TranslateStatus::Written);
    for (const auto& m : t.sink.shown) ADD_FAILURE() << m.text;
    return tr;
  }
  BlockWorkspace t;
  GpasmOracle oracle;
};

// Every operation and width with variables, numbers on either side and both
// numbers, the limiter with numeric and variable limits and the trigger in
// each threshold form.
TEST_F(ArithGpasm, EveryVariantAssemblesAtTheCountedAddresses) {
  for (const int type : {3, 23, 31, 41}) {
    NewProject(type);
    Declare(t.ws, {"X", "X_HI", "Y", "Y_HI", "LIM", "LIM_HI"});
    for (int op = 0; op < 4; ++op)
      for (int width = 0; width < 2; ++width)
        for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
                 {"X", "Y"}, {"200", "Y"}, {"X", "$20"}, {"9", "4"}})
          Math(op, width, a, b, width ? "QW" : "Q");
    for (int width = 0; width < 2; ++width)
      for (const auto& [up, lo] : std::vector<std::pair<const char*, const char*>>{
               {"200", "0"}, {"LIM", "20"}, {"250", "LIM"}}) {
        auto* l = Place<TLimit>(t.ws, 100, 100);
        l->Resolution = static_cast<std::uint8_t>(width);
        l->Input.Name = "X";
        l->Output.Name = width ? "LW" : "L";
        l->OverLimit.Name = "FL.0";
        l->UnderLimit.Name = "FL.1";
        l->UpperLimit = up;
        l->LowerLimit = lo;
      }
    for (int width = 0; width < 2; ++width)
      for (const auto& [sp, hy] : std::vector<std::pair<const char*, const char*>>{
               {"100", "10"}, {"5", "10"}, {"Y", "10"}, {"100", "Y"}, {"X", "Y"}}) {
        auto* s = Place<TSTrigg8>(t.ws, 100, 100);
        s->Resolution = static_cast<std::uint8_t>(width);
        s->IN.Name = "X";
        s->SP.Name = sp;
        s->HY.Name = hy;
        s->Q.Name = "FL." + std::to_string(2 + width);
        s->Q.Inverted = static_cast<std::uint8_t>(width);
      }
    Declare(t.ws, {"FL"});
    const Translation tr = Translate();
    const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(r)) << "type " << type;
  }
}

// The call sequence on the four-page 12-bit parts: elements pushed into
// pages 1, 2 and 3 by fillers. The routines lie in the first half of page 0.
TEST_F(ArithGpasm, FourPageTwelveBitPartsSelectThePageAroundEachCall) {
  const std::vector<Strings> before = {
      {},
      {"\tBCF STATUS,PA0\t; Page 0"},
      {"\tBCF STATUS,PA1\t; Page 0"},
      {"\tBCF STATUS,PA0\t; Page 0", "\tBCF STATUS,PA1\t; Page 0"}};
  const std::vector<Strings> after = {{},
                                      {"\tBSF STATUS,PA0\t; Page 1"},
                                      {"\tBSF STATUS,PA1\t; Page 2"},
                                      {"\tBSF STATUS,PA0\t; Page 3", "\tBSF STATUS,PA1\t; Page 3"}};
  for (const int type : {41, 42}) {
    NewProject(type);
    Declare(t.ws, {"X", "X_HI", "Y", "Y_HI"});
    const char* routines[] = {"SYSMUL8", "SYSDIV8", "SYSMUL16", "SYSDIV16"};
    for (int page = 0; page < 4; ++page) {
      if (page > 0) test::AddFiller(t.ws, 400);
      Math(2 + page % 2, page / 2, "X", "Y", "Q" + std::to_string(page));
    }
    const Translation tr = Translate();
    const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
    ASSERT_TRUE(AssembledCleanly(r)) << "type " << type;
    const Strings lines = Lines(tr.text);
    std::vector<bool> seen(4, false);
    for (const Gen::InstrLine& il : tr.instructionLines) {
      const std::string& text = lines[static_cast<std::size_t>(il.line - 1)];
      if (text.rfind("\tCALL SYS", 0) != 0) continue;
      const int page = il.address / 512;
      ASSERT_LT(page, 4);
      seen[static_cast<std::size_t>(page)] = true;
      const std::string routine = text.substr(6);
      EXPECT_EQ(routine, routines[page]) << "page " << page;
      const auto at = lines.begin() + (il.line - 1);
      const auto& b = before[static_cast<std::size_t>(page)];
      const auto& a = after[static_cast<std::size_t>(page)];
      EXPECT_EQ(Strings(at - static_cast<long>(b.size()), at), b)
          << "type " << type << " page " << page;
      EXPECT_EQ(*(at - static_cast<long>(b.size()) - 1),
                "\tMOVWF SYS_TMP" + std::string(page < 2 ? "2" : "4"));
      EXPECT_EQ(Strings(at + 1, at + 1 + static_cast<long>(a.size())), a)
          << "type " << type << " page " << page;
      // The CALL's eight address bits reach the routine (page 0, first half).
      const std::int32_t target = r.addressOfLine(
          static_cast<int>(std::find(lines.begin(), lines.end(), routine) - lines.begin() + 2));
      ASSERT_GE(target, 0);
      EXPECT_LT(target, 256);
      const std::vector<std::uint16_t> code = r.codeOfLine(il.line);
      ASSERT_EQ(code.size(), 1u);
      EXPECT_EQ(code[0], 0x900 | target) << routine;
    }
    EXPECT_EQ(seen, std::vector<bool>(4, true)) << tr.text;
  }
}

}  // namespace
}  // namespace vx
