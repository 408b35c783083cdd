#include "platform/ui/box_strip.h"

#include <QPainter>
#include <cmath>

namespace ui {

namespace {

// How far the corners, border and shadow reach in from (and out of) an edge.
qreal edgeReach(const BoxDecoration& box) {
  return box.radius + std::abs(box.shadowBlur) + std::abs(box.shadowOffset.y()) +
         std::abs(box.shadowOffset.x()) + std::abs(box.borderWidth) + 2;
}

}  // namespace

QRectF cutToStrip(const BoxDecoration& box, const QRectF& rect, const QRectF& exposed) {
  const qreal margin = edgeReach(box);
  qreal top = std::max(rect.top(), std::floor(exposed.top() - margin));
  qreal bottom = std::min(rect.bottom(), std::ceil(exposed.bottom() + margin));
  if (bottom <= top) return {};
  // A box shorter than its two corners gets smaller corners: keep room for both.
  top = std::max(rect.top(), std::min(top, bottom - 2 * margin));
  bottom = std::min(rect.bottom(), std::max(bottom, top + 2 * margin));
  return QRectF(rect.left(), top, rect.width(), bottom - top);
}

void paintStrip(const BoxDecoration& box, QPainter& p, const QRectF& rect, const QRectF& exposed) {
  // The raster engine hands a fill of about a hundred spans or more to Qt's thread pool and
  // waits for it; on a busy machine waking the workers costs more than the fill. A band of
  // 24 rows stays under that (about three spans a row: two soft edges and the inside).
  constexpr int kBand = 24;
  const QRect area = exposed.toAlignedRect();
  // Away from its ends and sides, a box under an opaque fill is that fill: a band there is
  // filled plainly and the box drawn only at its two sides, which is most of a wide panel's
  // paint (a path per shadow layer, the fill and the border, each over the whole width).
  const qreal reach = edgeReach(box);
  const bool opaque = box.fill.isValid() && box.fill.alpha() == 255;
  const int insideLeft = int(std::ceil(rect.left() + reach));
  const int insideRight = int(std::floor(rect.right() - reach));  // past the last column
  for (int y = area.top(); y <= area.bottom(); y += kBand) {
    const QRect band(area.left(), y, area.width(), std::min(kBand, area.bottom() + 1 - y));
    const QRectF cut = cutToStrip(box, rect, band);
    if (cut.isEmpty()) continue;
    const bool plain = opaque && insideRight - insideLeft > 2 && band.top() >= rect.top() + reach &&
                       band.bottom() + 1 <= rect.bottom() - reach;
    if (!plain) {
      p.save();
      p.setClipRect(band, Qt::IntersectClip);
      box.paint(p, cut);
      p.restore();
      continue;
    }
    // The plain fill reaches a column under each side, so that no column is left out where
    // the painter's scale does not meet whole pixels; the sides paint over it the same.
    p.fillRect(
        QRect(insideLeft - 1, band.top(), insideRight - insideLeft + 2, band.height()) & band,
        box.fill);
    const QRect sides[] = {
        QRect(band.left(), band.top(), insideLeft - band.left(), band.height()),
        QRect(insideRight, band.top(), band.right() + 1 - insideRight, band.height())};
    for (const QRect& side : sides) {
      if (side.width() <= 0) continue;
      p.save();
      p.setClipRect(side, Qt::IntersectClip);
      box.paint(p, cut);
      p.restore();
    }
  }
}

}  // namespace ui
