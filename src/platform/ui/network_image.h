#pragma once
// An image from an http(s) address, scaled to cover its box and cropped, optionally with
// rounded corners. Other schemes show nothing and make no request. Empty while loading
// and after a failure. Fetches go through one shared network manager and a memory cache.
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace ui {

// True for http and https addresses with a host.
bool isFetchableImageUrl(const QUrl& url);

// The manager every fetch uses; tests may put their own in (null restores the default).
QNetworkAccessManager* sharedNetwork();
void setSharedNetwork(QNetworkAccessManager* manager);
void clearImageCache();

class NetworkImage : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

  explicit NetworkImage(QWidget* parent = nullptr);

  void setUrl(const QUrl& url);
  QUrl url() const { return url_; }
  void setRadius(qreal radius);
  bool hasImage() const { return !image_.isNull(); }
  QImage image() const { return image_; }

 signals:
  void finished(bool ok);  // after each fetch started by setUrl

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QCoro::Task<void> fetch(QUrl url, quint64 generation);

  QUrl url_;
  QImage image_;
  qreal radius_ = 0;
  quint64 generation_ = 0;
};

}  // namespace ui
