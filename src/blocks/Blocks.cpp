/*
 * Fills the block factory with the function-block types: for each type, RegisterBlockTypes calls
 * Add<T>, which passes registerType the type's kind code, a creator that builds a T at a sheet
 * position, and the ElementType record that describes it. Every brace group except the last is
 * positional, so it must stay in the place the ElementType layout gives it: prefix, help topic,
 * dialog data type, tool button, glyph, hints, then the designated facts. The twenty-nine
 * registrations fill places 0 to 16 of bar 0 and 0 to 11 of bar 1, each pair once, so a new type
 * needs a free pair.
 */
#include "blocks/Blocks.h"

#include <memory>
#include <typeinfo>

#include "blocks/Arithmetic.h"
#include "blocks/Comment.h"
#include "blocks/Comparator.h"
#include "blocks/Counter.h"
#include "blocks/Data8.h"
#include "blocks/Distributor.h"
#include "blocks/EEPROM.h"
#include "blocks/Gate.h"
#include "blocks/Gnd.h"
#include "blocks/Include.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/Label.h"
#include "blocks/Limit.h"
#include "blocks/MonoFlop.h"
#include "blocks/Mux.h"
#include "blocks/OneShot.h"
#include "blocks/PulseInput.h"
#include "blocks/PulseOutput.h"
#include "blocks/RSFF.h"
#include "blocks/SchmittTrigger.h"
#include "blocks/ShiftRegister.h"
#include "blocks/Sleep.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "blocks/Timer.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "blocks/UpDownCounter.h"
#include "model/Factory.h"

namespace vx {

namespace {
// T must provide a static kKind and a constructor taking (Workspace&, int, int), and must derive
// from TBauteil so that its unique_ptr converts to the creator's return type.
template <class T>
void Add(BauteilFactory& factory, const ElementType& type) {
  // The kind code is the key. The lambda captures nothing, so the creator depends only on the
  // workspace and position it is given.
  factory.registerType(
      T::kKind,
      [](Workspace& ws, int x, int y) -> std::unique_ptr<TBauteil> {
        // Each call builds a new element, and the caller owns it through the returned pointer.
        return std::make_unique<T>(ws, x, y);
      },
      type);
}
}  // namespace

// One registration per type: name prefix, help topic, form data, tool button (name,
// bar, place), glyph (letters, fill, figure), hints in German, English, Italian,
// and the facts the layers read (name rule first).
// Glyph fills: logic light yellow, timing light green, values light blue,
// structure grey, peripherals light orange.
void RegisterBlockTypes(BauteilFactory& f) {
  using Rule = ElementType::NameRule;
  using Shape = ElementType::Glyph::Shape;
  // clang-format off
  Add<TGatter>(f, {TGatter::kPrefix, GatterDialogData::kHelpContext, &typeid(GatterDialogData),
      {"SpeedButton1", 0, 0}, {"&", 0xFFF4C0},
      {"Und-Oder-Exor-Gatter", "AND, OR and EXOR Gate", "AND, OR, EXOR Gates"},
      {.nameRule = Rule::Variable}});
  // The help topic comes from the element class rather than from its dialog data, as it does for
  // the simple counter, the shift register and the Schmitt trigger.
  Add<TRSFF>(f, {TRSFF::kPrefix, TRSFF::kHelpContext, &typeid(RSFFDialogData),
      {"SpeedButton2", 0, 1}, {"RS", 0xFFF4C0},
      {"RS-Flip-Flop", "RS-Flip-Flop", "RS-Flip-Flop"},
      {.nameRule = Rule::Variable}});
  // The letters are empty, so the glyph is drawn from its Shape figure. countsTicks is set only
  // here and for the mono-flop.
  Add<TTimerBauteil>(f, {TTimerBauteil::kPrefix, TimerDialogData::kHelpContext,
      &typeid(TimerDialogData), {"SpeedButton3", 0, 2}, {"", 0xD8F4D0, Shape::SquareWave},
      {"Timer", "Timer", "Generatore di clock"},
      {.nameRule = Rule::Variable, .countsTicks = true}});
  // Compare and arithmetic use Rule::Text, as do UART data, EE, sleep and both LCD types; most
  // other types use Rule::Variable.
  Add<TVergl>(f, {TVergl::kPrefix, VerglDialogData::kHelpContext, &typeid(VerglDialogData),
      {"SpeedButton26", 1, 3}, {"=", 0xD4E4FF},
      {"Vergleich", "Compare", "Comparatore digitale"},
      {.nameRule = Rule::Text}});
  // Label has an empty prefix and a borrowed name, is not polled after, and is unordered; only the
  // comment and the pulse input are also unordered.
  Add<TSpl>(f, {"", LabelDialogData::kHelpContext, &typeid(LabelDialogData),
      {"SpeedButton30", 0, 16}, {"", 0xE4E4E4, Shape::Flag},
      {"Label", "Label", "Etichetta"},
      {.nameRule = Rule::Free, .nameBorrowed = true, .polledAfter = false, .unordered = true}});
  Add<TMux>(f, {TMux::kPrefix, MuxDialogData::kHelpContext, &typeid(MuxDialogData),
      {"SpeedButton15", 0, 11}, {"MX", 0xD4E4FF},
      {"Multiplexer", "Multiplexer", "Multiplexer"},
      {.nameRule = Rule::Variable}});
  // Table has an empty prefix but, unlike the other empty-prefix types, keeps Rule::Variable
  // without nameBorrowed. afterMainOnly is set only here.
  Add<TTabelle>(f, {"", TableDialogData::kHelpContext, &typeid(TableDialogData),
      {"SpeedButton13", 0, 9}, {"TAB", 0xD4E4FF},
      {"Tabelle", "Table", "Tabella"},
      {.nameRule = Rule::Variable, .afterMainOnly = true}});
  // callsTableJump is set only for this type.
  Add<TCall>(f, {"", CallDialogData::kHelpContext, &typeid(CallDialogData),
      {"SpeedButton14", 0, 10}, {"CAL", 0xD4E4FF},
      {"Unterprogramm aufrufen", "Call Subroutine", "Call Soubroutine"},
      {.nameRule = Rule::Free, .nameBorrowed = true, .callsTableJump = true}});
  // Counter and shift register share CounterDialogData but keep separate help topics from their
  // own classes.
  Add<TZaehler>(f, {TZaehler::kPrefix, TZaehler::kHelpContext, &typeid(CounterDialogData),
      {"SpeedButton5", 0, 4}, {"CT", 0xD8F4D0},
      {"Z\xE4hler einfach", "Simple counter", "Contatore 8-Bit"},
      {.nameRule = Rule::Variable}});
  Add<TSRegist>(f, {TSRegist::kPrefix, TSRegist::kHelpContext, &typeid(CounterDialogData),
      {"SpeedButton6", 0, 6}, {"SR", 0xD8F4D0},
      {"Schieberegister", "Shifter", "Shiftregister"},
      {.nameRule = Rule::Variable}});
  Add<TPuls>(f, {TPuls::kPrefix, MonoFlopDialogData::kHelpContext, &typeid(MonoFlopDialogData),
      {"SpeedButton4", 0, 3}, {"MF", 0xD8F4D0},
      {"Mono-Flop, Verz\xF6gerung", "Mono-Flop, Delay", "Monostabili, Ritardo"},
      {.nameRule = Rule::Variable, .countsTicks = true}});
  // The hint is split into two adjacent literals because a \x escape takes every following hex
  // digit; in a single literal, the "c" after \xFC would be read into the escape.
  Add<TVRZaehl>(f, {TVRZaehl::kPrefix, UpDownDialogData::kHelpContext, &typeid(UpDownDialogData),
      {"SpeedButton7", 0, 5}, {"\xB1", 0xD8F4D0},
      {"Vor- und R\xFC" "ckw.-Z\xE4hler", "Forward- and Backward-Counter",
       "Contatore 16-Bit Up/Dw"},
      {.nameRule = Rule::Variable}});
  Add<TShot>(f, {TShot::kPrefix, OneShotDialogData::kHelpContext, &typeid(OneShotDialogData),
      {"SpeedButton41", 1, 2}, {"1S", 0xD8F4D0},
      {"One-Shot", "One-Shot", "One-Shot"},
      {.nameRule = Rule::Symbol}});
  // The Schmitt trigger reuses RSFFDialogData with its own help topic.
  Add<TSTrigg8>(f, {TSTrigg8::kPrefix, TSTrigg8::kHelpContext, &typeid(RSFFDialogData),
      {"SpeedButton12", 0, 8}, {"", 0xFFF4C0, Shape::Hysteresis},
      {"Schmitt-Trigger", "Schmitt-Trigger", "Schmitt-Trigger"},
      {.nameRule = Rule::Variable}});
  // Arithmetic takes prefix "AF" from TMathe and sits at place 4 on bar 1, in the values fill.
  Add<TMathe>(f, {TMathe::kPrefix, MatheDialogData::kHelpContext, &typeid(MatheDialogData),
      {"SpeedButton27", 1, 4}, {"+-", 0xD4E4FF},
      {"Add,Sub,Mul,Div", "Add,Sub,Mul,Div", "Add,Sott,Mol,Div"},
      {.nameRule = Rule::Text}});
  Add<TLimit>(f, {TLimit::kPrefix, LimitDialogData::kHelpContext, &typeid(LimitDialogData),
      {"SpeedButton37", 1, 6}, {"LIM", 0xD4E4FF},
      {"Limiter", "Limiter", "Limiter"},
      {.nameRule = Rule::Variable}});
  Add<TUart>(f, {TUart::kPrefix, UartDialogData::kHelpContext, &typeid(UartDialogData),
      {"SpeedButton42", 1, 10}, {"TX", 0xFFE0C0},
      {"UART-Base", "UART-Base", "UART modulo base"},
      {.nameRule = Rule::Variable}});
  Add<TUData>(f, {TUData::kPrefix, UDataDialogData::kHelpContext, &typeid(UDataDialogData),
      {"SpeedButton43", 1, 11}, {"RX", 0xFFE0C0},
      {"UART-Data", "UART-Data", "UART modulo dati"},
      {.nameRule = Rule::Text}});
  Add<TEE>(f, {TEE::kPrefix, EEDialogData::kHelpContext, &typeid(EEDialogData),
      {"SpeedButton29", 1, 5}, {"EE", 0xFFE0C0},
      {"EE-Modul, intern+extern", "EE module, internal+external", "Modulo EE, interno/esterno"},
      {.nameRule = Rule::Text}});
  // untimed is set only for the include file.
  Add<TInc>(f, {"", IncludeDialogData::kHelpContext, &typeid(IncludeDialogData),
      {"SpeedButton16", 0, 13}, {"INC", 0xE4E4E4},
      {"Include-Datei", "Include-File", "Include-file"},
      {.nameRule = Rule::Free, .nameBorrowed = true, .untimed = true}});
  // Data source is the only type with Rule::Value, namesOutputNet and analogByName.
  Add<TData8>(f, {"", Data8DialogData::kHelpContext, &typeid(Data8DialogData),
      {"SpeedButton11", 0, 7}, {"D", 0xD4E4FF},
      {"Daten-Quelle, A/D-Wandler", "Data-source, A/D-convert",
       "Costante Analogica,A/D converter"},
      {.nameRule = Rule::Value, .nameBorrowed = true, .polledAfter = false, .namesOutputNet = true,
       .analogByName = true}});
  Add<TBV>(f, {TBV::kPrefix, DistributorDialogData::kHelpContext, &typeid(DistributorDialogData),
      {"SpeedButton28", 0, 12}, {"DIS", 0xD4E4FF},
      {"Bit- und Byte-Verteiler", "Bit and byte dispatcher", "Codifica/decodifica"},
      {.nameRule = Rule::Variable}});
  // GND/Vcc is not polled after, but unlike label and comment it is not unordered.
  Add<TGnd>(f, {"", GndDialogData::kHelpContext, &typeid(GndDialogData),
      {"SpeedButton8", 0, 15}, {"", 0xE4E4E4, Shape::Ground},
      {"GND, Vcc", "GND, Vcc", "GND, Vcc"},
      {.nameRule = Rule::Free, .nameBorrowed = true, .polledAfter = false}});
  // Comment passes a literal help topic of 0, where every other type takes its topic from a class
  // constant.
  Add<TText>(f, {"", 0, &typeid(CommentDialogData),
      {"SpeedButton17", 0, 14}, {"", 0xE4E4E4, Shape::TextLines},
      {"Kommentar", "Comment", "Commento"},
      {.nameRule = Rule::Free, .nameBorrowed = true, .polledAfter = false, .unordered = true}});
  // Pulse input is unordered yet keeps its own prefix and Rule::Variable.
  Add<TPulsIn>(f, {TPulsIn::kPrefix, PulsInDialogData::kHelpContext, &typeid(PulsInDialogData),
      {"SpeedButton24", 1, 0}, {"PI", 0xFFE0C0},
      {"Impuls messen", "Measure pulses", "Condizionatore ipulsi ingresso"},
      {.nameRule = Rule::Variable, .unordered = true}});
  Add<TPulsOut>(f, {TPulsOut::kPrefix, PulsOutDialogData::kHelpContext, &typeid(PulsOutDialogData),
      {"SpeedButton25", 1, 1}, {"PWM", 0xFFE0C0},
      {"Impuls ausgeben, Hardware-PWM", "Pulse output, hardware PWM", "Uscita impulsi, PWM"},
      {.nameRule = Rule::Variable}});
  Add<TSleep>(f, {TSleep::kPrefix, SleepDialogData::kHelpContext, &typeid(SleepDialogData),
      {"SpeedButton40", 1, 9}, {"Zz", 0xE4E4E4},
      {"Sleep-Modus", "Sleep mode", "Modalit\xE0 Sleep"},
      {.nameRule = Rule::Text}});
  Add<TLCDBase>(f, {TLCDBase::kPrefix, LCDBaseDialogData::kHelpContext, &typeid(LCDBaseDialogData),
      {"SpeedButton38", 1, 7}, {"LCD", 0xFFE0C0},
      {"LCD-Modul", "LCD module", "Modulo LCD"},
      {.nameRule = Rule::Text}});
  Add<TLCDText>(f, {TLCDText::kPrefix, LCDTextDialogData::kHelpContext, &typeid(LCDTextDialogData),
      {"SpeedButton39", 1, 8}, {"TXT", 0xFFE0C0},
      {"LCD Text o. Wert ausgeben", "LCD Text out or Value", "inserisci Testo LCD"},
      {.nameRule = Rule::Text}});
  // clang-format on
}

}  // namespace vx
