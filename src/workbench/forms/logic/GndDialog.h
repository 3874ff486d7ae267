// The constant level's property form: GND or VCC, and the side of its stub.
#pragma once

#include <QDialog>
#include <array>

#include "workbench/forms/LanguageForm.h"

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QPushButton;

namespace vx {
struct GndDialogData;
}

namespace vx::wb {

class GndDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit GndDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  int LevelIndex() const;
  int AlignmentIndex() const;
  void SetIndexes(int level, int alignment);

  QGroupBox* RadioGroup1 = nullptr;  // level
  std::array<QAbstractButton*, 2> LevelItems{};
  QGroupBox* RadioGroup2 = nullptr;  // alignment
  std::array<QAbstractButton*, 2> AlignItems{};
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Cancel
  QPushButton* BitBtn3 = nullptr;  // Help

private:
  QButtonGroup* levels_ = nullptr;
  QButtonGroup* sides_ = nullptr;
};

bool ShowGndDialog(GndDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
