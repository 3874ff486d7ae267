/*
 * Implements the shared workbench test helpers. TempHome points the XDG config and data folders
 * into its temporary directory, and reads or writes the settings file there. DemoBlock lays out a
 * plain element with its connectors and draws it. ModalScript checks for the active modal window
 * every 20 ms and hands each new one to the next queued step. ReadAll and WriteAll move whole
 * files.
 */
#include "WbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "model/Workspace.h"

namespace vx::wbtest {

TempHome::TempHome() {
  // The folders are created before the variables point at them, so anything reading settings finds
  // existing folders.
  QDir().mkpath(configDir());
  QDir().mkpath(dataDir());
  qputenv("XDG_CONFIG_HOME", configDir().toLocal8Bit());
  qputenv("XDG_DATA_HOME", dataDir().toLocal8Bit());
}

std::string TempHome::iniText() const {
  QFile f(iniPath());
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

void TempHome::writeIni(const std::string& text) const {
  // The settings file sits in a subfolder that may not exist yet; if the open fails, nothing is
  // written.
  QDir().mkpath(configDir() + "/vorlix");
  QFile f(iniPath());
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(text.data(), static_cast<qint64>(text.size()));
}

DemoBlock::DemoBlock(Workspace& ws, int x, int y, const std::string& name, const std::string& sym,
                     int inputs, int bits)
    : symbol(sym) {
  Init(ws, x, y);
  Kind = 3;
  Width = 70;
  // Height is one 20-pixel row per input plus 20, counting at least one input: 2 inputs give 60,
  // and 0 inputs give 40.
  Height = 20 + 20 * std::max(inputs, 1);
  Name = name;
  // The loop runs inputs + 1 times. Inputs sit at x 10, y 20 + 20i; the last connector is the
  // output at Width - 10, half height. With 2 inputs: y 20 and 40, and the output at y 30.
  for (int i = 0; i <= inputs; ++i) {
    const bool isIn = i < inputs;
    std::unique_ptr<TAnschluss> c;
    if (bits == 16)
      c = std::make_unique<TAnschluss16>();
    else if (bits == 8)
      c = std::make_unique<TAnschluss8>();
    else
      c = std::make_unique<TAnschluss>();
    const int cx = isIn ? 10 : Width - 10;
    const int cy = isIn ? 20 + 20 * i : Height / 2;
    // Width 1 uses the base Init; other widths are initialised through TAnschluss8's Init.
    if (bits == 1)
      c->Init(this, cx, cy, isIn ? 0 : 1, isIn ? kKindInput : kKindOutput, "");
    else
      static_cast<TAnschluss8&>(*c).Init(this, cx, cy, isIn ? 0 : 1,
                                         isIn ? kKindInput : kKindOutput, "");
    conns.push_back(std::move(c));
  }
}

TBauteil* DemoBlock::Done() {
  for (auto& c : conns) c->Done();
  return this;
}

void DemoBlock::Draw(Canvas& c, int dx, int dy) {
  // The count lets tests see how often the block was redrawn.
  ++draws;
  AbsX = dx;
  AbsY = dy;
  // The absolute position starts from the offset, while the connectors below get the raw offset.
  AbsolutePosition(AbsX, AbsY);
  const DisplaySettings& d = ws().display;
  c.setPenMode(PenMode::Copy);
  c.setPenWidth(1);
  c.setPenColor(Selected ? d.ObjectSelectedBorderColor : d.ObjectBorderColor);
  c.setBrushStyle(BrushStyle::Solid);
  c.setBrushColor(d.BackColor);
  c.rectangle(AbsX + 10, AbsY, AbsX + Width - 10, AbsY + Height);
  c.setFont(d.DrawFontName, d.DrawFontHeight);
  c.setFontColor(d.ObjectIdentifierColor);
  c.textOut(AbsX + 10, AbsY - 16, Name);
  c.setBrushStyle(BrushStyle::Clear);
  c.setFontColor(d.ObjectInnerTextColor);
  const TextSize s = c.textExtent(symbol);
  c.textOut(AbsX + Width / 2 - s.cx / 2, AbsY + Height / 2 - s.cy / 2, symbol);
  c.setBrushStyle(BrushStyle::Solid);
  for (auto& con : conns) con->Draw(c, dx, dy);
}

TAnschluss* DemoBlock::FindAnschluss(int x, int y) {
  for (auto& c : conns)
    if (AnschlussHitTest(x, y, *c)) return c.get();
  return nullptr;
}

ModalScript::ModalScript(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
  timer_.start();
}

void ModalScript::poll() {
  if (steps_.empty()) {
    timer_.stop();
    return;
  }
  QWidget* w = QApplication::activeModalWidget();
  // The property marks a window already given to a step, so a window still open at the next tick
  // gets no second step.
  if (!w || w->property("vx_handled").toBool() || !w->isVisible()) return;
  w->setProperty("vx_handled", true);
  // The step is removed before it runs, so a window it opens in turn goes to the next step.
  Step step = steps_.front();
  steps_.pop_front();
  ++handled_;
  step(w);
}

std::string ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

void WriteAll(const QString& path, const std::string& bytes) {
  QFile f(path);
  // On failure QVERIFY returns from here and fails the calling test.
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

}  // namespace vx::wbtest
