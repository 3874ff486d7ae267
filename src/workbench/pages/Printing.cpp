/*
 * Prints the plan's pages. PrintCommands runs the print dialog and turns the user's choice into a
 * page list with PrintOrder. PrintPages then calls PrintPage for each entry, inside a PrintColours
 * object that switches the display to print colours and restores them afterwards. PrintPage lays
 * each page out in 1/300-inch units: the margins, a five-row title block in the lower right
 * corner, a frame, and the page's elements scaled into the frame. QPrinterTarget drives a
 * QPrinter: one painter session per page on a printer, one painter kept open across pages for a
 * PDF file until finish.
 */
#include "workbench/pages/Printing.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <algorithm>

#include "model/Bauteil.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/Frame.h"
#include "workbench/Session.h"
#include "workbench/pages/QtCanvas.h"
#include "workbench/settings/ProcessorDialog.h"
#include "workbench/Texts.h"

namespace vx::wb {

namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;

QString ShortDate(const DateTime& t) {
  return QLocale::system().toString(QDate(t.year, t.month, t.day), QLocale::ShortFormat);
}

// True when any element lies on the zero-based page `index`; PrintPage uses it to skip empty pages
// without starting a job.
bool PageUsed(const Workspace& ws, int index) {
  for (TBauteil* obj : ws.doc.Bauteile)
    if (obj->Page == index) return true;
  return false;
}

}  // namespace

// dpi*100/254 is the dots in one centimetre. At 300 dpi it is 30000/254 = 118, so portrait gives
// left 236, top 118, right 118, bottom 118; landscape doubles the top instead.
PrintMargins MarginsFor(const PrintMetrics& m) {
  const int cmX = m.dpiX * 100 / 254;
  const int cmY = m.dpiY * 100 / 254;
  if (m.landscape) return {cmX, 2 * cmY, cmX, cmY};
  return {2 * cmX, cmY, cmX, cmY};
}

// The block ends at the inner edge of the right and bottom margins and is the text width plus 50
// wide. Six text heights are shared by five rows: with textHeight 40, y0 lies 240 above the bottom
// and each row is 48 high.
TitleBlock TitleBlockGeometry(const PrintMetrics& m, const PrintMargins& margins, int textWidth,
                              int textHeight) {
  TitleBlock b;
  b.right = m.width - margins.right;
  b.bottom = m.height - margins.bottom;
  b.x0 = b.right - (textWidth + 50);
  b.y0 = b.bottom - 6 * textHeight;
  b.rowHeight = (b.bottom - b.y0) / 5;
  return b;
}

QTransform IsotropicMapping(int wx, int wy, int wext, int hext, int vx, int vy, int vwidth,
                            int vheight) {
  // An empty or negative window extent would divide by zero; the window's origin then only moves
  // to the viewport's.
  if (wext <= 0 || hext <= 0) return QTransform::fromTranslate(vx, vy);
  // The smaller ratio makes both axes fit. A 1000 by 500 window in a 2000 by 2000 viewport gets
  // min(2, 4) = 2; negative viewport sizes give 0.
  const double s = std::max(0.0, std::min(double(vwidth) / wext, double(vheight) / hext));
  return QTransform(s, 0, 0, s, vx - wx * s, vy - wy * s);
}

std::vector<int> PrintOrder(PrintRange range, int from, int to, int copies, int currentPage) {
  std::vector<int> one;
  switch (range) {
    case PrintRange::All:
      for (int p = 1; p <= kPageCount; ++p) one.push_back(p);
      break;
    // currentPage is zero-based, the printed numbers one-based.
    case PrintRange::Selection: one.push_back(currentPage + 1); break;
    case PrintRange::Pages: {
      from = std::clamp(from, 1, kPageCount);
      to = std::clamp(to, 1, kPageCount);
      // Both ends are clamped to 1..kPageCount, so stepping towards `to` always reaches it: from 5
      // to 2 gives 5, 4, 3, 2.
      const int step = to < from ? -1 : 1;
      for (int p = from;; p += step) {
        one.push_back(p);
        if (p == to) break;
      }
      break;
    }
  }
  std::vector<int> order;
  // Copies below 1 count as one. The whole run repeats, so two copies of pages 1 to 3 give 1, 2,
  // 3, 1, 2, 3.
  for (int c = 0; c < std::max(1, copies); ++c) order.insert(order.end(), one.begin(), one.end());
  return order;
}

// Strings are CP1252 bytes. The version line is built from std::string directly; the other lines
// pass through ToCp1252.
std::vector<std::string> TitleLines(const Workspace& ws, int page) {
  const ProjectSettings& s = ws.doc.Settings;
  const QString file = QFileInfo(FromCp1252(ws.doc.ProjectFileName)).fileName();
  return {
      ToCp1252("Projekt: " + file),
      "Version: " + std::to_string(s.VersionMajor) + "." + std::to_string(s.VersionMinor) + "." +
          std::to_string(s.VersionBuild) + "  -  Proz.: " + ProcessorPanelText(ws),
      ToCp1252("angelegt am: " + ShortDate(s.ProjectCreated)),
      ToCp1252(QStringLiteral(u"letzte \u00C4nderung: ") + ShortDate(s.ProjectChanged)),
      "Seite " + std::to_string(page),
  };
}

bool PrintPage(Workspace& ws, PrintTarget& target, int page) {
  const int index = page - 1;
  // The page number is one-based. An out-of-range or empty page returns before any job starts, so
  // PrintPages does not count it.
  if (index < 0 || index >= kPageCount || !PageUsed(ws, index)) return false;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on every return, including the failed job start below.
  struct CursorBack {
    ~CursorBack() { QGuiApplication::restoreOverrideCursor(); }
  } cursorBack;

  Canvas* c = target.beginJob(ws.doc.ProjectFileName);
  if (!c) return false;
  // The page is laid out in units of 1/300 inch, whatever the printer's
  // resolution: pen widths, the title block's spacing and its texts keep
  // their size on the paper.
  const PrintMetrics device = target.metrics();
  // A reported resolution of 0 falls back to a scale of 1. At 600 dpi, sx is 2, so a page 4960
  // pixels wide becomes 2480 units.
  const double sx = device.dpiX > 0 ? double(device.dpiX) / kPrintUnitsPerInch : 1.0;
  const double sy = device.dpiY > 0 ? double(device.dpiY) / kPrintUnitsPerInch : 1.0;
  const QTransform units = QTransform::fromScale(sx, sy);
  PrintMetrics m = device;
  m.width = static_cast<int>(device.width / sx);
  m.height = static_cast<int>(device.height / sy);
  // From here the metrics are in layout units, so MarginsFor and TitleBlockGeometry work in 1/300
  // inch.
  m.dpiX = m.dpiY = kPrintUnitsPerInch;
  const PrintMargins margins = MarginsFor(m);
  const int W = m.width;
  const int H = m.height;

  target.setMapping(units);
  c->setBrushStyle(BrushStyle::Clear);
  c->setPenColor(kBlack);
  c->setPenWidth(1);
  c->setPenMode(PenMode::Copy);
  // Arial 10 point at the printer's resolution, as a character height.
  c->setFont("Arial", -std::max(1, (10 * m.dpiY + 36) / 72));
  c->setFontColor(kBlack);

  const std::vector<std::string> lines = TitleLines(ws, page);
  int tw = 0;
  // Only the first four lines set the width; the fifth ("Seite n") is short.
  for (std::size_t i = 0; i < 4; ++i) tw = std::max(tw, c->textExtent(lines[i]).cx);
  const int th = c->textExtent("E").cy;
  const TitleBlock b = TitleBlockGeometry(m, margins, tw, th);

  c->setPenWidth(5);
  c->rectangle(b.x0, b.y0, b.right, b.bottom);
  // The guard keeps the loop from running forever when the row height is 0. The first divider is
  // still drawn with the width-5 pen; the pen narrows to 1 after it.
  if (b.rowHeight > 0) {
    for (int y = b.y0 + b.rowHeight; y < b.bottom; y += b.rowHeight) {
      c->moveTo(b.x0, y);
      c->lineTo(b.right, y);
      c->setPenWidth(1);
    }
  }
  c->setPenWidth(1);
  // Each line is drawn at the top of its row, indented by 10 units.
  for (std::size_t i = 0; i < lines.size(); ++i)
    c->textOut(b.x0 + 10, b.y0 + static_cast<int>(i) * b.rowHeight, lines[i]);
  c->rectangle(margins.left, margins.top, W - margins.right, H - margins.bottom);

  // The drawing's bounds, at least 900 by 900 so a small plan is not blown up.
  int minX = kSheetWidth;
  int minY = kSheetHeight;
  int maxX = 900;
  int maxY = 900;
  for (TBauteil* obj : ws.doc.Bauteile) {
    if (obj->Page != index) continue;
    minX = std::min(minX, obj->X);
    minY = std::min(minY, obj->Y);
    maxX = std::max(maxX, obj->X + obj->Width);
    maxY = std::max(maxY, obj->Y + obj->Height);
  }
  // Twenty units of room on the left and top; the extents below add 10 on the right and bottom.
  minX -= 20;
  minY -= 20;
  const int vx = margins.left;
  const int vy = margins.top;
  const int vw = W - margins.right - margins.left;
  int vh = H - margins.bottom - margins.top;
  QTransform map = IsotropicMapping(minX, minY, maxX - minX + 10, maxY - minY + 10, vx, vy, vw, vh);
  // A drawing whose lower right corner would cover the title block shrinks
  // to end above it.
  const QPointF corner = map.map(QPointF(maxX + 10, maxY + 10));
  // Tests only the drawing's lower right corner against the block. Shrinking the height also
  // narrows the drawing, because the scale is shared, and a single recompute is done.
  if (corner.x() > b.x0 + 10 && corner.y() > b.y0) {
    vh -= static_cast<int>(corner.y()) - b.y0;
    map = IsotropicMapping(minX, minY, maxX - minX + 10, maxY - minY + 10, vx, vy, vw, vh);
  }
  // QTransform applies the left factor first: drawing coordinates go to layout units, then to
  // device pixels.
  target.setMapping(map * units);
  for (TBauteil* obj : ws.doc.Bauteile)
    if (obj->Page == index) obj->Draw(*c, 0, 0);
  return target.endJob();
}

// Keeps a copy of the display settings for the destructor and makes the background white. In 3D
// mode nothing else changes; otherwise the grid vanishes into the white and lines, borders and
// texts turn black.
PrintColours::PrintColours(Workspace& ws) : ws_(ws), kept_(new DisplaySettings(ws.display)) {
  DisplaySettings& d = ws_.display;
  d.BackColor = kWhite;
  if (d.Draw3D) return;
  d.GridColor = kWhite;
  for (Color* c : {&d.LineColor, &d.ObjectBorderColor, &d.ObjectSelectedBorderColor,
                   &d.ObjectIdentifierColor, &d.ObjectAnschlussColor, &d.ObjectAnschlussTextColor,
                   &d.ObjectInnerTextColor, &d.LooseEndColor})
    *c = kBlack;
}

// Puts the kept settings back and repaints every page view so the screen loses the print colours.
PrintColours::~PrintColours() {
  ws_.display = *kept_;
  ws_.seams.documentViews().refreshAllPages();
}

int PrintPages(Workspace& ws, PrintTarget& target, const std::vector<int>& order) {
  // Lives across the whole loop, so the colours come back however the loop ends. Returns the
  // number of pages whose job succeeded; empty pages are not counted.
  PrintColours colours(ws);
  int jobs = 0;
  for (int page : order)
    if (PrintPage(ws, target, page)) ++jobs;
  return jobs;
}

// ------------------------------------------------------------ QPrinter

QPrinterTarget::QPrinterTarget(QPrinter& printer)
    : printer_(printer), pdf_(printer.outputFormat() == QPrinter::PdfFormat) {}

// Ends a PDF document that is still open.
QPrinterTarget::~QPrinterTarget() { finish(); }

PrintMetrics QPrinterTarget::metrics() const {
  PrintMetrics m;
  m.width = printer_.width();
  m.height = printer_.height();
  m.dpiX = printer_.logicalDpiX();
  m.dpiY = printer_.logicalDpiY();
  m.landscape = printer_.pageLayout().orientation() == QPageLayout::Landscape;
  return m;
}

Canvas* QPrinterTarget::beginJob(const std::string& title) {
  printer_.setDocName(FromCp1252(title));
  // For a PDF file, later jobs add a page to the open painter. Once newPage has failed, ok_ stays
  // false and every later job returns null.
  if (pdf_ && canvas_) {
    if (!printer_.newPage()) ok_ = false;
    return ok_ ? canvas_.get() : nullptr;
  }
  canvas_ = std::make_unique<QtCanvas>(&printer_);
  // An inactive painter means the printer could not start; the job reports failure through ok_.
  if (!canvas_->painter().isActive()) {
    canvas_.reset();
    ok_ = false;
    return nullptr;
  }
  return canvas_.get();
}

void QPrinterTarget::setMapping(const QTransform& mapping) {
  if (canvas_) canvas_->setMapping(mapping);
}

bool QPrinterTarget::endJob() {
  if (!canvas_) return false;
  // For a PDF file the painter stays open for the next page; finish ends it.
  if (pdf_) return ok_;
  // Ending the painter sends the job, whose result is checked against the printer's state.
  const bool done = canvas_->painter().end();
  canvas_.reset();
  return done && printer_.printerState() != QPrinter::Error;
}

bool QPrinterTarget::finish() {
  // After printer jobs no canvas remains, so this only reports ok_. A second call after a PDF
  // finish does the same.
  if (!canvas_) return ok_;
  const bool done = canvas_->painter().end();
  canvas_.reset();
  return done && ok_;
}

// ------------------------------------------------------------ commands

PrintCommands::PrintCommands(Frame& main) : QObject(main.widget()), main_(main) {}

PrintCommands::~PrintCommands() = default;

QPrinter& PrintCommands::printer() {
  if (!printer_) {
    // HighResolution makes the device report the printer's own resolution, which PrintPage
    // converts into layout units.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The margins are the page layout's own (two and one centimetres from
    // the paper's edge): none of the print system's on top.
    printer_->setFullPage(true);
    printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  }
  return *printer_;
}

void PrintCommands::DruckenClick() {
  Workspace& ws = main_.ws();
  const int lang = ws.Language;
  const QString title = QStringLiteral("Vorlix");
  if (ws.doc.Bauteile.empty()) {
    QMessageBox::information(main_.widget(), title,
                             Tr3(lang,
                                 QStringLiteral(u"Nichts zu drucken: der Plan enth\u00E4lt "
                                                u"keine Elemente."),
                                 "Nothing to print: the plan holds no element.",
                                 "Niente da stampare: lo schema non contiene elementi."));
    return;
  }
  QPrinter& p = printer();
  // Set again before each dialog, since page setup uses the same printer.
  p.setFullPage(true);
  QPrintDialog dlg(&p, main_.widget());
  dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                 QAbstractPrintDialog::PrintSelection | QAbstractPrintDialog::PrintCurrentPage |
                 QAbstractPrintDialog::PrintShowPageSize);
  dlg.setMinMax(1, kPageCount);
  p.setFromTo(1, kPageCount);
  if (dlg.exec() != QDialog::Accepted) return;

  // The loop makes the copies; the print system must not make them again.
  const int copies = std::max(1, p.copyCount());
  p.setCopyCount(1);
  PrintRange range = PrintRange::All;
  // A selection and the current page both mean the page shown in the session.
  if (p.printRange() == QPrinter::Selection || p.printRange() == QPrinter::CurrentPage)
    range = PrintRange::Selection;
  else if (p.printRange() == QPrinter::PageRange)
    range = PrintRange::Pages;
  int from = p.fromPage();
  int to = p.toPage();
  // The dialog hands a range "5 to 2" over as page 5 alone; the range as
  // typed prints from 5 down to 2.
  const auto* fromBox = dlg.findChild<QSpinBox*>(QStringLiteral("from"));
  const auto* toBox = dlg.findChild<QSpinBox*>(QStringLiteral("to"));
  // Only when both spin boxes are found and the typed start is greater than the end; otherwise the
  // dialog's own range stands.
  if (range == PrintRange::Pages && fromBox && toBox && fromBox->value() > toBox->value()) {
    from = fromBox->value();
    to = toBox->value();
  }
  const std::vector<int> order = PrintOrder(range, from, to, copies, main_.session().CurrentPage);
  QPrinterTarget target(p);
  const int jobs = PrintPages(ws, target, order);
  // Ends a PDF document before the views repaint; the target's destructor then finds nothing left
  // to end.
  target.finish();
  main_.RefreshAllPages();
  // Zero when every chosen page was empty or every job failed.
  if (jobs == 0)
    QMessageBox::information(main_.widget(), title,
                             Tr3(lang,
                                 QStringLiteral(u"Nichts gedruckt: die gew\u00E4hlten Seiten "
                                                u"enthalten keine Elemente."),
                                 "Nothing printed: the chosen pages hold no element.",
                                 "Niente stampato: le pagine scelte non contengono elementi."));
}

void PrintCommands::DruckerEinrichtenClick() {
  // Edits the same kept printer that DruckenClick prints with, so its settings carry over.
  QPageSetupDialog dlg(&printer(), main_.widget());
  dlg.exec();
}

}  // namespace vx::wb
