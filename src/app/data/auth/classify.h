#pragma once
// Turns any error of the account operations into an AuthFailure (the rules in order).
#include <QString>
#include <exception>

#include "app/data/auth/auth_failure.h"

namespace data {

AuthFailure classify(std::exception_ptr error);

// The text form of an error, as classify and the screens read it: the type with its
// fields, e.g. "AuthError(message: Invalid login credentials, statusCode: 400, code: ...)".
QString errorText(std::exception_ptr error);

}  // namespace data
