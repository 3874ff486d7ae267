// The value-entry window of a running simulation (TDialogAnalog): a small
// borderless window on top that edits the simulated value of the data value
// or pulse input under the pointer, with a scroll bar and an edit box.
// Created with the main window, then only shown and hidden.
#pragma once

#include <QWidget>
#include <cstdint>

class QLineEdit;
class QScrollBar;

namespace vx::wb {

class SimulationValueWindow : public QWidget {
  Q_OBJECT
public:
  explicit SimulationValueWindow(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language);

  // Points the window at a value: 8-bit (mode 0) or 16-bit (mode 1); in
  // 16-bit mode the scroll bar shows the value itself when `unscaled`, else
  // half of it. Sets the scroll bar's range and position and the edit box
  // without changing the value. Null: nothing to edit.
  void SetTarget(std::int32_t* target, std::uint8_t mode, bool unscaled, int maximum);

  void ScrollBar1Change(int position);
  void Edit1Change(const QString& text);

  std::int32_t* Target = nullptr;
  std::uint8_t Mode = 0;
  bool Unscaled = false;

  QLineEdit* Edit1 = nullptr;
  QScrollBar* ScrollBar1 = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  int language_;
  bool filling_ = false;
};

}  // namespace vx::wb
