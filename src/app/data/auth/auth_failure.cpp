/*
 * Gives failures and their causes a text form, with the failure's own text built once in the
 * constructor so that what() need not allocate.
 */
#include "app/data/auth/auth_failure.h"

#include "app/data/auth/classify.h"

namespace data {

QString authFailName(AuthFail kind) {
  // Indexed by the enum's value: the names must stay in the order of AuthFail, and a new kind
  // needs its name here.
  static const char* const names[] = {
      "cancelled",    "network",        "invalidCredentials", "emailNotConfirmed",
      "userExists",   "weakPassword",   "sessionExpired",     "providerUnavailable",
      "samePassword", "appleNoAccount", "emailRequired",      "generic"};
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

}  // namespace data
