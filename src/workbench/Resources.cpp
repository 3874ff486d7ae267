#include "workbench/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterVorlixResources() { Q_INIT_RESOURCE(vorlix); }

namespace vx::wb {

void EnsureResources() {
  static const bool registered = (RegisterVorlixResources(), true);
  (void)registered;
}

}  // namespace vx::wb
