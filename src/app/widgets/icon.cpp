#include "app/widgets/icon.h"

#include <QCache>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QThread>
#include <cmath>
#include <memory>

#include "app/widgets/cz_draw.h"
#include "platform/services/debug_log.h"

static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace widgets {
namespace {

const QString kIconDir = QStringLiteral(":/icons/");

bool onUiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// The parsed drawing of `name`, or null (logged once) when there is none.
QSvgRenderer* drawingOf(QStringView name) {
  static const bool once = (initIconResources(), true);
  (void)once;
  static QHash<QString, std::shared_ptr<QSvgRenderer>> drawings;
  const QString key = name.toString();
  auto it = drawings.find(key);
  if (it == drawings.end()) {
    auto renderer = std::make_shared<QSvgRenderer>(kIconDir + key + QStringLiteral(".svg"));
    if (!renderer->isValid()) {
      renderer.reset();
      services::debugLog(QStringLiteral("icon: no drawing named \"%1\" in assets/icons").arg(key));
    }
    it = drawings.insert(key, renderer);
  }
  return it->get();
}

// What a missing drawing shows: hard to overlook, and nothing crashes.
void paintMissing(QPainter& p, const QRectF& box) {
  p.setPen(QPen(QColor(0xFF, 0x00, 0xFF), 1));
  p.setBrush(Qt::NoBrush);
  const QRectF in = box.adjusted(0.5, 0.5, -0.5, -0.5);
  p.drawRect(in);
  p.drawLine(in.topLeft(), in.bottomRight());
  p.drawLine(in.topRight(), in.bottomLeft());
}

// The drawing at `size` device pixels, moved right and down by `phase` (under a pixel), so it
// lands where a box at a fractional place would put it.
QImage render(QSvgRenderer* drawing, QSizeF size, QPointF phase, const IconLook& look) {
  const QSize pixels(std::max(1, int(std::ceil(size.width() + phase.x() - 1e-6))),
                     std::max(1, int(std::ceil(size.height() + phase.y() - 1e-6))));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF at(phase, size);
  if (!drawing) {
    paintMissing(p, at);
    return image;
  }
  if (look.mirrored) {
    p.translate(2 * at.left() + at.width(), 0);
    p.scale(-1, 1);
  }
  drawing->render(&p, at);
  p.resetTransform();
  // The drawing's own colour is ignored: only its coverage is kept, filled with the look's.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(image.rect(), look.colour);
  return image;
}

QPixmap tinted(QStringView name, QSizeF size, QPointF phase, const IconLook& look, qreal ratio) {
  Q_ASSERT_X(onUiThread(), "iconPixmap", "pixmaps are made on the UI thread");
  const QString key = QStringLiteral("%1|%2x%3|%4,%5|%6|%7|%8")
                          .arg(name)
                          .arg(size.width())
                          .arg(size.height())
                          .arg(phase.x())
                          .arg(phase.y())
                          .arg(look.colour.rgba(), 8, 16)
                          .arg(look.mirrored ? 1 : 0)
                          .arg(ratio);
  // About a thousand icons of 24 x 24 at twice the pixels.
  static QCache<QString, QPixmap> cache(8 * 1024);
  if (const QPixmap* hit = cache.object(key)) return *hit;
  QPixmap pm = QPixmap::fromImage(render(drawingOf(name), size * ratio, phase, look));
  pm.setDevicePixelRatio(ratio);
  cache.insert(key, new QPixmap(pm), std::max<qsizetype>(1, pm.width() * pm.height() * 4 / 1024));
  return pm;
}

}  // namespace

QColor iconColour(const core::Ql& ql, IconRole role) {
  switch (role) {
    case IconRole::ink:
      return ql.ink;
    case IconRole::muted:
      return ql.muted;
    case IconRole::body:
      return ql.body;
    case IconRole::accent:
      return ql.accent;
    case IconRole::onAccent:
      return ql.onAccent;
    case IconRole::bg:
      return ql.bg;
    case IconRole::gold:
      return ql.gold;
  }
  return ql.ink;
}

QPixmap iconPixmap(QStringView name, QSize size, const IconLook& look, qreal ratio) {
  return tinted(name, QSizeF(size), QPointF(0, 0), look, ratio);
}

void paintIcon(QPainter& p, const QRectF& box, QStringView name, const IconLook& look) {
  if (box.isEmpty()) return;
  const QTransform t = p.worldTransform();
  const qreal scale = std::sqrt(std::abs(t.determinant()));
  if (!(scale > 0)) return;
  const qreal device = paintRatio(p);
  const qreal ratio = device * scale;
  // The pixmap starts on a whole device pixel and carries the box's fraction of one inside
  // (in 64ths), so the icon is as sharp and lies where a drawing into the box would.
  const QPointF at = t.map(box.topLeft()) * device;
  const QPointF whole(std::floor(at.x() + 1.0 / 128), std::floor(at.y() + 1.0 / 128));
  const QPointF phase(std::round((at.x() - whole.x()) * 64) / 64,
                      std::round((at.y() - whole.y()) * 64) / 64);
  const QPixmap pm = tinted(name, box.size(), phase, look, ratio);
  const QPointF corner = t.inverted().map(whole / device);
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(QRectF(corner, QSizeF(pm.size()) / ratio), pm,
               QRectF(QPointF(0, 0), QSizeF(pm.size())));
  p.restore();
}

void paintIcon(QPainter& p, const QRectF& box, QStringView name, const core::Ql& ql, IconRole role,
               bool mirrored) {
  paintIcon(p, box, name, IconLook{iconColour(ql, role), mirrored});
}

QStringList iconNames() {
  static const bool once = (initIconResources(), true);
  (void)once;
  QStringList names;
  const QDir dir(kIconDir);
  for (const QString& file : dir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
    names << file.chopped(4);
  return names;
}

IconView::IconView(QString name, int side, IconRole role, bool followsDirection, QWidget* parent)
    : Themed(parent), name_(std::move(name)), role_(role), followsDirection_(followsDirection) {
  setFixedSize(side, side);
}

void IconView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool mirrored = followsDirection_ && layoutDirection() == Qt::RightToLeft;
  paintIcon(p, QRectF(rect()), name_, ql(), role_, mirrored);
}

}  // namespace widgets
