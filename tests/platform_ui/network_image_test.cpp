/*
 * Checks which addresses NetworkImage fetches and what it shows while loading, after success, from
 * the cache and after a 404. Requests go through a counting manager installed as the shared
 * network, so the tests can tell a refused or cached address from a fetched one. The pictures come
 * from a local fake server.
 */
#include <gtest/gtest.h>
#include <QBuffer>
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include "fake_backend.h"
#include "platform/ui/network_image.h"

using namespace ui;

namespace {

class CountingManager : public QNetworkAccessManager {
 public:
  int requests = 0;

 protected:
  // QNetworkAccessManager sends its requests through this virtual, so counting here catches each
  // one whatever the call that made it.
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& req, QIODevice* data) override {
    ++requests;
    return QNetworkAccessManager::createRequest(op, req, data);
  }
};

QByteArray png(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

struct NetworkImageTest : ::testing::Test {
  CountingManager manager;
  void SetUp() override {
    setSharedNetwork(&manager);
    // The cache outlives a single test; a picture left in it would be shown without a request and
    // upset the counts.
    clearImageCache();
  }
  // The manager is a member of the fixture and dies with it, so the shared pointer must be dropped
  // first.
  void TearDown() override { setSharedNetwork(nullptr); }
};

}  // namespace

TEST_F(NetworkImageTest, OnlyHttpAndHttpsAreFetched) {
  // The list covers other schemes, an address with no scheme, one with no host, and an empty one.
  const char* refused[] = {"file:///etc/passwd",
                           "ftp://example.org/a.png",
                           "data:image/png;base64,iVBORw0KGgo=",
                           "javascript:alert(1)",
                           "qrc:/fonts/x.png",
                           "/relative/a.png",
                           "http:///nohost.png",
                           ""};
  for (const char* url : refused) {
    NetworkImage image;
    image.setUrl(QUrl(QString::fromUtf8(url)));
    EXPECT_FALSE(image.hasImage()) << url;
    EXPECT_FALSE(isFetchableImageUrl(QUrl(QString::fromUtf8(url)))) << url;
  }
  EXPECT_EQ(manager.requests, 0);
  // QUrl turns the scheme into lower case when it parses, so capitals make no difference.
  EXPECT_TRUE(isFetchableImageUrl(QUrl("HTTPS://example.org/a.png")));
}

TEST_F(NetworkImageTest, LoadsCachesAndFailsQuietly) {
  fakebackend::FakeBackend server;
  ASSERT_TRUE(server.listen());
  server.script("GET", "/photo.png", {.rawBody = png({40, 20}), .count = -1});
  server.script("GET", "/missing.png", {.status = 404, .count = -1});

  NetworkImage image;
  image.resize(20, 20);
  QSignalSpy done(&image, &NetworkImage::finished);
  image.setUrl(QUrl(server.url() + "/photo.png"));
  EXPECT_FALSE(image.hasImage());  // empty while loading
  ASSERT_TRUE(done.wait(3000));
  EXPECT_TRUE(done.at(0).at(0).toBool());
  // Covering a 20x20 box takes the larger of 20/40 and 20/20, so the picture keeps its size and
  // loses 20 pixels of width. Fitted inside instead, it would be 20x10 and leave the corners
  // checked below unpainted.
  EXPECT_EQ(image.image().size(), QSize(40, 20));
  // Cover: the whole box is painted, the sides are cropped.
  const QImage shot = image.grab().toImage();
  EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(19, 19), QColor(Qt::red));

  NetworkImage again;
  again.setUrl(QUrl(server.url() + "/photo.png"));
  // There is no wait before this check: a cached picture has to be there as soon as setUrl()
  // returns.
  EXPECT_TRUE(again.hasImage());  // from the cache, no second request
  EXPECT_EQ(manager.requests, 1);

  image.setUrl(QUrl(server.url() + "/missing.png"));
  // The old picture goes at once when the address changes, and must not come back after the
  // failure.
  EXPECT_FALSE(image.hasImage());
  ASSERT_TRUE(done.wait(3000));
  // The spy keeps the first load's signal at index 0, so this one is at index 1.
  EXPECT_FALSE(done.at(1).at(0).toBool());
  EXPECT_FALSE(image.hasImage());
}
