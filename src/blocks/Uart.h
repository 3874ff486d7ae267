// The UART element: sets up the device's hardware USART for asynchronous
// 8-bit frames and serves the interrupt-driven receive and transmit buffers
// that its UART data elements fill and empty. No connectors, no main-loop
// code.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The UART's property form.
struct UartDialogData : DialogData {
  std::string name;          // Edit1
  std::string txPin;         // Edit2
  std::string rxPin;         // Edit3
  std::string dirPin;        // Edit4
  std::string spbrg;         // Edit5, as typed
  int uartType = 0;          // RadioGroup1 (disabled)
  int rateIndex = 2;         // RadioGroup2
  bool brgh = false;         // CheckBox1
  bool rs485 = false;        // CheckBox2
  bool ownRate = false;      // CheckBox3
  bool checksum = true;      // CheckBox4
  double clock = 4000000.0;  // the project clock, for the rate note
  static constexpr int kHelpContext = 45;
};

struct UartEntries {
  std::string name, txPin, rxPin, dirPin;
  int spbrg = 0;
  int rateIndex = 2;
  bool brgh = false, rs485 = false, ownRate = false, checksum = true;
};

enum UartField : int { kUartFieldName = 1, kUartFieldSpbrg = 2, kUartFieldDirPin = 3 };

// Every entry is checked before anything is stored: the name (14), SPBRG a
// whole number 0 to 255 with the own rate (43), a direction pin with RS485
// (37), each pin entered a pin of the device (14; IsDevicePin), each line on
// a pin of its own (14; UartLines).
// `self`: the element edited, so that a name another element carries is
// refused, and whose device the pins must be on (any device without it).
EditVerdict CheckUartEntries(const UartDialogData& d, UartEntries& accepted,
                             const TBauteil* self = nullptr);

// The UART's own lines: TX and RX, and DIR with RS485; an empty pin is none.
std::vector<OwnLine> UartLines(const std::string& tx, const std::string& rx, const std::string& dir,
                               bool rs485);

// The baud-rate generator's setting for a clock: SPBRG, BRGH and the rate it
// gives. Presets take the high-speed mode where SPBRG fits.
struct BaudSetting {
  int spbrg = 0;
  bool brgh = true;
  double actual = 0;  // baud
  double error = 0;   // (actual - wanted) / wanted
};
BaudSetting BaudFor(double clock, int baud);
// The rate an SPBRG/BRGH pair gives at the clock.
double BaudOf(double clock, int spbrg, bool brgh);
// The preset's rate in baud (1200, 2400, 9600, 19200), 0 for another index.
int PresetBaud(int rateIndex);

// Bytes typed for the simulated line: numbers 0 to 255 (decimal, or hex as
// 0x21, $21 or H'21') and texts in single quotes ('AB' is two bytes),
// separated by blanks or commas. Nothing for a bad entry.
std::optional<std::vector<std::uint8_t>> ParseLineBytes(const std::string& text);
// Bytes as two hex digits each, separated by blanks.
std::string LineBytesText(const std::vector<std::uint8_t>& bytes);

// Bits of <U>RSFLAG.
enum : int {
  kUartFlagReceived = 0,
  kUartFlagError = 1,
  kUartFlagSent = 2,
  kUartFlagTxBusy = 3,  // a data element owns the transmit buffer
  kUartFlagRxBusy = 4,  // a data element owns the receive buffer
};

class TUart : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindUart;
  static constexpr const char* kPrefix = "UA";  // default names UA1, UA2, ...

  TUart(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitInitLast(Gen& g) override;
  void EmitInterrupt(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void PrepareVariables(const std::string& text) override;
  void FinishVariables(const std::string& text) override;
  void SimStart() override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStop() override;
  bool RecordValid() const override;
  std::string NameFault() const override;
  int ZeroRunLength() const override { return 255; }

  // ---- on-screen simulation: the line without a wire ----
  // Bytes that reach the receive pin, as a terminal on the line sends them.
  void SimArrive(const std::vector<std::uint8_t>& bytes);
  // Every byte the UART has put on its transmit line since switch-on.
  const std::vector<std::uint8_t>& SimSentBytes() const { return SimSent; }
  // The receiver as the interrupt serves it: arrived bytes go into the
  // armed buffer, with its running sum; bytes nobody waits for are dropped.
  void SimServe();
  // A data element arms the buffer for `count` bytes (checksum included).
  void SimArm(int count);
  void SimDisarm() { SimExpected = 0; }
  // The frame of the last complete reception, and whether its checksum
  // byte matches the sum of the bytes before it (always without checksum).
  const std::vector<std::uint8_t>& SimReceived() const { return SimInBuf; }
  bool SimChecksumMatches() const;
  // A transmitting element's frame leaves the transmit line.
  void SimSend(const std::vector<std::uint8_t>& bytes);
  // The <U>RSFLAG bits as the chip keeps them.
  bool SimFlag(int bit) const;
  void SimSetFlag(int bit, bool on);
  // Milliseconds one byte (start, eight data, stop bit) takes on the line.
  double SimByteMs() const;

  void ReportTransmitSize(std::uint16_t n);
  void ReportReceiveSize(std::uint16_t n);
  void Apply(const UartEntries& e);
  // What the initialisation writes to SPBRG and BRGH at `clock`.
  BaudSetting Setting(double clock) const;

  std::string FlagName() const { return Name + "RSFLAG"; }
  std::string InBuf() const { return Name + "INBUF"; }
  std::string OutBuf() const { return Name + "OUTBUF"; }

  std::uint8_t UartType = 0;
  std::uint8_t OwnRate = 0;
  std::uint8_t RateIndex = 0;
  std::uint8_t Brgh = 0;
  std::uint8_t Spbrg = 0;
  std::uint8_t Rs485 = 0;
  std::uint8_t Directions = 0;
  std::uint8_t WithChecksum = 1;
  std::uint16_t ReceiveSize = 0;
  std::uint16_t TransmitSize = 0;
  std::string TxPin;
  std::string RxPin;
  std::string DirPin;
  // The buffer that found no run of free registers in the last analysis
  // pass ("<U>INBUF[n]"), empty when both have theirs.
  std::string MissingBuffer;

private:
  std::deque<std::uint8_t> SimLine;
  std::vector<std::uint8_t> SimSent;
  std::vector<std::uint8_t> SimInBuf;
  int SimExpected = 0;
  int SimSum = 0;
  SimBinding SimFlags;

  void EmitReceivePart(Gen& g);
  void EmitTransmitPart(Gen& g, bool afterReceive);
  void EmitBankIsel(Gen& g, const std::string& buffer, const std::string& comment);
};

// The UART element of that exact name among `elements`, or null.
TUart* FindUart(const BauteilList& elements, const std::string& name);

}  // namespace vx
