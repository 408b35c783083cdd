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
  const auto user = json::optionalObject(value, "user");
  if (!user) throw json::TypeError("user", "object", "nothing");
  s.user.id = json::requiredText(*user, "id");
  s.user.email = json::text(*user, "email");
  if (auto meta = json::optionalObject(*user, "user_metadata")) s.user.metadata = *meta;
  return s;
}

nlohmann::ordered_json Session::toJson() const {
  return {{"access_token", accessToken.toStdString()},
          {"refresh_token", refreshToken.toStdString()},
          {"expires_at", expiresAt},
          {"token_type", tokenType.toStdString()},
          {"user",
           {{"id", user.id.toStdString()},
            {"email", user.email.toStdString()},
            {"user_metadata", user.metadata}}}};
}

bool Session::operator==(const Session& o) const {
  return accessToken == o.accessToken && refreshToken == o.refreshToken &&
         expiresAt == o.expiresAt && tokenType == o.tokenType && user.id == o.user.id &&
         user.email == o.user.email && user.metadata == o.user.metadata;
}

}  // namespace backend
