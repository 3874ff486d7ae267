// Every reader of a whole file bounds it: a file larger than the largest one
// the reader takes is refused by its size before a byte is read, one just
// under the bound is read, a FIFO never blocks, and a file the free memory
// cannot hold is a message, never an abort. Sparse files and a lowered
// address space give the sizes and the shortage without using either.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "BlockKit.h"
#include "blocks/Comment.h"
#include "blocks/EEPROM.h"
#include "blocks/Include.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/Limit.h"
#include "blocks/MonoFlop.h"
#include "blocks/Table.h"
#include "blocks/Timer.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "codegen/Build.h"
#include "model/Editing.h"
#include "model/IniFile.h"
#include "model/ProjectFile.h"
#include "model/Text.h"
#include "support/MemoryLimit.h"
#include "support/PlanBuilder.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::BlockWorkspace;
using test::MemoryLimit;
using test::WriteSparseFile;

// Room left for everything but the file: far below the largest plan.
constexpr std::uint64_t kRoom = 256ull << 20;

// ------------------------------------------------------------ the plan bound

// Each type's longest record with every text at its longest: none takes
// more bytes per object number than the bound on the file size assumes, and
// the EEPROM element with its 512 names takes just that.
TEST(ProjectFileSize, TheBoundIsTheLargestRecordPerNumberTimesAllNumbers) {
  const std::string name(kNameLength, 'N');
  const std::string text(255, 'T');
  int types = 0;
  std::uint64_t most = 0;
  for (int kind = 3; kind < 128; ++kind) {
    BlockWorkspace t;
    TBauteil* obj = CreateBauteil(t.ws, static_cast<std::uint8_t>(kind), 100, 100);
    if (!obj) continue;
    ++types;
    obj->Name = name;
    for (int i = 0; i < obj->ConnectorCount(); ++i) obj->ConnectorAt(i)->Name = name;
    if (auto* e = dynamic_cast<TEE*>(obj)) {
      e->VarNames.assign(TEE::kMaxNames, name);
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
    // A node's four links follow in the link list.
    const std::uint64_t bytes = f.data().size() + (kind == kKindKnoten ? 16 : 0);
    const auto numbers = static_cast<std::uint64_t>(NumbersOf(*obj));
    EXPECT_LE(bytes, kMaxRecordBytesPerNumber * numbers) << "type " << kind;
    most = std::max(most, (bytes + numbers - 1) / numbers);
  }
  EXPECT_GE(types, 30);
  EXPECT_EQ(most, kMaxRecordBytesPerNumber);

  // The header with the longest texts it holds and the end marks.
  BlockWorkspace t;
  t.ws.doc.Settings.ProjectPassword = text;
  t.ws.doc.Settings.ClockFrequency = 1e9;
  EXPECT_LE(SerializeProject(t.ws).size(),
            kMaxProjectFileBytes - kMaxObjectNumbers * kMaxRecordBytesPerNumber);
}

// ------------------------------------------------------- the readers' table

struct Outcome {
  int message = 0;     // the message shown, 0 for none
  const char* detail;  // a part of its appended text
  bool taken = false;  // the reader took the file's content
};

struct ReaderCase {
  const char* what;
  const char* fileName;
  std::uint64_t bound;
  std::string head;  // the file's first bytes; the rest reads as zeros
  // Reads the file in `dir`; true when the content was taken.
  std::function<bool(test::PlanWorkspace&, const fs::path& dir)> read;
  Outcome under, over, fifo;
};

const std::string kListingHead = "0005        00010 BEGININC3\n0011        00020 ENDINC3\n";

std::vector<ReaderCase> Readers() {
  const Outcome noMemory{8, "free memory"};
  const Outcome larger8{8, "larger than"};
  return {
      {"project",
       "PLAN.PIC",
       kMaxProjectFileBytes,
       ProjectSignature(),
       [](test::PlanWorkspace& t, const fs::path& dir) {
         return ReadProjectFile(t.ws, (dir / "PLAN.PIC").string()) == OpenResult::Ok;
       },
       noMemory,
       larger8,
       {7, ""}},
      {"clipboard",
       kClipboardFileName,
       kMaxProjectFileBytes,
       "",
       [](test::PlanWorkspace& t, const fs::path&) { return PasteClipboard(t.ws, 0); },
       noMemory,
       larger8,
       {0, ""}},
      {"undo backup",
       kBackupFileName,
       kMaxProjectFileBytes,
       ProjectSignature(),
       [](test::PlanWorkspace& t, const fs::path&) { return UndoDelete(t.ws); },
       noMemory,
       larger8,
       {7, ""}},
      {"settings",
       "ZORURER.INI",
       kMaxIniFileBytes,
       "[Recent]\nLastFile=X\n",
       [](test::PlanWorkspace&, const fs::path& dir) {
         return IniFile((dir / "ZORURER.INI").string()).readString("Recent", "LastFile", "") == "X";
       },
       {0, "", true},
       {0, ""},
       {0, ""}},
      {"listing",
       "MOTOR.LST",
       kMaxAssemblerTextBytes,
       kListingHead,
       [](test::PlanWorkspace& t, const fs::path& dir) {
         auto* inc = test::Place<TInc>(t.ws, 100, 100);
         inc->Number = 3;
         t.ws.doc.AsmFileName = (dir / "MOTOR.ASM").string();
         inc->CheckBuild();
         return inc->CodeLength == 12;
       },
       {0, "", true},
       {7, "larger than 4 MB"},
       {7, ""}},
  };
}

struct FileBounds : ::testing::Test {
  FileBounds() {
    dir = fs::temp_directory_path() /
          ("vorlix-bounds-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  ~FileBounds() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(FileBounds, EachReaderTakesAFileUpToItsBoundRefusesALargerOneAndNeverBlocks) {
  enum Size { Under, Over, Fifo };
  for (const ReaderCase& r : Readers()) {
    for (const Size size : {Under, Over, Fifo}) {
      SCOPED_TRACE(std::string(r.what) + (size == Under  ? " just under"
                                          : size == Over ? " just over"
                                                         : " FIFO"));
      const fs::path file = dir / r.fileName;
      fs::remove(file);
      if (size == Fifo)
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
      else
        WriteSparseFile(file.string(), r.head, size == Under ? r.bound : r.bound + 1);
      const Outcome& want = size == Under ? r.under : size == Over ? r.over : r.fifo;

      test::PlanWorkspace t;
      t.ws.WindowsDir = dir.string() + "/";
      const auto start = std::chrono::steady_clock::now();
      bool taken = false;
      {
        // Reading a whole plan of this size would take its size in memory.
        const MemoryLimit limit(kRoom);
        taken = r.read(t, dir);
      }
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      EXPECT_EQ(taken, want.taken);
      if (want.message == 0) {
        EXPECT_TRUE(t.sink.shown.empty()) << t.sink.shown[0].text;
        continue;
      }
      ASSERT_EQ(t.sink.shown.size(), 1u);
      const std::string& text = t.sink.shown[0].text;
      EXPECT_EQ(text.rfind("Error " + std::to_string(want.message) + " :", 0), 0u) << text;
      EXPECT_NE(text.find(want.detail), std::string::npos) << text;
      // A plan that was not read leaves a new, empty document.
      EXPECT_TRUE(t.ws.doc.Bauteile.empty() || std::string(r.what) == "listing");
    }
  }
}

// A file that fits the bound but not the free memory, once the elements read
// from it take more than its bytes: message 8, and what was read is gone.
TEST_F(FileBounds, APlanTheFreeMemoryCannotHoldIsMessage8) {
  BlockWorkspace one;
  const std::string empty = SerializeProject(one.ws);
  auto* ee = test::Place<TEE>(one.ws, 100, 100);
  ee->VarNames.assign(TEE::kMaxNames, std::string(kNameLength, 'N'));
  const std::string withOne = SerializeProject(one.ws);
  // Header, the element's type byte and record, then the end marks.
  const std::size_t headerSize = empty.size() - 3;
  const std::string record = withOne.substr(headerSize, withOne.size() - empty.size());
  std::string bytes = empty.substr(0, headerSize);
  // About 18 MB of file; its elements take twice that in memory.
  constexpr std::uint64_t room = 16ull << 20;
  const std::size_t copies = 1000;
  bytes.reserve(bytes.size() + copies * record.size() + 3);
  for (std::size_t i = 0; i < copies; ++i) bytes += record;
  bytes += empty.substr(headerSize);

  test::PlanWorkspace t;
  OpenResult result = OpenResult::Ok;
  {
    const MemoryLimit limit(room);
    result = ParseProject(t.ws, bytes, "BIG.PIC");
  }
  EXPECT_EQ(result, OpenResult::Damaged);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_EQ(t.sink.shown[0].text.rfind("Error 8 :", 0), 0u) << t.sink.shown[0].text;
  EXPECT_NE(t.sink.shown[0].text.find("free memory"), std::string::npos);
  EXPECT_TRUE(t.ws.doc.Bauteile.empty());
  EXPECT_EQ(t.ws.doc.ProjectFileName, "NONAME.PIC");

  // With the memory there, the same plan reads.
  test::PlanWorkspace again;
  EXPECT_EQ(ParseProject(again.ws, bytes, "BIG.PIC"), OpenResult::Ok);
  EXPECT_EQ(again.ws.doc.Bauteile.size(), copies);
}

}  // namespace
}  // namespace vx
