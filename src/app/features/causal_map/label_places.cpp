/*
 * Finds free spots for link labels and the link under a point, both from a link's cubic curve.
 * LabelPlaces keeps the cards and the placed labels in two grids, and place tries spots along the
 * curve against both. A label that is placed takes up room for the later ones, so the order of the
 * calls decides who gets a contested spot.
 */
#include "app/features/causal_map/label_places.h"

#include <algorithm>
#include <cmath>

#include "app/features/causal_map/causal_map_style.h"
#include "app/features/causal_map/map_painters.h"

namespace causalmap {

using namespace metrics;

namespace {

// Spots tried along a link, from the middle outwards; the ends sit against their cards.
constexpr double kStep = 0.04, kReach = 0.44;

// Puts cx in the upper and cy in the lower 32 bits. The cast to quint32 keeps a negative cy from
// spreading its sign into the upper half.
qint64 cellKey(int cx, int cy) { return (qint64(cx) << 32) ^ quint32(cy); }

}  // namespace

bool RectGrid::collides(const QRectF& r, qreal grow) const {
  // Kept rectangles are filed under their own, ungrown bounds, so the search covers twice the
  // growth. With grow 1, a box starting at 65 also looks from 63, in the cell before, and finds a
  // card that ends at 63.5.
  const QRectF g = r.adjusted(-2 * grow, -2 * grow, 2 * grow, 2 * grow);
  const int x0 = int(std::floor(g.left() / kCell)), x1 = int(std::floor(g.right() / kCell));
  const int y0 = int(std::floor(g.top() / kCell)), y1 = int(std::floor(g.bottom() / kCell));
  const QRectF mine = r.adjusted(-grow, -grow, grow, grow);
  for (int cx = x0; cx <= x1; ++cx) {
    for (int cy = y0; cy <= y1; ++cy) {
      const auto it = cells_.find(cellKey(cx, cy));
      if (it == cells_.end()) continue;
      for (int i : it->second) {
        const QRectF other = rects_[size_t(i)].adjusted(-grow, -grow, grow, grow);
        if (mine.left() < other.right() && other.left() < mine.right() &&
            mine.top() < other.bottom() && other.top() < mine.bottom())
          return true;
      }
    }
  }
  return false;
}

void RectGrid::add(const QRectF& r) {
  const int index = int(rects_.size());
  rects_.push_back(r);
  const int x0 = int(std::floor(r.left() / kCell)), x1 = int(std::floor(r.right() / kCell));
  const int y0 = int(std::floor(r.top() / kCell)), y1 = int(std::floor(r.bottom() / kCell));
  // The index goes into every cell the rectangle touches: one from 0 to 224 across lands in
  // columns 0 to 3.
  for (int cx = x0; cx <= x1; ++cx)
    for (int cy = y0; cy <= y1; ++cy) cells_[cellKey(cx, cy)].push_back(index);
}

QPointF pointOn(const EdgeShape& s, double t) {
  const double u = 1 - t;
  return u * u * u * s.p0 + 3 * u * u * t * s.p1 + 3 * u * t * t * s.p2 + t * t * t * s.p3;
}

// The padding counts on both sides: a text of 40 by 12 gets a box of 48 by 14.
QRectF labelBoxAt(QPointF m, QSizeF size) {
  const qreal hw = (size.width() + 2 * kLinkLabelPaddingX) / 2;
  const qreal hh = (size.height() + 2 * kLinkLabelPaddingY) / 2;
  return QRectF(QPointF(m.x() - hw, m.y() - hh), QPointF(m.x() + hw, m.y() + hh));
}

std::optional<size_t> linkAt(const EdgePainter& painter, QPointF at, qreal reach) {
  const data::MapViewPtr& view = painter.inputs().view;
  if (!view) return std::nullopt;
  // The curve is measured as 32 straight pieces. A point exactly at reach still counts, and of two
  // equally near links the later one wins.
  constexpr int kPieces = 32;
  std::optional<size_t> best;
  qreal bestDistance = reach;
  for (size_t i = 0; i < view->edges().size(); ++i) {
    const EdgeShape* s = painter.shape(i);
    if (!s || painter.alphaOf(i, 1) < EdgePainter::kLabelMinAlpha) continue;
    // The curve lies inside the hull of its control points.
    QRectF hull = QRectF(s->p0, s->p3).normalized();
    hull |= QRectF(s->p1, s->p2).normalized();
    if (!hull.adjusted(-reach, -reach, reach, reach).contains(at)) continue;
    QPointF a = s->p0;
    for (int k = 1; k <= kPieces; ++k) {
      const QPointF b = pointOn(*s, double(k) / kPieces);
      const QPointF d = b - a;
      const qreal len2 = QPointF::dotProduct(d, d);
      // The nearest point is held within the piece; a piece of no length uses its start, which
      // avoids a division by zero.
      const qreal u = len2 > 0 ? std::clamp(QPointF::dotProduct(at - a, d) / len2, 0.0, 1.0) : 0;
      const QPointF off = at - (a + u * d);
      const qreal distance = std::hypot(off.x(), off.y());
      if (distance <= bestDistance) {
        bestDistance = distance;
        best = i;
      }
      a = b;
    }
  }
  return best;
}

LabelPlaces::LabelPlaces(const std::vector<QRectF>& cards) {
  for (const QRectF& c : cards) cards_.add(c);
}

bool LabelPlaces::clear(const QRectF& box) const {
  return !cards_.collides(box, kGap / 2) && !labels_.collides(box, kGap / 2);
}

std::optional<QRectF> LabelPlaces::place(const EdgeShape& shape, QSizeF size) {
  // Tries t = 0.5, then 0.46 and 0.54, and so on to 0.06 and 0.94. The tiny addition keeps
  // rounding in the summed steps from losing the last pair.
  for (double off = 0; off <= kReach + 1e-9; off += kStep) {
    for (const double t : {0.5 - off, 0.5 + off}) {
      const QRectF box = labelBoxAt(pointOn(shape, t), size);
      if (!clear(box)) {
        if (off == 0) break;  // the middle once
        continue;
      }
      labels_.add(box);
      return box;
    }
  }
  return std::nullopt;
}

}  // namespace causalmap
