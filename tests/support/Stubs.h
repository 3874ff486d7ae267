// Element types standing in for real function blocks in model tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/Bauteil.h"

namespace vx::test {

// A block with `inputs` input and `outputs` output connectors of one width
// (1, 8 or 16 bits), numbered inputs first. Its record: base record, the
// connector records, the page byte, four zero bytes.
class StubElement : public TBauteil {
public:
  StubElement(Workspace& ws, int x, int y, std::uint8_t kind, int inputs, int outputs, int bits = 1,
              const std::string& defaultName = "LG");

  TBauteil* Done() override;
  void Draw(Canvas& c, int dx, int dy) override;
  TAnschluss* FindAnschluss(int x, int y) override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  bool WorksWith16Bits() const override { return wide; }
  int ConnectorCount() const override { return static_cast<int>(conns.size()); }
  TAnschluss* ConnectorAt(int i) override { return conns[static_cast<std::size_t>(i)].get(); }

  TAnschluss& in(int i) { return *conns[static_cast<std::size_t>(i)]; }
  TAnschluss& out(int i) { return *conns[static_cast<std::size_t>(inputs_ + i)]; }

  std::vector<std::unique_ptr<TAnschluss>> conns;
  bool wide = false;

private:
  int inputs_;
};

}  // namespace vx::test
