#include "platform/ui/box_decoration.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QVarLengthArray>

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

// How long a run of the straight edges the picture holds: an edge is drawn as copies of it,
// which the raster engine blends as they are, without scaling.
constexpr int kRun = 64;

// The box with whole corners and straight runs of kRun between them, at `scale` device pixels
// a unit. Kept per thread: a thread that paints boxes (the UI thread) keeps its own pictures.
const QImage& slicesOf(const BoxDecoration& box, const Reach& reach, int scale) {
  thread_local QCache<SliceKey, QImage> kept(64);
  const auto rgba = [](const QColor& c) { return c.isValid() ? c.rgba() : 0u; };
  const SliceKey key{rgba(box.fill),       rgba(box.borderColor), rgba(box.shadowColor),
                     box.radius,           box.borderWidth,       box.shadowOffset.x(),
                     box.shadowOffset.y(), box.shadowBlur,        scale};
  if (const QImage* hit = kept.object(key)) return *hit;
  const int side = 2 * (reach.pad + reach.corner) + kRun;
  auto* image = new QImage(side * scale, side * scale, QImage::Format_ARGB32_Premultiplied);
  image->fill(Qt::transparent);
  image->setDevicePixelRatio(scale);
  {
    QPainter p(image);
    const int inner = 2 * reach.corner + kRun;
    box.paintLayers(p, QRectF(reach.pad, reach.pad, inner, inner));
  }
  kept.insert(key, image);
  return *image;
}

bool whole(qreal v) { return std::abs(v - std::round(v)) < 1e-6; }

// A piece along one side: where it goes, how long it is, and where it comes from in the
// picture.
struct Piece {
  qreal to, length, from;
  bool middle;  // the repeating part between the corners
};

// The pieces along a side from `start` to `end` (the box's own edges): a corner, copies of the
// straight run, the other corner.
QVarLengthArray<Piece, 16> piecesAlong(qreal start, qreal end, const Reach& reach) {
  const qreal cornerSize = reach.pad + reach.corner;
  QVarLengthArray<Piece, 16> pieces;
  pieces.append({start - reach.pad, cornerSize, 0, false});
  for (qreal at = start + reach.corner; at < end - reach.corner; at += kRun)
    pieces.append({at, std::min<qreal>(kRun, end - reach.corner - at), cornerSize, true});
  pieces.append({end - reach.corner, cornerSize, cornerSize + kRun, false});
  return pieces;
}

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
  const qreal cornerSize = reach.pad + reach.corner;
  const QRgb inside = image.pixel(int(cornerSize) * scale, int(cornerSize) * scale);
  const auto columns = piecesAlong(rect.left(), rect.right(), reach);
  const auto rows = piecesAlong(rect.top(), rect.bottom(), reach);
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // The inside in one go: a plain fill where it is opaque (the raster engine's fastest), else
  // its one pixel stretched.
  const QRectF middle(rect.left() + reach.corner, rect.top() + reach.corner,
                      rect.width() - 2 * reach.corner, rect.height() - 2 * reach.corner);
  if (qAlpha(inside) == 255)
    p.fillRect(middle, QColor::fromRgba(inside));
  else
    p.drawImage(middle, image, QRectF(cornerSize * scale, cornerSize * scale, scale, scale));
  for (const Piece& row : rows) {
    for (const Piece& col : columns) {
      if (row.middle && col.middle) continue;
      p.drawImage(
          QRectF(col.to, row.to, col.length, row.length), image,
          QRectF(col.from * scale, row.from * scale, col.length * scale, row.length * scale));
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
