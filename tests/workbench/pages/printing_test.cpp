// Printing: the job order for copies and ranges, the title block and the
// scale on a recording target, the print colours and their return, and one
// real PDF.
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "support/Fakes.h"
#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/pages/Printing.h"
#include <QAbstractPrintDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>

#include "model/Knoten.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::ModalScript;
using vx::wbtest::TempHome;

namespace {

// Text extents: 8 pixels per character, 40 high.
class PrinterCanvas : public test::RecordingCanvas {
public:
  // A fixed width of 8 per character and a height of 40 make the title block's size computable in
  // the checks below.
  TextSize textExtent(const std::string& text) override {
    return {static_cast<int>(text.size()) * 8, 40};
  }
};

// Records every job: its title, the canvas calls, the mappings, and the
// colours in force while it ran.
class FakeTarget : public PrintTarget {
public:
  // Each job keeps a copy of ws.display taken in beginJob, so it holds the colours in force while
  // printing rather than the ones restored afterwards.
  struct Job {
    std::string title;
    std::vector<std::string> calls;
    std::vector<QTransform> mappings;
    DisplaySettings colours;
  };
  explicit FakeTarget(Workspace& ws) : ws_(ws) {}
  PrintMetrics metrics() const override { return metrics_; }
  Canvas* beginJob(const std::string& title) override {
    // A failing target returns no canvas and records no job, which drives the error path.
    if (failing) return nullptr;
    canvas_ = std::make_unique<PrinterCanvas>();
    jobs.push_back({title, {}, {}, ws_.display});
    return canvas_.get();
  }
  // Appends to the current job, so it is only meaningful between beginJob and endJob.
  void setMapping(const QTransform& m) override { jobs.back().mappings.push_back(m); }
  bool endJob() override {
    // Copies the recorded calls into the job and drops the canvas, ready for the next beginJob.
    jobs.back().calls = canvas_->calls;
    canvas_.reset();
    return true;
  }
  // The "Seite n" line of each job, in job order.
  std::vector<std::string> pages() const {
    // Collects each call that contains " Seite ", cut from "Seite " onward; a page line's text
    // call thus yields, for example, "Seite 3".
    std::vector<std::string> p;
    for (const Job& j : jobs)
      for (const std::string& c : j.calls)
        if (c.find(" Seite ") != std::string::npos) p.push_back(c.substr(c.find("Seite ")));
    return p;
  }

  // The last field, false, marks portrait; the landscape cases swap the sizes and pass true.
  PrintMetrics metrics_{2480, 3508, 300, 300, false};  // A4 at 300 dpi
  bool failing = false;
  std::vector<Job> jobs;

private:
  Workspace& ws_;
  std::unique_ptr<PrinterCanvas> canvas_;
};

struct Plan {
  // Registers the block types so CreateBauteil can build them, routes messages and view refreshes
  // to recording fakes, and sets a project path whose file name appears in the title block.
  Plan() {
    RegisterBlockTypes(ws.factory);
    ws.seams.messages = &sink;
    ws.seams.views = &views;
    ws.doc.ProjectFileName = "/home/user/ampel.pic";
  }
  // The destructor body runs before any member is destroyed, so the blocks are removed while the
  // sink and views the workspace points to still exist.
  ~Plan() { ws.doc.Bauteile.clear(); }
  // A gate on page `index` (0 to 9).
  void gate(int index, int x, int y) { CreateBauteil(ws, 3, x, y, index); }
  test::RecordingViews views;
  Workspace ws;
  test::RecordingMessageSink sink;
};

}  // namespace

class PrintingTest : public QObject {
  Q_OBJECT
private slots:
  void printOrder_data();
  void printOrder();
  void copiesAndRangesAgainstTheTarget();
  void printColoursComeBackEvenWhenPrintingFails();
  void threeDimensionalKeepsTheColours();
  void titleBlockGeometry();
  void titleBlockOnThePage();
  void smallPlanKeepsItsScale();
  void drawingShrinksAboveTheTitleBlock();
  void realPdf();
  void printCommandMakesTheCopiesOnce();
  void layoutInThreeHundredthsOfAnInch();
  void looseWireEndsPrintBlack();
  void printerUsesTheWholePaper();
  void emptyPlansAndReversedRangesFromTheCommand();

private:
  TempHome home_;
};

using Pages = std::vector<int>;
// QFETCH can carry these types in test data columns only once they are declared as metatypes.
Q_DECLARE_METATYPE(Pages)
Q_DECLARE_METATYPE(PrintRange)

void PrintingTest::printOrder_data() {
  // PrintOrder's last argument is the current page, zero-based, while the result lists one-based
  // pages, so a selection with current page 2 prints page 3. Copies repeat the whole sequence, a
  // reversed range counts down, a range past page 10 stops at 10, and zero copies count as one.
  QTest::addColumn<PrintRange>("range");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<int>("copies");
  QTest::addColumn<Pages>("order");
  QTest::newRow("all") << PrintRange::All << 0 << 0 << 1 << Pages{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  QTest::newRow("selection twice") << PrintRange::Selection << 0 << 0 << 2 << Pages{3, 3};
  QTest::newRow("range") << PrintRange::Pages << 2 << 4 << 2 << Pages{2, 3, 4, 2, 3, 4};
  QTest::newRow("reversed range") << PrintRange::Pages << 5 << 2 << 1 << Pages{5, 4, 3, 2};
  QTest::newRow("one page") << PrintRange::Pages << 7 << 7 << 1 << Pages{7};
  QTest::newRow("beyond the pages") << PrintRange::Pages << 9 << 40 << 1 << Pages{9, 10};
  QTest::newRow("no copies is one") << PrintRange::Pages << 1 << 1 << 0 << Pages{1};
}

void PrintingTest::printOrder() {
  QFETCH(PrintRange, range);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(int, copies);
  QFETCH(Pages, order);
  QCOMPARE(PrintOrder(range, from, to, copies, 2), order);
}

void PrintingTest::copiesAndRangesAgainstTheTarget() {
  Plan p;
  p.gate(0, 100, 100);
  p.gate(2, 300, 200);
  FakeTarget all(p.ws);
  // PrintPages returns the number of pages printed. Pages without blocks are skipped even when the
  // order names them, so all ten pages twice, with gates only on pages 1 and 3, print 4. Each job
  // is titled with the project path.
  QCOMPARE(PrintPages(p.ws, all, PrintOrder(PrintRange::All, 0, 0, 2, 0)), 4);
  QCOMPARE(all.pages(), (std::vector<std::string>{"Seite 1", "Seite 3", "Seite 1", "Seite 3"}));
  for (const auto& job : all.jobs) QCOMPARE(job.title, std::string("/home/user/ampel.pic"));

  // Pages 2 and 4 used; 5 down to 2.
  Plan q;
  q.gate(1, 100, 100);
  q.gate(3, 100, 100);
  FakeTarget range(q.ws);
  // The reversed range 5 to 2 keeps its descending order among the used pages: page 4, then page
  // 2.
  QCOMPARE(PrintPages(q.ws, range, PrintOrder(PrintRange::Pages, 5, 2, 1, 0)), 2);
  QCOMPARE(range.pages(), (std::vector<std::string>{"Seite 4", "Seite 2"}));
}

void PrintingTest::printColoursComeBackEvenWhenPrintingFails() {
  Plan p;
  p.gate(0, 100, 100);
  const DisplaySettings screen = p.ws.display;
  FakeTarget t(p.ws);
  // While printing, the background and grid turn white and every line and text colour black.
  // Afterwards the screen colours are back, and the views get one page refresh per PrintPages
  // call.
  PrintPages(p.ws, t, {1});
  QCOMPARE(t.jobs.size(), std::size_t(1));
  const DisplaySettings& printed = t.jobs[0].colours;
  QCOMPARE(printed.BackColor, Color(0xFFFFFF));
  QCOMPARE(printed.GridColor, Color(0xFFFFFF));
  for (Color c : {printed.LineColor, printed.ObjectBorderColor, printed.ObjectSelectedBorderColor,
                  printed.ObjectIdentifierColor, printed.ObjectAnschlussColor,
                  printed.ObjectAnschlussTextColor, printed.ObjectInnerTextColor})
    QCOMPARE(c, Color(0));
  QCOMPARE(p.ws.display.LineColor, screen.LineColor);
  QCOMPARE(p.ws.display.BackColor, screen.BackColor);
  QCOMPARE(p.views.pageRefreshes, 1);

  // A target that cannot begin a job prints nothing, yet the screen colours are still restored and
  // the views refreshed again.
  FakeTarget broken(p.ws);
  broken.failing = true;
  QCOMPARE(PrintPages(p.ws, broken, {1, 1}), 0);
  QCOMPARE(p.ws.display.BackColor, screen.BackColor);
  QCOMPARE(p.ws.display.ObjectInnerTextColor, screen.ObjectInnerTextColor);
  QCOMPARE(p.views.pageRefreshes, 2);
}

void PrintingTest::threeDimensionalKeepsTheColours() {
  Plan p;
  p.gate(0, 100, 100);
  // In 3D mode only the background changes to white; lines and grid keep their screen colours.
  p.ws.display.Draw3D = true;
  const DisplaySettings screen = p.ws.display;
  FakeTarget t(p.ws);
  PrintPages(p.ws, t, {1});
  QCOMPARE(t.jobs[0].colours.BackColor, Color(0xFFFFFF));
  QCOMPARE(t.jobs[0].colours.LineColor, screen.LineColor);
  QCOMPARE(t.jobs[0].colours.GridColor, screen.GridColor);
}

void PrintingTest::titleBlockGeometry() {
  struct Case {
    PrintMetrics m;
    PrintMargins margins;
  };
  // 300 dpi: one centimetre is 118 pixels.
  const PrintMetrics portrait{2480, 3508, 300, 300, false};
  // Portrait puts a 2 cm margin on the left and 1 cm on the other sides, while landscape moves the
  // 2 cm margin to the top. Each side uses its own axis's resolution: at 600 dpi across, 1 cm left
  // and right is 236, while at 300 dpi down, the 2 cm top is 236 and the 1 cm bottom is 118.
  const PrintMargins pm = MarginsFor(portrait);
  QCOMPARE(pm.left, 236);
  QCOMPARE(pm.top, 118);
  QCOMPARE(pm.right, 118);
  QCOMPARE(pm.bottom, 118);
  const PrintMetrics landscape{3508, 2480, 600, 300, true};
  const PrintMargins lm = MarginsFor(landscape);
  QCOMPARE(lm.left, 236);
  QCOMPARE(lm.top, 236);
  QCOMPARE(lm.right, 236);
  QCOMPARE(lm.bottom, 118);

  // The block sits in the bottom-right corner inside the margins. For text 400 wide and 40 high,
  // it is 450 wide and five rows of 48, so 240 tall.
  const TitleBlock b = TitleBlockGeometry(portrait, pm, 400, 40);
  QCOMPARE(b.right, 2480 - 118);
  QCOMPARE(b.bottom, 3508 - 118);
  QCOMPARE(b.x0, b.right - 450);
  QCOMPARE(b.y0, b.bottom - 240);
  QCOMPARE(b.rowHeight, 48);
}

void PrintingTest::titleBlockOnThePage() {
  Plan p;
  p.gate(0, 100, 100);
  p.ws.doc.Settings.VersionMajor = 2;
  p.ws.doc.Settings.VersionMinor = 5;
  p.ws.doc.Settings.VersionBuild = 17;
  FakeTarget t(p.ws);
  QVERIFY(PrintPage(p.ws, t, 1));
  const std::vector<std::string>& calls = t.jobs[0].calls;
  const std::vector<std::string> lines = TitleLines(p.ws, 1);
  // The version fields are joined with dots in the second title line, and the first line shows
  // only the project file name, not its path.
  QCOMPARE(lines[0], std::string("Projekt: ampel.pic"));
  QCOMPARE(lines[1], std::string("Version: 2.5.17  -  Proz.:  PIC16F84-POT-PBPU"));
  QVERIFY(lines[3].rfind("letzte \xC4nderung: ", 0) == 0);
  std::size_t tw = 0;
  // The block width comes from the widest of the first four lines at 8 per character, matching
  // PrinterCanvas; the fifth line, the page line, is left out.
  for (int i = 0; i < 4; ++i) tw = std::max(tw, lines[static_cast<std::size_t>(i)].size() * 8);
  const PrintMetrics m = t.metrics_;
  const TitleBlock b = TitleBlockGeometry(m, MarginsFor(m), static_cast<int>(tw), 40);
  auto has = [&](const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  };
  auto xy = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
  QVERIFY(has("rectangle " + xy(b.x0, b.y0) + " " + xy(b.right, b.bottom)));
  for (int row = 0; row < 5; ++row)
    QVERIFY(has("textOut " + xy(b.x0 + 10, b.y0 + row * b.rowHeight) + " " +
                lines[static_cast<std::size_t>(row)]));
  // Four dividing lines, the first one bold.
  for (int k = 1; k <= 4; ++k) QVERIFY(has("lineTo " + xy(b.right, b.y0 + k * b.rowHeight)));
  // The frame inside the margins.
  QVERIFY(has("rectangle " + xy(236, 118) + " " + xy(2480 - 118, 3508 - 118)));

  // A long page line does not widen the block: the block is as wide as its
  // longest line of 1 to 4 whatever the page number.
  FakeTarget t10(p.ws);
  // Moving the gate to page index 9 makes page 10 printable. Exactly one outline with the same
  // corners shows that the block kept its width.
  p.ws.doc.Bauteile.at(0)->Page = 9;
  QVERIFY(PrintPage(p.ws, t10, 10));
  QCOMPARE(std::count(t10.jobs[0].calls.begin(), t10.jobs[0].calls.end(),
                      "rectangle " + xy(b.x0, b.y0) + " " + xy(b.right, b.bottom)),
           1);
  // An empty page prints nothing.
  FakeTarget none(p.ws);
  // A page without blocks returns false and never begins a job.
  QVERIFY(!PrintPage(p.ws, none, 1));
  QVERIFY(none.jobs.empty());
}

void PrintingTest::smallPlanKeepsItsScale() {
  Plan p;
  p.gate(0, 40, 30);
  TBauteil* g = p.ws.doc.Bauteile.at(0);
  FakeTarget t(p.ws);
  QVERIFY(PrintPage(p.ws, t, 1));
  // Each job sets two mappings: the device scaling first, then the drawing's placement. With the
  // gate at 40, minX is 20, and the scale is the frame width 2126 over 900 - 20 + 10 = 890, about
  // 2.39, equal on both axes. The area's top-left corner maps onto the frame's top-left corner at
  // 236, 118.
  QCOMPARE(t.jobs[0].mappings.size(), std::size_t(2));
  const QTransform& map = t.jobs[0].mappings[1];
  // The area up to 900 by 900 fills the frame's width: not the gate alone.
  const int minX = g->X - 20;
  const double expected = double(2480 - 118 - 236) / (900 - minX + 10);
  QCOMPARE(map.m11(), expected);
  QCOMPARE(map.m22(), expected);
  QCOMPARE(map.map(QPointF(minX, g->Y - 20)), QPointF(236, 118));
}

void PrintingTest::drawingShrinksAboveTheTitleBlock() {
  Plan p;
  // A plan over the whole sheet reaches into the lower right corner.
  p.gate(0, 20, 20);
  p.gate(0, 2900, 1900);
  p.ws.doc.Bauteile.at(1)->Page = 0;
  FakeTarget t(p.ws);
  t.metrics_ = {3508, 2480, 300, 300, true};  // landscape
  QVERIFY(PrintPage(p.ws, t, 1));
  const QTransform& map = t.jobs[0].mappings[1];
  TBauteil* far = p.ws.doc.Bauteile.at(1);
  // On landscape paper, the far gate's lower-right corner, 10 beyond its extent, must map no lower
  // than the top of the title block, with one pixel allowed for rounding. The drawing is therefore
  // shrunk to clear the block.
  const QPointF corner = map.map(QPointF(far->X + far->Width + 10, far->Y + far->Height + 10));
  std::size_t tw = 0;
  for (int i = 0; i < 4; ++i)
    tw = std::max(tw, TitleLines(p.ws, 1)[static_cast<std::size_t>(i)].size() * 8);
  const TitleBlock b = TitleBlockGeometry(t.metrics_, MarginsFor(t.metrics_), int(tw), 40);
  QVERIFY(corner.y() <= b.y0 + 1);
}

void PrintingTest::realPdf() {
  Plan p;
  p.gate(0, 100, 100);
  p.gate(0, 400, 300);
  p.gate(2, 200, 200);
  QTemporaryDir dir;
  const QString pdf = dir.path() + "/plan.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setResolution(150);
  {
    // Prints pages 1 and 3 into a real PDF through QPrinterTarget. The inner scope ends the target
    // after finish and before the file is opened.
    QPrinterTarget target(printer);
    QCOMPARE(PrintPages(p.ws, target, PrintOrder(PrintRange::All, 0, 0, 1, 0)), 2);
    QVERIFY(target.finish());
  }
  QFile f(pdf);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QVERIFY(f.read(5) == "%PDF-");

  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  // Rasterising needs pdftoppm, so the rest of the check is skipped where it is missing. At 50 dpi
  // it writes one PNG per page, numbered from 1, so a third file must not exist.
  if (pdftoppm.isEmpty()) QSKIP("pdftoppm is not installed");
  const QString prefix = dir.path() + "/page";
  QCOMPARE(QProcess::execute(pdftoppm, {"-r", "50", "-png", pdf, prefix}), 0);
  // Two pages, the first with ink inside the frame and in the title block.
  QVERIFY(QFile::exists(prefix + "-1.png"));
  QVERIFY(QFile::exists(prefix + "-2.png"));
  QVERIFY(!QFile::exists(prefix + "-3.png"));
  const QImage page(prefix + "-1.png");
  QVERIFY(!page.isNull());
  // Counts pixels darker than mid-grey inside a rectangle. The lower-right region stands for the
  // title block, and the upper-left region for the drawing.
  auto inkIn = [&](QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (qGray(page.pixel(x, y)) < 128) ++n;
    return n;
  };
  const int w = page.width();
  const int h = page.height();
  QVERIFY(inkIn(QRect(w * 3 / 5, h * 9 / 10, w * 2 / 5 - w / 20, h / 10 - h / 20)) > 50);
  QVERIFY(inkIn(QRect(w / 8, h / 20, w / 3, h / 5)) > 50);
  // If the environment variable is set, the first page image is copied to the path it names.
  if (!qEnvironmentVariableIsEmpty("VORLIX_KEEP_PDF"))
    QFile::copy(prefix + "-1.png", qEnvironmentVariable("VORLIX_KEEP_PDF"));
}

void PrintingTest::printCommandMakesTheCopiesOnce() {
  Plan p;
  WorkbenchSettings wb;
  MainWindow main(p.ws, wb);
  p.gate(0, 100, 100);
  p.gate(2, 100, 100);
  auto* commands = new PrintCommands(main);
  QTemporaryDir dir;
  const QString pdf = dir.path() + "/copies.pdf";
  QPrinter& printer = commands->printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setResolution(72);
  // The copy count set on the printer shows in the print dialog. PrintCommands makes the copies
  // itself and resets the printer to one copy, so two used pages times two copies give four PDF
  // page objects.
  printer.setCopyCount(2);
  int shownCopies = 0;
  ModalScript script({[&](QWidget* w) {
    auto* dlg = qobject_cast<QPrintDialog*>(w);
    QVERIFY(dlg);
    shownCopies = dlg->printer()->copyCount();
    dlg->accept();
  }});
  commands->DruckenClick();
  QVERIFY(script.done());
  QCOMPARE(shownCopies, 2);
  // The loop made both copies; the printer is told to make each once.
  QCOMPARE(printer.copyCount(), 1);
  QFile f(pdf);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // "/Type /Page" is counted only when a line break or a space follows it, which leaves out the
  // "/Type /Pages" tree node.
  QCOMPARE(
      bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
      qsizetype(4));
  // The screen's black background is back after the command.
  QCOMPARE(p.ws.display.BackColor, Color(0x000000));
}

// At 1200 dpi the page is laid out as at 300 dpi and scaled by four: the
// title block, its pen widths and texts keep their size on the paper.
void PrintingTest::layoutInThreeHundredthsOfAnInch() {
  Plan p;
  p.gate(0, 100, 100);
  // At 300 dpi the device mapping is the identity. At 1200 dpi it is a scale by four, and the
  // drawing placement is the 300 dpi one composed with that scale.
  FakeTarget at300(p.ws);
  QVERIFY(PrintPage(p.ws, at300, 1));
  FakeTarget at1200(p.ws);
  at1200.metrics_ = {9920, 14032, 1200, 1200, false};
  QVERIFY(PrintPage(p.ws, at1200, 1));
  // The same calls in layout units, pen width 5 included.
  QCOMPARE(at1200.jobs[0].calls, at300.jobs[0].calls);
  // At least one "penWidth 5" call shows that pen widths are also given in layout units.
  QVERIFY(std::count(at1200.jobs[0].calls.begin(), at1200.jobs[0].calls.end(), "penWidth 5") >= 1);
  QCOMPARE(at1200.jobs[0].mappings[0], QTransform::fromScale(4, 4));
  QCOMPARE(at1200.jobs[0].mappings[1], at300.jobs[0].mappings[1] * QTransform::fromScale(4, 4));
  QCOMPARE(at300.jobs[0].mappings[0], QTransform());
}

void PrintingTest::looseWireEndsPrintBlack() {
  Plan p;
  auto* a = static_cast<TKnoten*>(CreateBauteil(p.ws, kKindKnoten, 100, 100));
  auto* b = static_cast<TKnoten*>(CreateBauteil(p.ws, kKindKnoten, 300, 100));
  // Connect links a to b on one side only, which leaves a loose end. While printing, LooseEndColor
  // becomes black and no pen in the screen's 0xFFFF00 is set. The screen value returns afterwards,
  // and in 3D mode the print keeps it.
  QVERIFY(a->Connect(b));  // one side only: a loose end
  QCOMPARE(a->LinkCount(), 1);
  FakeTarget t(p.ws);
  QCOMPARE(PrintPages(p.ws, t, {1}), 1);
  QCOMPARE(t.jobs[0].colours.LooseEndColor, Color(0));
  for (const std::string& call : t.jobs[0].calls) QVERIFY2(call != "pen 0xFFFF00", call.c_str());
  QCOMPARE(p.ws.display.LooseEndColor, Color(0xFFFF00));
  // In 3D the screen's colours stay.
  p.ws.display.Draw3D = true;
  FakeTarget three(p.ws);
  QCOMPARE(PrintPages(p.ws, three, {1}), 1);
  QCOMPARE(three.jobs[0].colours.LooseEndColor, Color(0xFFFF00));
}

void PrintingTest::printerUsesTheWholePaper() {
  Plan p;
  WorkbenchSettings wb;
  MainWindow main(p.ws, wb);
  auto* commands = new PrintCommands(main);
  QPrinter& printer = commands->printer();
  // fullPage makes the metrics cover the whole paper, with the layout adding its own margins. One
  // pixel of slack allows for rounding the page size.
  QVERIFY(printer.fullPage());
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setResolution(300);
  QPrinterTarget target(printer);
  const PrintMetrics m = target.metrics();
  // A4 at 300 dpi: the whole sheet, the margins are the layout's own.
  QVERIFY(std::abs(m.width - 2480) <= 1);
  QVERIFY(std::abs(m.height - 3508) <= 1);
}

void PrintingTest::emptyPlansAndReversedRangesFromTheCommand() {
  Plan p;
  WorkbenchSettings wb;
  MainWindow main(p.ws, wb);
  auto* commands = new PrintCommands(main);
  QTemporaryDir dir;
  QPrinter& printer = commands->printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(72);
  printer.setOutputFileName(dir.path() + "/none.pdf");
  // An empty plan: said so, no print dialog.
  QString said;
  ModalScript empty({[&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    QVERIFY(box);
    said = box->text();
    box->accept();
  }});
  commands->DruckenClick();
  QVERIFY(empty.done());
  QVERIFY(said.contains("Nothing to print"));

  // Pages 5 down to 2 of a plan on pages 2 and 4; then pages 6 to 7, which
  // hold nothing: said so.
  p.gate(1, 100, 100);
  p.gate(3, 100, 100);
  printer.setOutputFileName(dir.path() + "/range.pdf");
  int shown = 0;
  {
    // The dialog's range controls are found by object name, and the printer's range is set as
    // well. The second step counts any further modal window, and the count must stay at zero: the
    // reversed range over the used pages 4 and 2 prints two pages without a message.
    ModalScript range({[&](QWidget* w) {
                         auto* dlg = qobject_cast<QPrintDialog*>(w);
                         QVERIFY(dlg);
                         auto* from = dlg->findChild<QSpinBox*>("from");
                         auto* to = dlg->findChild<QSpinBox*>("to");
                         QVERIFY(from && to);
                         dlg->printer()->setPrintRange(QPrinter::PageRange);
                         for (QRadioButton* r : dlg->findChildren<QRadioButton*>())
                           if (r->objectName() == "printRange") r->setChecked(true);
                         from->setValue(5);
                         to->setValue(2);
                         dlg->accept();
                       },
                       [&](QWidget* w) {
                         ++shown;
                         if (auto* box = qobject_cast<QMessageBox*>(w)) box->accept();
                       }});
    commands->DruckenClick();
    QVERIFY(range.handled() >= 1);
  }
  QFile f(dir.path() + "/range.pdf");
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  QCOMPARE(
      bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
      qsizetype(2));
  QCOMPARE(shown, 0);

  // Pages 6 to 7 hold no blocks, so after the dialog a message box says "Nothing printed".
  ModalScript nothing({[&](QWidget* w) {
                         auto* dlg = qobject_cast<QPrintDialog*>(w);
                         QVERIFY(dlg);
                         for (QRadioButton* r : dlg->findChildren<QRadioButton*>())
                           if (r->objectName() == "printRange") r->setChecked(true);
                         dlg->findChild<QSpinBox*>("from")->setValue(6);
                         dlg->findChild<QSpinBox*>("to")->setValue(7);
                         dlg->accept();
                       },
                       [&](QWidget* w) {
                         auto* box = qobject_cast<QMessageBox*>(w);
                         QVERIFY(box);
                         said = box->text();
                         box->accept();
                       }});
  commands->DruckenClick();
  QVERIFY(nothing.done());
  QVERIFY(said.contains("Nothing printed"));
}

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
