/*
 * Builds the status-bar strip and keeps it current. StatusPanels lays out a hint label, a
 * clickable device panel, two Gauge bars for data and program memory and a clickable refresh
 * panel, then joins the main window's status bar. Its event filter diverts status tips into the
 * hint label. UpdateStatusPanels copies the device sizes and the last analysis figures from the
 * workspace into the panels. Panel6Click first translates the plan so the program-memory figure is
 * fresh.
 */
#include "workbench/frame/StatusPanels.h"

#include <QEvent>
#include <algorithm>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>

#include "codegen/Translate.h"
#include "model/Seams.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "workbench/settings/ProcessorDialog.h"
#include "workbench/Texts.h"
#include "workbench/WbKit.h"

namespace vx::wb {

namespace {

constexpr int kPanelHeight = 26;
constexpr int kProcessorPanelWidth = 230;

// 0x00BBGGRR colours of the gauges.
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kUsed(0xFF, 0x00, 0x00);      // red
const QColor kOverflow(0xFF, 0xFF, 0x00);  // yellow

// Tool tip and status tip carry the same text, so hovering also feeds the status line through the
// event filter.
void SetHint(QWidget* w, const QString& hint) {
  w->setToolTip(hint);
  w->setStatusTip(hint);
}

// Maximum and position of a memory gauge: full and yellow past the end.
void ShowUse(Gauge* g, int used, int size) {
  g->setMaxValue(size);
  // Example: 300 bytes used of 256 sets maximum 256 and progress 256, so the bar shows 100 % in
  // yellow instead of running past its end.
  if (used > size) {
    g->setForeColor(kOverflow);
    g->setProgress(size);
  } else {
    g->setForeColor(kUsed);
    g->setProgress(used);
  }
}

}  // namespace

// ------------------------------------------------------------------ Gauge

Gauge::Gauge(QColor background, QWidget* parent) : QFrame(parent), back_(background), fore_(kUsed) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
}

void Gauge::setMaxValue(int max) {
  max_ = max;
  update();
}

void Gauge::setProgress(int value) {
  value_ = value;
  update();
}

void Gauge::setForeColor(QColor c) {
  fore_ = c;
  update();
}

int Gauge::percent() const {
  if (max_ <= 0) return 0;
  // Clamps before dividing and widens to long long so value times 100 cannot overflow int; value
  // 300 of 200 gives 100, a negative value gives 0.
  return static_cast<int>(static_cast<long long>(std::clamp(value_, 0, max_)) * 100 / max_);
}

void Gauge::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  QPainter p(this);
  const QRect r = contentsRect();
  p.fillRect(r, back_);
  QRect used = r;
  used.setWidth(r.width() * percent() / 100);
  // A small nonzero use, such as 1 of 1000, rounds to 0 % and zero width; one pixel still shows
  // that something is used.
  if (max_ > 0 && value_ > 0 && used.width() == 0) used.setWidth(1);
  p.fillRect(used, fore_);
  QFont f = font();
  f.setBold(true);
  p.setFont(f);
  // Black text only over a yellow fill that reaches the middle, where the label sits; white
  // everywhere else.
  p.setPen(fore_ == kOverflow && percent() >= 50 ? Qt::black : Qt::white);
  p.drawText(r, Qt::AlignCenter, QString::number(percent()) + " %");
}

void ClickPanel::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  // Only a left release inside the panel counts, so pressing and then dragging off it cancels the
  // click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

// ----------------------------------------------------------- StatusPanels

StatusPanels::StatusPanels(QMainWindow& main, Workspace& ws) : QWidget(&main), ws_(ws) {
  setObjectName("StatusPanels");
  setFixedHeight(kPanelHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 1, 0, 1);
  row->setSpacing(2);

  auto panel = [this](QLabel* l, const char* name) {
    l->setObjectName(name);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setParent(this);
    return l;
  };
  StatusLine = panel(new QLabel, "StatusLine");
  StatusLine->setStyleSheet("QLabel { color: #0000FF; font-weight: bold; }");
  StatusLine->setMinimumWidth(40);
  // Ignored width lets a long hint be cut off instead of widening the status bar.
  StatusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  Panel5 = static_cast<ClickPanel*>(panel(new ClickPanel, "Panel5"));
  Panel5->setFixedWidth(kProcessorPanelWidth);
  Panel5->setStyleSheet("QLabel { color: #800000; font-weight: bold; }");
  RAMbar = new Gauge(kTeal, this);
  RAMbar->setObjectName("RAMbar");
  RAMbar->setFixedWidth(150);
  rombar = new Gauge(kBlue, this);
  rombar->setObjectName("rombar");
  rombar->setFixedWidth(150);
  Panel6 = static_cast<ClickPanel*>(panel(new ClickPanel, "Panel6"));
  Panel6->setFixedWidth(52);
  Panel6->setAlignment(Qt::AlignCenter);
  Panel6->setText("Refresh");

  row->addWidget(StatusLine, 1);
  row->addWidget(Panel5);
  row->addWidget(RAMbar);
  row->addWidget(rombar);
  row->addWidget(Panel6);

  connect(Panel5, &ClickPanel::clicked, this, [this] {
    if (seams.processorDialog) seams.processorDialog();
  });
  connect(Panel6, &ClickPanel::clicked, this, [this] { Panel6Click(); });

  main.statusBar()->addPermanentWidget(this, 1);
  // Hints of menus, tool buttons and panels arrive at the main window as
  // status tips; they go to the status line instead of the bar's message.
  main.installEventFilter(this);
  // The hints start with the first (German) text of each triple.
  ApplyLanguage(1);
  UpdateStatusPanels();
}

void StatusPanels::ApplyLanguage(int lang) {
  // An unknown language keeps the hints already set.
  if (!KnownLanguage(lang)) return;
  SetHint(Panel5, Tr3(lang, "Aktuelle Prozessor-Einstellungen", "Current processor settings",
                      "Predisposizione attuale del microprocessore"));
  SetHint(Panel6, Tr3(lang, "Click to update ROM-Status", "Click to update ROM-Status",
                      "ROM: clicca per verificare"));
}

void StatusPanels::ApplicationHint(const QString& hint) { StatusLine->setText(hint); }

bool StatusPanels::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::StatusTip) {
    ApplicationHint(static_cast<QStatusTipEvent*>(e)->tip());
    // Consuming the event keeps the status bar from also showing the tip as its own message.
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

void StatusPanels::UpdateStatusPanels() {
  Panel5->setText(QString::fromLatin1(ProcessorPanelText(ws_)));
  // The panel widens for a long device name with every fuse, so the last
  // flag (-CP) is never cut off.
  Panel5->ensurePolished();
  const int needed = QFontMetrics(Panel5->font()).horizontalAdvance(Panel5->text()) +
                     2 * Panel5->frameWidth() + 2 * Panel5->margin() + 8;
  // Example: a text 250 pixels wide with a 1-pixel frame and no margin needs 260, so the panel
  // grows to 260; short texts keep 230.
  Panel5->setFixedWidth(std::max(kProcessorPanelWidth, needed));
  const int ram = ws_.device.RamSize;
  const int rom = ws_.device.RomSize;
  const int vars = ws_.analysis.ByteVarCount;
  const int words = ws_.analysis.LastInstructionCount;
  ShowUse(RAMbar, vars, ram);
  SetHint(RAMbar, QStringLiteral("RAM: %1 (%2)").arg(vars).arg(ram));
  ShowUse(rombar, words, rom);
  SetHint(rombar, QStringLiteral("ROM: %1 (%2)").arg(words).arg(rom));
}

void StatusPanels::Panel6Click() {
  // Shows the busy cursor for the scope of the translation.
  BusyCursor busy;
  TranslateOptions options;
  options.indent = std::string(15, ' ');
  options.temporarySource = true;
  // Both the seam's answer and the workspace's source views are needed; if either is missing, the
  // counting translation runs instead.
  if (seams.sourceViewOpen && seams.sourceViewOpen() && ws_.seams.sources) {
    // The view writes its temporary source afresh, in its own folder.
    ws_.seams.sources->refreshSourceView();
  } else {
    // Nobody reads the temporary source: count without writing it.
    GenerateSource(ws_, options);
  }
  // The translation's closing analysis pass refreshes the panels, but not
  // while a simulation runs.
  UpdateStatusPanels();
}

}  // namespace vx::wb
