/*
 * Routes one of 2 to 8 byte or word values by a selector byte, as translated code, in the
 * simulation and as the drawn element. CheckMuxEntries checks the form's entries, and Apply stores
 * them: it flips the connector sides through SetupAnschluss and resizes the body to the way count.
 * All eight way connectors always exist and are recorded. UsedWays clamps Ways to 2..8 and decides
 * which ways are hit-tested, drawn, translated, registered and simulated. In 1 to n mode Common is
 * the input and the ways are outputs, and Outputs() follows that swap when variables are
 * registered.
 */
#include "blocks/Mux.h"

#include "blocks/Routing.h"
#include "codegen/Gen.h"
#include "model/DrawKit.h"
#include "model/Messages.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {
// Vertical spacing of the way connectors; the body is one row per way plus 40 high.
constexpr int kRowHeight = 20;
}  // namespace

EditVerdict CheckMuxEntries(const MuxDialogData& d, MuxEntries& accepted, const TBauteil* self) {
  // The name is checked first, so a bad name is reported even when the count is bad too; the count
  // is only looked at once the name passes.
  if (CheckElementName(d.name, TMux::kPrefix, accepted.name, self) != 0)
    return EditVerdict::Reject(kMsgInvalidName, kMuxFieldName);
  // The count must be a whole number from 2 to kMaxWays; the message speaks of outputs in 1 to n
  // mode and of inputs in n to 1 mode.
  const auto ways = WholeNumberIn(d.count, 2, TMux::kMaxWays);
  if (!ways)
    return EditVerdict::Reject(d.demux == 1 ? msg::WayOutputCount : msg::WayInputCount,
                               kMuxFieldCount);
  accepted.ways = *ways;
  // Anything but 1 is taken as 0, so the stored flags stay within what RecordValid accepts.
  accepted.demux = d.demux == 1 ? 1 : 0;
  accepted.wide = d.wide == 1 ? 1 : 0;
  return {};
}

TMux::TMux(Workspace& ws, int x, int y) {
  // Sized for the default two ways: height 2 * 20 + 40 = 80, which puts SELECT at y 70.
  InitElement(ws, x, y, kKind, 80, 2 * kRowHeight + 40, TMux::kPrefix);
  Ways = 2;
  Demux = 0;
  Resolution = 0;
  Common.Init(this, Width - 10, 40, 1, kKindOutput, "OUT");
  // All eight ways are created and connected now, at y 10, 30, ... 150, so a larger count later
  // only changes the height and which ways UsedWays exposes.
  for (int i = 0; i < kMaxWays; ++i)
    W[static_cast<std::size_t>(i)].Init(this, 10, 10 + kRowHeight * i, 0, kKindInput,
                                        "IN" + std::to_string(i));
  Select.Init(this, 10, Height - 10, 0, kKindInput, "SELECT");
  for (TAnschluss16& w : W) AddConnector(w);
  AddConnector(Select);
  AddConnector(Common);
}

int TMux::UsedWays() const {
  // Clamps a damaged or unset count, so every loop bounded by UsedWays stays inside W.
  if (Ways < 2) return 2;
  if (Ways > kMaxWays) return kMaxWays;
  return Ways;
}

void TMux::SetupAnschluss() {
  const bool demux = Demux != 0;
  // Only x, side, kind and label change; the y places set in the constructor stay, so switching
  // modes keeps every wire end at the same height.
  Common.X = demux ? 10 : Width - 10;
  Common.Side = demux ? 0 : 1;
  Common.Kind = demux ? kKindInput : kKindOutput;
  Common.Label = demux ? "IN" : "OUT";
  for (int i = 0; i < kMaxWays; ++i) {
    TAnschluss16& w = W[static_cast<std::size_t>(i)];
    w.X = demux ? Width - 10 : 10;
    w.Side = demux ? 1 : 0;
    w.Kind = demux ? kKindOutput : kKindInput;
    w.Label = (demux ? "OUT" : "IN") + std::to_string(i);
  }
}

void TMux::Apply(const MuxEntries& e) {
  // Demux is stored before SetupAnschluss runs, since SetupAnschluss reads it.
  Demux = static_cast<std::uint8_t>(e.demux);
  Resolution = static_cast<std::uint8_t>(e.wide);
  SetupAnschluss();
  SetName(e.name);
  Ways = static_cast<std::uint8_t>(e.ways);
  // Example: 5 ways give a height of 5 * 20 + 40 = 140 and put SELECT at y 130, below the last
  // used way at y 90.
  Height = Ways * kRowHeight + 40;
  Select.Y = Height - 10;
}

// ------------------------------------------------------------------ record

void TMux::Record(RecordIO& io) {
  // The field order is the record layout: all eight ways are written whatever Ways is, so the
  // record length does not depend on the count.
  BaseRecord(io);
  io.u8(Ways);
  for (TAnschluss16& w : W) w.Record(io);
  Select.Record(io);
  Common.Record(io);
  io.u8(Demux);
  io.u8(Page);
  io.u8(Resolution);
  io.zeros(ZeroRunLength());
  // Connector sides are not stored apart from Demux, so they are rebuilt after loading; a Demux
  // above 1 is left for RecordValid to reject.
  if (io.loading() && Demux <= 1) SetupAnschluss();
}

bool TMux::RecordValid() const {
  return Ways >= 2 && Ways <= kMaxWays && Demux <= 1 && Resolution <= 1;
}

std::vector<TAnschluss*> TMux::HitTestOrder() {
  // Unused ways are left out, so a click over their hidden place finds nothing.
  std::vector<TAnschluss*> order{&Common};
  for (int i = 0; i < UsedWays(); ++i) order.push_back(&W[static_cast<std::size_t>(i)]);
  order.push_back(&Select);
  return order;
}

// ----------------------------------------------------------------- drawing

void TMux::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  for (int i = 0; i < UsedWays(); ++i) W[static_cast<std::size_t>(i)].Draw(c, dx, dy);
  Select.Draw(c, dx, dy);
  Common.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TMux::Edit() {
  if (!ws().seams.dialogs) return;
  MuxDialogData d;
  d.name = Name;
  d.count = std::to_string(Ways);
  d.demux = Demux;
  d.wide = Resolution;
  MuxEntries accepted;
  const bool ok = RunEditCycle(
      ws(), d, [&] { return CheckMuxEntries(d, accepted, this); },
      [&](int field) {
        if (field == kMuxFieldName) d.name = Name;
        if (field == kMuxFieldCount) d.count = std::to_string(Ways);
      });
  if (ok) Apply(accepted);
}

// ----------------------------------------------------------- generated code

void TMux::EmitMain(Gen& g) {
  const bool wide = Resolution != 0;
  const std::string& n = Name;
  const std::string sel = Select.MultiBitName();
  EmitBanner(g, "; Multiplexer -> ", n);
  // SELECT is compared as a register: a number there would be read as an
  // address. A way or the common net read once per way is reported once.
  bool known = CheckNet(g, *this, Select, NetUse::Register, msg::UnknownSelect);
  // CheckNet is evaluated before `&& known`, so every net is still checked and reported after one
  // has failed.
  for (int i = 0; i < UsedWays(); ++i) {
    TAnschluss16& way = W[static_cast<std::size_t>(i)];
    known = CheckNet(g, *this, Demux ? static_cast<TAnschluss8&>(Common) : way, NetUse::Value) &&
            known;
    known = CheckNet(g, *this, Demux ? static_cast<TAnschluss8&>(way) : Common, NetUse::Write) &&
            known;
  }
  if (!known) {
    EmitNotTranslated(g, n);
    return;
  }

  // SYS_TMP1 holds the index of the way under test: 0 for the first, incremented before each later
  // test.
  EmitOnRegister(g, "CLRF ", "SYS_TMP1");
  for (int i = 1; i <= UsedWays(); ++i) {
    TAnschluss16& way = W[static_cast<std::size_t>(i - 1)];
    TAnschluss8& from = Demux ? static_cast<TAnschluss8&>(Common) : way;
    TAnschluss8& to = Demux ? static_cast<TAnschluss8&>(way) : Common;
    const std::string src = from.MultiBitName();
    const std::string dst = to.MultiBitName();
    const std::string check = ElementLabel(n, "CHECKCONTROL" + std::to_string(i));

    // For the first way MOVFW alone sets ZERO when SELECT is 0; each later way subtracts SELECT
    // from the counter. Example: SELECT 2 fails at ways 1 and 2 and matches at way 3, where
    // SYS_TMP1 is 2. A SELECT of UsedWays or more matches no way, and nothing is copied.
    if (i >= 2) EmitOnRegister(g, "INCF ", "SYS_TMP1,F");
    EmitOnRegister(g, "MOVFW ", sel);
    if (i >= 2) EmitOnRegister(g, "SUBWF ", "SYS_TMP1,W");
    g.Instr("BTFSS STATUS,ZERO");
    g.Instr("GOTO " + check);
    g.Blank();

    // A source net named by a number is loaded as a literal, checked to fit 8 or 16 bits; a named
    // source is read from its register.
    const auto number = NumericName(from.Name);
    if (number) CheckLiteralWidth(g, *this, from.Name, wide);
    if (number)
      g.Instr((wide ? "MOVLW LOW " : "MOVLW ") + NumericLiteral(from.Name));
    else
      EmitOnRegister(g, "MOVFW ", src);
    EmitOnRegister(g, "MOVWF ", dst);
    if (wide) {
      if (number) {
        g.Instr("MOVLW HIGH " + NumericLiteral(from.Name));
      } else if (g.IsWordVariable(src)) {
        EmitOnRegister(g, "MOVFW ", src + "_HI");
      } else {
        // A byte source has no high byte: reported, and 0 taken for it so
        // the source still assembles.
        ReportOnce(g, *this, msg::NeedsWordVariable, from.Name);
        g.Instr("MOVLW 0");
      }
      EmitOnRegister(g, "MOVWF ", dst + "_HI");
    }
    // After one copy, the remaining tests are skipped.
    g.Instr("GOTO " + ElementLabel(n, "END"));
    g.Blank();
    g.Label(check);
    // Reached by the jump from the test, in whatever bank SELECT lies.
    ForgetBank(g);
  }
  g.Blank();
  // END is reached from the last failed test or from any copy, so the bank is unknown there.
  g.Label(ElementLabel(n, "END"));
  ForgetBank(g);
  g.Blank();
}

// --------------------------------------------------------------- variables

std::vector<TAnschluss*> TMux::Outputs() {
  std::vector<TAnschluss*> out;
  // In n to 1 mode only Common is written; in 1 to n mode every used way is written.
  if (!Demux) {
    out.push_back(&Common);
  } else {
    for (int i = 0; i < UsedWays(); ++i) out.push_back(&W[static_cast<std::size_t>(i)]);
  }
  return out;
}

void TMux::RegisterBytes(const std::string& name) {
  // SYS_TMP1 is the way counter of the translated code.
  TBauteil::RegisterBytes("SYS_TMP1");
  for (TAnschluss* c : Outputs()) c->RegisterBytes(name);
}

void TMux::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  for (int b = 0; b < 8; ++b) TBauteil::RegisterBits("SYS_TMP1." + std::to_string(b), 1, 0);
  for (TAnschluss* c : Outputs()) c->RegisterBits(name, kind, flag);
}

// -------------------------------------------------------------- simulation

void TMux::BindValue(SimBinding& b, TAnschluss& c) {
  b.Release();
  // Any earlier binding was dropped above, so a repeated start keeps no stale cell. An output
  // needs an existing byte variable of its name and starts at 0; otherwise an error is shown and
  // the binding stays empty.
  if (c.Kind == kKindOutput) {
    if (FindLastByteVar(ws(), c.Name) && b.TryBind(ws(), c.Name)) {
      b.set(0);
      return;
    }
    ShowError(ws(), kMsgUnknownOutput, kMsgError, Name, "!");
    return;
  }
  b.Bind(*this, c.Name, kMsgUnknownInput);
}

void TMux::SimStart() {
  SelectValue.Release();
  if (FindLastByteVar(ws(), Select.Name))
    SelectValue.TryBind(ws(), Select.Name);
  else
    ShowError(ws(), msg::UnknownSelect, kMsgError);
  BindValue(DataValue, Common);
  // Every way is released, so ways beyond the present count keep no binding from an earlier run.
  for (int i = 0; i < kMaxWays; ++i) WayValues[static_cast<std::size_t>(i)].Release();
  for (int i = 0; i < UsedWays(); ++i)
    BindValue(WayValues[static_cast<std::size_t>(i)], W[static_cast<std::size_t>(i)]);
}

void TMux::SimStep(Canvas& c, int dx, int dy) {
  // The chip copies one byte (or one word) chosen by a byte.
  const std::int32_t mask = Resolution ? 0xFFFF : 0xFF;
  if (SelectValue.bound() && DataValue.bound()) {
    const int s = SelectValue.get() & 0xFF;
    // Only the low byte of SELECT decides, and a value of UsedWays or more copies nothing.
    // Example: with 3 ways, SELECT 0x103 reads as 3 and copies nothing.
    if (s < UsedWays()) {
      SimBinding& way = WayValues[static_cast<std::size_t>(s)];
      if (way.bound()) {
        if (Demux)
          way.set(DataValue.get() & mask);
        else
          DataValue.set(way.get() & mask);
      }
    }
  }
  // n to 1 mode shows the output value beside Common; 1 to n mode shows each bound way beside its
  // row, and only while SELECT is bound.
  if (!Demux) {
    if (DataValue.bound())
      DrawLabelBox(c, ws(), AbsX + Width, AbsY + 45, std::to_string(DataValue.get()));
    return;
  }
  if (!SelectValue.bound()) return;
  for (int i = 0; i < UsedWays(); ++i) {
    const SimBinding& way = WayValues[static_cast<std::size_t>(i)];
    if (way.bound())
      DrawLabelBox(c, ws(), AbsX + Width, AbsY + kRowHeight * i, std::to_string(way.get()));
  }
}

void TMux::SimStop() {
  // All eight bindings are released before TElement::SimStop does the rest.
  for (SimBinding& b : WayValues) b.Release();
  DataValue.Release();
  SelectValue.Release();
  TElement::SimStop();
}

}  // namespace vx
