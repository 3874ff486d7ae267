/*
 * Shows the used-variables window as a scroll area painted straight from the workspace's
 * byte-variable list, three rows per byte: the name, bits 7 down to 0 coloured by VarBitColours,
 * and a two-line separator. Refresh sets the scroll range from the row height and list size, and
 * paintEvent offsets every row by the scroll value, so both must count three rows a byte.
 * showEvent reapplies the language and refreshes; closeEvent unlinks the window from its frame.
 */
#include "workbench/tools/VarView.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QPainter>
#include <QScrollBar>

#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/Frame.h"
#include "workbench/pages/QtCanvas.h"
#include "workbench/Texts.h"

namespace vx::wb {

namespace {

QFont VarFont() {
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPointSize(8);
  f.setBold(true);
  return f;
}

// Rows too far above the window are not drawn.
constexpr int kSkipAbove = -29;

class VarArea : public QAbstractScrollArea {
public:
  VarArea(Workspace& ws, QWidget* parent) : QAbstractScrollArea(parent), ws_(ws) {
    setObjectName("VarArea");
    setFrameShape(QFrame::NoFrame);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
    viewport()->setFont(VarFont());
    viewport()->setCursor(Qt::ForbiddenCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // Kept at least 1 so the scroll step and range in Refresh never collapse to zero.
  int rowHeight() const { return std::max(1, QFontMetrics(viewport()->font()).height()); }

protected:
  // Nothing is moved pixel by pixel: paintEvent places every row from the scroll value, so the
  // whole viewport is repainted.
  void scrollContentsBy(int, int) override { viewport()->update(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(viewport());
    p.setFont(viewport()->font());
    const QFontMetrics fm(viewport()->font());
    const int r = rowHeight();
    const int client = viewport()->height();
    const int width = viewport()->width();
    // Each bit column advances by the width of a digit and a space.
    const int step = fm.horizontalAdvance(QStringLiteral("0 "));
    // Starts above the top by the scroll value; with value 60 and r = 15 the first name row lies
    // four rows up.
    int y = -verticalScrollBar()->value();
    for (const TVarEntry& byte : ws_.analysis.ByteVarList) {
      if (y >= kSkipAbove) {
        p.setPen(Qt::black);
        p.drawText(0, y + fm.ascent(), FromCp1252(byte.Name));
      }
      y += r;
      const std::array<Color, 8> colours = VarBitColours(ws_, byte.Name);
      int x = 0;
      for (int b = 7; b >= 0; --b, x += step) {
        if (y < kSkipAbove) continue;
        p.setPen(ToQColor(colours[static_cast<std::size_t>(b)]));
        p.drawText(x, y + fm.ascent(), QString::number(b) + ' ');
      }
      y += r;
      p.setPen(Qt::white);
      p.drawLine(0, y + r / 2, width, y + r / 2);
      p.setPen(QColor(0x80, 0x80, 0x80));
      p.drawLine(0, y + r / 2 + 1, width, y + r / 2 + 1);
      y += r;
      // Later bytes would lie below the window, so the loop stops here.
      if (y > client) break;
    }
  }

private:
  Workspace& ws_;
};

}  // namespace

std::array<Color, 8> VarBitColours(const Workspace& ws, const std::string& name) {
  std::array<Color, 8> c;
  // Every bit starts as unused; only BitVarList entries with this name and BitNo below 8 mark one
  // as used, and a repeated entry just marks it again.
  c.fill(kVarBitUnused);
  for (const TVarEntry& bit : ws.analysis.BitVarList)
    if (bit.BitNo < 8 && bit.Name == name) c[bit.BitNo] = kVarBitUsed;
  return c;
}

VarView::VarView(Frame& main) : main_(main) {
  setObjectName("TVarWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  area_ = new VarArea(main.ws(), this);
  setWidget(area_);
  ApplyLanguage(main.ws().Language);
}

void VarView::ApplyLanguage(int lang) {
  // An unknown language leaves the title and tooltip as they were.
  if (!KnownLanguage(lang)) return;
  setWindowTitle(Tr3(lang, "Variable", "Variable", "Variabile"));
  setToolTip(Tr3(lang, "Benutzte Variable", "Used variables", "Elenco variabili"));
}

void VarView::showEvent(QShowEvent* e) {
  QMdiSubWindow::showEvent(e);
  ApplyLanguage(main_.ws().Language);
  Refresh();
}

void VarView::Refresh() {
  auto* a = static_cast<VarArea*>(area_);
  const int r = a->rowHeight();
  const int count = static_cast<int>(main_.ws().analysis.ByteVarList.size());
  a->verticalScrollBar()->setSingleStep(3 * r);
  // Example: r = 13, 20 bytes, viewport 300 gives 780 - 300 = 480; a list that fits gives 0.
  a->verticalScrollBar()->setRange(0, std::max(0, 3 * r * count - a->viewport()->height()));
  a->viewport()->update();
}

void VarView::closeEvent(QCloseEvent* e) {
  QMdiSubWindow::closeEvent(e);
  // An ignored close keeps the window open, so the frame's link and menus stay as they are.
  if (!e->isAccepted()) return;
  // Cleared only while the frame still points at this window.
  if (main_.varView == this) main_.varView = nullptr;
  main_.UpdateMenuItems();
  if (main_.ws().display.AutoArrangeWindows) main_.SpezialClick();
}

}  // namespace vx::wb
