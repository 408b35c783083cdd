/*
 * Sorts errors into the kinds of AuthFail, first by type, then by code and wording. classify takes
 * the text from errorText, and fromAuthService handles the answers of the auth service. The
 * original error is kept as the cause of each failure made from one.
 */
#include "app/data/auth/classify.h"

#include "platform/backend/auth_error.h"
#include "platform/services/errors.h"

namespace data {

namespace {

// The first match wins, on the code or on the message, both in lower case.
AuthFail fromAuthService(const backend::AuthError& e, const QString& text) {
  const QString c = e.code().toLower();
  const QString m = e.message().toLower();
  if (c == "invalid_credentials" || m.contains("invalid login")) {
    return AuthFail::invalidCredentials;
  }
  if (c == "email_not_confirmed" || m.contains("not confirmed")) {
    return AuthFail::emailNotConfirmed;
  }
  if (c == "user_already_exists" || c == "email_exists" || m.contains("already registered")) {
    return AuthFail::userExists;
  }
  // Must come before the weak password test: "New password should be different from the old"
  // matches both.
  if (c == "same_password" || m.contains("different from the old")) {
    return AuthFail::samePassword;
  }
  if (c == "weak_password" || m.contains("password should")) return AuthFail::weakPassword;
  if (c.contains("provider_disabled") || m.contains("provider is not enabled")) {
    return AuthFail::providerUnavailable;
  }
  if (c.contains("session") || c.contains("refresh_token") || m.contains("expired")) {
    return AuthFail::sessionExpired;
  }
  // No status means that no answer came, but a code or message recognised above still decides
  // first.
  if (!e.status()) return AuthFail::network;
  const QString t = text.toLower();
  if (t.contains("socket") || t.contains("failed host lookup") || t.contains("connection")) {
    return AuthFail::network;
  }
  return AuthFail::generic;
}

}  // namespace

// The specific types come before std::exception, which would otherwise catch AuthFailure and
// others derived from it.
QString errorText(std::exception_ptr error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const AuthFailure& e) {
    return QString::fromUtf8(e.what());
  } catch (const backend::AuthError& e) {
    return QString("AuthError(message: %1, statusCode: %2, code: %3)")
        .arg(e.message(), e.status() ? QString::number(*e.status()) : QString("null"),
             e.code().isEmpty() ? QString("null") : e.code());
  } catch (const backend::NetworkError& e) {
    return QString("NetworkError(%1)").arg(e.message());
  } catch (const backend::BackendError& e) {
    // Code and message are filled in by one call, so a "%1" inside either stays as it is.
    return QString("BackendError(status: %1, code: %2, message: %3)")
        .arg(e.status())
        .arg(e.code(), e.message());
  } catch (const services::ServiceError& e) {
    return QString("PlatformException(%1, %2)").arg(e.code(), e.message());
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

AuthFailure classify(std::exception_ptr error) {
  if (!error) return AuthFailure(AuthFail::generic);
  const QString text = errorText(error);
  const AuthCause cause(error);
  try {
    std::rethrow_exception(error);
  } catch (const AuthFailure& e) {
    // Already sorted: kind and cause stay, so guarded steps may throw their own AuthFailure.
    return e;
  } catch (const backend::NetworkError&) {
    return AuthFailure(AuthFail::network, cause);  // a socket failure or a time-out
  } catch (const backend::AuthError& e) {
    // Retryable errors count as network trouble whatever their code or message says.
    if (e.retryable()) return AuthFailure(AuthFail::network, cause);
    return AuthFailure(fromAuthService(e, text), cause);
  } catch (const services::ServiceError& e) {
    const QString code = e.code().toLower();
    // Matches both spellings, "canceled" and "cancelled".
    if (code.contains("cancel")) return AuthFailure(AuthFail::cancelled, cause);
    if (code.contains("network")) return AuthFailure(AuthFail::network, cause);
    return AuthFailure(AuthFail::generic, cause);
  } catch (...) {
  }
  // Errors of other types are judged by their text alone: "Connection refused" gives network.
  const QString t = text.toLower();
  const bool offline =
      t.contains("socket") || t.contains("failed host lookup") || t.contains("connection");
  return AuthFailure(offline ? AuthFail::network : AuthFail::generic, cause);
}

}  // namespace data
