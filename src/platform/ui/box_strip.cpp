#include "platform/ui/box_strip.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

namespace ui {
namespace {

// How far the corners, border and shadow of an end reach into the box.
qreal endReach(const BoxDecoration& box) {
  return box.radius + std::abs(box.shadowBlur) + std::abs(box.shadowOffset.y()) +
         std::abs(box.borderWidth) + 2;
}

// The raster engine hands a fill of about a hundred spans or more to Qt's thread pool and
// waits for it; on a busy machine waking the workers costs more than the fill. A band of
// 24 rows stays under that (about three spans a row: two soft edges and the inside).
void paintBands(const BoxDecoration& box, QPainter& p, const QRectF& rect, const QRect& area) {
  constexpr int kBand = 24;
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

// The device scale when the painter maps whole pixels onto whole device pixels (an integer
// scale and offset), else 0: only then are copied rows the rows painting would give.
int wholePixelScale(const QPainter& p) {
  const QTransform t = p.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() < 1) return 0;
  const qreal s = t.m11();
  if (s != std::floor(s) || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())) return 0;
  return int(s);
}

struct MiddleRows {
  BoxDecoration box;
  qreal left = 0, width = 0;
  QRgb under = 0;
  int scale = 0;
  int x0 = 0;  // the strip's first column
  QImage image;
};

constexpr int kTileRows = 32;

// Rows of the box's middle painted once over `under`. Paint events run on the UI thread only,
// which alone reaches this cache.
const MiddleRows& middleRows(const BoxDecoration& box, const QRectF& rect, const QColor& under,
                             int scale) {
  static std::vector<MiddleRows> kept;
  for (const MiddleRows& m : kept)
    if (m.box == box && m.left == rect.left() && m.width == rect.width() &&
        m.under == under.rgba() && m.scale == scale)
      return m;
  if (kept.size() >= 4) kept.erase(kept.begin());
  const qreal side = std::abs(box.shadowBlur) + std::abs(box.shadowOffset.x()) + 1;
  const int x0 = int(std::floor(rect.left() - side));
  const int x1 = int(std::ceil(rect.right() + side));
  QImage image((x1 - x0) * scale, kTileRows * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(under);
  {
    QPainter tp(&image);
    tp.translate(-x0, 0);
    // A box reaching far beyond the strip at both ends: every row of it is a middle row.
    const qreal reach = endReach(box) + kTileRows;
    const QRectF tall(rect.left(), -reach, rect.width(), kTileRows + 2 * reach);
    tp.setClipRect(QRect(x0, 0, x1 - x0, kTileRows));
    paintBands(box, tp, tall, QRect(x0, 0, x1 - x0, kTileRows));
  }
  kept.push_back({box, rect.left(), rect.width(), under.rgba(), scale, x0, std::move(image)});
  return kept.back();
}

}  // namespace

QRectF cutToStrip(const BoxDecoration& box, const QRectF& rect, const QRectF& exposed) {
  const qreal margin = endReach(box);
  qreal top = std::max(rect.top(), std::floor(exposed.top() - margin));
  qreal bottom = std::min(rect.bottom(), std::ceil(exposed.bottom() + margin));
  if (bottom <= top) return {};
  // A box shorter than its two corners gets smaller corners: keep room for both.
  top = std::max(rect.top(), std::min(top, bottom - 2 * margin));
  bottom = std::min(rect.bottom(), std::max(bottom, top + 2 * margin));
  return QRectF(rect.left(), top, rect.width(), bottom - top);
}

void paintStrip(const BoxDecoration& box, QPainter& p, const QRectF& rect, const QRectF& exposed,
                const QColor& under) {
  const QRect area = exposed.toAlignedRect();
  // Over an opaque colour every layer's pixels are the ones painting gives; over nothing, a
  // box of one layer (a border alone) composes the same as painting it.
  const bool oneLayer = (!box.fill.isValid() || box.fill.alpha() == 0) &&
                        (!box.shadowColor.isValid() || box.shadowColor.alpha() == 0);
  const bool copies = under.isValid() && (under.alpha() == 255 || (under.alpha() == 0 && oneLayer));
  const int scale =
      copies && p.compositionMode() == QPainter::CompositionMode_SourceOver && p.opacity() == 1
          ? wholePixelScale(p)
          : 0;
  // The rows no end of the box reaches look alike: copied, not painted, when worth it.
  const qreal reach = endReach(box);
  const int midTop = std::max(area.top(), int(std::ceil(rect.top() + reach)));
  const int midEnd = std::min(area.bottom() + 1, int(std::floor(rect.bottom() - reach)));
  if (scale == 0 || midEnd - midTop < kTileRows) {
    paintBands(box, p, rect, area);
    return;
  }
  paintBands(box, p, rect, QRect(area.left(), area.top(), area.width(), midTop - area.top()));
  const MiddleRows& m = middleRows(box, rect, under, scale);
  const int c0 = std::max(area.left(), m.x0);
  const int c1 = std::min(area.right() + 1, m.x0 + int(m.image.width() / scale));
  for (int y = midTop; y < midEnd && c1 > c0; y += kTileRows) {
    const int h = std::min(kTileRows, midEnd - y);
    p.drawImage(QRectF(c0, y, c1 - c0, h), m.image,
                QRectF((c0 - m.x0) * scale, 0, (c1 - c0) * scale, h * scale));
  }
  paintBands(box, p, rect, QRect(area.left(), midEnd, area.width(), area.bottom() + 1 - midEnd));
}

}  // namespace ui
