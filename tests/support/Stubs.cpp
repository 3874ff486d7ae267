#include "support/Stubs.h"

namespace vx::test {

StubElement::StubElement(Workspace& ws, int x, int y, std::uint8_t kind, int inputs, int outputs,
                         int bits, const std::string& defaultName)
    : inputs_(inputs) {
  Init(ws, x, y);
  Kind = kind;
  Width = 60;
  // The taller column sets the height: with 2 inputs and 1 output it is 20 + 20 * 2 = 60.
  Height = 20 + 20 * std::max(inputs, outputs);
  Name = defaultName;
  // Any width other than 8 or 16 gets a plain one-bit connector.
  auto make = [bits]() -> std::unique_ptr<TAnschluss> {
    if (bits == 16) return std::make_unique<TAnschluss16>();
    if (bits == 8) return std::make_unique<TAnschluss8>();
    return std::make_unique<TAnschluss>();
  };
  for (int i = 0; i < inputs + outputs; ++i) {
    auto c = make();
    const bool isIn = i < inputs;
    const int row = isIn ? i : i - inputs;
    // Inputs sit at x 10 and outputs at Width - 10 = 50, in rows 20 apart starting at y 20; output
    // rows count from 0 again.
    const int cx = isIn ? 10 : Width - 10;
    if (bits == 1)
      c->Init(this, cx, 20 + 20 * row, isIn ? 0 : 1, isIn ? kKindInput : kKindOutput, "");
    else
      static_cast<TAnschluss8&>(*c).Init(this, cx, 20 + 20 * row, isIn ? 0 : 1,
                                         isIn ? kKindInput : kKindOutput, "");
    conns.push_back(std::move(c));
  }
}

TBauteil* StubElement::Done() {
  for (auto& c : conns) c->Done();
  return this;
}

void StubElement::Draw(Canvas& c, int dx, int dy) {
  AbsX = dx;
  AbsY = dy;
  // The connectors get the original offset dx, dy, not the adjusted absolute position.
  AbsolutePosition(AbsX, AbsY);
  c.rectangle(AbsX + 10, AbsY, AbsX + Width - 10, AbsY + Height);
  for (auto& con : conns) con->Draw(c, dx, dy);
}

TAnschluss* StubElement::FindAnschluss(int x, int y) {
  // The first connector in list order that is hit wins; nullptr when none is.
  for (auto& c : conns)
    if (AnschlussHitTest(x, y, *c)) return c.get();
  return nullptr;
}

void StubElement::Record(RecordIO& io) {
  BaseRecord(io);
  for (auto& c : conns) c->Record(io);
  // A reader must take the page byte and the four zeros after the connector records, in this
  // order.
  io.u8(Page);
  io.zeros(4);
}

void StubElement::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  for (auto& c : conns) c->RegisterBits(name, kind, flag);
}

void StubElement::RegisterBytes(const std::string& name) {
  for (auto& c : conns) c->RegisterBytes(name);
}

}  // namespace vx::test
