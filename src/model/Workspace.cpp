#include "model/Workspace.h"

#include "model/Bauteil.h"

namespace vx {

Workspace::Workspace() = default;
Workspace::~Workspace() = default;

DateTime Now(const Workspace& ws) {
  return ws.seams.clock ? ws.seams.clock->now() : SystemClock().now();
}

}  // namespace vx
