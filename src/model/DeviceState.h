// The workspace's device and register table: the device library's calls on
// ws.device and ws.regs, for the many callers that hold a Workspace.
#pragma once

#include <cstdint>
#include <string>

#include "devices/Device.h"
#include "devices/Registers.h"

namespace vx {

struct VarListIndex;
struct Workspace;

// Rebuilds ws.device and ws.regs for ws.doc.Settings.ProcessorType and
// IcdMode.
void ResetDevice(Workspace& ws);
void AllocateRegister(Workspace& ws, const std::string& name);
bool AllocateRegisters(Workspace& ws, const std::string& name, std::uint16_t count);
std::uint8_t FindRegisterBanks(const Workspace& ws, const std::string& name);
int FindRegisterAddress(const Workspace& ws, const std::string& name);
// Through the index of an analysis pass when there is one.
int FindRegisterAddress(const RegisterTable& regs, const VarListIndex* index,
                        const std::string& name);

}  // namespace vx
