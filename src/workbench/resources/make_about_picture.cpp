// Draws the about box's picture (400 x 300, JPEG): a small function plan with
// a gate and a flip-flop feeding a microcontroller, and the program's name.
// The bottom strip stays light for the version labels.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

void Pin(QPainter& p, int x, int y, int len) { p.drawLine(x, y, x + len, y); }

void Block(QPainter& p, const QRect& r, const QString& label, const QColor& fill) {
  p.setPen(QPen(QColor(30, 60, 110), 1.6));
  p.setBrush(fill);
  p.drawRoundedRect(r, 3, 3);
  QFont f("DejaVu Sans");
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(20, 40, 80));
  p.drawText(r, Qt::AlignCenter, label);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const char* out = argc > 1 ? argv[1] : "about.jpg";

  QImage img(400, 300, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);

  // Sky-blue to white.
  QLinearGradient bg(0, 0, 0, 300);
  bg.setColorAt(0.0, QColor(28, 72, 140));
  bg.setColorAt(0.55, QColor(86, 140, 205));
  bg.setColorAt(0.80, QColor(236, 242, 250));
  bg.setColorAt(1.0, QColor(255, 255, 255));
  p.fillRect(img.rect(), bg);

  // A faint sheet grid in the upper part.
  p.setPen(QColor(255, 255, 255, 40));
  for (int x = 0; x <= 400; x += 10)
    for (int y = 0; y <= 200; y += 10) p.drawPoint(x, y);

  // Wordmark.
  QFont title("DejaVu Sans");
  title.setPixelSize(52);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(0, 0, 0, 70));
  p.drawText(QRect(22, 20, 360, 64), Qt::AlignLeft | Qt::AlignVCenter, "Vorlix");
  p.setPen(Qt::white);
  p.drawText(QRect(20, 18, 360, 64), Qt::AlignLeft | Qt::AlignVCenter, "Vorlix");

  QFont sub("DejaVu Sans");
  sub.setPixelSize(13);
  p.setFont(sub);
  p.setPen(QColor(225, 235, 250));
  p.drawText(QRect(22, 80, 360, 20), Qt::AlignLeft | Qt::AlignVCenter,
             "Function plans for PIC microcontrollers");

  // The little plan: an AND gate and an RS flip-flop wired to a chip.
  const QColor wire(255, 214, 64);
  Block(p, QRect(36, 128, 54, 58), "&", QColor(250, 252, 255));
  Block(p, QRect(150, 128, 58, 72), "RS", QColor(250, 252, 255));
  p.setPen(QPen(QColor(30, 60, 110), 1.6));
  Pin(p, 24, 142, 12);
  Pin(p, 24, 172, 12);
  Pin(p, 138, 142, 12);
  Pin(p, 138, 186, 12);
  Pin(p, 90, 157, 12);
  Pin(p, 208, 142, 12);

  p.setPen(QPen(wire, 2.2));
  QPainterPath w1;
  w1.moveTo(102, 157);
  w1.lineTo(120, 157);
  w1.lineTo(120, 142);
  w1.lineTo(138, 142);
  p.setBrush(Qt::NoBrush);
  p.drawPath(w1);
  QPainterPath w2;
  w2.moveTo(220, 142);
  w2.lineTo(262, 142);
  p.drawPath(w2);
  p.setBrush(wire);
  p.drawEllipse(QPointF(120, 157), 3, 3);

  // The microcontroller: a DIP package with pins.
  const QRect chip(262, 112, 104, 96);
  QLinearGradient body(chip.topLeft(), chip.bottomLeft());
  body.setColorAt(0, QColor(70, 74, 82));
  body.setColorAt(1, QColor(32, 34, 40));
  p.setPen(QPen(QColor(20, 20, 24), 1));
  p.setBrush(QColor(200, 204, 210));
  for (int i = 0; i < 5; ++i) {
    p.drawRect(chip.left() + 10 + i * 19, chip.top() - 8, 8, 8);
    p.drawRect(chip.left() + 10 + i * 19, chip.bottom() + 1, 8, 8);
  }
  p.setBrush(body);
  p.drawRoundedRect(chip, 4, 4);
  p.setBrush(QColor(20, 20, 24));
  p.drawEllipse(QPointF(chip.left() + 12, chip.top() + 12), 4, 4);
  QFont chipFont("DejaVu Sans Mono");
  chipFont.setPixelSize(14);
  chipFont.setBold(true);
  p.setFont(chipFont);
  p.setPen(QColor(230, 232, 236));
  p.drawText(chip.adjusted(0, 18, 0, 0), Qt::AlignHCenter | Qt::AlignTop, "PIC");
  chipFont.setPixelSize(10);
  chipFont.setBold(false);
  p.setFont(chipFont);
  p.setPen(QColor(170, 175, 185));
  p.drawText(chip.adjusted(0, 44, 0, 0), Qt::AlignHCenter | Qt::AlignTop, "16F84");

  // A thin rule above the label strip.
  p.setPen(QColor(200, 210, 225));
  p.drawLine(12, 268, 388, 268);
  p.end();

  // The format follows the file name's suffix (.jpg for the resource).
  if (!img.save(out, nullptr, 92)) {
    std::fprintf(stderr, "cannot write %s\n", out);
    return 1;
  }
  return 0;
}
