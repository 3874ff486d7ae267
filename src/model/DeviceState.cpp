/*
 * Forwards the workspace's device and register calls to the device library's own calls on
 * ws.device and ws.regs. When ws.doc.VarIndex is set, allocation and lookup go through its
 * register index instead, so that the index stays in step with the table.
 */
#include "model/DeviceState.h"

#include "model/Variables.h"
#include "model/Workspace.h"

namespace vx {

// While an analysis pass runs, its index of the register table answers and
// follows every change.

void ResetDevice(Workspace& ws) {
  ResetDevice(ws.device, ws.regs, ws.doc.Settings.ProcessorType, ws.doc.Settings.IcdMode);
  // The table was just rebuilt, so any index is rebuilt from it; an index kept from before would
  // answer with the old device's addresses.
  if (VarListIndex* index = ws.doc.VarIndex) index->registers = RegisterIndex(ws.regs);
}

void AllocateRegister(Workspace& ws, const std::string& name) {
  if (VarListIndex* index = ws.doc.VarIndex)
    index->registers.Allocate(ws.regs, name);
  else
    AllocateRegister(ws.regs, name);
}

bool AllocateRegisters(Workspace& ws, const std::string& name, std::uint16_t count) {
  if (VarListIndex* index = ws.doc.VarIndex) return index->registers.Allocate(ws.regs, name, count);
  return AllocateRegisters(ws.regs, name, count);
}

std::uint8_t FindRegisterBanks(const Workspace& ws, const std::string& name) {
  if (const VarListIndex* index = ws.doc.VarIndex) {
    const int a = index->registers.Find(name);
    // Find gives a negative value for a name not in the table, and that gives bank mask 0 without
    // indexing ws.regs.
    return a >= 0 ? ws.regs[static_cast<std::size_t>(a)].BankMask : 0;
  }
  return FindRegisterBanks(ws.regs, name);
}

int FindRegisterAddress(const Workspace& ws, const std::string& name) {
  return FindRegisterAddress(ws.regs, ws.doc.VarIndex, name);
}

int FindRegisterAddress(const RegisterTable& regs, const VarListIndex* index,
                        const std::string& name) {
  // With an index, only its answer counts and the table is not searched.
  if (index) return index->registers.Find(name);
  return FindRegisterAddress(regs, name);
}

}  // namespace vx
