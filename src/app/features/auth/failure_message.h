#pragma once
// The one localized message of each kind of account failure.
#include <QString>

#include "app/data/auth/auth_failure.h"
#include "app/l10n/l.h"

namespace auth {

QString authFailureMessage(const data::AuthFailure& failure, const l10n::L& l);

}  // namespace auth
