#pragma once
// A running timer of a Clock. Destroying the handle cancels the timer.

namespace services {

class Timer {
 public:
  virtual ~Timer() = default;
  virtual void cancel() = 0;
  virtual bool isActive() const = 0;
};

}  // namespace services
