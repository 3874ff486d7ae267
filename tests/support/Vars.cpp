/*
 * Declares the test's byte names at one of two moments chosen by Order: in PrepareVariables for
 * BeforeAll, or when RegisterBytes is called with an empty name for InPlanOrder.
 */
#include "support/Vars.h"

#include <utility>

namespace vx::test {

Vars::Vars(Workspace& ws, std::vector<std::string> names, Order order)
    : names_(std::move(names)), order_(order) {
  Init(ws, 0, 0);
  Kind = 11;  // no main-loop code
  Name = "VARS";
}

void Vars::PrepareVariables(const std::string&) {
  if (order_ != Order::BeforeAll) return;
  for (const std::string& n : names_) TBauteil::RegisterBytes(n);
}

void Vars::RegisterBytes(const std::string& name) {
  if (!name.empty() || order_ != Order::InPlanOrder) return TBauteil::RegisterBytes(name);
  for (const std::string& n : names_) TBauteil::RegisterBytes(n);
}

}  // namespace vx::test
