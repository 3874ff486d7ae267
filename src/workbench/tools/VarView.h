// The used-variables view: every byte variable of the plan with its eight
// bits, red for a bit the plan uses as a bit variable, green for one it
// does not. Painted straight from the variable lists of the last pass.
#pragma once

#include <QMdiSubWindow>
#include <array>
#include <string>

#include "model/Values.h"

class QAbstractScrollArea;

namespace vx {
struct Workspace;
}

namespace vx::wb {

class Frame;

constexpr Color kVarBitUsed = 0x0000FF;    // red
constexpr Color kVarBitUnused = 0x008000;  // green

// The colour of bits 0 to 7 of byte variable `name`.
std::array<Color, 8> VarBitColours(const Workspace& ws, const std::string& name);

class VarView : public QMdiSubWindow {
  Q_OBJECT
public:
  explicit VarView(Frame& main);

  void ApplyLanguage(int language);
  // After an analysis pass: the scroll range (three rows per byte
  // variable) and a repaint.
  void Refresh();
  QAbstractScrollArea* area() const { return area_; }

protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  Frame& main_;
  QAbstractScrollArea* area_ = nullptr;
};

}  // namespace vx::wb
