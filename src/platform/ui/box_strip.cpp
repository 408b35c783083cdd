#include "platform/ui/box_strip.h"

#include <QPainter>
#include <cmath>

namespace ui {

QRectF cutToStrip(const BoxDecoration& box, const QRectF& rect, const QRectF& exposed) {
  const qreal margin = box.radius + std::abs(box.shadowBlur) + std::abs(box.shadowOffset.y()) +
                       std::abs(box.borderWidth) + 2;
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
  for (int y = area.top(); y <= area.bottom(); y += kBand) {
    const QRect band(area.left(), y, area.width(), std::min(kBand, area.bottom() + 1 - y));
    const QRectF cut = cutToStrip(box, rect, band);
    if (cut.isEmpty()) continue;
    p.save();
    p.setClipRect(band, Qt::IntersectClip);
    box.paint(p, cut);
    p.restore();
  }
}

}  // namespace ui
