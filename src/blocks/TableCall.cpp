/*
 * Defines the table lookup element: its name check, storage, drawing, dialog, registers, emitted
 * code and simulation. Table() pairs the lookup with the table of its name and width, and both
 * EmitMain and SimStart depend on that pairing. The emitted code copies IN into SYS_TMP2, checks
 * it against the table length, adds it to the table label in SYS_TMP2:SYS_TMP1 and calls
 * SYSTABJMP. SimStart binds what SimStep reads, and SimStop clears it.
 */
#include "blocks/TableCall.h"

#include "blocks/Routing.h"
#include "blocks/Table.h"
#include "codegen/Gen.h"
#include "model/DrawKit.h"
#include "model/Factory.h"
#include "model/Messages.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {}  // namespace

int CheckCallName(const std::string& entry, std::string& accepted) {
  const std::string name = NormName(entry);
  // Only the form of the name is checked; whether a table of that name exists is found out at
  // translation or simulation.
  if (!IsVariableName(name)) return kMsgInvalidName;
  accepted = name;
  return 0;
}

TCall::TCall(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 100, 50, "?????");
  Resolution = 0;
  In.Init(this, 10, 30, 0, kKindInput, "IN");
  Out.Init(this, Width - 10, 30, 1, kKindOutput, "OUT");
  AddConnector(In);
  AddConnector(Out);
}

TTabelle* TCall::Table(const BauteilList& elements) {
  TTabelle* t = FindTable(elements, Name);
  // A table of that name but the other width counts as none.
  return t && t->Resolution == Resolution ? t : nullptr;
}

void TCall::Record(RecordIO& io) {
  BaseRecord(io);
  In.Record(io);
  Out.Record(io);
  io.u8(Page);
  io.u8(Resolution);
  io.zeros(ZeroRunLength());
}

void TCall::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  const DisplaySettings& d = ws().display;
  c.setFont(d.DrawFontName, d.DrawFontHeight);
  c.setFontColor(d.ObjectIdentifierColor);
  c.setBrushStyle(BrushStyle::Solid);
  c.setBrushColor(d.BackColor);
  c.textOut(x + 10, y - 16, "CALL");
  DrawInnerText(c, x + 15, y + 2, Name);
  if (Resolution)
    DrawInnerText(c, x + Width - 26, y + Height - 16, "16");
  else
    DrawInnerText(c, x + Width - 20, y + Height - 16, "8");
  In.Draw(c, dx, dy);
  Out.Draw(c, dx, dy);
}

void TCall::Edit() {
  if (!ws().seams.dialogs) return;
  CallDialogData d;
  d.name = Name;
  d.wide = Resolution;
  for (TBauteil* obj : ws().doc.Bauteile)
    if (obj->Kind == TTabelle::kKind) d.tables.push_back(obj->Name);
  std::string name;
  const bool ok = RunEditCycle(
      ws(), d,
      [&] {
        if (CheckCallName(d.name, name) != 0) return EditVerdict::Reject(kMsgInvalidName, 1);
        return EditVerdict{};
      },
      [&](int) { d.name = Name; });
  if (!ok) return;
  SetName(name);
  Resolution = d.wide ? 1 : 0;
}

// --------------------------------------------------------------- variables

void TCall::RegisterBytes(const std::string& name) {
  Out.RegisterBytes(name);
  // SYS_TMP1 and SYS_TMP2 hold the low and high byte of the entry's address in the emitted code.
  TBauteil::RegisterBytes("SYS_TMP1");
  TBauteil::RegisterBytes("SYS_TMP2");
}

void TCall::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  Out.RegisterBits(name, kind, flag);
  for (int b = 0; b < 8; ++b) {
    TBauteil::RegisterBits("SYS_TMP1." + std::to_string(b), 0, 0);
    TBauteil::RegisterBits("SYS_TMP2." + std::to_string(b), 0, 0);
  }
}

// ----------------------------------------------------------- generated code

void TCall::EmitMain(Gen& g) {
  const std::string& n = Name;
  const bool wide = Resolution != 0;
  const std::string in = In.MultiBitName();
  const std::string out = Out.MultiBitName();
  EmitBanner(g, "; Call subroutine ", n);
  // Jumping to a label no table defines, or into a table of the other
  // width, would run whatever lies there.
  const TTabelle* table = Table(g.elements());
  if (!table) {
    ReportWhileTranslating(g, msg::NoTable, n, wide ? "(16-Bit)" : "(8-Bit)");
    g.Comment("; no table " + n + (wide ? " of 16 bits" : " of 8 bits"));
    g.Blank();
    return;
  }
  // IN is read as a register: a number there would be read as an address.
  const bool inKnown = CheckNet(g, *this, In, NetUse::Register);
  if (!(CheckNet(g, *this, Out, NetUse::Write) && inKnown)) {
    EmitNotTranslated(g, n);
    return;
  }

  // IN is read once, into SYS_TMP2: the guard and the address use the same
  // index. An index beyond the table would jump past its block: such a
  // lookup leaves OUT as it is.
  const std::string skip = ElementLabel(n, "CALL" + std::to_string(UnsignedNumber(Number)));
  // A full 8-bit table of 256 entries accepts every byte index, so only then is the guard left
  // out; a 16-bit table has at most 128 entries and is always guarded.
  const bool guarded = wide || table->Length < kTableEntries;
  EmitOnRegister(g, "MOVFW ", in);
  EmitOnRegister(g, "MOVWF ", "SYS_TMP2");
  if (guarded) {
    g.Instr("MOVLW " + std::to_string(table->Length));
    EmitOnRegister(g, "SUBWF ", "SYS_TMP2,W");
    // Carry set means no borrow, IN >= Length: with Length 10, index 12 jumps to skip, index 9
    // continues.
    g.Instr("BTFSC STATUS,CARRY");
    g.Instr("GOTO " + skip);
  }
  g.Blank();
  if (wide) {
    g.Instr("BCF STATUS,CARRY");
    // With carry cleared, RLF doubles the index: index 5 gives offset 10, the low-byte RETLW of
    // entry 5; at most 127 * 2 = 254 fits a byte.
    EmitOnRegister(g, "RLF ", "SYS_TMP2,W");
  } else {
    EmitOnRegister(g, "MOVFW ", "SYS_TMP2");
  }
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
  g.Instr("MOVLW LOW " + n);
  // Adding the label's low byte may carry into the high byte. Example: label 0x1F0, index 20 gives
  // SYS_TMP1 0x04 with carry and SYS_TMP2 0x01 + 1, so the address is 0x204.
  g.Instr("ADDWF SYS_TMP1,F");
  g.EmitBankSelect("SYS_TMP2");
  g.Instr("MOVLW HIGH " + n);
  g.Instr("MOVWF SYS_TMP2");
  g.Instr("BTFSC STATUS,CARRY");
  g.Instr("INCF SYS_TMP2,F");
  g.Blank();
  EmitCallOut(g, "SYSTABJMP");
  g.Blank();
  EmitOnRegister(g, "MOVWF ", out);
  g.Blank();
  if (wide) {
    g.Blank();
    // The high byte's RETLW follows the low byte's; when SYS_TMP1 wraps to zero, the high address
    // byte is incremented.
    EmitOnRegister(g, "INCF ", "SYS_TMP1,F");
    g.EmitBankSelect("SYS_TMP2");
    g.Instr("BTFSC STATUS,ZERO");
    g.Instr("INCF SYS_TMP2,F");
    g.Blank();
    EmitCallOut(g, "SYSTABJMP");
    g.Blank();
    EmitOnRegister(g, "MOVWF ", out + "_HI");
    g.Blank();
  }
  // SYSTABJMP leaves GIE cleared and the page bits on the table's page (on
  // the 12-bit core too: STATUS holds them there).
  if (g.device().HasInterrupts) g.Instr("BSF INTCON,GIE");
  g.EmitPageSelect(g.InstructionCounter, "");
  if (guarded) {
    g.Label(skip);
    // The skip label is reached both from the guard's jump and by falling through, with possibly
    // different banks, so the tracked bank is dropped.
    ForgetBank(g);
  }
}

// -------------------------------------------------------------- simulation

void TCall::SimStart() {
  InValue = FindLastByteVar(ws(), In.Name);
  if (!InValue) ShowError(ws(), kMsgUnknownInput, kMsgError, Name, "!");
  OutValue = FindLastByteVar(ws(), Out.Name);
  if (!OutValue) ShowError(ws(), kMsgUnknownOutput, kMsgError, Name, "!");
  SimTable = Table(ws().doc.Bauteile);
  if (!SimTable) ShowError(ws(), msg::NoTable, kMsgError, Name, "!");
  // A missing OUT is only reported: SimStep then computes the entry without storing it.
  if (!InValue || !SimTable) RaiseSimulationError(ws());
}

void TCall::SimStep(Canvas& c, int dx, int dy) {
  if (!InValue || !SimTable) return;
  int index = *InValue & 0xFF;
  // With Length 8 and IN 10, the error is shown, IN is set to 0 and entry 0 is used for this step.
  if (index >= SimTable->Length) {
    ws().sim.SimulationHold = true;
    ShowError(ws(), msg::IndexBeyondTable, kMsgError, Name, "");
    *InValue = 0;
    ws().sim.SimulationHold = false;
    RaiseSimulationError(ws());
    index = 0;
  }
  // An 8-bit lookup returns the low byte, as RETLW does.
  const std::int32_t entry = SimTable->Entries[static_cast<std::size_t>(index)] &
                             (Resolution ? 0xFFFF : 0xFF);
  if (OutValue) *OutValue = entry;
  DrawLabelBox(c, ws(), AbsX + Width, AbsY + 35, std::to_string(entry));
}

void TCall::SimStop() {
  // Cleared so that SimStep does nothing until SimStart binds them again.
  InValue = nullptr;
  OutValue = nullptr;
  SimTable = nullptr;
  TElement::SimStop();
}

}  // namespace vx
