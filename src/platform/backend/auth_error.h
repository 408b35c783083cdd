#pragma once
// Failures of the auth service: what it answered (message, status, error code), or a step
// of the client itself (no status).
#include <optional>

#include "platform/backend/errors.h"

namespace backend {

class AuthError : public Error {
 public:
  AuthError(QString message, std::optional<int> status = std::nullopt, QString code = {},
            bool retryable = false)
      : Error(std::move(message)), status_(status), code_(std::move(code)), retryable_(retryable) {}
  const std::optional<int>& status() const { return status_; }
  const QString& code() const { return code_; }
  // The service could not be reached or answered 502-504: worth trying again later.
  bool retryable() const { return retryable_; }

 private:
  std::optional<int> status_;
  QString code_;
  bool retryable_;
};

}  // namespace backend
