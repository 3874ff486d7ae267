/*
 * Gives Workspace its out-of-line constructor and destructor; CoreSeams hands out shared
 * do-nothing views wherever none is installed, and Now falls back to the system clock.
 */
#include "model/Workspace.h"

#include "model/Bauteil.h"
#include "model/Seams.h"

namespace vx {

Workspace::Workspace() = default;
Workspace::~Workspace() = default;

DocumentViews& CoreSeams::documentViews() const {
  static DocumentViews none;
  return views ? *views : none;
}

SourceViews& CoreSeams::sourceViews() const {
  static SourceViews none;
  return sources ? *sources : none;
}

LcdWindowHost& CoreSeams::lcdWindows() const {
  static LcdWindowHost none;
  return lcd ? *lcd : none;
}

DateTime Now(const Workspace& ws) {
  return ws.seams.clock ? ws.seams.clock->now() : SystemClock().now();
}

}  // namespace vx
