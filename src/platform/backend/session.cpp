/*
 * Converts the signed-in session and its user to and from JSON. Session hands the nested user
 * object to User in both directions, and the writers use the same keys as the readers, so written
 * text can be read back.
 */
#include "platform/backend/session.h"

#include "platform/json/json.h"

namespace backend {

Session Session::fromJson(const nlohmann::ordered_json& value) {
  json::requireObject(value, "session");
  Session s;
  s.accessToken = json::requiredText(value, "access_token");
  s.refreshToken = json::text(value, "refresh_token");
  s.expiresAt = json::whole(value, "expires_at", 0);
  s.tokenType = json::text(value, "token_type", "bearer");
  // A session without a user is refused here, so callers do not get one with an empty id.
  const auto user = json::optionalObject(value, "user");
  if (!user) throw json::TypeError("user", "object", "nothing");
  s.user = User::fromJson(*user);
  return s;
}

User User::fromJson(const nlohmann::ordered_json& value) {
  json::requireObject(value, "user");
  User u;
  u.id = json::requiredText(value, "id");
  u.email = json::text(value, "email");
  // When the key is absent the member keeps its default, an empty object rather than null.
  if (auto meta = json::optionalObject(value, "user_metadata")) u.metadata = *meta;
  if (auto meta = json::optionalObject(value, "app_metadata")) u.appMetadata = *meta;
  return u;
}

nlohmann::ordered_json User::toJson() const {
  // toStdString yields UTF-8, the encoding the JSON library expects in its strings.
  return {{"id", id.toStdString()},
          {"email", email.toStdString()},
          {"user_metadata", metadata},
          {"app_metadata", appMetadata}};
}

nlohmann::ordered_json Session::toJson() const {
  return {{"access_token", accessToken.toStdString()},
          {"refresh_token", refreshToken.toStdString()},
          {"expires_at", expiresAt},
          {"token_type", tokenType.toStdString()},
          {"user", user.toJson()}};
}

bool Session::operator==(const Session& o) const {
  // The tokens and expiry count too, so a renewed session differs from the old one even for the
  // same user.
  return accessToken == o.accessToken && refreshToken == o.refreshToken &&
         expiresAt == o.expiresAt && tokenType == o.tokenType && user == o.user;
}

}  // namespace backend
