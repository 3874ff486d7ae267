// Settings > Colours: the nine sheet colours, and the two colours that show
// logic levels while a simulation runs. Each colour is a swatch beside a
// button that opens the system colour dialog; nothing is stored before OK.
#pragma once

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "model/Values.h"

class QFrame;
class QPushButton;

namespace vx {
struct Workspace;
}

namespace vx::wb {

class ColourDialog : public QDialog {
  Q_OBJECT
public:
  enum class Kind { Sheet, Simulation };
  // The system colour dialog; nothing for Cancel. Tests put a stub here.
  using Picker = std::function<std::optional<QColor>(const QColor& current, QWidget* parent)>;

  ColourDialog(Workspace& ws, Kind kind, QWidget* parent = nullptr);

  void ApplyLanguage(int language);
  // Button n (0-based): the colour dialog for swatch n.
  void pick(int n);
  // Every swatch to its default colour.
  void defaults();
  // The swatch colours, 0x00BBGGRR.
  Color swatch(int n) const { return colours_[static_cast<std::size_t>(n)]; }
  int count() const { return static_cast<int>(colours_.size()); }
  void accept() override;

  Picker picker;
  std::vector<QFrame*> shapes;
  std::vector<QPushButton*> buttons;
  QPushButton* Button11 = nullptr;  // defaults
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  std::vector<Color*> targets() const;
  void paintSwatch(int n);

  Workspace& ws_;
  Kind kind_;
  std::vector<Color> colours_;
};

bool ShowColourDialog(Workspace& ws, ColourDialog::Kind kind, QWidget* parent);

}  // namespace vx::wb
