// The serial port where it meets the rest of the program, in gpsim: frames
// arriving while the EEPROM element writes (the stored bytes and the received
// variables both right), a receiver beside a pulse input (whose port-change
// routine carries the UART's part), and the chip against the screen: for the
// same enables and the same bytes on the line, the received variables, the
// status flags, the ACT outputs and the bytes sent agree. gpsim's usart
// module injects wrong bytes, so the receive pin is driven bit by bit.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "blocks/Blocks.h"
#include "blocks/EEPROM.h"
#include "blocks/PulseInput.h"
#include "blocks/Timer.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "codegen/Translate.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/Fakes.h"
#include "support/Filler.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"
#include "support/Vars.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Bytes = std::vector<int>;
using Changes = std::vector<std::pair<std::uint64_t, int>>;

// A gpsim script: driven pins, runs to cycles, pokes, RAM and EEPROM reads,
// and the log of what the program writes to TXREG.
class ChipRun {
public:
  void Drive(const std::string& pin, int initial, const Changes& changes) {
    const std::string n = std::to_string(stimuli_++);
    Changes c;
    int level = initial;
    for (const auto& [cycle, v] : changes)
      if (v != level) {
        c.push_back({cycle, v});
        level = v;
      }
    head_ << "stimulus asynchronous_stimulus\ninitial_state " << initial << "\nstart_cycle 0\n{ ";
    if (c.empty()) head_ << "1, " << initial;
    for (std::size_t k = 0; k < c.size(); ++k)
      head_ << (k ? ", " : "") << c[k].first << ", " << c[k].second;
    head_ << " }\nname vx_s" << n << "\nend\nnode vx_n" << n << "\nattach vx_n" << n << " vx_s" << n
          << " " << pin << "\n";
  }
  // Cycles ascend: a break already passed would never stop the run.
  void RunTo(std::uint64_t cycle) {
    if (cycle <= last_) backwards_ = true;
    last_ = cycle;
    body_ << "echo @@R\nbreak c " << cycle << "\nrun\n";
  }
  void Poke(int address, int value) {
    body_ << "echo @@P\nreg(0x" << std::hex << address << std::dec << ") = " << value << "\n";
  }
  int Ram(int address) {
    body_ << "echo @@Q" << questions_ << "\nreg(0x" << std::hex << address << std::dec << ")\n";
    return questions_++;
  }
  int Eeprom() { return Ask("dump e"); }
  int Ask(const std::string& command) {
    body_ << "echo @@Q" << questions_ << "\n" << command << "\n";
    return questions_++;
  }

  bool Execute(const std::string& codPath, std::string& failure) {
    if (backwards_) {
      failure = "the script runs to a cycle already passed";
      return false;
    }
    const fs::path cod = fs::absolute(codPath);
    const std::string folder = cod.parent_path().string();
    std::ofstream(folder + "/UART.STC", std::ios::binary | std::ios::trunc)
        << head_.str() << "log on UART.LOG\nlog w 0x19\n"
        << body_.str() << "log off\necho @@Q" << questions_ << "\nquit\nquit\n";
    const ProcessResult p = RunProcess(
        {"gpsim", "-i", "-S", "disable", "-s", cod.filename().string(), "-c", "UART.STC"}, folder,
        120000, "quit\nquit\n", 4u << 20);
    output = p.output;
    if (!p.failure.empty()) {
      failure = p.failure;
      return false;
    }
    std::string out = p.output;
    const std::string prompt = "**gpsim> ";
    for (std::size_t at; (at = out.find(prompt)) != std::string::npos;)
      out.erase(at, prompt.size());
    for (int q = 0; q < questions_; ++q) {
      const std::string mark = "@@Q" + std::to_string(q) + "\n";
      const std::size_t from = out.find(mark);
      const std::size_t to = out.find("\n@@", from + mark.size());
      if (from == std::string::npos || to == std::string::npos) {
        failure = "question " + std::to_string(q) + " not answered";
        return false;
      }
      std::istringstream text(out.substr(from + mark.size(), to - from - mark.size()));
      Bytes& bytes = answers[q];
      for (std::string line; std::getline(text, line);) {
        const std::size_t colon = line.find(":  ");
        const std::size_t eq = line.find(" = $");
        if (eq != std::string::npos) {
          bytes.push_back(static_cast<int>(std::strtol(line.c_str() + eq + 4, nullptr, 16)));
        } else if (colon == 4) {
          std::istringstream hex(line.substr(colon + 3, 16 * 3));
          for (std::string b; hex >> b && bytes.size() < 4096;)
            bytes.push_back(static_cast<int>(std::strtol(b.c_str(), nullptr, 16)));
        }
      }
    }
    std::ifstream log(folder + "/UART.LOG");
    std::uint64_t cycle = 0;
    const std::regex cyc(R"(0x([0-9A-Fa-f]{16}) )");
    const std::regex wrote(R"(Wrote: 0x([0-9A-Fa-f]+) to txreg\()");
    std::smatch m;
    for (std::string line; std::getline(log, line);) {
      if (std::regex_search(line, m, cyc)) cycle = std::stoull(m[1].str(), nullptr, 16);
      if (std::regex_search(line, m, wrote))
        sent.push_back({cycle, static_cast<int>(std::stoi(m[1].str(), nullptr, 16))});
    }
    return true;
  }

  // The one value a RAM question got, -1 without an answer.
  int Value(int question) const {
    auto it = answers.find(question);
    return it == answers.end() || it->second.empty() ? -1 : it->second.front();
  }
  // The bytes written to TXREG up to a cycle.
  Bytes SentUntil(std::uint64_t cycle) const {
    Bytes out;
    for (const auto& [c, v] : sent)
      if (c <= cycle) out.push_back(v);
    return out;
  }

  std::map<int, Bytes> answers;
  std::vector<std::pair<std::uint64_t, int>> sent;
  std::string output;

private:
  std::ostringstream head_;
  std::ostringstream body_;
  int stimuli_ = 0;
  int questions_ = 0;
  std::uint64_t last_ = 0;
  bool backwards_ = false;
};

// The receive line: idle high; each byte a start bit, eight data bits from
// bit 0, a stop bit, then two idle bits.
void Frame(Changes& line, double at, double bit, const Bytes& bytes) {
  double t = at;
  for (int b : bytes) {
    line.push_back({static_cast<std::uint64_t>(t), 0});
    for (int i = 0; i < 8; ++i)
      line.push_back({static_cast<std::uint64_t>(t + (i + 1) * bit), (b >> i) & 1});
    line.push_back({static_cast<std::uint64_t>(t + 9 * bit), 1});
    t += 12 * bit;
  }
}

Bytes WithSum(Bytes data) {
  int sum = 0xAA;
  for (int b : data) sum += b;
  data.push_back(sum & 0xFF);
  return data;
}

std::vector<std::uint8_t> Octets(const Bytes& b) { return {b.begin(), b.end()}; }

struct SerialDevice {
  int type;
  const char* name;
  double clock;
  const char* rx;  // gpsim's name of the receive pin
};

std::ostream& operator<<(std::ostream& os, const SerialDevice& d) { return os << d.name; }

const std::vector<SerialDevice>& SerialDevices() {
  static const std::vector<SerialDevice> kDevices = {
      {19, "PIC16F628At4MHz", 4e6, "portb1"},
      {23, "PIC16F877At20MHz", 20e6, "portc7"},
  };
  return kDevices;
}

class UartChip : public ::testing::TestWithParam<SerialDevice> {
protected:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
    if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
    RegisterBlockTypes(t.ws.factory);
    ChooseDevice(t.ws, GetParam().type);
    t.ws.doc.Settings.ClockFrequency = GetParam().clock;
  }

  TUart* AddUart() {
    auto* u = static_cast<TUart*>(CreateBauteil(t.ws, TUart::kKind, 100, 100));
    u->RateIndex = 2;  // 9600 baud
    return u;
  }
  TUData* AddData(int function, const Strings& vars, const std::string& en,
                  const std::string& act) {
    auto* d = static_cast<TUData*>(CreateBauteil(t.ws, TUData::kKind, 300, 100 + 100 * ++data_));
    d->TransferFunction = static_cast<std::uint8_t>(function);
    d->UartName = "UA1";
    for (const std::string& v : vars) d->AddVarName(v);
    d->VarCount = static_cast<std::uint16_t>(vars.size());
    d->EN.Name = en;
    d->ACT.Name = act;
    return d;
  }

  GpasmResult Assemble() {
    RecalculateProject(t.ws, false);
    const Translation tr = GenerateSource(t.ws);
    EXPECT_EQ(tr.status, TranslateStatus::Written);
    EXPECT_TRUE(t.sink.shown.empty()) << t.sink.shown.front().text;
    source = tr.text;
    GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(r)) << r.describe();
    return r;
  }

  void ReceiveAndSendBesideAPulseInput(bool timer);
  void CompareWithTheScreen(bool checksum);

  int At(const std::string& name) {
    const int a = FindRegisterAddress(t.ws, name);
    EXPECT_GE(a, 0) << name;
    return a;
  }

  // Instruction cycles of one bit at the rate the chip runs.
  double Bit(const TUart& u) const {
    const BaudSetting s = u.Setting(t.ws.doc.Settings.ClockFrequency);
    return (s.brgh ? 16.0 : 64.0) * (s.spbrg + 1) / 4.0;
  }

  TestWorkspace t;
  GpasmOracle oracle;
  std::string source;
  int data_ = 0;
};

constexpr std::uint64_t kStarted = 20000;

// ------------------------------------------------------- EEPROM while receiving

// A byte arrives while the EEPROM element writes its block: the interrupt
// stores it through FSR and its own bank and IRP bits in the middle of the
// block copy, the unlock sequence and the verify. The receiver is armed
// just before the write starts; from round to round the
// frame comes two cycles later, so over the rounds the byte's interrupt
// meets every instruction of the write loop (gpsim writes a cell in a few
// tens of cycles).
TEST_P(UartChip, ReceivingWhileTheEepromElementWrites) {
  const SerialDevice& dev = GetParam();
  // On the four-bank part the stored variables lie in bank 0 (IRP clear)
  // and the receive buffer, behind the filler, in bank 3 (IRP set).
  Strings stored;
  for (int i = 1; i <= 30; ++i) stored.push_back("S" + std::to_string(i));
  const Strings received{"RV1", "RV2"};
  Strings names = stored;
  names.insert(names.end(), received.begin(), received.end());
  const int fill = dev.type == 23 ? 220 : 0;
  for (int i = 0; i < fill; ++i) names.push_back("F" + std::to_string(i));
  t.ws.doc.Bauteile.append(std::make_unique<Vars>(t.ws, names, Vars::Order::BeforeAll));
  TUart* u = AddUart();
  AddData(1, received, "RB.5", "ACTS.0");
  auto* ee = static_cast<TEE*>(CreateBauteil(t.ws, TEE::kKind, 500, 100));
  ee->VarNames = stored;
  ee->Checksum = 1;
  ee->Verify = 1;
  ee->PRG.Name = "RB.0";
  const GpasmResult r = Assemble();
  ASSERT_TRUE(r.ok) << r.describe();
  if (fill > 0) {
    EXPECT_LT(At("S30"), 0x80);
    EXPECT_GE(At("UA1INBUF"), 0x180);
  }

  const double bit = Bit(*u);
  constexpr int kRounds = 40;
  const double round = 120 * bit;
  Changes line, enable, prg;
  std::vector<Bytes> sent(kRounds), data(kRounds);
  ChipRun run;
  std::vector<int> dumps, ram;
  for (int k = 0; k < kRounds; ++k) {
    const double edge = kStarted + 2000 + k * round;
    for (int i = 0; i < 30; ++i) sent[k].push_back((7 * k + 3 * i + 1) & 0xFF);
    data[k] = {(0xC1 + 5 * k) & 0xFF, (0x17 + 11 * k) & 0xFF};
    enable.push_back({static_cast<std::uint64_t>(edge - 3 * bit), 1});
    enable.push_back({static_cast<std::uint64_t>(edge + 80 * bit), 0});
    prg.push_back({static_cast<std::uint64_t>(edge), 1});
    prg.push_back({static_cast<std::uint64_t>(edge + 80 * bit), 0});
    // The first byte is complete about 500 cycles after the edge, inside
    // the write; it started before the edge, which does not matter: only
    // a complete byte raises the interrupt.
    Frame(line, edge + 500 - 9.6 * bit + 2 * k, bit, WithSum(data[k]));
    run.RunTo(static_cast<std::uint64_t>(edge - 30 * bit));
    for (int i = 0; i < 30; ++i) run.Poke(At(stored[i]), sent[k][i]);
    run.RunTo(static_cast<std::uint64_t>(edge + 85 * bit));
    dumps.push_back(run.Eeprom());
    for (const std::string& n : received) ram.push_back(run.Ram(At(n)));
    ram.push_back(run.Ram(At("ACTS")));
    ram.push_back(run.Ram(At("UA1RSFLAG")));
  }
  run.Drive(dev.rx, 1, line);
  run.Drive("portb5", 0, enable);
  run.Drive("portb0", 0, prg);
  std::string failure;
  ASSERT_TRUE(run.Execute(r.codPath, failure)) << failure << "\n" << run.output;

  std::size_t q = 0;
  for (int k = 0; k < kRounds; ++k) {
    SCOPED_TRACE("round " + std::to_string(k));
    const Bytes& dump = run.answers[dumps[static_cast<std::size_t>(k)]];
    ASSERT_GE(dump.size(), 31u) << run.output;
    int sum = EEChecksumSeed(30);
    for (int b : sent[k]) sum += b;
    Bytes expected{sum & 0xFF};
    expected.insert(expected.end(), sent[k].begin(), sent[k].end());
    EXPECT_EQ(Bytes(dump.begin(), dump.begin() + 31), expected) << "stored bytes";
    Bytes got;
    for (std::size_t i = 0; i < received.size(); ++i) got.push_back(run.Value(ram[q++]));
    EXPECT_EQ(got, data[k]) << "received variables";
    EXPECT_EQ(run.Value(ram[q++]) & 1, 0) << "ACT still active";
    EXPECT_EQ(run.Value(ram[q++]) & 0x13, 0x01) << "received, no error, receiver free";
  }
}

// ------------------------------------------------- beside a pulse input

// A pulse input alone makes the interrupt routine the port-change form: the
// UART's part must be in it. A frame arrives and one leaves while RB4's pulse
// is measured, and RB5's enable edges raise port-change interrupts as well.
TEST_P(UartChip, ReceivesAndSendsBesideAPulseInput) { ReceiveAndSendBesideAPulseInput(false); }

// The same beside a timer: the routine of port change and time base.
TEST_P(UartChip, ReceivesAndSendsBesideAPulseInputAndATimer) {
  ReceiveAndSendBesideAPulseInput(true);
}

// ------------------------------------------------------- chip and screen

// One step of the comparison: variable values poked first, then the
// enables set, then bytes reach the receive pin.
struct SerialStep {
  const char* what;
  int en1, en2;  // the transmitter's and the receiver's enable
  std::vector<std::pair<const char*, int>> values;
  Bytes line;
};

TEST_P(UartChip, TheScreenShowsWhatTheChipDoes) { CompareWithTheScreen(true); }

TEST_P(UartChip, TheScreenShowsWhatTheChipDoesWithoutChecksum) { CompareWithTheScreen(false); }

// Frames with the checksum, or plain: a wrong checksum is then just data,
// and two bytes make a frame.
void UartChip::CompareWithTheScreen(bool checksum) {
  t.ws.doc.Bauteile.append(
      std::make_unique<Vars>(t.ws, Strings{"VA", "VB", "VC", "VD"}, Vars::Order::BeforeAll));
  TUart* u = AddUart();
  u->WithChecksum = checksum ? 1 : 0;
  const auto frame = [checksum](const Bytes& data) { return checksum ? WithSum(data) : data; };
  AddData(0, {"VA", "VB"}, "RB.4", "ACTS.0");
  AddData(1, {"VC", "VD"}, "RB.5", "ACTS.1");
  const GpasmResult r = Assemble();
  ASSERT_TRUE(r.ok) << r.describe();

  const std::vector<SerialStep> steps = {
      {"quiet", 0, 0, {}, {}},
      {"send", 1, 0, {{"VA", 0x12}, {"VB", 0x34}}, {}},
      {"receive", 1, 1, {}, frame({0x21, 0x43})},
      {"byte while not armed", 1, 0, {}, {0x77}},
      {"wrong checksum", 1, 1, {}, {0x55, 0x66, 0x01}},
      {"both idle", 0, 0, {{"VA", 0x01}}, {}},
      {"send and receive", 1, 1, {}, frame({0x9A, 0xBC})},
      {"bytes after the frame", 1, 1, {}, {0x11, 0x22, 0x33}},
      {"rearmed", 0, 0, {}, {}},
      {"part of a frame", 0, 1, {{"VB", 0xFE}}, {0x01, 0x02}},
      {"the rest of it", 1, 1, {}, {(0xAA + 3) & 0xFF}},
  };

  const double bit = Bit(*u);
  const double span = 160;  // bits per step
  const auto at = [&](std::size_t k, double bits) {
    return static_cast<std::uint64_t>(kStarted + 2000 +
                                      (static_cast<double>(k) * span + bits) * bit);
  };
  Changes line, en1, en2;
  ChipRun run;
  struct Reads {
    int vc, vd, acts, flags;
  };
  std::vector<Reads> reads;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const SerialStep& st = steps[k];
    run.RunTo(at(k, -10));
    for (const auto& [name, value] : st.values) run.Poke(At(name), value);
    en1.push_back({at(k, 0), st.en1});
    en2.push_back({at(k, 0), st.en2});
    Frame(line, static_cast<double>(at(k, 5)), bit, st.line);
    run.RunTo(at(k, span - 20));
    reads.push_back(
        {run.Ram(At("VC")), run.Ram(At("VD")), run.Ram(At("ACTS")), run.Ram(At("UA1RSFLAG"))});
  }
  run.Drive(GetParam().rx, 1, line);
  run.Drive("portb4", 0, en1);
  run.Drive("portb5", 0, en2);
  std::string failure;
  ASSERT_TRUE(run.Execute(r.codPath, failure)) << failure << "\n" << run.output;

  ScreenSimulation screen(t.ws);
  screen.Start();
  const auto value = [&](const char* name) {
    const std::int32_t* cell = FindLastByteVar(t.ws, name);
    return cell ? *cell & 0xFF : -1;
  };
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const SerialStep& st = steps[k];
    SCOPED_TRACE(std::string("step ") + std::to_string(k) + ": " + st.what);
    for (const auto& [name, v] : st.values)
      if (std::int32_t* cell = FindLastByteVar(t.ws, name)) *cell = v;
    ASSERT_TRUE(screen.Drive("RB.4", st.en1));
    ASSERT_TRUE(screen.Drive("RB.5", st.en2));
    screen.Tick();
    u->SimArrive(Octets(st.line));
    screen.Tick();
    screen.Tick();
    ASSERT_TRUE(screen.running());

    const Reads& q = reads[k];
    EXPECT_EQ(value("VC"), run.Value(q.vc));
    EXPECT_EQ(value("VD"), run.Value(q.vd));
    EXPECT_EQ(screen.Level("ACTS.0"), run.Value(q.acts) & 1) << "transmitter's ACT";
    EXPECT_EQ(screen.Level("ACTS.1"), (run.Value(q.acts) >> 1) & 1) << "receiver's ACT";
    EXPECT_EQ(value("UA1RSFLAG") & 0x1F, run.Value(q.flags) & 0x1F) << "status flags";
    const Bytes chipSent = run.SentUntil(at(k, span - 20));
    EXPECT_EQ(Bytes(u->SimSentBytes().begin(), u->SimSentBytes().end()), chipSent) << "bytes sent";
  }
  screen.Stop();
  // The comparison saw something happen.
  EXPECT_EQ(run.SentUntil(at(steps.size(), 0)).size(), checksum ? 9u : 6u);
  EXPECT_EQ(run.Value(reads[6].vc), 0x9A);
  EXPECT_EQ(run.Value(reads[10].vc), 0x01);
}

// ------------------------------------------------- a large frame, a full RAM

// Plan variables fill the RAM so far that a 44-byte frame's buffer (48
// registers with the checksum) finds its run only in the last bank, behind
// IRP. The frame arrives: its bytes land in the frame's variables and
// nowhere else (every other plan variable keeps the value poked into it),
// as the screen shows.
TEST_P(UartChip, ALargeFrameInAFullRamLandsInItsVariablesOnly) {
  const SerialDevice& dev = GetParam();
  const int fill = dev.type == 23 ? 250 : 100;
  Strings others, frame;
  for (int i = 0; i < fill; ++i) others.push_back("F" + std::to_string(i));
  for (int i = 1; i <= 44; ++i) frame.push_back("RV" + std::to_string(i));
  Strings names = others;
  names.insert(names.end(), frame.begin(), frame.end());
  t.ws.doc.Bauteile.append(std::make_unique<Vars>(t.ws, names, Vars::Order::BeforeAll));
  TUart* u = AddUart();
  AddData(1, frame, "RB.5", "ACTS.0");
  const GpasmResult r = Assemble();
  ASSERT_TRUE(r.ok) << r.describe();
  const int in = At("UA1INBUF");
  EXPECT_GE(in, 0x100) << "the buffer is not behind IRP";
  EXPECT_EQ(At("UA1INBUF47"), in + 47);

  const double bit = Bit(*u);
  const double edge = kStarted + 2000;
  Bytes data;
  for (int i = 0; i < 44; ++i) data.push_back((0x3D + 29 * i) & 0xFF);
  const auto poked = [](int i) { return (0xC3 + 7 * i) & 0xFF; };
  Changes line;
  Frame(line, edge + 5 * bit, bit, WithSum(data));
  const std::uint64_t end = static_cast<std::uint64_t>(edge + (45 * 12 + 20) * bit);
  ChipRun run;
  run.RunTo(static_cast<std::uint64_t>(edge - 10 * bit));
  for (int i = 0; i < fill; ++i) run.Poke(At(others[i]), poked(i));
  run.RunTo(end);
  std::vector<int> otherReads, frameReads;
  for (const std::string& n : others) otherReads.push_back(run.Ram(At(n)));
  for (const std::string& n : frame) frameReads.push_back(run.Ram(At(n)));
  const int flags = run.Ram(At("UA1RSFLAG"));
  run.Drive(dev.rx, 1, line);
  run.Drive("portb5", 0, {{static_cast<std::uint64_t>(edge), 1}});
  std::string failure;
  ASSERT_TRUE(run.Execute(r.codPath, failure)) << failure << "\n" << run.output;

  ScreenSimulation screen(t.ws);
  screen.Start();
  const auto value = [&](const std::string& name) {
    const std::int32_t* cell = FindLastByteVar(t.ws, name);
    return cell ? *cell & 0xFF : -1;
  };
  for (int i = 0; i < fill; ++i)
    if (std::int32_t* cell = FindLastByteVar(t.ws, others[i])) *cell = poked(i);
  ASSERT_TRUE(screen.Drive("RB.5", 1));
  screen.Tick();
  u->SimArrive(Octets(WithSum(data)));
  screen.Tick();
  screen.Tick();
  ASSERT_TRUE(screen.running());

  for (int i = 0; i < 44; ++i) {
    EXPECT_EQ(run.Value(frameReads[i]), data[i]) << frame[i];
    EXPECT_EQ(value(frame[i]), run.Value(frameReads[i])) << frame[i];
  }
  for (int i = 0; i < fill; ++i) {
    EXPECT_EQ(run.Value(otherReads[i]), poked(i)) << others[i];
    EXPECT_EQ(value(others[i]), run.Value(otherReads[i])) << others[i];
  }
  EXPECT_EQ(run.Value(flags) & 0x13, 0x01) << "received, no error, receiver free";
  EXPECT_EQ(value("UA1RSFLAG") & 0x13, run.Value(flags) & 0x13);
  screen.Stop();
}

void UartChip::ReceiveAndSendBesideAPulseInput(bool timer) {
  const SerialDevice& dev = GetParam();
  t.ws.doc.Bauteile.append(
      std::make_unique<Vars>(t.ws, Strings{"RV1", "RV2"}, Vars::Order::BeforeAll));
  TUart* u = AddUart();
  AddData(1, {"RV1", "RV2"}, "RB.5", "ACTS.0");
  AddData(0, {"RV1", "RV2"}, "RB.6", "ACTS.1");
  auto* pulse = static_cast<TPulsIn*>(CreateBauteil(t.ws, TPulsIn::kKind, 500, 100));
  if (timer) {
    auto* tm = static_cast<TTimerBauteil*>(CreateBauteil(t.ws, TTimerBauteil::kKind, 500, 300));
    tm->Output.Name = "RA.1";
    tm->HalfPeriod = 5;
  }
  const GpasmResult r = Assemble();
  ASSERT_TRUE(r.ok) << r.describe();
  ASSERT_TRUE(t.ws.analysis.Resources.RBChangeUsed);
  ASSERT_EQ(t.ws.analysis.Resources.TimeBaseUsed, timer);
  EXPECT_NE(source.find("; UART -> UA1"), std::string::npos)
      << "no UART part in the interrupt routine";
  EXPECT_EQ(pulse->Output.Name, "RB4TIME");

  const double bit = Bit(*u);
  const double base = kStarted + 2000;
  const auto cycle = [&](double bits) { return static_cast<std::uint64_t>(base + bits * bit); };
  const Bytes frame = WithSum({0x21, 0x43});
  Changes line;
  Frame(line, base + 5 * bit, bit, frame);
  const std::uint64_t rise = cycle(10);
  const std::uint64_t length = static_cast<std::uint64_t>(30 * bit);
  ChipRun run;
  run.Drive(dev.rx, 1, line);
  run.Drive("portb4", 0, {{rise, 1}, {rise + length, 0}});
  run.Drive("portb5", 0, {{cycle(0), 1}});
  run.Drive("portb6", 0, {{cycle(100), 1}});
  // gpsim works TMR0's count out only when it is read: a read right before
  // each edge keeps the count true while the routine holds it.
  for (std::uint64_t edge : {rise, rise + length}) {
    run.RunTo(edge - 1);
    run.Ask("tmr0");
  }
  run.RunTo(cycle(200));
  const int r1 = run.Ram(At("RV1")), r2 = run.Ram(At("RV2"));
  const int lo = run.Ram(At("RB4TIME")), hi = run.Ram(At("RB4TIME_HI"));
  const int acts = run.Ram(At("ACTS")), flags = run.Ram(At("UA1RSFLAG"));
  std::string failure;
  ASSERT_TRUE(run.Execute(r.codPath, failure)) << failure << "\n" << run.output;

  EXPECT_EQ(run.Value(r1), 0x21) << run.output;
  EXPECT_EQ(run.Value(r2), 0x43);
  EXPECT_EQ(run.SentUntil(cycle(200)), frame);
  EXPECT_EQ(run.Value(acts) & 3, 0);
  EXPECT_EQ(run.Value(flags) & 0x1F, 0x05) << "received, sent, both directions free";
  // The UART's bytes (and the timer's ticks) delay the edge's routine by
  // their part's run: a few tens of cycles each, never an overflow.
  const int measured = run.Value(lo) + 256 * run.Value(hi);
  EXPECT_NEAR(measured, static_cast<double>(length), 100.0);
}

INSTANTIATE_TEST_SUITE_P(Devices, UartChip, ::testing::ValuesIn(SerialDevices()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vx::test
