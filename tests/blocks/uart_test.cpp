// The UART and UART data elements: records, form checks, the rate setting
// at the project clock, buffer sizes and the code's structure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "codegen/Translate.h"
#include "model/DeviceState.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/Filler.h"
#include "support/Vars.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;

class UartTest : public ::testing::Test {
protected:
  UartTest() {
    test::ChooseDevice(t.ws, 19);  // PIC16F628
    uart = Place<TUart>(t.ws, 100, 100);
  }
  TUData* Data(int function, std::vector<std::string> vars) {
    auto* d = Place<TUData>(t.ws, 300, 100 + 100 * static_cast<int>(datas.size()));
    d->TransferFunction = static_cast<std::uint8_t>(function);
    d->UartName = uart->Name;
    for (const auto& v : vars) d->AddVarName(v);
    d->VarCount = static_cast<std::uint16_t>(vars.size());
    d->EN.Name = "RB.4";
    // The ACT nets declare the frame variables V1, V2, ...
    d->ACT.Name = "V" + std::to_string(datas.size() + 1) + ".0";
    datas.push_back(d);
    return d;
  }
  std::string Source() {
    const Translation tr = GenerateSource(t.ws);
    EXPECT_EQ(tr.status, TranslateStatus::Written);
    return tr.text;
  }
  BlockWorkspace t;
  TUart* uart = nullptr;
  std::vector<TUData*> datas;
};

TEST_F(UartTest, NewElementsTakeTheDevicePinsAndTheirDefaults) {
  EXPECT_EQ(uart->Name, "UA1");
  EXPECT_EQ(uart->TxPin, "RB.2");
  EXPECT_EQ(uart->RxPin, "RB.1");
  EXPECT_EQ(uart->WithChecksum, 1);
  EXPECT_EQ(uart->ConnectorCount(), 0);
  EXPECT_EQ(uart->FindAnschluss(105, 105), nullptr);
  TUData* d = Data(0, {});
  EXPECT_EQ(d->Name, "UD1");
  EXPECT_EQ(d->UartName, "UA1");
  ASSERT_EQ(d->ConnectorCount(), 2);
  EXPECT_EQ(d->ConnectorAt(0), &d->EN);
  EXPECT_EQ(d->ACT.X, 70);
  EXPECT_EQ(d->ACT.Kind, kKindOutput);
}

TEST_F(UartTest, RecordsRoundTripAndTheChecksumByteIsStoredInverted) {
  uart->OwnRate = 1;
  uart->Spbrg = 51;
  uart->Rs485 = 1;
  uart->DirPin = "RB.3";
  uart->WithChecksum = 0;
  uart->Page = 3;
  ByteWriter w;
  uart->SaveToFile(w);
  // type, base record of "UA1" (14 bytes), page, six settings, pins, flag, 255 zeros
  const std::size_t flagAt = 1 + 14 + 1 + 6 + 5 + 5 + 5;
  ASSERT_EQ(w.size(), flagAt + 1 + 255);
  EXPECT_EQ(w.data()[flagAt], 1);
  w.put(0xAB);
  BlockWorkspace other;
  test::ChooseDevice(other.ws, 23);
  TUart copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.get(), 0xAB);
  EXPECT_EQ(copy.Spbrg, 51);
  EXPECT_EQ(copy.OwnRate, 1);
  EXPECT_EQ(copy.DirPin, "RB.3");
  EXPECT_EQ(copy.TxPin, "RB.2");
  EXPECT_EQ(copy.WithChecksum, 0);
  EXPECT_EQ(copy.Page, 3);
  EXPECT_TRUE(copy.RecordValid());
  copy.RateIndex = 4;
  EXPECT_FALSE(copy.RecordValid());

  TUData* d = Data(1, {"ZETA", "ALPHA", "MID"});
  d->EN.Name = "RB.4";
  d->ACT.Inverted = 1;
  ByteWriter wd;
  d->SaveToFile(wd);
  wd.put(0xCD);
  TUData back(other.ws, 0, 0);
  ByteReader rd(wd.data());
  back.LoadFromFile(rd);
  EXPECT_EQ(rd.get(), 0xCD);
  EXPECT_EQ(back.VarList, (std::vector<std::string>{"ZETA", "ALPHA", "MID"}));
  EXPECT_EQ(back.VarCount, 3);
  EXPECT_EQ(back.TransferFunction, 1);
  EXPECT_EQ(back.EN.Name, "RB.4");
  EXPECT_EQ(back.ACT.Inverted, 1);
  EXPECT_TRUE(back.RecordValid());
  back.TransferFunction = 2;
  EXPECT_FALSE(back.RecordValid());
}

TEST_F(UartTest, PresetsFollowTheClockInHighSpeedWhereTheyFit) {
  struct Case {
    double clock;
    int baud;
    int spbrg;
    bool brgh;
    bool withinTwoPercent;
  };
  const Case cases[] = {
      {4e6, 1200, 207, true, true},      {4e6, 2400, 103, true, true},
      {4e6, 9600, 25, true, true},       {4e6, 19200, 12, true, true},
      {20e6, 9600, 129, true, true},     {20e6, 2400, 129, false, true},
      {20e6, 1200, 255, false, true},    {20e6, 19200, 64, true, true},
      {3276800, 19200, 10, true, false}, {32768, 19200, 0, true, false},
  };
  for (const Case& c : cases) {
    const BaudSetting s = BaudFor(c.clock, c.baud);
    EXPECT_EQ(s.spbrg, c.spbrg) << c.clock << " " << c.baud;
    EXPECT_EQ(s.brgh, c.brgh) << c.clock << " " << c.baud;
    EXPECT_EQ(std::abs(s.error) <= 0.02, c.withinTwoPercent) << c.clock << " " << c.baud;
  }
}

TEST_F(UartTest, FormEntriesAreAllCheckedBeforeAnyIsStored) {
  struct Case {
    const char* name;
    const char* spbrg;
    bool ownRate;
    bool rs485;
    const char* dir;
    int message;
  };
  const Case cases[] = {
      {"", "25", false, false, "", 0},     {"1UA", "25", false, false, "", 14},
      {"SER", "256", true, false, "", 43}, {"SER", "1x", true, false, "", 43},
      {"SER", "1x", false, false, "", 0},  {"SER", "$FF", true, false, "", 0},
      {"SER", "12", false, true, "", 37},  {"SER", "12", false, true, "rb.3", 0},
  };
  for (const Case& c : cases) {
    UartDialogData d;
    d.name = c.name;
    d.spbrg = c.spbrg;
    d.ownRate = c.ownRate;
    d.rs485 = c.rs485;
    d.dirPin = c.dir;
    UartEntries e;
    EXPECT_EQ(CheckUartEntries(d, e).message, c.message) << c.name << " " << c.spbrg;
  }
  // A rejected SPBRG with a new name and pins, then Cancel: nothing changes.
  t.ws.seams.dialogs = &t.dialogs;
  t.dialogs.script.push_back([](DialogData& data) {
    auto& d = static_cast<UartDialogData&>(data);
    d.name = "NEW";
    d.txPin = "RA.0";
    d.ownRate = true;
    d.spbrg = "300";
    return true;
  });
  uart->Edit();
  EXPECT_EQ(t.sink.shown.size(), 1u);
  EXPECT_EQ(uart->Name, "UA1");
  EXPECT_EQ(uart->TxPin, "RB.2");
  EXPECT_EQ(uart->OwnRate, 0);
  // Accepted: every entry stored.
  t.dialogs.script.push_back([](DialogData& data) {
    auto& d = static_cast<UartDialogData&>(data);
    d.name = "ser";
    d.rs485 = true;
    d.dirPin = "rb.3";
    d.checksum = false;
    return true;
  });
  uart->Edit();
  EXPECT_EQ(uart->Name, "SER");
  EXPECT_EQ(uart->DirPin, "RB.3");
  EXPECT_EQ(uart->Rs485, 1);
  EXPECT_EQ(uart->WithChecksum, 0);
}

// Each line on a pin of its own (the 16F628's TX RB.2, RX RB.1): DIR on TX
// or RX is refused at its field, RX on TX at the pins; DIR is a line only
// with RS485, an empty pin none.
TEST_F(UartTest, FormRefusesTwoLinesOnOnePin) {
  struct Case {
    const char *tx, *rx;
    bool rs485;
    const char* dir;
    int field;          // -1 when taken
    const char* shown;  // the verdict's text
  };
  const Case cases[] = {
      {"RB.2", "RB.1", true, "rb.2", kUartFieldDirPin, "DIR = TX (RB.2)"},
      {"RB.2", "RB.1", true, "RB.1", kUartFieldDirPin, "DIR = RX (RB.1)"},
      {"RB.1", "rb.1", true, "RB.3", 0, "RX = TX (RB.1)"},
      {"RB.2", "RB.1", false, "RB.2", -1, ""},
      {"", "RB.1", true, "RB.3", -1, ""},
      {"RB.2", "RB.1", true, "RB.3", -1, ""},
  };
  for (const Case& c : cases) {
    UartDialogData d;
    d.name = uart->Name;
    d.txPin = c.tx;
    d.rxPin = c.rx;
    d.rs485 = c.rs485;
    d.dirPin = c.dir;
    UartEntries e;
    const EditVerdict v = CheckUartEntries(d, e, uart);
    const std::string what = std::string(c.tx) + " " + c.rx + " " + c.dir;
    EXPECT_EQ(v.message, c.field < 0 ? 0 : kMsgInvalidName) << what;
    EXPECT_EQ(v.field, std::max(c.field, 0)) << what;
    EXPECT_EQ(v.text1, c.shown) << what;
  }
}

TEST_F(UartTest, DataElementsSizeTheBuffersAndMarkDirections) {
  TUData* a = Data(0, {"V1", "V2", "V3"});
  Data(0, {"V1", "V2", "V3", "V4", "V5"});
  Data(1, {"V1", "V2", "V3", "V4"});
  Data(1, {});
  RecalculateProject(t.ws, false);
  EXPECT_EQ(uart->TransmitSize, 5);
  EXPECT_EQ(uart->ReceiveSize, 4);
  EXPECT_EQ(uart->Directions, 3);
  EXPECT_EQ(a->UartChecksum, 1);
  // Transmit: pointer, count, 5 data, checksum; receive: pointer, count,
  // running sum, 4 data, received checksum. Each a run of registers.
  const int out = FindRegisterAddress(t.ws, "UA1OUTBUF");
  const int in = FindRegisterAddress(t.ws, "UA1INBUF");
  EXPECT_EQ(FindRegisterAddress(t.ws, "UA1OUTBUF7"), out + 7);
  EXPECT_EQ(FindRegisterAddress(t.ws, "UA1OUTBUF8"), -1);
  EXPECT_EQ(FindRegisterAddress(t.ws, "UA1INBUF7"), in + 7);
  EXPECT_EQ(FindRegisterAddress(t.ws, "UA1INBUF8"), -1);
  EXPECT_GE(FindRegisterAddress(t.ws, "SYS_FSAV"), 0);
}

// A hundred plan variables and a 45-byte receive frame on the 16F628: the
// buffer with checksum (49 registers) fits no bank's free run, so it gets
// no register at all (never bytes scattered over the RAM) and the
// translation is refused with message 22 naming the UART and the buffer's
// size. Without the checksum (47) it fits bank 2, one run behind IRP.
TEST_F(UartTest, ABufferWithoutARunOfFreeRegistersRefusesTheTranslation) {
  t.ws.doc.Bauteile.append(std::make_unique<test::SubroutineFiller>(t.ws, 0, 145));
  std::vector<std::string> frame;
  for (int i = 100; i < 145; ++i) frame.push_back("F" + std::to_string(i));
  Data(1, frame);
  const Translation refused = GenerateSource(t.ws);
  EXPECT_EQ(refused.status, TranslateStatus::Refused);
  EXPECT_TRUE(refused.text.empty());
  ASSERT_EQ(t.sink.shown.size(), 1u);
  const std::string& text = t.sink.shown[0].text;
  EXPECT_NE(text.find("22 :"), std::string::npos) << text;
  EXPECT_NE(text.find("UA1 UA1INBUF[49]"), std::string::npos) << text;
  for (const std::string name : {"UA1INBUF", "UA1INBUF1", "UA1INBUF48"})
    EXPECT_EQ(FindRegisterAddress(t.ws, name), -1) << name;
  // Build writes no source to assemble.
  const std::filesystem::path asmFile = std::filesystem::temp_directory_path() /
                                        ("vorlix-uart-" + std::to_string(::getpid()) + ".ASM");
  t.ws.doc.AsmFileName = asmFile.string();
  EXPECT_EQ(TranslateProject(t.ws), TranslateStatus::Refused);
  EXPECT_FALSE(std::filesystem::exists(asmFile));
  ASSERT_EQ(t.sink.shown.size(), 2u);
  // The source view still shows the code.
  TranslateOptions view;
  view.temporarySource = true;
  EXPECT_EQ(GenerateSource(t.ws, view).status, TranslateStatus::Written);
  EXPECT_EQ(t.sink.shown.size(), 2u);

  t.sink.shown.clear();
  uart->WithChecksum = 0;
  const std::string src = Source();
  EXPECT_TRUE(t.sink.shown.empty()) << t.sink.shown[0].text;
  const int in = FindRegisterAddress(t.ws, "UA1INBUF");
  EXPECT_EQ(in, 0x120);
  EXPECT_EQ(FindRegisterAddress(t.ws, "UA1INBUF46"), in + 46);
  EXPECT_NE(src.find("BANKISEL UA1INBUF"), std::string::npos);
}

TEST_F(UartTest, ReceiverOnlyEnablesRcieAndTheInterruptSavesFsr) {
  Data(1, {"V1", "V2"});
  // V2 has a register too: a frame byte without one is not for assembly.
  t.ws.doc.Bauteile.append(std::make_unique<test::Vars>(t.ws, std::vector<std::string>{"V2"}));
  const std::string src = Source();
  EXPECT_NE(src.find("BSF PIE1,RCIE"), std::string::npos);
  EXPECT_EQ(src.find("TXIE"), std::string::npos);
  EXPECT_EQ(src.find("UA1CHKTX"), std::string::npos);
  EXPECT_NE(src.find("GOTO UA1ENDINT"), std::string::npos);
  EXPECT_NE(src.find("MOVWF SYS_FSAV"), std::string::npos);
  EXPECT_NE(src.find("MOVFW SYS_FSAV"), std::string::npos);
  EXPECT_NE(src.find("MOVLW LOW UA1INBUF+3"), std::string::npos);
  EXPECT_NE(src.find("SUBWF UA1INBUF+5,W"), std::string::npos);
}

// The frame moves its bytes by name: one without a register would leave the
// assembler an undefined symbol.
TEST_F(UartTest, AFrameByteWithoutARegisterIsReportedAndNotForAssembly) {
  Data(0, {"V1", "NOREG"});
  EXPECT_EQ(GenerateSource(t.ws).status, TranslateStatus::Faulty);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_EQ(t.sink.shown[0].text, "Error 18 : unknown variable at input UD1 NOREG");
}

TEST_F(UartTest, NoDataElementMeansNoInitialisationAndNoFsrSave) {
  const std::string src = Source();
  EXPECT_EQ(src.find("initalisize"), std::string::npos);
  EXPECT_NE(src.find("UA1ENDINT"), std::string::npos);
  EXPECT_EQ(src.find("SYS_FSAV"), std::string::npos);
}

TEST_F(UartTest, RateFarFromThePresetIsReportedWhenTranslating) {
  Data(0, {"V1"});
  t.ws.doc.Settings.ClockFrequency = 3276800;
  uart->RateIndex = 3;  // 19200 baud from 3.2768 MHz is 3 % slow
  Source();
  ASSERT_EQ(t.sink.shown.size(), 1u) << t.sink.shown[0].text;
  EXPECT_NE(t.sink.shown[0].text.find("19200 Baud"), std::string::npos);
  t.sink.shown.clear();
  t.ws.doc.Settings.ClockFrequency = 20e6;
  uart->RateIndex = 2;
  const std::string src = Source();
  EXPECT_TRUE(t.sink.shown.empty());
  EXPECT_NE(src.find("MOVLW 129"), std::string::npos);
}

TEST_F(UartTest, DeviceWithoutUsartIsReported) {
  test::ChooseDevice(t.ws, 3);  // PIC16F84
  Data(0, {"V1"});
  Source();
  bool seen = false;
  for (const auto& m : t.sink.shown) seen = seen || m.text.find("52") != std::string::npos;
  EXPECT_TRUE(seen);
}

TEST_F(UartTest, DataElementSimulationPulsesActOnEachRise) {
  TUData* d = Data(0, {"V1"});
  test::RecordingCanvas c;
  d->SimStart();
  std::vector<int> act;
  for (int en : {0, 1, 1, 1, 0, 1}) {
    d->EN.Selected = static_cast<std::uint8_t>(en);
    test::Tick(t.ws, c, {d});
    act.push_back(d->ACT.Selected);
  }
  // Two passes per tick: the second already drops ACT.
  EXPECT_EQ(act, (std::vector<int>{0, 0, 0, 0, 0, 0}));
  d->EN.Selected = 0;
  d->SimStep(c, 0, 0);
  d->EN.Selected = 1;
  d->SimStep(c, 0, 0);
  EXPECT_EQ(d->ACT.Selected, 1);
  d->SimStep(c, 0, 0);
  EXPECT_EQ(d->ACT.Selected, 0);
}

// As the chip's edge memory starts: an EN active from the start sends at
// once, an inverted one (its pin low) only after it has been idle.
TEST_F(UartTest, EnActiveFromTheStartSendsOnlyWhenNotInverted) {
  for (const bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "inverted" : "plain");
    TUData* tx = Data(0, {"V1"});
    tx->EN.Inverted = inverted ? 1 : 0;
    RecalculateProject(t.ws, false);
    test::RecordingCanvas c;
    uart->SimStart();
    tx->SimStart();
    const std::size_t before = uart->SimSentBytes().size();
    tx->EN.Selected = inverted ? 0 : 1;  // active
    for (int k = 0; k < 3; ++k) test::Tick(t.ws, c, {uart, tx});
    EXPECT_EQ(uart->SimSentBytes().size() - before, inverted ? 0u : 2u);
    tx->EN.Selected = inverted ? 1 : 0;  // idle
    test::Tick(t.ws, c, {uart, tx});
    tx->EN.Selected = inverted ? 0 : 1;
    test::Tick(t.ws, c, {uart, tx});
    EXPECT_EQ(uart->SimSentBytes().size() - before, inverted ? 2u : 4u);
    uart->SimStop();
    tx->SimStop();
    t.ws.doc.Bauteile.remove(tx);
  }
}

TEST(UartLine, TypedBytesAreParsedOrRejectedWhole) {
  using Bytes = std::vector<std::uint8_t>;
  const struct {
    const char* text;
    std::optional<Bytes> bytes;
  } kCases[] = {
      {"", Bytes{}},
      {"33 0x21,$21  H'21'", Bytes{33, 0x21, 0x21, 0x21}},
      {"255,0", Bytes{255, 0}},
      {"'AB' 13", Bytes{'A', 'B', 13}},
      {"'a b'", Bytes{'a', ' ', 'b'}},
      {"0xff h'0a'", Bytes{0xFF, 0x0A}},
      {"256", std::nullopt},
      {"0x100", std::nullopt},
      {"12 x", std::nullopt},
      {"-1", std::nullopt},
      {"'open", std::nullopt},
      {"''", std::nullopt},
      {"0x", std::nullopt},
      {"1F", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(ParseLineBytes(c.text), c.bytes) << c.text;
  EXPECT_EQ(LineBytesText({0x12, 0x0A, 0xFF}), "12 0A FF");
}

// On screen the frame runs through the UART's line as the interrupt code
// runs it on the chip: the checksum, the flags, bytes before arming dropped.
TEST_F(UartTest, DataElementsTransferFramesThroughTheSimulatedLine) {
  TUData* tx = Data(0, {"V3", "V4"});
  TUData* rx = Data(1, {"V3", "V4"});
  rx->EN.Name = "RB.5";
  // Their ACT nets declare the frame's variables.
  Data(0, {});
  Data(0, {});
  RecalculateProject(t.ws, false);
  test::RecordingCanvas c;
  const std::vector<TBauteil*> all{uart, tx, rx};
  for (TBauteil* e : all) e->SimStart();
  std::int32_t* v1 = FindLastByteVar(t.ws, "V3");
  std::int32_t* v2 = FindLastByteVar(t.ws, "V4");
  std::int32_t* flags = FindLastByteVar(t.ws, "UA1RSFLAG");
  ASSERT_TRUE(v1 && v2 && flags);
  *v1 = 0x12;
  *v2 = 0x34;
  tx->EN.Selected = 1;
  test::Tick(t.ws, c, all);
  EXPECT_EQ(uart->SimSentBytes(), (std::vector<std::uint8_t>{0x12, 0x34, 0xF0}));
  EXPECT_EQ(*flags, 1 << kUartFlagSent);
  EXPECT_EQ(tx->ACT.Selected, 0);

  uart->SimArrive({0x77});  // nobody waits for it
  rx->EN.Selected = 1;
  test::Tick(t.ws, c, all);
  EXPECT_EQ(rx->ACT.Selected, 1);
  EXPECT_EQ(*flags, (1 << kUartFlagSent) | (1 << kUartFlagRxBusy));
  uart->SimArrive({0x21, 0x43});
  test::Tick(t.ws, c, all);
  EXPECT_EQ(rx->ACT.Selected, 1) << "the checksum byte is still to come";
  uart->SimArrive({(0xAA + 0x21 + 0x43) & 0xFF, 0x55});
  test::Tick(t.ws, c, all);
  EXPECT_EQ(rx->ACT.Selected, 0);
  EXPECT_EQ(*v1, 0x21);
  EXPECT_EQ(*v2, 0x43);
  EXPECT_EQ(*flags, (1 << kUartFlagSent) | (1 << kUartFlagReceived));

  // A wrong checksum releases ACT and changes nothing.
  rx->EN.Selected = 0;
  test::Tick(t.ws, c, all);
  rx->EN.Selected = 1;
  test::Tick(t.ws, c, all);
  uart->SimArrive({0x01, 0x02, 0x03});
  test::Tick(t.ws, c, all);
  EXPECT_EQ(rx->ACT.Selected, 0);
  EXPECT_EQ(*v1, 0x21);
  EXPECT_EQ(*v2, 0x43);
}

// A long frame at a slow rate keeps ACT for as long as its bytes take.
TEST_F(UartTest, SlowFramesKeepActForTheirTimeOnTheLine) {
  uart->RateIndex = 0;                                       // 1200 baud: 8.3 ms a byte
  TUData* tx = Data(0, std::vector<std::string>(30, "V1"));  // 31 bytes: 258 ms
  RecalculateProject(t.ws, false);
  test::RecordingCanvas c;
  uart->SimStart();
  tx->SimStart();
  tx->EN.Selected = 1;
  std::vector<int> act;
  for (int k = 0; k < 4; ++k) {
    test::Tick(t.ws, c, {uart, tx});
    act.push_back(tx->ACT.Selected);
  }
  EXPECT_EQ(act, (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(uart->SimSentBytes().size(), 31u);
}

}  // namespace
}  // namespace vx
