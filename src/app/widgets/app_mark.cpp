#include "app/widgets/app_mark.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <future>
#include <memory>

#include "platform/services/work_pool.h"

static void initWidgetResources() { Q_INIT_RESOURCE(widgets); }

namespace widgets {
namespace {

// The logo's image, read once in the background from the first mark made: the first image
// read loads Qt's image readers and the 256 px image takes milliseconds to decode, which the
// first frame would otherwise wait for. Only a QImage crosses back; the pixmap is made here.
const std::shared_future<QImage>& logoImage() {
  static const std::shared_future<QImage> image = [] {
    initWidgetResources();
    auto read = std::make_shared<std::promise<QImage>>();
    std::shared_future<QImage> done = read->get_future().share();
    services::workPool()->start(
        [read] { read->set_value(QImage(QString::fromLatin1(AppMark::kAsset))); });
    return done;
  }();
  return image;
}

QPixmap logo() {
  QPixmap pm;
  if (!QPixmapCache::find(QStringLiteral("ql-logo"), &pm)) {
    pm = QPixmap::fromImage(logoImage().get());
    QPixmapCache::insert(QStringLiteral("ql-logo"), pm);
  }
  return pm;
}

}  // namespace

AppMark::AppMark(int size, QWidget* parent) : Themed(parent), size_(size) {
  setFixedSize(size, size);
  logoImage();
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
