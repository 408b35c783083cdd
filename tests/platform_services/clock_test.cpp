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

}  // namespace
}  // namespace services
