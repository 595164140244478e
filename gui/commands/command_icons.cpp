/*
 * Draws every command icon with painter code in a 32 by 32 coordinate square rather than from
 * images. Draw wraps a drawing function in TDrawnIconEngine, which scales that square onto
 * whatever rectangle or pixmap size QIcon asks for. CommandIcon picks the drawing by command id;
 * some pairs of commands share one drawing and are told apart by a flag or the captured id.
 */
#include "gui/commands/command_icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <cmath>
#include <functional>
#include <utility>

#include "gui/commands/command_ids.h"

namespace riradevir {

namespace {

constexpr int kSize = 32;  // the drawings' own coordinate square

// Draws the icon anew for every size and device pixel ratio asked for, so toolbar icons stay
// sharp at 100 % and at 200 %.
class TDrawnIconEngine : public QIconEngine {
 public:
  explicit TDrawnIconEngine(std::function<void(QPainter&)> draw) : draw_(std::move(draw)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    // save and restore keep this translation and scale from reaching the caller's painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // Maps the drawing's units onto rect: at 64 by 64 each unit is 2 pixels, so coordinate 16
    // lands at 32.
    painter->scale(rect.width() / double(kSize), rect.height() / double(kSize));
    draw_(*painter);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  // `size` is in device pixels, as QIcon asks for it.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    {
      QPainter painter(&pixmap);
      paint(&painter, QRect(QPoint(), size), mode, state);
    }
    // Set after painting: `size` is in device pixels, so a 64 by 64 pixmap at scale 2 reports 32
    // by 32 logical pixels.
    pixmap.setDevicePixelRatio(scale);
    // The greyed look comes from the widget style, which needs a QApplication; without one,
    // disabled pixmaps are returned as drawn.
    if (mode == QIcon::Disabled && qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QStyleOption option;
      return QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
    }
    return pixmap;
  }

  // Any size can be drawn, so the size asked for is the actual size.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  // Window managers pick from the listed sizes.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
  }
  // The clone gets its own copy of the drawing function.
  QIconEngine* clone() const override { return new TDrawnIconEngine(draw_); }
  QString key() const override { return "riradevir-drawn"; }

 private:
  std::function<void(QPainter&)> draw_;
};

QIcon Draw(std::function<void(QPainter&)> paint) {
  return QIcon(new TDrawnIconEngine(std::move(paint)));
}

// A plug, with a green or red mark for connect and disconnect.
void Plug(QPainter& p, const QColor& mark, bool broken) {
  p.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
  // Broken: the two bodies move apart to 9-14 and 18-23, leaving a gap between 14 and 18, and the
  // wires end inside them at 11 and 21.
  p.drawLine(4, 16, broken ? 11 : 14, 16);
  p.drawLine(broken ? 21 : 18, 16, 28, 16);
  p.setBrush(QColor(120, 120, 120));
  p.drawRoundedRect(QRectF(broken ? 9 : 11, 10, 5, 12), 1, 1);
  p.drawRoundedRect(QRectF(broken ? 18 : 16, 10, 5, 12), 1, 1);
  p.setPen(Qt::NoPen);
  p.setBrush(mark);
  // Painted last, so the mark sits over the plug in the lower right corner.
  p.drawEllipse(QRectF(20, 20, 10, 10));
}

void Folder(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 20), 1.5));
  p.setBrush(QColor(240, 200, 90));
  QPainterPath path;
  path.moveTo(3, 8);
  path.lineTo(12, 8);
  path.lineTo(15, 11);
  path.lineTo(29, 11);
  path.lineTo(29, 26);
  path.lineTo(3, 26);
  path.closeSubpath();
  p.drawPath(path);
}

void Disk(QPainter& p) {
  p.setPen(QPen(QColor(30, 50, 110), 1.5));
  p.setBrush(QColor(70, 110, 190));
  p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9, 5, 14, 9));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(8, 19, 16, 8));
}

// Two arrows in a circle: re-read from the board.
void Refresh(QPainter& p, const QColor& color, const QString& letter) {
  p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Angles are in sixteenths of a degree: the arc starts at 30° and runs 300°, leaving its gap on
  // the right, with the arrowhead at the upper end.
  p.drawArc(QRectF(5, 5, 22, 22), 30 * 16, 300 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(QPolygonF({QPointF(24, 3), QPointF(30, 11), QPointF(21, 12)}));
  // An empty letter leaves only the arrow.
  if (letter.isEmpty()) return;
  p.setPen(color);
  QFont font = p.font();
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, letter);
}

// A sheet of register rows; comparing puts a second sheet behind it.
void Snapshot(QPainter& p, bool compare) {
  const auto sheet = [&p](QRectF rect, const QColor& fill) {
    p.setPen(QPen(QColor(80, 80, 80), 1.5));
    p.setBrush(fill);
    p.drawRect(rect);
    p.setPen(QPen(QColor(120, 120, 120), 2));
    // Rows every 5 units, from 5 below the top edge to just above the bottom.
    for (qreal y = rect.top() + 5; y < rect.bottom() - 2; y += 5)
      p.drawLine(QPointF(rect.left() + 4, y), QPointF(rect.right() - 4, y));
  };
  // The back sheet is drawn first, so the front sheet covers it.
  if (compare) sheet(QRectF(11, 3, 17, 21), QColor(255, 221, 150));
  sheet(compare ? QRectF(4, 8, 17, 21) : QRectF(7, 4, 18, 24), Qt::white);
}

// A green arrow from (x1, y1) to its tip at (x2, y2).
void Arrow(QPainter& p, QPointF from, QPointF tip) {
  const QColor green(40, 150, 60);
  p.setPen(QPen(green, 3.5, Qt::SolidLine, Qt::RoundCap));
  // The line runs from the tip, so setLength shortens it toward the tip: the shaft starts 3 units
  // back and its round cap stays under the head.
  const QLineF line(tip, from);
  QLineF head = line;
  head.setLength(3);
  p.drawLine(head.p2(), from);
  p.setPen(Qt::NoPen);
  p.setBrush(green);
  QLineF left = line, right = line;
  left.setLength(9);
  right.setLength(9);
  // setAngle turns about the tip, so the head's back corners lie 9 units from it, 30° either side
  // of the shaft.
  left.setAngle(line.angle() + 30);
  right.setAngle(line.angle() - 30);
  p.drawPolygon(QPolygonF({tip, left.p2(), right.p2()}));
}

// A sheet of register rows leaving for a file: the register writes exported.
void ExportSheet(QPainter& p) {
  p.setPen(QPen(QColor(80, 80, 80), 1.5));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3, 3, 17, 25));
  p.setPen(QPen(QColor(120, 120, 120), 2));
  for (qreal y = 8; y < 26; y += 5) p.drawLine(QPointF(7, y), QPointF(16, y));
  Arrow(p, QPointF(13, 20), QPointF(30, 20));
}

// A snapshot's sheet going into the chip.
void RestoreSnapshotIcon(QPainter& p) {
  p.setPen(QPen(QColor(80, 80, 80), 1.5));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(2, 2, 15, 19));
  p.setPen(QPen(QColor(120, 120, 120), 2));
  for (qreal y = 7; y < 19; y += 4) p.drawLine(QPointF(5, y), QPointF(14, y));
  // The chip: a dark body with its legs.
  p.setPen(QPen(QColor(110, 110, 110), 1.5));
  // Legs at x 20, 24 and 28, drawn before the body so it covers their tops.
  for (qreal x = 20; x <= 28; x += 4) {
    p.drawLine(QPointF(x, 15), QPointF(x, 30));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(50, 50, 60));
  p.drawRoundedRect(QRectF(17, 17, 14, 11), 1.5, 1.5);
  Arrow(p, QPointF(9, 12), QPointF(19, 22));
}

// An amber arrow to the next (down) or the previous (up) difference.
void StepArrow(QPainter& p, bool down) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(215, 140, 20));
  // Down: tip at y 28, base at 14, shaft from 4 to 15 above it; up is the mirror image.
  const qreal tip = down ? 28 : 4, base = down ? 14 : 18;
  p.drawPolygon(QPolygonF({QPointF(16, tip), QPointF(5, base), QPointF(27, base)}));
  p.drawRect(down ? QRectF(11, 4, 10, 11) : QRectF(11, 17, 10, 11));
}

}  // namespace

QIcon CommandIcon(int id) {
  switch (id) {
    case cmd::kConnect:
      return Draw([](QPainter& p) { Plug(p, QColor(40, 170, 60), false); });
    case cmd::kDisconnect:
      return Draw([](QPainter& p) { Plug(p, QColor(210, 50, 40), true); });
    case cmd::kLoadConfig:
      return Draw(Folder);
    case cmd::kSaveConfig:
      return Draw(Disk);
    case cmd::kExportSequence:
      return Draw(ExportSheet);
    case cmd::kRestoreRegisterSnapshot:
      return Draw(RestoreSnapshotIcon);
    case cmd::kUpdateAllRegisters:
      return Draw([](QPainter& p) { Refresh(p, QColor(30, 120, 60), "A"); });
    case cmd::kUpdateRegister:
      return Draw([](QPainter& p) { Refresh(p, QColor(30, 90, 170), "R"); });
    case cmd::kUpdateFlags:
      return Draw([](QPainter& p) { Refresh(p, QColor(150, 70, 160), "F"); });
    case cmd::kStart:
      return Draw([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 170, 60));
        p.drawPolygon(QPolygonF({QPointF(9, 5), QPointF(27, 16), QPointF(9, 27)}));
      });
    case cmd::kStop:
      return Draw([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 50, 40));
        p.drawRect(QRectF(7, 7, 18, 18));
      });
    case cmd::kAddProfile:
    case cmd::kRemoveProfile:
      // The captured id picks the colour and whether the vertical bar turns the minus into a plus.
      return Draw([id](QPainter& p) {
        p.setPen(QPen(id == cmd::kAddProfile ? QColor(40, 150, 60) : QColor(200, 50, 40), 5));
        p.drawLine(6, 16, 26, 16);
        if (id == cmd::kAddProfile) p.drawLine(16, 6, 16, 26);
      });
    case cmd::kSaveRegisterSnapshot:
    case cmd::kCompareRegisterSnapshot:
      return Draw([id](QPainter& p) { Snapshot(p, id == cmd::kCompareRegisterSnapshot); });
    case cmd::kPreviousDifference:
    case cmd::kNextDifference:
      return Draw([id](QPainter& p) { StepArrow(p, id == cmd::kNextDifference); });
    default:
      // An unknown id gives a null icon.
      return {};
  }
}

QIcon ApplicationIcon() {
  return Draw([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 60, 110));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    QPainterPath wave;
    wave.moveTo(4, 16);
    // The sine's period is 12 units, so x from 4 to 28 gives two full waves of height 8 about y
    // 16.
    for (int x = 4; x <= 28; ++x) wave.lineTo(x, 16 - 8 * std::sin((x - 4) * 3.14159 / 6));
    p.setPen(QPen(QColor(120, 220, 255), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
  });
}

}  // namespace riradevir
