#include "model/DeviceState.h"

#include "model/Workspace.h"

namespace vx {

void ResetDevice(Workspace& ws) {
  ResetDevice(ws.device, ws.regs, ws.doc.Settings.ProcessorType, ws.doc.Settings.IcdMode);
}

void AllocateRegister(Workspace& ws, const std::string& name) { AllocateRegister(ws.regs, name); }

bool AllocateRegisters(Workspace& ws, const std::string& name, std::uint16_t count) {
  return AllocateRegisters(ws.regs, name, count);
}

std::uint8_t FindRegisterBanks(const Workspace& ws, const std::string& name) {
  return FindRegisterBanks(ws.regs, name);
}

int FindRegisterAddress(const Workspace& ws, const std::string& name) {
  return FindRegisterAddress(ws.regs, name);
}

}  // namespace vx
