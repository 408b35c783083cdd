#pragma once
// Who is using the app: a signed-in user, a guest, or nobody yet; and whether a reset
// link opened the session, so a new password must be set first.
#include <optional>

#include "platform/backend/session.h"

namespace data {

struct AuthState {
  std::optional<backend::User> user;
  bool guest = false;
  bool recovery = false;

  bool canBrowse() const { return user.has_value() || guest; }
  bool operator==(const AuthState&) const = default;
};

}  // namespace data
