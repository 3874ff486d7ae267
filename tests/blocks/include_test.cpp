// The include element: record, dialog entries, the block it writes in the
// phase of its place, and the measuring of its code in a listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/Include.h"
#include "blocks/Timer.h"
#include "codegen/Translate.h"
#include "codegen/Gen.h"
#include "model/RecordIO.h"
#include "support/Differential.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;

TEST(IncludeTest, NewElementAndRecordRoundTrip) {
  BlockWorkspace t;
  // The third argument is the page. The record carries it: the copy at 0,0 reads back page 3.
  auto* inc = Place<TInc>(t.ws, 105, 207, 3);
  EXPECT_EQ(inc->Kind, 12);
  EXPECT_EQ(inc->Name, "U");
  EXPECT_EQ(inc->FileName, "INCLUDE.INC");
  EXPECT_EQ(inc->Position, 3);
  EXPECT_EQ(inc->CodeLength, 0);
  EXPECT_EQ(inc->Height, 20);
  inc->FileName = "LIB/MOTOR.INC";
  inc->Position = 2;
  inc->CodeLength = 0x1234;
  ByteWriter w;
  inc->SaveToFile(w);
  const std::string& bytes = w.data();
  // ... Position, the name, the page, the length low byte first, 253 zeros.
  const std::string tail = std::string("\x02\x0DLIB/MOTOR.INC\x03\x34\x12", 18) +
                           std::string(253, '\0');
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

  TInc copy(t.ws, 0, 0);
  ByteReader r(bytes);
  copy.LoadFromFile(r);
  // The reader stops exactly at the end, so no field is left unread or read twice.
  EXPECT_EQ(r.position(), bytes.size());
  EXPECT_EQ(copy.FileName, "LIB/MOTOR.INC");
  EXPECT_EQ(copy.Position, 2);
  EXPECT_EQ(copy.CodeLength, 0x1234);
  EXPECT_EQ(copy.Page, 3);
  EXPECT_TRUE(copy.RecordValid());

  // Loaded values the element cannot work with are refused.
  struct Bad {
    std::uint8_t position;
    std::string name;
  };
  // Refused are positions 5 and 255, an empty name, a name carrying a line end with further
  // source, and a name starting with a quote.
  for (const Bad& b : {Bad{5, "A.INC"}, Bad{255, "A.INC"}, Bad{0, ""}, Bad{0, "A.INC\r\n\tGOTO 0"},
                       Bad{0, "\"A.INC"}}) {
    copy.Position = b.position;
    copy.FileName = b.name;
    EXPECT_FALSE(copy.RecordValid()) << b.name;
  }
}

TEST(IncludeTest, DrawsItsPlaceAboveItsFile) {
  BlockWorkspace t;
  auto* inc = Place<TInc>(t.ws, 100, 200);
  test::RecordingCanvas c;
  inc->Draw(c, 0, 0);
  // Texts are 8 units a character and 14 high on the recording canvas.
  EXPECT_EQ(inc->Width, 11 * 8 + 8);
  EXPECT_EQ(inc->Height, 2 * 14 + 16);
  std::vector<std::string> texts;
  for (const std::string& call : c.calls)
    if (call.rfind("textOut", 0) == 0) texts.push_back(call);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("Main"), std::string::npos);
  EXPECT_NE(texts[1].find("INCLUDE.INC"), std::string::npos);
  inc->Position = 2;
  c.calls.clear();
  inc->Draw(c, 0, 0);
  bool interrupt = false;
  // Position 2 is drawn as the interrupt place.
  for (const std::string& call : c.calls) interrupt |= call.find("Interrupt") != std::string::npos;
  EXPECT_TRUE(interrupt);
}

TEST(IncludeTest, DialogEntriesAreCheckedBeforeAnyIsStored) {
  BlockWorkspace t;
  auto* inc = Place<TInc>(t.ws, 100, 100);
  inc->CodeLength = 7;
  struct Case {
    const char* file;
    int position;
    const char* length;
    bool stored;
  };
  // Lengths 0 to 65535 are stored. The value 65536, letters, an empty or negative length, an empty
  // file, position 5 and a file with a line end are refused, and a refusal keeps all three fields.
  const Case cases[] = {
      {"MOTOR.INC", 0, "12", true},
      {"MOTOR.INC", 4, "65535", true},
      {"MOTOR.INC", 1, "65536", false},
      {"MOTOR.INC", 1, "12a", false},
      {"MOTOR.INC", 1, "", false},
      {"MOTOR.INC", 1, "-1", false},
      {"", 1, "3", false},
      {"MOTOR.INC", 5, "3", false},
      {"A\nB", 1, "3", false},
  };
  for (const Case& c : cases) {
    inc->FileName = "OLD.INC";
    inc->Position = 3;
    inc->CodeLength = 7;
    IncludeDialogData d;
    d.fileName = c.file;
    d.position = c.position;
    d.codeLength = c.length;
    EXPECT_EQ(inc->Apply(d), c.stored) << c.file << " " << c.length;
    if (c.stored) {
      EXPECT_EQ(inc->FileName, c.file);
      EXPECT_EQ(inc->Position, c.position);
      EXPECT_EQ(inc->CodeLength, std::stoi(c.length));
    } else {
      EXPECT_EQ(inc->FileName, "OLD.INC");
      EXPECT_EQ(inc->Position, 3);
      EXPECT_EQ(inc->CodeLength, 7);
    }
  }

  // Through Edit: a bad length shows message 20 and the form again; Cancel
  // then keeps everything.
  t.dialogs.script = {
      [](DialogData& d) {
        static_cast<IncludeDialogData&>(d).codeLength = "x";
        static_cast<IncludeDialogData&>(d).fileName = "NEW.INC";
        return true;
      },
      [](DialogData&) { return false; },
  };
  inc->Edit();
  EXPECT_EQ(t.dialogs.shows, 2);
  EXPECT_EQ(inc->FileName, "OLD.INC");
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("20"), std::string::npos);
}

TEST(IncludeTest, BlockIsWrittenOnceAtItsPlace) {
  BlockWorkspace t;
  auto* inc = Place<TInc>(t.ws, 100, 100);
  inc->Number = 7;
  inc->CodeLength = 12;
  // Every place is combined with all five phases. Only the phase matching the place may write
  // anything or move the counter.
  for (int place = 0; place < TInc::kPositions; ++place) {
    inc->Position = static_cast<std::uint8_t>(place);
    for (int phase = 0; phase < TInc::kPositions; ++phase) {
      Gen g(t.ws);
      g.InstructionCounter = 100;
      g.CurrentBank = 1;
      switch (phase) {
        case 0: inc->EmitInitFirst(g); break;
        case 1: inc->EmitInitLast(g); break;
        case 2: inc->EmitInterrupt(g); break;
        case 3: inc->EmitMainStart(g); break;
        case 4: inc->EmitSubroutines(g); break;
      }
      if (phase != place) {
        EXPECT_EQ(g.text(), "");
        EXPECT_EQ(g.InstructionCounter, 100);
        continue;
      }
      // The counter grows by the stored length 12, from 100 to 112, not by the single INCLUDE
      // line. CurrentBank no longer holds 1, so later code cannot rely on a bank chosen before the
      // file.
      EXPECT_EQ(g.InstructionCounter, 112);
      EXPECT_EQ(g.CurrentBank, 255);
      // The BEGININC and ENDINC labels with the element number 7 bracket the block. The listing
      // measure looks for them.
      EXPECT_EQ(g.text(),
                "BEGININC7\r\n"
                "\tERRORLEVEL +306\t; enable warning (Pageswitching)\r\n"
                "\tERRORLEVEL +302\t; enable warning (Bankswitching)\r\n"
                "\r\n"
                "\tINCLUDE INCLUDE.INC\r\n"
                "\r\n"
                "\tERRORLEVEL -302\t; disable warning (Bankswitching)\r\n"
                "\tERRORLEVEL -306\t; disable warning (Pageswitching)\r\n"
                "ENDINC7\r\n"
                "\r\n");
    }
  }
}

// Code for the interrupt routine, with no other user of the routine: on the
// 14-bit core the routine is written around it (context saved, RETFIE) and
// the interrupts are enabled; the 12-bit core has no interrupts, and
// without a time base to poll there is no routine to hold the file: the
// translation says so, naming the file. Beside the time base, code of
// unknown length is reported too: it could outlast a tick.
TEST(IncludeTest, AnIncludeInTheInterruptRoutineMakesTheRoutineOrIsReported) {
  struct Case {
    int device;
    bool timer;
    bool written;
  };
  // The 12-bit device without a timer is the only case where the block is not written.
  for (const Case c :
       {Case{3, false, true}, Case{3, true, true}, Case{31, false, false}, Case{31, true, true}}) {
    SCOPED_TRACE(std::to_string(c.device) + (c.timer ? " with a timer" : ""));
    BlockWorkspace t;
    test::ChooseDevice(t.ws, c.device);
    auto* inc = Place<TInc>(t.ws, 100, 100);
    inc->FileName = "TICK.INC";
    inc->Position = TInc::kInterruptPlace;
    // A timer with a named output gives the 12-bit part a time base to poll.
    if (c.timer) Place<TTimerBauteil>(t.ws, 100, 300)->Output.Name = "GP.2";
    const Translation tr = GenerateSource(t.ws);
    ASSERT_EQ(tr.status, TranslateStatus::Written);
    const std::string& src = tr.text;
    const std::size_t block = src.find("BEGININC");
    if (!c.written) {
      EXPECT_EQ(block, std::string::npos);
      ASSERT_EQ(t.sink.shown.size(), 1u);
      EXPECT_NE(t.sink.shown[0].text.find("21 :"), std::string::npos) << t.sink.shown[0].text;
      EXPECT_NE(t.sink.shown[0].text.find("TICK.INC Interrupt PIC12C509A"), std::string::npos)
          << t.sink.shown[0].text;
      continue;
    }
    if (!c.timer) {
      EXPECT_TRUE(t.sink.shown.empty()) << t.sink.shown[0].text;
    } else {
      ASSERT_EQ(t.sink.shown.size(), 1u);
      EXPECT_NE(t.sink.shown[0].text.find("TMR0: cycles ?"), std::string::npos)
          << t.sink.shown[0].text;
    }
    ASSERT_NE(block, std::string::npos);
    // On device 3 the context save comes before the block; on device 31 the SYS_INTERRUPT label
    // does. EXITINT follows the block in both.
    EXPECT_LT(src.find(c.device == 3 ? "MOVWF SYS_WSAV" : "\r\nSYS_INTERRUPT\r\n"), block);
    EXPECT_GT(src.find("\r\nEXITINT\r\n"), block);
    if (c.device == 3) {
      EXPECT_GT(src.find("RETFIE"), block);
      EXPECT_NE(src.find("BSF INTCON,GIE"), std::string::npos);
    }
  }
}

TEST(IncludeTest, LabelsAreFoundAsWholeWordsOnAddressLines) {
  // The listing holds BEGININC12 before BEGININC1, a label inside a comment, a CRLF line end and a
  // symbol table line without a leading address.
  const std::string listing =
      "LOC    OBJECT CODE    LINE  SOURCE TEXT\n"
      "0010                  00030 BEGININC12\n"
      "0010   0000           00001         NOP ; BEGININC1 in a comment\n"
      "0014                  00040 ENDINC12\n"
      "0020                  00050 BEGININC1\n"
      "002C                  00060 ENDINC1\r\n"
      "BEGININC1                         00000020\n";
  struct Case {
    const char* begin;
    const char* end;
    bool beginFound, endFound;
    int a, b;
  };
  // BEGININC1 must resolve to 0x20. It must not take the prefix match BEGININC12 at 0x10, the
  // comment, or the symbol table line. A missing end label leaves its address at 0.
  const Case cases[] = {
      {"BEGININC1", "ENDINC1", true, true, 0x20, 0x2C},
      {"BEGININC12", "ENDINC12", true, true, 0x10, 0x14},
      {"BEGININC2", "ENDINC2", false, false, 0, 0},
      {"BEGININC12", "ENDINC9", true, false, 0x10, 0},
  };
  for (const Case& c : cases) {
    const ListingLabels l = FindIncludeLabels(listing, c.begin, c.end);
    EXPECT_EQ(l.beginFound, c.beginFound) << c.begin;
    EXPECT_EQ(l.endFound, c.endFound) << c.begin;
    EXPECT_EQ(l.begin, c.a) << c.begin;
    EXPECT_EQ(l.end, c.b) << c.begin;
  }
}

TEST(IncludeTest, MeasureStoresTheLengthAndReportsWhatNoPassCanMend) {
  BlockWorkspace t;
  auto* inc = Place<TInc>(t.ws, 100, 100);
  inc->Number = 3;
  // The length is 0x11 minus 0x05, which is 12.
  const std::string good = "0005        00010 BEGININC3\n0011        00020 ENDINC3\n";
  // false means the length changed and another pass is needed. The same listing a second time
  // gives true.
  EXPECT_FALSE(inc->Measure(good, ReadStatus::Ok));
  EXPECT_EQ(inc->CodeLength, 12);
  EXPECT_TRUE(inc->Measure(good, ReadStatus::Ok));
  EXPECT_TRUE(t.sink.shown.empty());
  // No end label (the file ended the assembly): a message, no more passes.
  EXPECT_TRUE(inc->Measure("0005        00010 BEGININC3\n", ReadStatus::Ok));
  EXPECT_EQ(inc->CodeLength, 12);
  EXPECT_EQ(t.sink.shown.size(), 1u);
  EXPECT_TRUE(inc->Measure("", ReadStatus::CannotRead));
  EXPECT_EQ(t.sink.shown.size(), 2u);
  // The listing beside the source, named after the source's own file.
  t.ws.doc.AsmFileName = "/home/j.doe/proj.v2/MOTOR.ASM";
  // Only the extension of the source file is replaced, so the dots in the folder names survive.
  EXPECT_EQ(inc->ListingFile(), "/home/j.doe/proj.v2/MOTOR.LST");
}

}  // namespace
}  // namespace vx
