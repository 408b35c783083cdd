#pragma once
// Whether the program is started when the user logs in.

namespace services {

class LoginItem {
 public:
  virtual ~LoginItem() = default;
  virtual bool isEnabled() const = 0;
  // Both throw ServiceError with a readable message when the change cannot be made.
  virtual void enable() = 0;
  virtual void disable() = 0;
};

}  // namespace services
