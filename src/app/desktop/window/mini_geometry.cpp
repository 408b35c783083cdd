/*
 * Pure geometry on real-valued rectangles: the caller supplies the display areas and applies the
 * result. Snapping picks one display by largest overlap and pulls edges to it, while fitting a
 * saved rectangle accepts any display that shows enough of it. Fitting falls back to the default
 * corner when nothing usable was saved or no display passes.
 */
#include "app/desktop/window/mini_geometry.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/desktop_style.h"

namespace desktop {
namespace {

// Right and bottom are computed as left + width and top + height, so testing them also rejects a
// NaN or infinite size.
bool isFinite(const QRectF& r) {
  return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) &&
         std::isfinite(r.bottom());
}

// Width and height of the intersection; negative when the two do not meet.
QSizeF overlap(const QRectF& a, const QRectF& b) {
  return QSizeF(std::min(a.right(), b.right()) - std::max(a.left(), b.left()),
                std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()));
}

}  // namespace

std::optional<qsizetype> mostOverlap(const QRectF& rect, const QList<QRectF>& areas) {
  std::optional<qsizetype> best;
  double bestArea = 0;
  for (qsizetype i = 0; i < areas.size(); ++i) {
    const QSizeF o = overlap(rect, areas.at(i));
    // Both sides must be positive before multiplying: for rectangles apart on both axes, -10 by
    // -20 would count as an area of 200.
    const double area = o.width() > 0 && o.height() > 0 ? o.width() * o.height() : 0;
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  return best;
}

QRectF snapMiniRect(const QRectF& rect, const QList<QRectF>& areas) {
  const std::optional<qsizetype> index = mostOverlap(rect, areas);
  if (!index) return rect;
  const QRectF& d = areas.at(*index);
  QRectF snapped = rect;
  // Each axis moves at most once and the size never changes; the left edge wins when both are in
  // reach. With an area from 0 to 1000 and a width of 320, a left of 670 puts the right edge at
  // 990, 10 short, so left becomes 680.
  if (std::abs(rect.left() - d.left()) <= kMiniSnap) {
    snapped.moveLeft(d.left());
  } else if (std::abs(d.right() - rect.right()) <= kMiniSnap) {
    snapped.moveLeft(d.right() - rect.width());
  }
  if (std::abs(rect.top() - d.top()) <= kMiniSnap) {
    snapped.moveTop(d.top());
  } else if (std::abs(d.bottom() - rect.bottom()) <= kMiniSnap) {
    snapped.moveTop(d.bottom() - rect.height());
  }
  return snapped;
}

QRectF fitMiniRect(const std::optional<QRectF>& saved, const QList<QRectF>& areas,
                   const QRectF& primary) {
  if (!saved || !isFinite(*saved)) return defaultMiniRect(primary);
  const QRectF rect(saved->left(), saved->top(), std::max(saved->width(), kMiniMinWidth),
                    std::max(saved->height(), kMiniMinHeight));
  const QList<QRectF> candidates = areas.isEmpty() ? QList<QRectF>{primary} : areas;
  // A rectangle smaller than the required visible part only has to show its whole side; otherwise
  // it could never pass.
  const double needWidth = std::min(rect.width(), metrics::kMiniMinVisibleWidth);
  const double needHeight = std::min(rect.height(), metrics::kMiniMinVisibleHeight);
  for (const QRectF& area : candidates) {
    const QSizeF o = overlap(rect, area);
    if (o.width() >= needWidth && o.height() >= needHeight) return rect;
  }
  return defaultMiniRect(primary, rect.size());
}

QRectF defaultMiniRect(const QRectF& area, const QSizeF& size) {
  // The minimum wins over the margins: an area 300 wide gives 300 - 32 = 268, but one 150 wide
  // gives 170, not 118.
  const double width =
      std::min(size.width(), std::max(kMiniMinWidth, area.width() - 2 * kMiniMargin));
  const double height =
      std::min(size.height(), std::max(kMiniMinHeight, area.height() - 2 * kMiniMargin));
  return QRectF(area.right() - width - kMiniMargin, area.top() + kMiniMargin, width, height);
}

}  // namespace desktop
