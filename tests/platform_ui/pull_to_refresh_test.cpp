#include <gtest/gtest.h>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <stdexcept>

#include "fake_clock.h"
#include "platform/ui/pull_to_refresh.h"

using namespace ui;

namespace {

struct PullTest : ::testing::Test {
  QWidget window;
  QScrollArea* area = new QScrollArea(&window);
  int runs = 0;
  bool fail = false;
  PullToRefresh* pull = nullptr;
  services::FakeClock clock;

  void SetUp() override {
    auto* tall = new QWidget;
    tall->setMinimumSize(300, 2000);
    area->setWidget(tall);
    area->resize(400, 300);
    window.resize(400, 300);
    pull = new PullToRefresh(
        area,
        [this]() -> QCoro::Task<void> {
          ++runs;
          co_await clock.delay(10);  // a refresh takes a moment of the fake clock
          if (fail) throw std::runtime_error("offline");
        },
        clock);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  void wheel(int angle) {
    QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, angle), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &e);
  }

  // Lets the running refresh's moment pass; it ends within advance().
  bool finished(QSignalSpy& spy, int n = 1) {
    if (spy.count() < n) clock.advance(10);
    return spy.count() >= n;
  }
};

}  // namespace

TEST_F(PullTest, KeysTriggerOnceAtATime) {
  QSignalSpy done(pull, &PullToRefresh::refreshFinished);
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_TRUE(pull->isRefreshing());
  EXPECT_TRUE(pull->indicator()->isVisibleTo(area));
  QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);  // ignored while running
  ASSERT_TRUE(finished(done));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(done.at(0).at(0).toBool());
  EXPECT_FALSE(pull->indicator()->isVisibleTo(area));
  QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(finished(done, 2));
  EXPECT_EQ(runs, 2);
}

TEST_F(PullTest, OverscrollAtTheTopPastTheThreshold) {
  QSignalSpy started(pull, &PullToRefresh::refreshStarted);
  wheel(120);  // one notch: below the threshold
  EXPECT_EQ(started.count(), 0);
  wheel(120);
  EXPECT_EQ(started.count(), 1);

  // Away from the top, pulling up only scrolls.
  QSignalSpy done(pull, &PullToRefresh::refreshFinished);
  ASSERT_TRUE(finished(done));
  area->verticalScrollBar()->setValue(500);
  wheel(120);
  wheel(120);
  EXPECT_EQ(started.count(), 1);

  // A drag down on the viewport at the top.
  area->verticalScrollBar()->setValue(0);
  QWidget* vp = area->viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(50, 20));
  QMouseEvent move(QEvent::MouseMove, QPointF(50, 20 + PullToRefresh::kThreshold + 5),
                   vp->mapToGlobal(QPointF(50, 125)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(50, 125));
  EXPECT_EQ(started.count(), 2);
}

TEST_F(PullTest, OneWheelGestureRefreshesOnce) {
  QSignalSpy done(pull, &PullToRefresh::refreshFinished);
  // A long turn of the wheel, a notch every 20 ms while the refresh runs and for a while
  // after it ended.
  auto notch = [&] {
    wheel(120);
    clock.advance(20);  // the refresh ends within the first notch's moment
  };
  for (int i = 0; i < 1000 && done.count() == 0; ++i) notch();
  ASSERT_EQ(done.count(), 1);
  for (int i = 0; i < 5; ++i) notch();
  EXPECT_EQ(runs, 1);
  // After a pause a new pull refreshes again.
  clock.advance(PullToRefresh::kIdleResetMs + 100);
  wheel(120);
  wheel(120);
  ASSERT_TRUE(finished(done, 2));
  EXPECT_EQ(runs, 2);
}

TEST_F(PullTest, AFailingCallbackStopsTheIndicator) {
  fail = true;
  QSignalSpy done(pull, &PullToRefresh::refreshFinished);
  pull->trigger();
  ASSERT_TRUE(finished(done));
  EXPECT_FALSE(done.at(0).at(0).toBool());
  EXPECT_FALSE(pull->isRefreshing());
  EXPECT_FALSE(pull->indicator()->isVisibleTo(area));
}

// The shown area torn down with its parts: their last events reach the watcher while the area
// is half gone, and must not be read through it (the sanitizer build checks the casts).
TEST(PullTeardown, AShownAreaGoesWithItsWatcher) {
  services::FakeClock clock;
  QWidget window;
  auto* area = new QScrollArea(&window);
  auto* tall = new QWidget;
  tall->setMinimumSize(300, 2000);
  area->setWidget(tall);
  QPointer<PullToRefresh> pull = new PullToRefresh(
      area, []() -> QCoro::Task<void> { co_return; }, clock);
  window.resize(400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  delete area;
  EXPECT_TRUE(pull.isNull());
}
