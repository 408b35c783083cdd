#pragma once
// The one failure of the account operations: one of twelve kinds, each with one message,
// and the error it came from.
#include <QString>
#include <exception>
#include <string>
#include <variant>

namespace data {

enum class AuthFail {
  cancelled,
  network,
  invalidCredentials,
  emailNotConfirmed,
  userExists,
  weakPassword,
  sessionExpired,
  providerUnavailable,
  samePassword,
  appleNoAccount,
  emailRequired,
  generic,
};

// "AuthFail.cancelled", ...
QString authFailName(AuthFail kind);

// What a failure came from: an error, a text, a status number, or nothing.
class AuthCause {
 public:
  AuthCause() = default;
  AuthCause(std::exception_ptr error) : value_(std::move(error)) {}
  AuthCause(QString text) : value_(std::move(text)) {}
  AuthCause(const char* text) : value_(QString::fromUtf8(text)) {}
  AuthCause(int status) : value_(status) {}

  bool isNone() const { return std::holds_alternative<std::monostate>(value_); }
  const std::exception_ptr* error() const { return std::get_if<std::exception_ptr>(&value_); }
  const QString* text() const { return std::get_if<QString>(&value_); }
  const int* status() const { return std::get_if<int>(&value_); }
  // The cause as text ("" for none); an error gives its text form (errorText).
  QString toString() const;

 private:
  std::variant<std::monostate, std::exception_ptr, QString, int> value_;
};

class AuthFailure : public std::exception {
 public:
  explicit AuthFailure(AuthFail kind, AuthCause cause = {});
  AuthFail kind() const { return kind_; }
  const AuthCause& cause() const { return cause_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  AuthFail kind_;
  AuthCause cause_;
  std::string what_;
};

}  // namespace data
