/*
 * Loads a picture over the network and paints it cropped to the widget. setUrl() drops the old
 * picture, raises generation_ and either serves the new one from the process-wide cache at once or
 * starts fetch(), a coroutine it does not wait for. When the reply ends, fetch() caches the
 * decoded image and hands it over if the widget still exists and its generation is unchanged.
 * paintEvent() draws what image_ holds at that moment.
 */
#include "platform/ui/network_image.h"

#include <QCache>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

namespace ui {
namespace {

constexpr int kCacheKilobytes = 32 * 1024;

QPointer<QNetworkAccessManager>& injected() {
  static QPointer<QNetworkAccessManager> manager;
  return manager;
}

QCache<QString, QImage>& cache() {
  static QCache<QString, QImage> images(kCacheKilobytes);
  return images;
}

// Whole kilobytes, to match the cache's limit, and at least 1 so that tiny images count too: 400
// bytes cost 1, 40000 bytes cost 39.
int costOf(const QImage& image) { return std::max<int>(1, image.sizeInBytes() / 1024); }

}  // namespace

bool isFetchableImageUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QNetworkAccessManager* sharedNetwork() {
  // The QPointer turns null when an injected manager is destroyed, so later fetches fall back to
  // the default.
  if (injected()) return injected();
  static auto* manager = [] {
    auto* m = new QNetworkAccessManager;  // lives as long as the process
    m->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m->setTransferTimeout(20000);
    return m;
  }();
  return manager;
}

void setSharedNetwork(QNetworkAccessManager* manager) { injected() = manager; }
void clearImageCache() { cache().clear(); }

NetworkImage::NetworkImage(QWidget* parent) : QWidget(parent) {}

void NetworkImage::setUrl(const QUrl& url) {
  if (url == url_) return;
  url_ = url;
  image_ = {};
  // Raised even for a URL that is not fetched, so a reply still under way for the previous one is
  // dropped.
  const quint64 generation = ++generation_;
  update();
  if (!isFetchableImageUrl(url)) return;
  if (const QImage* hit = cache().object(url.toString())) {
    image_ = *hit;
    // On a cache hit the signal fires before setUrl() returns, so listeners must be connected
    // beforehand.
    emit finished(true);
    return;
  }
  fetch(url, generation);
}

void NetworkImage::setRadius(qreal radius) {
  radius_ = radius;
  update();
}

QCoro::Task<void> NetworkImage::fetch(QUrl url, quint64 generation) {
  QPointer<NetworkImage> self(this);
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = sharedNetwork()->get(request);
  // Too large an answer is cut off rather than read into memory.
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 got, qint64) {
    // Aborting ends the reply with an error, so the wait below resumes and the image stays null.
    if (got > kMaxBytes) reply->abort();
  });
  co_await reply;
  reply->deleteLater();
  QImage image;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
    image = QImage::fromData(reply->readAll());
  }
  // Stored before the widget is checked: a reply too late for this widget can still serve the next
  // request for the URL. The cache owns the copy.
  if (!image.isNull()) cache().insert(url.toString(), new QImage(image), costOf(image));
  if (!self || self->generation_ != generation) co_return;
  self->image_ = image;
  self->update();
  emit self->finished(!image.isNull());
}

void NetworkImage::paintEvent(QPaintEvent*) {
  if (image_.isNull() || width() <= 0 || height() <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = rect();
  if (radius_ > 0) {
    QPainterPath clip;
    clip.addRoundedRect(box, radius_, radius_);
    p.setClipPath(clip);
  }
  // Cover: the image fills the box and the overflow is cropped evenly.
  const QSizeF scaled = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
  // A 400x200 image in a 100x100 box scales to 200x100 and starts at x = -50, losing 50 on each
  // side.
  const QRectF target((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2,
                      scaled.width(), scaled.height());
  p.drawImage(target, image_);
}

}  // namespace ui

#include "moc_network_image.cpp"
