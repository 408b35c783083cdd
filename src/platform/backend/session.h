#pragma once
// The signed-in session as the auth service hands it out, and where the client keeps it.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace backend {

struct User {
  QString id;
  QString email;
  nlohmann::ordered_json metadata = nlohmann::ordered_json::object();     // user_metadata
  nlohmann::ordered_json appMetadata = nlohmann::ordered_json::object();  // app_metadata

  // {id, email, user_metadata, app_metadata}; throws json::TypeError on a wrong type.
  static User fromJson(const nlohmann::ordered_json& value);
  nlohmann::ordered_json toJson() const;
  bool operator==(const User& other) const = default;
};

struct Session {
  QString accessToken;
  QString refreshToken;
  qint64 expiresAt = 0;  // seconds since the epoch, UTC
  QString tokenType = "bearer";
  User user;

  // The auth service's shape: access_token, refresh_token, expires_at, token_type,
  // user {id, email, user_metadata, app_metadata}. Throws json::TypeError on a wrong type.
  static Session fromJson(const nlohmann::ordered_json& value);
  nlohmann::ordered_json toJson() const;
  bool operator==(const Session& other) const;
};

// Where the session is kept between runs (the app gives it the preference store or a
// keyring). Writes may complete later; reads see the last write.
class SessionStorage {
 public:
  virtual ~SessionStorage() = default;
  virtual std::optional<QString> get(const QString& key) = 0;
  virtual void set(const QString& key, const QString& value) = 0;
  virtual void remove(const QString& key) = 0;
};

}  // namespace backend
