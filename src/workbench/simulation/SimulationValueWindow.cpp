/*
 * Gives a frameless navy tool window whose edit box and scroll bar edit an int32 through the raw
 * pointer set by SetTarget. The two controls mirror each other: a change in one rewrites the other
 * with its signals blocked and writes the value through Target. A null Target is skipped. filling_
 * stops writes while SetTarget loads the controls. In 16-bit mode without Unscaled, the bar holds
 * half the value.
 */
#include "workbench/simulation/SimulationValueWindow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include "workbench/Texts.h"

namespace vx::wb {

namespace {

// A decimal number as the edit box takes it: an optional sign and digits.
bool DecimalValue(const QString& text, qint64& value) {
  const QString t = text.trimmed();
  // The 12-character limit keeps toLongLong within qint64; only base 10 is taken, and a sign such
  // as "-5" parses.
  if (t.isEmpty() || t.size() > 12) return false;
  bool ok = false;
  value = t.toLongLong(&ok, 10);
  return ok;
}

}  // namespace

SimulationValueWindow::SimulationValueWindow(int language, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      language_(language) {
  setObjectName("DialogAnalog");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));  // navy
  setPalette(pal);

  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setFixedWidth(60);
  ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
  ScrollBar1->setObjectName("ScrollBar1");
  ScrollBar1->setRange(0, 255);
  ScrollBar1->setMinimumWidth(140);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  row->addWidget(Edit1);
  row->addWidget(ScrollBar1);

  connect(ScrollBar1, &QScrollBar::valueChanged, this, &SimulationValueWindow::ScrollBar1Change);
  connect(Edit1, &QLineEdit::textChanged, this, &SimulationValueWindow::Edit1Change);
  ApplyLanguage(language);
}

void SimulationValueWindow::ApplyLanguage(int language) {
  language_ = language;
  setWindowTitle(
      Tr3(language, QStringLiteral(u"Wert \u00E4ndern"), "change value", "Cambia il valore"));
}

void SimulationValueWindow::showEvent(QShowEvent* e) {
  // Sets the title again on every show.
  ApplyLanguage(language_);
  QWidget::showEvent(e);
}

void SimulationValueWindow::SetTarget(std::int32_t* target, std::uint8_t mode, bool unscaled,
                                      int maximum) {
  Target = target;
  Mode = mode;
  Unscaled = unscaled;
  // With null only the fields change; the controls keep their last contents.
  if (!target) return;
  // Pointing at a value shows it; it must not change it (an odd value would
  // otherwise become even through the halved scroll bar).
  filling_ = true;
  const QSignalBlocker blockBar(ScrollBar1);
  const QSignalBlocker blockEdit(Edit1);
  ScrollBar1->setRange(0, maximum);
  const std::int32_t v = *target;
  // E.g. mode 1 with 301 puts the bar at 150, while the box shows 301 exactly.
  ScrollBar1->setValue(mode == 1 && !unscaled ? v / 2 : v);
  Edit1->setText(QString::number(v));
  filling_ = false;
}

void SimulationValueWindow::ScrollBar1Change(int position) {
  const bool halved = Mode == 1 && !Unscaled;
  // E.g. position 150 in halved mode writes 300, so halved values are always even.
  const int value = halved ? position * 2 : position;
  {
    // Blocked so that Edit1Change does not run again and write the value a second time.
    const QSignalBlocker block(Edit1);
    Edit1->setText(QString::number(value));
  }
  if (Target && !filling_) *Target = value;
}

void SimulationValueWindow::Edit1Change(const QString& text) {
  qint64 value = 0;
  // Unparsable text leaves the target unchanged.
  if (!DecimalValue(text, value)) return;
  const qint64 top = Mode == 1 ? 65535 : 255;
  // Out-of-range input, negative included, becomes the top; e.g. "300" in mode 0 writes 255 and
  // the box shows 255.
  if (value > top || value < 0) {
    value = top;
    const QSignalBlocker block(Edit1);
    Edit1->setText(QString::number(top));
  }
  if (Target && !filling_) *Target = static_cast<std::int32_t>(value);
}

}  // namespace vx::wb
