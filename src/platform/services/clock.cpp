#include "platform/services/clock.h"

namespace services {

QDateTime Clock::now() const {
  const qint64 micros = nowMicros();
  // Floor division, so moments before 1970 round towards the past as well.
  const qint64 millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
  return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
}

void Clock::DelayAwaiter::await_suspend(std::coroutine_handle<> handle) {
  // The timer lives in the awaiting coroutine's frame: destroying the coroutine cancels it.
  timer_ = clock_.singleShot(ms_, [handle] { handle.resume(); });
}

}  // namespace services
