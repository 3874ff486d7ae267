// The first-start language choice. It speaks the language being chosen and
// writes the choice to the settings file however it is closed.
#pragma once

#include <QDialog>

class QGroupBox;
class QRadioButton;
class QPushButton;

namespace vx {
struct Workspace;
}

namespace vx::wb {

class LanguageDialog : public QDialog {
  Q_OBJECT
public:
  explicit LanguageDialog(Workspace& ws, QWidget* parent = nullptr);

  void ApplyLanguage(int language);
  void done(int result) override;

  QGroupBox* RadioGroup1 = nullptr;
  QRadioButton* Items[3] = {};
  QPushButton* Button1 = nullptr;

private:
  void RadioGroup1Click(int index);

  Workspace& ws_;
};

}  // namespace vx::wb
