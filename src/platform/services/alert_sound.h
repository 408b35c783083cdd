#pragma once
// The system's short alert sound.

namespace services {

class AlertSound {
 public:
  virtual ~AlertSound() = default;
  virtual void play() = 0;
};

}  // namespace services
