#include "platform/ui/box_decoration.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace ui {

QPainterPath BoxDecoration::shape(const QRectF& rect) const {
  QPainterPath path;
  if (radius > 0) {
    path.addRoundedRect(rect, radius, radius);
  } else {
    path.addRect(rect);
  }
  return path;
}

namespace {

// How far the box's pixels reach outside its rectangle (`pad`), and how far in from each side
// its corners curve (`corner`): between the corners every row and column of an edge repeats.
struct Reach {
  int pad, corner;
};

Reach reachOf(const BoxDecoration& box) {
  const qreal offset = std::max(std::abs(box.shadowOffset.x()), std::abs(box.shadowOffset.y()));
  const qreal blur = std::max<qreal>(0, box.shadowBlur);
  // One pixel more each way for the soft edge of the antialiasing.
  return {int(std::ceil(offset + blur)) + 2, int(std::ceil(box.radius + offset + blur)) + 2};
}

struct SliceKey {
  QRgb fill, border, shadow;
  qreal radius, borderWidth, dx, dy, blur;
  int scale;
  bool operator==(const SliceKey&) const = default;
};

size_t qHash(const SliceKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.fill, k.border, k.shadow, k.radius, k.borderWidth, k.dx, k.dy, k.blur,
                    k.scale);
}

// The box at its smallest size with whole corners, at `scale` device pixels a unit. Kept per
// thread: a thread that paints boxes (the UI thread) keeps its own pictures.
const QImage& slicesOf(const BoxDecoration& box, const Reach& reach, int scale) {
  thread_local QCache<SliceKey, QImage> kept(64);
  const auto rgba = [](const QColor& c) { return c.isValid() ? c.rgba() : 0u; };
  const SliceKey key{rgba(box.fill),       rgba(box.borderColor), rgba(box.shadowColor),
                     box.radius,           box.borderWidth,       box.shadowOffset.x(),
                     box.shadowOffset.y(), box.shadowBlur,        scale};
  if (const QImage* hit = kept.object(key)) return *hit;
  const int side = 2 * (reach.pad + reach.corner) + 1;
  auto* image = new QImage(side * scale, side * scale, QImage::Format_ARGB32_Premultiplied);
  image->fill(Qt::transparent);
  image->setDevicePixelRatio(scale);
  {
    QPainter p(image);
    box.paintLayers(p, QRectF(reach.pad, reach.pad, 2 * reach.corner + 1, 2 * reach.corner + 1));
  }
  kept.insert(key, image);
  return *image;
}

bool whole(qreal v) { return std::abs(v - std::round(v)) < 1e-6; }

}  // namespace

void BoxDecoration::paint(QPainter& p, const QRectF& rect) const {
  // The picture gives the same pixels only where the box lies on whole device pixels at a
  // whole scale and is drawn plainly (full opacity, source over).
  const QTransform t = p.deviceTransform();
  const Reach reach = reachOf(*this);
  const int scale = int(std::round(t.m11()));
  const QRectF device = t.mapRect(rect);
  const bool sliced = t.type() <= QTransform::TxScale && t.m11() == t.m22() && scale >= 1 &&
                      whole(t.m11()) && whole(device.left()) && whole(device.top()) &&
                      whole(device.width()) && whole(device.height()) && p.opacity() == 1.0 &&
                      p.compositionMode() == QPainter::CompositionMode_SourceOver &&
                      rect.width() >= 2 * reach.corner + 1 && rect.height() >= 2 * reach.corner + 1;
  if (!sliced) {
    paintLayers(p, rect);
    return;
  }
  const QImage& image = slicesOf(*this, reach, scale);
  const int pad = reach.pad, corner = reach.corner;
  const qreal end = pad + corner;  // the corner's size, and where the repeating row or column is
  // Columns and rows of the picture and of the target: the corner, the repeated middle, the
  // other corner.
  const qreal fromX[3] = {0, end, end + 1}, fromW[3] = {end, 1, end};
  const qreal toX[3] = {rect.left() - pad, rect.left() + corner, rect.right() - corner};
  const qreal toW[3] = {end, rect.width() - 2 * corner, end};
  const qreal toY[3] = {rect.top() - pad, rect.top() + corner, rect.bottom() - corner};
  const qreal toH[3] = {end, rect.height() - 2 * corner, end};
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);  // a stretched pixel stays itself
  const QRgb middle = image.pixel(int(end) * scale, int(end) * scale);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const QRectF to(toX[col], toY[row], toW[col], toH[row]);
      if (to.isEmpty()) continue;
      if (row == 1 && col == 1 && qAlpha(middle) == 255) {
        p.fillRect(to, QColor::fromRgba(middle));  // a plain fill, the raster engine's fastest
        continue;
      }
      const QRectF from(fromX[col] * scale, fromX[row] * scale, fromW[col] * scale,
                        fromW[row] * scale);
      p.drawImage(to, image, from);
    }
  }
  p.restore();
}

void BoxDecoration::paintLayers(QPainter& p, const QRectF& rect) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  if (shadowColor.isValid() && shadowColor.alpha() > 0) {
    // A blur is approximated by a few widening layers that share the shadow's alpha.
    const int steps = std::max(1, int(std::ceil(shadowBlur)));
    QColor layer = shadowColor;
    layer.setAlphaF(shadowColor.alphaF() / steps);
    for (int i = 0; i < steps; ++i) {
      const qreal grow = shadowBlur <= 0 ? 0 : shadowBlur * (i + 0.5) / steps - shadowBlur / 2;
      const QRectF r = rect.translated(shadowOffset).adjusted(-grow, -grow, grow, grow);
      p.setBrush(layer);
      p.drawRoundedRect(r, radius + grow, radius + grow);
    }
  }
  if (fill.isValid() && fill.alpha() > 0) {
    p.setBrush(fill);
    p.drawPath(shape(rect));
  }
  if (borderWidth > 0 && borderColor.isValid() && borderColor.alpha() > 0) {
    const qreal h = borderWidth / 2;
    QPen pen(borderColor, borderWidth);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal r = std::max<qreal>(0, radius - h);
    p.drawRoundedRect(rect.adjusted(h, h, -h, -h), r, r);
  }
  p.restore();
}

}  // namespace ui
