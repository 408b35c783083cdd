#pragma once
// A clock for tests: time stands still until advance() moves it, firing due timers in order.
#include <map>
#include <memory>

#include "platform/services/clock.h"

namespace services {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(qint64 startMicros = 1'700'000'000'000'000);
  ~FakeClock() override;

  qint64 nowMicros() const override;
  std::unique_ptr<Timer> singleShot(int ms, std::function<void()> fn) override;
  std::unique_ptr<Timer> repeating(int ms, std::function<void()> fn) override;

  // Moves time on by ms, running every timer that falls due on the way at its own moment.
  void advance(qint64 ms);
  void setNowMicros(qint64 micros);  // jumps without running timers
  int activeTimers() const;

  struct State;

 private:
  std::unique_ptr<Timer> add(int ms, std::function<void()> fn, bool repeat);
  std::shared_ptr<State> state_;
};

}  // namespace services
