// Files from elsewhere: a project is something users share, so every name
// it holds is checked with its form's rule when it is read (a name goes into
// the source as it stands), and a file larger than any plan is refused by
// its size before it is read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BlockKit.h"
#include "blocks/Comment.h"
#include "blocks/Data8.h"
#include "blocks/EEPROM.h"
#include "blocks/Gate.h"
#include "blocks/Include.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/Limit.h"
#include "blocks/MonoFlop.h"
#include "blocks/OneShot.h"
#include "blocks/Table.h"
#include "blocks/Timer.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "model/Editing.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "model/Text.h"
#include "support/PlanBuilder.h"
#include "support/Wiring.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::BlockWorkspace;
using test::Place;

// ------------------------------------------------------------ the size bound

// The longest record each type's writer can write, with every text at its
// longest: no type takes more bytes per object number than the bound on the
// file size assumes.
TEST(ProjectFileSize, NoRecordHoldsMoreBytesPerNumberThanTheBoundAssumes) {
  const std::string name(kNameLength, 'N');
  const std::string text(255, 'T');
  int types = 0;
  for (int kind = 3; kind < 128; ++kind) {
    if (kind == kKindKnoten) continue;
    BlockWorkspace t;
    TBauteil* obj = CreateBauteil(t.ws, static_cast<std::uint8_t>(kind), 100, 100);
    if (!obj) continue;
    ++types;
    obj->Name = name;
    for (int i = 0; i < obj->ConnectorCount(); ++i) obj->ConnectorAt(i)->Name = name;
    if (auto* e = dynamic_cast<TEE*>(obj)) {
      e->VarNames.assign(512, name);
      e->SclName = e->SdaName = name;
    }
    if (auto* u = dynamic_cast<TUData*>(obj)) {
      u->UartName = name;
      for (int i = 0; i < TUData::kMaxVars; ++i) u->AddVarName(name);
    }
    if (auto* tab = dynamic_cast<TTabelle*>(obj)) tab->Resolution = 1;
    if (auto* l = dynamic_cast<TLCDText*>(obj)) {
      l->LcdText = text;
      l->ModuleName = l->XVariable = l->YVariable = name;
    }
    if (auto* c = dynamic_cast<TText*>(obj)) c->CommentText = c->CommentFont.name = text;
    if (auto* tr = dynamic_cast<TTimerBauteil*>(obj)) tr->VarName = text;
    if (auto* mf = dynamic_cast<TPuls*>(obj)) mf->VarName = name;
    if (auto* lm = dynamic_cast<TLimit*>(obj)) lm->UpperLimit = lm->LowerLimit = name;
    if (auto* ua = dynamic_cast<TUart*>(obj)) ua->TxPin = ua->RxPin = ua->DirPin = name;
    if (auto* lb = dynamic_cast<TLCDBase*>(obj)) lb->EnablePin = lb->PortName = name;
    if (auto* inc = dynamic_cast<TInc*>(obj)) inc->FileName = text;
    ByteWriter f;
    f.put(obj->Kind);
    obj->SaveToFile(f);
    const auto numbers = static_cast<std::uint64_t>(NumbersOf(*obj));
    EXPECT_LE(f.data().size(), kMaxRecordBytesPerNumber * numbers) << "type " << kind;
  }
  EXPECT_GE(types, 29);
}

struct FileTest : ::testing::Test {
  FileTest() {
    dir = fs::temp_directory_path() /
          ("vorlix-hostile-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  ~FileTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(FileTest, AFileLargerThanAnyPlanIsRefusedWithoutBeingRead) {
  // Sparse: it costs no disk, and reading it would cost gigabytes.
  const fs::path big = dir / "BIG.PIC";
  { std::ofstream(big, std::ios::binary) << ProjectSignature(); }
  fs::resize_file(big, 4ull << 30);
  test::PlanWorkspace t;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadProjectFile(t.ws, big.string()), OpenResult::NotVorlix);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_EQ(t.sink.shown[0].text.rfind("Error 8 :", 0), 0u) << t.sink.shown[0].text;
  EXPECT_TRUE(t.ws.doc.Bauteile.empty());
  EXPECT_EQ(t.ws.doc.ProjectFileName, "NONAME.PIC");

  // The clipboard and the undo backup alike.
  t.ws.WindowsDir = dir.string() + "/";
  fs::rename(big, dir / kClipboardFileName);
  EXPECT_FALSE(PasteClipboard(t.ws, 0));
  EXPECT_EQ(t.sink.shown.size(), 2u);
  fs::rename(dir / kClipboardFileName, dir / kBackupFileName);
  EXPECT_FALSE(UndoDelete(t.ws));
  EXPECT_EQ(t.sink.shown.size(), 3u);
  EXPECT_EQ(t.sink.shown[2].text.rfind("Error 8 :", 0), 0u);
}

// ------------------------------------------------------ names read from files

struct NameCase {
  const char* what;
  std::function<void(Workspace&)> plant;  // puts the element with the bad name
};

std::string ReadBack(const std::string& bytes, test::PlanWorkspace& back) {
  const OpenResult r = ParseProject(back.ws, bytes, "SHARED.PIC");
  if (r == OpenResult::Ok) return "";
  return back.sink.shown.empty() ? "refused without a word" : back.sink.shown[0].text;
}

// Each plan as a form would never leave it: the file is refused with
// message 8 naming the element, and the document stays empty.
TEST(NamesReadFromFiles, ANameItsFormWouldRefuseRefusesTheFile) {
  const NameCase cases[] = {
      {"byte connection with ;",
       [](Workspace& ws) { Place<TData8>(ws, 100, 100)->ConnectorAt(0)->Name = "A;B"; }},
      {"byte connection with a blank",
       [](Workspace& ws) { Place<TData8>(ws, 100, 100)->ConnectorAt(0)->Name = "A B"; }},
      {"bit connection with a line end",
       [](Workspace& ws) {
         Place<TGatter>(ws, 100, 100)->ConnectorAt(0)->Name = std::string("RA.0\r\n\tBSF PORTA,0");
       }},
      {"bit connection beyond bit 7",
       [](Workspace& ws) { Place<TGatter>(ws, 100, 100)->ConnectorAt(0)->Name = "RB.8"; }},
      {"bit connection with NUL",
       [](Workspace& ws) {
         Place<TGatter>(ws, 100, 100)->ConnectorAt(0)->Name = std::string("RB.1\0X", 6);
       }},
      {"net with a comment", [](Workspace& ws) { test::AddNode(ws, 100, 100)->Name = "A.1;"; }},
      {"element name with ;", [](Workspace& ws) { Place<TGatter>(ws, 100, 100)->Name = "A;B"; }},
      {"element name with a blank",
       [](Workspace& ws) { Place<TTimerBauteil>(ws, 100, 100)->Name = "T 1"; }},
      {"element name END line",
       [](Workspace& ws) { Place<TTabelle>(ws, 100, 100)->Name = "T\n\tEND"; }},
      {"data element neither number nor name",
       [](Workspace& ws) { Place<TData8>(ws, 100, 100)->Name = "5;X"; }},
      {"timer variable that is a number",
       [](Workspace& ws) {
         auto* t = Place<TTimerBauteil>(ws, 100, 100);
         t->FromVariable = 1;
         t->VarName = "$05";
       }},
      {"mono-flop variable with a blank",
       [](Workspace& ws) {
         auto* m = Place<TPuls>(ws, 100, 100);
         m->FromVariable = 1;
         m->VarName = "A B";
       }},
      {"limit with ;", [](Workspace& ws) { Place<TLimit>(ws, 100, 100)->UpperLimit = "X;Y"; }},
      {"LCD text with a line end",
       [](Workspace& ws) { Place<TLCDText>(ws, 100, 100)->LcdText = "HELLO\n\tEND"; }},
      {"LCD column variable with ;",
       [](Workspace& ws) { Place<TLCDText>(ws, 100, 100)->XVariable = "C;"; }},
      {"LCD enable pin with a blank",
       [](Workspace& ws) { Place<TLCDBase>(ws, 100, 100)->EnablePin = "RB 5"; }},
      {"EEPROM variable with a line end",
       [](Workspace& ws) {
         Place<TEE>(ws, 100, 100)->VarNames = {"A", "B\nC"};
       }},
      {"UART frame variable with ;",
       [](Workspace& ws) { Place<TUData>(ws, 100, 100)->AddVarName("A;B"); }},
      {"UART pin with a blank", [](Workspace& ws) { Place<TUart>(ws, 100, 100)->DirPin = "RC 5"; }},
      {"include file with a line end",
       [](Workspace& ws) { Place<TInc>(ws, 100, 100)->FileName = "A.INC\r\n\tEND"; }},
      {"name of 33 characters read in full",
       [](Workspace& ws) { Place<TGatter>(ws, 100, 100)->ConnectorAt(0)->Name = "A.1"; }},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    BlockWorkspace t;
    NewDocument(t.ws);
    c.plant(t.ws);
    std::string bytes = SerializeProject(t.ws);
    if (std::string(c.what).find("33 characters") != std::string::npos) {
      // The writer cuts names to 32: only a file made elsewhere holds more,
      // and the reader keeps the first 32, here without the bit number.
      const std::string shortName = std::string("\x03") + "A.1";
      const std::string longName = std::string("\x21") + "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234.1";
      const auto at = bytes.find(shortName);
      ASSERT_NE(at, std::string::npos);
      bytes.replace(at, shortName.size(), longName);
    }
    test::PlanWorkspace back;
    const std::string shown = ReadBack(bytes, back);
    EXPECT_EQ(shown.rfind("Error 8 :", 0), 0u) << shown;
    EXPECT_NE(shown.find("invalid"), std::string::npos) << shown;
    EXPECT_TRUE(back.ws.doc.Bauteile.empty());
  }
}

// What the forms accept, and what a new element of every type holds, still
// loads: defaults, automatic net names, numbers where numbers belong.
TEST(NamesReadFromFiles, WhatTheFormsAcceptLoads) {
  BlockWorkspace t;
  NewDocument(t.ws);
  for (int kind = 3; kind < 128; ++kind)
    if (kind != kKindKnoten) CreateBauteil(t.ws, static_cast<std::uint8_t>(kind), 100, 100);
  Place<TData8>(t.ws, 300, 300)->Name = "$1F";
  Place<TData8>(t.ws, 300, 400)->ConnectorAt(0)->Name = "SPEED_2";
  auto* g = Place<TGatter>(t.ws, 500, 100);
  g->Name = "LAMP_1";
  g->ConnectorAt(0)->Name = "RB.7";
  g->ConnectorAt(1)->Name = "FLAG_2.0";
  auto* shot = Place<TShot>(t.ws, 500, 300);
  shot->Name = "_SHOT";
  auto* timer = Place<TTimerBauteil>(t.ws, 500, 500);
  timer->FromVariable = 1;
  timer->VarName = "PERIOD";
  auto* lcd = Place<TLCDText>(t.ws, 700, 100);
  lcd->LcdText =
      "Gr\xFC\xDF"
      "e 100%";
  lcd->XVariable = "COL";
  auto* limit = Place<TLimit>(t.ws, 700, 300);
  limit->UpperLimit = "$F0";
  limit->LowerLimit = "LOW_1";
  auto* comment = Place<TText>(t.ws, 700, 500);
  comment->CommentText = "a; b: c";
  test::AddNode(t.ws, 900, 100)->Name = "S1";
  RenumberBauteile(t.ws);
  NameSignals(t.ws);
  const std::string bytes = SerializeProject(t.ws);
  test::PlanWorkspace back;
  EXPECT_EQ(ReadBack(bytes, back), "");
  EXPECT_EQ(back.ws.doc.Bauteile.size(), t.ws.doc.Bauteile.size());

  // The plans kept as test data too.
  for (const auto& e : fs::recursive_directory_iterator(VORLIX_TEST_DATA)) {
    if (e.path().extension() != ".pic") continue;
    SCOPED_TRACE(e.path().string());
    test::PlanWorkspace plan;
    EXPECT_EQ(ReadProjectFile(plan.ws, e.path().string()), OpenResult::Ok)
        << (plan.sink.shown.empty() ? "" : plan.sink.shown[0].text);
  }
}

// The forms whose entries the reader now checks refuse the same texts, so a
// plan the program saved always opens again.
TEST(NamesReadFromFiles, TheFormsRefuseWhatTheReaderRefuses) {
  Data8DialogData d8;
  Data8Entries e8;
  for (const char* bad : {"A;B", "A B", "A.B"}) {
    d8.name = bad;
    EXPECT_FALSE(CheckData8Entries(d8, e8).accepted()) << bad;
  }
  d8.name = "$1F";
  EXPECT_TRUE(CheckData8Entries(d8, e8).accepted());

  UartDialogData ud;
  UartEntries ue;
  ud.txPin = "RC.6";
  ud.rxPin = "RC.7";
  ud.dirPin = "RC 5";
  EXPECT_FALSE(CheckUartEntries(ud, ue, nullptr).accepted());
  ud.dirPin = "RC.5";
  EXPECT_TRUE(CheckUartEntries(ud, ue, nullptr).accepted());

  UDataDialogData dd;
  dd.uartName = "U;A";
  EXPECT_FALSE(CheckUDataEntries(dd).accepted());
  dd.uartName = "UA1";
  EXPECT_TRUE(CheckUDataEntries(dd).accepted());
}

// The fuzz seeds hold a plan and a clipboard of every element type, written
// by the program's own writer (tests/fuzz/write_seeds.cpp).
TEST(FuzzSeeds, EveryElementTypeHasAPlanAndAClipboardSeed) {
  const fs::path seeds = fs::path(VORLIX_TEST_DATA) / "fuzz-seeds";
  for (int kind = 3; kind < 128; ++kind) {
    if (kind == kKindKnoten) continue;
    BlockWorkspace t;
    if (!CreateBauteil(t.ws, static_cast<std::uint8_t>(kind), 100, 100)) continue;
    char name[16];
    std::snprintf(name, sizeof name, "type-%02d", kind);
    EXPECT_TRUE(fs::exists(seeds / "project" / (std::string(name) + ".pic"))) << name;
    EXPECT_TRUE(fs::exists(seeds / "clipboard" / (std::string(name) + ".bic"))) << name;
  }
}

}  // namespace
}  // namespace vx
