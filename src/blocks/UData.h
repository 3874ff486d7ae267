// The UART data element: sends or receives an ordered list of byte variables
// as one frame through a UART element, started by an edge on EN; ACT is
// active while the transfer runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

class TUart;

// The data element's property form.
struct UDataDialogData : DialogData {
  std::vector<std::string> uartNames;  // ComboBox1's list
  std::string uartName;                // ComboBox1's text
  int function = 0;                    // RadioGroup1: 0 transmit, 1 receive
  std::vector<std::string> ramVars;    // ListBox1: candidates, sorted
  std::vector<std::string> frame;      // ListBox2: the frame, in order
  static constexpr int kHelpContext = 46;
};

enum UDataField : int { kUDataFieldFrame = 1, kUDataFieldUart = 2 };

// The frame fits the count byte (43) and names a UART (37 for none).
EditVerdict CheckUDataEntries(const UDataDialogData& d);

// ListBox1's entries: the byte variables of the last analysis pass without
// "SYS_" names, "_FD" names and those already in the frame, sorted.
std::vector<std::string> UDataCandidates(const Workspace& ws,
                                         const std::vector<std::string>& frame);

class TUData : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindUartData;
  static constexpr const char* kPrefix = "UD";  // default names UD1, UD2, ...
  // The count byte holds the data bytes and the checksum.
  static constexpr int kMaxVars = 250;

  TUData(Workspace& ws, int x, int y);

  TBauteil* Done() override;
  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void PrepareVariables(const std::string& text) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override;
  void SimStop() override;
  bool RecordValid() const override;
  std::string NameFault() const override;
  int ZeroRunLength() const override { return 256; }

  void ClearVarList() { VarList.clear(); }
  void AddVarName(const std::string& name) { VarList.push_back(Cut32(name)); }

  std::uint8_t TransferFunction = 0;
  std::string UartName = "UA1";
  std::vector<std::string> VarList;
  std::uint16_t VarCount = 0;
  std::uint8_t UartChecksum = 1;
  TAnschluss EN;
  TAnschluss ACT;
  std::uint8_t Fired = 0;

private:
  // On screen the frame goes through the UART's simulated line: a transfer
  // runs from the edge until the frame has left (for as long as its bytes
  // take at the UART's rate) or has arrived.
  TUart* SimUart = nullptr;
  bool SimActive = false;
  double SimLeftMs = 0;
  void SimBegin(Canvas& c, int dx, int dy);
  void SimProgress(Canvas& c, int dx, int dy);
  void SimEnd(Canvas& c, int dx, int dy);

  static std::string Cut32(const std::string& s) { return s.substr(0, 32); }
  void EmitTransmit(Gen& g, const std::string& act, bool actInv);
  void EmitReceive(Gen& g, const std::string& act, bool actInv);
};

}  // namespace vx
