/*
 * Turns the flags of one timeline row into lines and points, then paints them. paintBranch asks
 * branchGeometry for the pieces and draws those that are set, in the order trunk, tail, dot, arm
 * and head. The geometry step never touches the painter, so positions are changed there and
 * colours and pens here.
 */
#include "app/widgets/branch_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

#include "app/widgets/cz_draw.h"

namespace widgets {
namespace {

constexpr std::array<qreal, 2> kDash = {3, 4};

QPainterPath pathOf(const QLineF& line) {
  QPainterPath path(line.p1());
  path.lineTo(line.p2());
  return path;
}

}  // namespace

qreal branchArmWidth(int strength) {
  if (strength == 3) return 3;
  if (strength == 2) return 2;
  return 1.25;
}

BranchGeometry branchGeometry(const BranchPaint& b, QSizeF size) {
  BranchGeometry g;
  const qreal h = size.height(), m = h / 2;
  const qreal x = b.x.value_or(size.width() / 2);
  g.trunkOpacity = b.before ? 0.45 : 0.55;
  g.trunkDashed = b.before;
  // The trunk runs from edge to edge so stacked rows join. A row both first and last has top equal
  // to bottom and gets no trunk.
  const qreal top = b.first ? m : 0, bottom = b.last ? m : h;
  if (top < bottom) g.trunk = QLineF(x, top, x, bottom);
  if (b.tail) g.tail = QLineF(x, m, x, h);
  if (b.stem) g.dot = QPointF(x, m);
  if (!b.armColor) return g;
  const qreal e = b.mirror ? -1 : 1;
  const QPointF trunk(x, m), end(x + b.armLength * e, m);
  if (b.incoming) {
    g.arm = QLineF(trunk + QPointF(7 * e, 0), end);
    g.headTip = trunk + QPointF(2 * e, 0);
    g.headDir = QPointF(-e, 0);
  } else {
    // The arm stops short so that it ends at the head's base: with x 20 and length 22 it runs from
    // 20 to 37, the tip is at 43 and the 6 px head reaches back to 37.
    g.arm = QLineF(trunk, end - QPointF(5 * e, 0));
    g.headTip = end + QPointF(e, 0);
    g.headDir = QPointF(e, 0);
  }
  return g;
}

void paintBranch(QPainter& p, const BranchPaint& b, QSizeF size) {
  const BranchGeometry g = branchGeometry(b, size);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QColor trunkColor = b.color;
  trunkColor.setAlphaF(trunkColor.alphaF() * g.trunkOpacity);
  QPen trunkPen(trunkColor, kBranchTrunkWidth);
  trunkPen.setCapStyle(Qt::FlatCap);
  if (g.trunk) {
    if (g.trunkDashed)
      czStroke(p, pathOf(*g.trunk), trunkPen, kDash);
    else
      czStroke(p, pathOf(*g.trunk), trunkPen);
  }
  if (g.tail) czStroke(p, pathOf(*g.tail), trunkPen, kDash);
  if (g.dot) {
    p.setPen(Qt::NoPen);
    p.setBrush(b.color);
    p.drawEllipse(*g.dot, kBranchDotRadius, kBranchDotRadius);
  }
  if (g.arm) {
    QPen arm(*b.armColor, b.armWidth);
    arm.setCapStyle(Qt::FlatCap);
    czStroke(p, pathOf(*g.arm), arm);
    czHead(p, g.headTip, g.headDir, *b.armColor, kBranchHeadLength, kBranchHeadWidth);
  }
  p.restore();
}

}  // namespace widgets
