// The about box: a borderless picture with the version and the format number
// of the last opened project. As a splash screen it closes itself after three
// seconds; from Help > Info it stays until clicked.
#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace vx {
struct Workspace;
}

namespace vx::wb {

constexpr const char* kProgramTitle = "Vorlix V3.43";
constexpr const char* kFileVersion = "3.4.3.24";

class AboutBox : public QWidget {
  Q_OBJECT
public:
  // Shows itself at once and frees itself when closed.
  AboutBox(const Workspace& ws, QWidget* owner);

  // The Info use: no automatic close.
  void stopTimer();

  QLabel* Image1 = nullptr;
  QLabel* VersionLabel1 = nullptr;
  QLabel* Label3 = nullptr;
  QTimer* Timer2 = nullptr;

protected:
  void mousePressEvent(QMouseEvent* e) override;
  // Escape closes the box, as a click does.
  void keyPressEvent(QKeyEvent* e) override;

private:
  void closeBox();
};

// Creates the box without its timer and waits, dispatching events, until it
// has been clicked away.
void ShowAboutModal(const Workspace& ws, QWidget* owner);

}  // namespace vx::wb
