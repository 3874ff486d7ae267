// The serial elements in real programs: every device with a USART assembles
// them at the counted addresses, and in gpsim (PIC16F628 and PIC16F877 at 4
// and 20 MHz) frames leave the chip with their checksum at the configured
// rate, the RS485 direction pin spans each frame, received frames land in
// the variables only with a matching checksum, bytes before arming are
// dropped and two transmitters never interleave their frames. One gpsim run
// per device and clock drives the receive pin bit by bit and logs TXREG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "codegen/Translate.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"
#include "support/Vars.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::BlockWorkspace;
using test::GpasmOracle;
using test::GpasmResult;
using test::Place;
using test::Vars;
using Strings = std::vector<std::string>;

struct Pins {
  std::string rx;             // gpsim pin of RX, e.g. "portb1"
  std::string en1, en2, en3;  // plan pin names of the three enables
};

// UA1 with RS485 on RB.3; UD1 sends A and B on EN1, UD2 receives C and D
// on EN2, UD3 sends A on EN3. ACT bits in ACTS.
struct Plan {
  TUart* uart = nullptr;
  TUData* tx = nullptr;
  TUData* rx = nullptr;
  TUData* tx2 = nullptr;
};

Plan Build(Workspace& ws, int type, double clock, int filler, const Pins& p) {
  test::ChooseDevice(ws, type);
  ws.doc.Settings.ClockFrequency = clock;
  Strings vars;
  for (int i = 0; i < filler; ++i) vars.push_back("F" + std::to_string(i));
  for (const char* v : {"VA", "VB", "VC", "VD"}) vars.push_back(v);
  ws.doc.Bauteile.append(std::make_unique<Vars>(ws, vars));
  Plan plan;
  plan.uart = Place<TUart>(ws, 100, 100);
  plan.uart->RateIndex = 2;  // 9600
  plan.uart->Rs485 = 1;
  plan.uart->DirPin = "RB.3";
  auto data = [&](int function, Strings v, const std::string& en, int act) {
    auto* d = Place<TUData>(ws, 300, 100 + 100 * act);
    d->TransferFunction = static_cast<std::uint8_t>(function);
    d->UartName = "UA1";
    for (const auto& n : v) d->AddVarName(n);
    d->VarCount = static_cast<std::uint16_t>(v.size());
    d->EN.Name = en;
    d->ACT.Name = "ACTS." + std::to_string(act);
    return d;
  };
  plan.tx = data(0, {"VA", "VB"}, p.en1, 0);
  plan.rx = data(1, {"VC", "VD"}, p.en2, 1);
  plan.tx2 = data(0, {"VA"}, p.en3, 2);
  RecalculateProject(ws, false);
  return plan;
}

std::string Hex(int a) {
  std::ostringstream s;
  s << "0x" << std::hex << a;
  return s.str();
}

class UartGpasm : public ::testing::Test {
protected:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  }
  GpasmOracle oracle;
};

TEST_F(UartGpasm, EveryUsartDeviceAssemblesAtTheCountedAddresses) {
  int devices = 0;
  for (int type = 0; type < 50; ++type) {
    const DeviceInfo* info = DeviceInfoFor(type);
    if (!info || !info->Has(kHasUSART)) continue;
    for (const bool checksum : {true, false}) {
      BlockWorkspace t;
      // Filler bytes push the buffers out of bank 0 where there is more.
      const Plan p = Build(t.ws, type, 20e6, 90, {"", "RB.4", "RB.5", "RB.6"});
      p.uart->WithChecksum = checksum ? 1 : 0;
      const Translation tr = GenerateSource(t.ws);
      ASSERT_EQ(tr.status, TranslateStatus::Written) << info->Name;
      const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
      EXPECT_TRUE(AssembledCleanly(r)) << info->Name;
      EXPECT_TRUE(r.ok) << info->Name << "\n" << r.describe();
      EXPECT_TRUE(t.sink.shown.empty()) << info->Name << ": " << t.sink.shown.front().text;
    }
    ++devices;
  }
  EXPECT_GE(devices, 10);
}

// ------------------------------------------------------------------ gpsim

struct Write {
  long long cycle;
  int value;
};

struct RunResult {
  std::vector<Write> txreg;
  std::vector<Write> portb;
  std::map<std::string, int> ram;
  std::string output;
};

class UartGpsim : public ::testing::TestWithParam<std::tuple<int, double>> {
protected:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
    if (!test::GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
  }

  // Bit time in instruction cycles of the rate the chip really runs.
  static double BitCycles(const BaudSetting& s) {
    return (s.brgh ? 16.0 : 64.0) * (s.spbrg + 1) / 4.0;
  }

  // The receive line: idle high, each byte a start bit, eight data bits
  // from bit 0, a stop bit, then two idle bits.
  static void Frame(std::vector<std::pair<long long, int>>& line, long long at, double bit,
                    const std::vector<int>& bytes) {
    double t = static_cast<double>(at);
    for (int b : bytes) {
      std::vector<int> bits{0};
      for (int i = 0; i < 8; ++i) bits.push_back((b >> i) & 1);
      bits.push_back(1);
      for (int level : bits) {
        line.push_back({static_cast<long long>(t), level});
        t += bit;
      }
      t += 2 * bit;
    }
  }

  RunResult Run(
      const std::string& cod, const std::string& rxPin,
      const std::vector<std::pair<std::string, std::vector<std::pair<long long, int>>>>& drives,
      const std::vector<std::pair<int, int>>& pokes, long long pokeAt, long long end,
      const std::vector<std::pair<std::string, int>>& reads) {
    RunResult out;
    const std::string folder = cod.substr(0, cod.find_last_of('/'));
    std::ostringstream sc;
    int n = 0;
    auto stimulus = [&](const std::string& pin, const std::vector<std::pair<long long, int>>& ch) {
      // Consecutive equal levels are merged; the first change must come after cycle 0.
      // The receive line idles high, the enables low.
      const int initial = pin == rxPin ? 1 : 0;
      std::vector<std::pair<long long, int>> c;
      int level = initial;
      for (const auto& [cy, v] : ch)
        if (v != level) {
          c.push_back({cy, v});
          level = v;
        }
      const std::string s = "vs" + std::to_string(n), node = "vn" + std::to_string(n);
      ++n;
      sc << "stimulus asynchronous_stimulus\ninitial_state " << initial << "\nstart_cycle 0\n{ ";
      if (c.empty()) sc << "1, " << initial;
      for (std::size_t k = 0; k < c.size(); ++k)
        sc << (k ? ", " : "") << c[k].first << ", " << c[k].second;
      sc << " }\nname " << s << "\nend\nnode " << node << "\nattach " << node << " " << s << " "
         << pin << "\n";
    };
    for (const auto& [pin, ch] : drives) stimulus(pin, ch);
    sc << "log on UART.LOG\nlog w 0x19\nlog w 0x06\n";
    sc << "break c " << pokeAt << "\nrun\n";
    for (const auto& [a, v] : pokes) sc << "reg(" << Hex(a) << ") = " << v << "\n";
    sc << "break c " << end << "\nrun\n";
    for (const auto& [name, a] : reads) sc << "echo @@Q " << name << "\nreg(" << Hex(a) << ")\n";
    sc << "log off\necho @@END\nquit\nquit\n";
    {
      std::ofstream f(folder + "/UART.STC");
      f << sc.str();
    }
    const std::string codName = cod.substr(cod.find_last_of('/') + 1);
    const test::ProcessResult pr = test::RunProcess(
        {"gpsim", "-i", "-S", "disable", "-s", codName, "-c", "UART.STC"}, folder, 120000,
        "quit\nquit\n", 4u << 20);
    out.output = pr.output;
    // Register reads: the marker, then "... = $xx".
    for (const auto& [name, a] : reads) {
      const std::size_t at = pr.output.find("@@Q " + name + "\n");
      if (at == std::string::npos) continue;
      const std::size_t eq = pr.output.find("= $", at);
      if (eq == std::string::npos) continue;
      out.ram[name] = static_cast<int>(std::strtol(pr.output.c_str() + eq + 3, nullptr, 16));
    }
    std::ifstream log(folder + "/UART.LOG");
    std::string line;
    long long cycle = 0;
    const std::regex cyc(R"(^0x([0-9A-Fa-f]{8,}) )");
    const std::regex wrote(R"(Wrote: 0x([0-9A-Fa-f]+) to (\w+)\()");
    std::smatch m;
    while (std::getline(log, line)) {
      if (std::regex_search(line, m, cyc)) cycle = std::stoll(m[1].str(), nullptr, 16);
      if (std::regex_search(line, m, wrote)) {
        const int v = std::stoi(m[1].str(), nullptr, 16);
        if (m[2].str() == "txreg") out.txreg.push_back({cycle, v});
        if (m[2].str() == "portb") out.portb.push_back({cycle, v});
      }
    }
    return out;
  }

  GpasmOracle oracle;
};

TEST_P(UartGpsim, FramesGoOutAndComeInAsTheScreenPromises) {
  const int type = std::get<0>(GetParam());
  const double clock = std::get<1>(GetParam());
  const bool f628 = type == 19;
  BlockWorkspace t;
  const Pins pins{f628 ? "portb1" : "portc7", "RB.4", "RB.5", "RB.6"};
  const Plan p = Build(t.ws, type, clock, f628 ? 0 : 100, pins);
  const Translation tr = GenerateSource(t.ws);
  ASSERT_EQ(tr.status, TranslateStatus::Written);
  const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
  ASSERT_TRUE(r.ok) << r.describe();
  ASSERT_TRUE(t.sink.shown.empty()) << t.sink.shown.front().text;

  const BaudSetting s = p.uart->Setting(t.ws.doc.Settings.ClockFrequency);
  ASSERT_LE(std::abs(s.error), 0.02);
  const double bit = BitCycles(s);
  // The rate the chip runs is 9600 baud at the project clock.
  EXPECT_NEAR(clock / 4.0 / bit, 9600.0, 9600.0 * 0.02);
  const auto addr = [&](const char* n) { return FindRegisterAddress(t.ws, n); };

  const long long start = 20000;
  const auto at = [&](double bits) { return start + static_cast<long long>(bits * bit); };
  // Transmit: EN1 rises; EN3 rises three bits later, while UD1's frame runs.
  std::vector<std::pair<long long, int>> en1{{at(0), 1}};
  std::vector<std::pair<long long, int>> en3{{at(3), 1}};
  // Receive: a byte before arming, EN2 rises, a good frame, EN2 falls and
  // rises, a frame with a wrong checksum.
  std::vector<std::pair<long long, int>> line;
  Frame(line, at(80), bit, {0x77});
  std::vector<std::pair<long long, int>> en2{{at(100), 1}, {at(150), 0}, {at(160), 1}};
  Frame(line, at(110), bit, {0x21, 0x43, (0xAA + 0x21 + 0x43) & 0xFF});
  Frame(line, at(170), bit, {0x55, 0x66, 0x01});
  const RunResult run = Run(
      r.codPath, pins.rx, {{pins.rx, line}, {"portb4", en1}, {"portb5", en2}, {"portb6", en3}},
      {{addr("VA"), 0x12}, {addr("VB"), 0x34}}, 10000, at(230),
      {{"C", addr("VC")}, {"D", addr("VD")}, {"ACTS", addr("ACTS")}, {"FLAG", addr("UA1RSFLAG")}});
  ASSERT_FALSE(run.ram.empty()) << run.output;

  // Both frames whole, one after the other.
  std::vector<int> sent;
  for (const Write& w : run.txreg) sent.push_back(w.value);
  ASSERT_EQ(sent, (std::vector<int>{0x12, 0x34, 0xF0, 0x12, 0xBC})) << run.output;
  // The third byte waits for the first to leave the shift register (gpsim
  // empties TXREG when the stop bit starts, the chip when it ends).
  const double spacing = static_cast<double>(run.txreg[2].cycle - run.txreg[0].cycle);
  EXPECT_GE(spacing, 8.5 * bit);
  EXPECT_LE(spacing, 10.5 * bit + 80);
  // The second frame starts only after the first has left the wire.
  EXPECT_GE(run.txreg[3].cycle, run.txreg[2].cycle + static_cast<long long>(8.5 * bit));

  // RS485: the direction pin is high from before the first byte until the
  // last byte of the first frame has left.
  int dir = 0;
  bool seenHigh = false;
  for (const Write& w : run.portb) {
    const int level = (w.value >> 3) & 1;
    if (w.cycle <= run.txreg[0].cycle) dir = level;
    if (w.cycle > run.txreg[0].cycle &&
        w.cycle < run.txreg[2].cycle + static_cast<long long>(9.5 * bit)) {
      EXPECT_EQ(level, 1) << "direction pin low at cycle " << w.cycle;
    }
    seenHigh = seenHigh || level == 1;
  }
  EXPECT_EQ(dir, 1) << "direction pin not high at the first byte";
  EXPECT_TRUE(seenHigh);
  EXPECT_EQ((run.portb.empty() ? 1 : (run.portb.back().value >> 3) & 1), 0)
      << "direction pin stays high after the frames";

  // Received: the good frame only; the byte before arming was dropped.
  EXPECT_EQ(run.ram.at("C"), 0x21);
  EXPECT_EQ(run.ram.at("D"), 0x43);
  // Every ACT released, the UART free in both directions, last frame sent.
  EXPECT_EQ(run.ram.at("ACTS") & 7, 0);
  EXPECT_EQ(run.ram.at("FLAG") & ((1 << kUartFlagTxBusy) | (1 << kUartFlagRxBusy)), 0);
  EXPECT_NE(run.ram.at("FLAG") & (1 << kUartFlagSent), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, UartGpsim, ::testing::Combine(::testing::Values(19, 23), ::testing::Values(4e6, 20e6)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param) == 19 ? "PIC16F628" : "PIC16F877") +
             (std::get<1>(info.param) > 10e6 ? "At20MHz" : "At4MHz");
    });

}  // namespace
}  // namespace vx
