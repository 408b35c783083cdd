#pragma once
// The real clock: system time with microseconds, timers on the Qt event loop.
#include <memory>

#include "platform/services/clock.h"

namespace services {

class ClockHost;

class SystemClock final : public Clock {
 public:
  SystemClock();
  ~SystemClock() override;
  qint64 nowMicros() const override;
  std::unique_ptr<Timer> singleShot(int ms, std::function<void()> fn) override;
  std::unique_ptr<Timer> repeating(int ms, std::function<void()> fn) override;

 private:
  std::shared_ptr<ClockHost> host_;
};

}  // namespace services
