#pragma once
// Whether the program is started when the user logs in.

namespace services {

// The method channel the app reads and switches launch at login through; the host answers it.
inline constexpr const char* kLoginItemChannel = "login_item";

class LoginItem {
 public:
  virtual ~LoginItem() = default;
  virtual bool isEnabled() const = 0;
  // Both throw ServiceError with a readable message when the change cannot be made.
  virtual void enable() = 0;
  virtual void disable() = 0;
};

}  // namespace services
