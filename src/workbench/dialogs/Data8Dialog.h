// The data element's property form: the name (a number, a variable name or
// ADC0 to ADC7) and the width. The element's Edit checks the entries and
// shows the form again after a rejected one.
#pragma once

#include <QDialog>
#include <array>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
struct Data8DialogData;
}

namespace vx::wb {

class Data8Dialog : public QDialog {
  Q_OBJECT
public:
  explicit Data8Dialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language);
  // Fills the name box; typing then adds no more than 30 characters.
  void SetName(const QString& name);
  int ItemIndex() const;
  void SetItemIndex(int index);

  QLabel* Label1 = nullptr;
  QLineEdit* IName = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QAbstractButton*, 2> Items{};  // 8-Bit, 16-Bit
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  int language_;
  QButtonGroup* widths_ = nullptr;
};

bool ShowData8Dialog(Data8DialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
