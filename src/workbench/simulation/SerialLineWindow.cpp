/*
 * Runs one tool window per UART during a simulation. A 100 ms timer calls Refresh, which appends
 * the bytes the UART has sent since the last poll and closes the window once the simulation stops
 * or the UART has left the document's element list. SendEntry parses the entry and passes the
 * bytes to the UART through SimArrive. shown_ counts the bytes already listed, and
 * WA_DeleteOnClose makes closing also delete the window.
 */
#include "workbench/simulation/SerialLineWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "blocks/Uart.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"

namespace vx::wb {

namespace {

struct LineTexts {
  const char* sent;
  const char* entry;
  const char* send;
  const char* bad;
};

const LineTexts& TextsFor(int language) {
  static const LineTexts kTexts[] = {
      {"Vom PIC gesendet", "An den PIC", "&Senden",
       "Bytes 0 bis 255, hex als 0x21 oder H'21', Text als 'AB'"},
      {"Sent by the PIC", "To the PIC", "&Send",
       "Bytes 0 to 255, hex as 0x21 or H'21', text as 'AB'"},
      {"Inviati dal PIC", "Al PIC", "&Invia",
       "Byte da 0 a 255, hex come 0x21 o H'21', testo come 'AB'"},
  };
  // Languages 1 to 3 select entries 0 to 2; any other value, e.g. 0 or 7, falls back to the second
  // entry.
  return kTexts[language >= 1 && language <= 3 ? language - 1 : 1];
}

}  // namespace

SerialLineWindow::SerialLineWindow(Workspace& ws, TUart& uart, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ws_(ws), uart_(&uart) {
  setObjectName("SerialLine");
  setAttribute(Qt::WA_DeleteOnClose);
  sentLabel_ = new QLabel(this);
  entryLabel_ = new QLabel(this);
  sent_ = new QPlainTextEdit(this);
  sent_->setReadOnly(true);
  sent_->setObjectName("SentBytes");
  entry_ = new QLineEdit(this);
  entry_->setObjectName("LineEntry");
  entry_->setMaxLength(200);
  send_ = new QPushButton(this);
  send_->setObjectName("SendBytes");
  auto* grid = new QGridLayout(this);
  grid->addWidget(sentLabel_, 0, 0, 1, 2);
  grid->addWidget(sent_, 1, 0, 1, 2);
  grid->addWidget(entryLabel_, 2, 0, 1, 2);
  grid->addWidget(entry_, 3, 0);
  grid->addWidget(send_, 3, 1);
  connect(send_, &QPushButton::clicked, this, &SerialLineWindow::SendEntry);
  connect(entry_, &QLineEdit::returnPressed, this, &SerialLineWindow::SendEntry);
  // Typing clears the red mark SendEntry sets on a bad entry.
  connect(entry_, &QLineEdit::textEdited, this, [this] { entry_->setStyleSheet(QString()); });
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &SerialLineWindow::Refresh);
  timer_->start(100);
  ApplyLanguage(ws.Language);
  resize(320, 200);
  // Fills the list at once instead of waiting for the first tick.
  Refresh();
}

void SerialLineWindow::ApplyLanguage(int language) {
  language_ = language;
  const LineTexts& t = TextsFor(language);
  setWindowTitle(FromCp1252("UART " + uart_->Name));
  sentLabel_->setText(QString::fromLatin1(t.sent));
  entryLabel_->setText(QString::fromLatin1(t.entry));
  send_->setText(QString::fromLatin1(t.send));
  entry_->setToolTip(QString::fromLatin1(t.bad));
}

bool SerialLineWindow::uartAlive() const {
  // Compares the pointer with the document's elements, so uart_ is not dereferenced here.
  for (TBauteil* e : ws_.doc.Bauteile)
    if (e == uart_) return true;
  return false;
}

void SerialLineWindow::Refresh() {
  if (!ws_.sim.SimulationRunning || !uartAlive()) {
    // Stopped first so that no further tick reaches a closing window.
    timer_->stop();
    close();
    return;
  }
  const std::vector<std::uint8_t>& bytes = uart_->SimSentBytes();
  // A new run starts the list again.
  if (bytes.size() < shown_) {
    sent_->clear();
    shown_ = 0;
  }
  if (bytes.size() == shown_) return;
  // Only the tail past shown_ is formatted, as one appended paragraph.
  const std::vector<std::uint8_t> fresh(bytes.begin() + static_cast<std::ptrdiff_t>(shown_),
                                        bytes.end());
  sent_->appendPlainText(QString::fromLatin1(LineBytesText(fresh).c_str()));
  shown_ = bytes.size();
}

void SerialLineWindow::SendEntry() {
  if (!ws_.sim.SimulationRunning || !uartAlive()) return;
  const auto bytes = ParseLineBytes(ToCp1252(entry_->text()));
  if (!bytes) {
    // The text stays, shown in red and fully selected, so typing replaces it.
    entry_->setStyleSheet("color: red");
    entry_->setToolTip(QString::fromLatin1(TextsFor(language_).bad));
    entry_->selectAll();
    return;
  }
  uart_->SimArrive(*bytes);
  entry_->clear();
}

}  // namespace vx::wb
