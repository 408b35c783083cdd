#include "app/widgets/app_mark.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

static void initWidgetResources() { Q_INIT_RESOURCE(widgets); }

namespace widgets {
namespace {

QPixmap logo() {
  static const bool once = (initWidgetResources(), true);
  (void)once;
  QPixmap pm;
  if (!QPixmapCache::find(QStringLiteral("ql-logo"), &pm)) {
    pm.load(QString::fromLatin1(AppMark::kAsset));
    QPixmapCache::insert(QStringLiteral("ql-logo"), pm);
  }
  return pm;
}

}  // namespace

AppMark::AppMark(int size, QWidget* parent) : Themed(parent), size_(size) {
  setFixedSize(size, size);
}

void AppMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, size_, size_), cornerRadius(), cornerRadius());
  p.setClipPath(clip);
  p.drawPixmap(QRectF(0, 0, size_, size_), logo(), QRectF());
}

}  // namespace widgets
