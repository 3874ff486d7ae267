// An element that draws nothing, emits no code and only declares byte
// variables: the names tests need in the register table.
#pragma once

#include <string>
#include <vector>

#include "model/Bauteil.h"

namespace vx::test {

class Vars : public TBauteil {
public:
  // When the names are declared: in the plan's element order, or before any
  // element declares its own (so they take the first free registers).
  enum class Order { InPlanOrder, BeforeAll };

  Vars(Workspace& ws, std::vector<std::string> names, Order order = Order::InPlanOrder);

  void Draw(Canvas&, int, int) override {}
  void PrepareVariables(const std::string& text) override;
  void RegisterBytes(const std::string& name) override;

private:
  std::vector<std::string> names_;
  Order order_;
};

}  // namespace vx::test
