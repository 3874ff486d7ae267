#include "blocks/Blocks.h"

#include <memory>

#include "blocks/Comment.h"
#include "blocks/Counter.h"
#include "blocks/EEPROM.h"
#include "blocks/Gatter.h"
#include "blocks/Include.h"
#include "blocks/Data8.h"
#include "blocks/Distributor.h"
#include "blocks/Gatter.h"
#include "blocks/Gnd.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/Label.h"
#include "blocks/Limit.h"
#include "blocks/Mathe.h"
#include "blocks/MonoFlop.h"
#include "blocks/Mux.h"
#include "blocks/OneShot.h"
#include "blocks/PulsIn.h"
#include "blocks/PulsOut.h"
#include "blocks/RSFF.h"
#include "blocks/STrigg.h"
#include "blocks/ShiftRegister.h"
#include "blocks/Sleep.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "blocks/Timer.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "blocks/UpDownCounter.h"
#include "blocks/Vergl.h"
#include "model/Factory.h"

namespace vx {

namespace {
template <class T>
BauteilFactory::Creator Maker() {
  return [](Workspace& ws, int x, int y) -> std::unique_ptr<TBauteil> {
    return std::make_unique<T>(ws, x, y);
  };
}
}  // namespace

void RegisterBlockTypes(BauteilFactory& factory) {
  factory.registerType(TGatter::kKind, Maker<TGatter>(), "LG");
  factory.registerType(TRSFF::kKind, Maker<TRSFF>(), "RS");
  factory.registerType(TTimerBauteil::kKind, Maker<TTimerBauteil>(), "TR");
  factory.registerType(TVergl::kKind, Maker<TVergl>(), "IF");
  factory.registerType(TSpl::kKind, Maker<TSpl>(), "");
  factory.registerType(TMux::kKind, Maker<TMux>(), "MX");
  factory.registerType(TTabelle::kKind, Maker<TTabelle>(), "");
  factory.registerType(TCall::kKind, Maker<TCall>(), "");
  factory.registerType(TZaehler::kKind, Maker<TZaehler>(), "ZR");
  factory.registerType(TSRegist::kKind, Maker<TSRegist>(), "SR");
  factory.registerType(TPuls::kKind, Maker<TPuls>(), "MF");
  factory.registerType(TVRZaehl::kKind, Maker<TVRZaehl>(), "ZV");
  factory.registerType(TShot::kKind, Maker<TShot>(), "OS");
  factory.registerType(TSTrigg8::kKind, Maker<TSTrigg8>(), "ST");
  factory.registerType(TMathe::kKind, Maker<TMathe>(), "AF");
  factory.registerType(TLimit::kKind, Maker<TLimit>(), "LM");
  factory.registerType(TUart::kKind, Maker<TUart>(), "UA");
  factory.registerType(TUData::kKind, Maker<TUData>(), "UD");
  factory.registerType(TEE::kKind, Maker<TEE>(), "EE");
  factory.registerType(TInc::kKind, Maker<TInc>(), "");
  factory.registerType(TData8::kKind, Maker<TData8>());
  factory.registerType(TBV::kKind, Maker<TBV>(), "BV");
  factory.registerType(TGnd::kKind, Maker<TGnd>());
  factory.registerType(TText::kKind, Maker<TText>());
  factory.registerType(TPulsIn::kKind, Maker<TPulsIn>(), "PI");
  factory.registerType(TPulsOut::kKind, Maker<TPulsOut>(), "PO");
  factory.registerType(TSleep::kKind, Maker<TSleep>(), "SL");
  factory.registerType(TLCDBase::kKind, Maker<TLCDBase>(), "LB");
  factory.registerType(TLCDText::kKind, Maker<TLCDText>(), "LT");
}

}  // namespace vx
