#include "app/data/auth/auth_failure.h"

#include "app/data/auth/classify.h"
#include "app/l10n/l.h"

namespace data {

QString authFailName(AuthFail kind) {
  static const char* const names[] = {
      "cancelled",    "network",     "invalidCredentials",  "emailNotConfirmed",
      "userExists",   "weakPassword", "sessionExpired",     "providerUnavailable",
      "samePassword", "appleNoAccount", "emailRequired",    "generic"};
  return QStringLiteral("AuthFail.") + QLatin1String(names[int(kind)]);
}

QString AuthCause::toString() const {
  if (const auto* e = error()) return errorText(*e);
  if (const auto* t = text()) return *t;
  if (const auto* s = status()) return QString::number(*s);
  return {};
}

AuthFailure::AuthFailure(AuthFail kind, AuthCause cause)
    : kind_(kind),
      cause_(std::move(cause)),
      what_("AuthFailure(" + authFailName(kind).toStdString() + ")") {}

QString AuthFailure::message(const l10n::L& l) const {
  switch (kind_) {
    case AuthFail::cancelled: return l.errCancelled();
    case AuthFail::network: return l.errNetwork();
    case AuthFail::invalidCredentials: return l.errInvalidCredentials();
    case AuthFail::emailNotConfirmed: return l.errEmailNotConfirmed();
    case AuthFail::userExists: return l.errUserExists();
    case AuthFail::weakPassword: return l.errWeakPassword();
    case AuthFail::sessionExpired: return l.errSessionExpired();
    case AuthFail::providerUnavailable: return l.errProviderUnavailable();
    case AuthFail::samePassword: return l.errSamePassword();
    case AuthFail::appleNoAccount: return l.errAppleNoAccount();
    case AuthFail::emailRequired: return l.errEmailRequired();
    case AuthFail::generic: return l.errGeneric();
  }
  return l.errGeneric();
}

}  // namespace data
