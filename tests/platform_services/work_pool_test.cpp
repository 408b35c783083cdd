#include "platform/services/work_pool.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <atomic>

namespace {

// The raster engine splits a large fill into jobs on Qt's global pool and waits for them. With
// every worker of ours busy, a fill on this thread still ends while they are.
TEST(WorkPoolTest, APaintDoesNotWaitForOurBusyWorkers) {
  QThreadPool* pool = services::workPool();
  const int workers = pool->maxThreadCount();
  QSemaphore release, started;
  std::atomic<int> ended = 0;
  for (int i = 0; i < workers; ++i) {
    pool->start([&] {
      started.release();
      release.tryAcquire(1, 10000);  // the guard, should the fill never end while we wait
      ++ended;
    });
  }
  ASSERT_TRUE(started.tryAcquire(workers, 10000));

  QImage image(1600, 1600, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(20, 40, 60, 128));  // blended: spans, so split over the pool
  }
  EXPECT_EQ(ended.load(), 0) << "the fill waited for the work pool's jobs";
  release.release(workers);
  pool->waitForDone();
  EXPECT_EQ(image.pixelColor(800, 800).alpha(), 255);
}

}  // namespace
