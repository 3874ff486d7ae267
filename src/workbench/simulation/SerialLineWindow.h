// The line of a UART while the simulation runs: the bytes the program has
// sent, and an entry whose bytes reach the UART's receive pin. A small tool
// window per UART, opened by a click on the element.
#pragma once

#include <QWidget>
#include <cstddef>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vx {
class TUart;
struct Workspace;
}  // namespace vx

namespace vx::wb {

class SerialLineWindow : public QWidget {
  Q_OBJECT
public:
  SerialLineWindow(Workspace& ws, TUart& uart, QWidget* parent = nullptr);

  const TUart* uart() const { return uart_; }
  void ApplyLanguage(int language);
  // Shows newly sent bytes; closes the window once the simulation is off or
  // the element is gone.
  void Refresh();

  QLineEdit* entry() const { return entry_; }
  QPlainTextEdit* sent() const { return sent_; }
  QPushButton* sendButton() const { return send_; }

public slots:
  // The entry's bytes go onto the line; a bad entry stays, marked.
  void SendEntry();

private:
  bool uartAlive() const;

  Workspace& ws_;
  TUart* uart_;
  QLabel* sentLabel_;
  QLabel* entryLabel_;
  QPlainTextEdit* sent_;
  QLineEdit* entry_;
  QPushButton* send_;
  QTimer* timer_;
  std::size_t shown_ = 0;
  int language_ = 2;
};

}  // namespace vx::wb
