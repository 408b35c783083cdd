#pragma once
// The one source of time and timers, so tests can move time on instantly (FakeClock).
#include <QDateTime>
#include <QtGlobal>
#include <coroutine>
#include <functional>
#include <memory>

#include "platform/services/timer.h"

namespace services {

class Clock {
 public:
  virtual ~Clock() = default;

  // Microseconds since 1970-01-01T00:00:00Z.
  virtual qint64 nowMicros() const = 0;
  // The same moment in UTC (QDateTime keeps milliseconds only).
  QDateTime now() const;

  // Runs fn once after ms milliseconds, unless the handle is cancelled or destroyed first.
  virtual std::unique_ptr<Timer> singleShot(int ms, std::function<void()> fn) = 0;
  // Runs fn every ms milliseconds until cancelled or destroyed.
  virtual std::unique_ptr<Timer> repeating(int ms, std::function<void()> fn) = 0;

  // co_await clock.delay(ms): resumes after ms; a destroyed awaiting coroutine is never resumed.
  class DelayAwaiter {
   public:
    DelayAwaiter(Clock& clock, int ms) : clock_(clock), ms_(ms) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() noexcept { timer_.reset(); }

   private:
    Clock& clock_;
    int ms_;
    std::unique_ptr<Timer> timer_;
  };
  DelayAwaiter delay(int ms) { return DelayAwaiter(*this, ms); }
};

}  // namespace services
