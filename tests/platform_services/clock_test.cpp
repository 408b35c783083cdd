#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "fake_clock.h"
#include "platform/services/system_clock.h"

namespace services {
namespace {

TEST(ClockTest, NowKeepsMicrosAndIsUtc) {
  FakeClock clock(1'700'000'000'123'456);
  EXPECT_EQ(clock.nowMicros(), 1'700'000'000'123'456);
  EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
  EXPECT_EQ(clock.now().toMSecsSinceEpoch(), 1'700'000'000'123);
  clock.setNowMicros(-1);  // just before 1970 stays before it
  EXPECT_EQ(clock.now().toMSecsSinceEpoch(), -1);

  SystemClock system;
  const qint64 wall = QDateTime::currentMSecsSinceEpoch();
  EXPECT_NEAR(double(system.nowMicros() / 1000), double(wall), 1000.0);
}

TEST(ClockTest, FakeTimersFireInOrderAtTheirMoment) {
  FakeClock clock(0);
  std::vector<std::pair<char, qint64>> fired;
  auto note = [&](char c) { return [&, c] { fired.emplace_back(c, clock.nowMicros()); }; };
  auto late = clock.singleShot(300, note('b'));
  auto early = clock.singleShot(100, note('a'));
  auto tick = clock.repeating(150, note('r'));
  auto dropped = clock.singleShot(50, note('x'));
  dropped.reset();  // destroying the handle cancels

  clock.advance(299);
  clock.advance(1);
  const std::vector<std::pair<char, qint64>> want{
      {'a', 100'000}, {'r', 150'000}, {'b', 300'000}, {'r', 300'000}};
  // 'b' was made before the repeating timer's second tick, so it fires first.
  EXPECT_EQ(fired, want);
  EXPECT_FALSE(late->isActive());
  EXPECT_TRUE(tick->isActive());
  tick->cancel();
  EXPECT_EQ(clock.activeTimers(), 0);
}

TEST(ClockTest, TimerMayCancelItselfAndDelayResumes) {
  FakeClock clock(0);
  int runs = 0;
  std::unique_ptr<Timer> tick;
  tick = clock.repeating(10, [&] {
    if (++runs == 3) tick.reset();
  });
  clock.advance(100);
  EXPECT_EQ(runs, 3);

  bool resumed = false;
  auto waiter = [&]() -> QCoro::Task<> {
    co_await clock.delay(450);
    resumed = true;
  };
  auto task = waiter();
  clock.advance(449);
  EXPECT_FALSE(resumed);
  clock.advance(1);
  EXPECT_TRUE(resumed);
}

TEST(ClockTest, SystemTimersRunOnTheEventLoop) {
  SystemClock clock;
  QEventLoop loop;
  int single = 0;
  int repeats = 0;
  auto a = clock.singleShot(1, [&] { ++single; });
  std::unique_ptr<Timer> r;
  r = clock.repeating(1, [&] {
    if (++repeats == 3) {
      r.reset();
      loop.quit();
    }
  });
  auto cancelled = clock.singleShot(1, [&] { ADD_FAILURE() << "cancelled timer ran"; });
  cancelled->cancel();
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // guard only
  loop.exec();
  EXPECT_EQ(single, 1);
  EXPECT_EQ(repeats, 3);
  EXPECT_FALSE(a->isActive());
}

// Qt hands a finished timer's id to the next timer: the handle of one that fired, dropped as
// a new timer takes its place (a debounce: `t = clock.singleShot(...)`), leaves the new one
// running; so does cancelling the old handle, or any other handle that has finished.
TEST(ClockTest, AFinishedHandleLeavesTheTimerThatTookItsIdAlone) {
  SystemClock clock;
  QEventLoop loop;
  int fired = 0;
  const auto fire = [&] {
    ++fired;
    loop.quit();
  };
  QTimer guard;  // guard only
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);

  std::unique_ptr<Timer> debounce = clock.singleShot(0, fire);
  guard.start(5000);
  loop.exec();
  ASSERT_EQ(fired, 1);
  for (int round = 2; round <= 4; ++round) {
    std::unique_ptr<Timer> old = std::move(debounce);
    debounce = clock.singleShot(0, fire);
    old->cancel();
    EXPECT_FALSE(old->isActive());
    EXPECT_TRUE(debounce->isActive()) << round;
    old.reset();
    guard.start(5000);
    loop.exec();
    EXPECT_EQ(fired, round);
  }
  // The plain form: the assignment drops the fired handle after the new one is made.
  debounce = clock.singleShot(0, fire);
  EXPECT_TRUE(debounce->isActive());
  guard.start(5000);
  loop.exec();
  EXPECT_EQ(fired, 5);
}

}  // namespace
}  // namespace services
