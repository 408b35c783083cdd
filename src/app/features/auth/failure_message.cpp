/*
 * Maps the kind of an account failure to its text in the language object passed in. The sign-in
 * screens share it, so the same failure reads the same on each of them.
 */
#include "app/features/auth/failure_message.h"

namespace auth {

QString authFailureMessage(const data::AuthFailure& failure, const l10n::L& l) {
  using data::AuthFail;
  switch (failure.kind()) {
    case AuthFail::cancelled:
      return l.errCancelled();
    case AuthFail::network:
      return l.errNetwork();
    case AuthFail::invalidCredentials:
      return l.errInvalidCredentials();
    case AuthFail::emailNotConfirmed:
      return l.errEmailNotConfirmed();
    case AuthFail::userExists:
      return l.errUserExists();
    case AuthFail::weakPassword:
      return l.errWeakPassword();
    case AuthFail::sessionExpired:
      return l.errSessionExpired();
    case AuthFail::providerUnavailable:
      return l.errProviderUnavailable();
    case AuthFail::samePassword:
      return l.errSamePassword();
    case AuthFail::appleNoAccount:
      return l.errAppleNoAccount();
    case AuthFail::emailRequired:
      return l.errEmailRequired();
    case AuthFail::generic:
      return l.errGeneric();
  }
  // Reached only by a value outside the listed kinds. The switch has no default, so compilers can
  // warn when a new kind lacks a case.
  return l.errGeneric();
}

}  // namespace auth
