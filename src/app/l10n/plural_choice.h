#pragma once

#include "app/l10n/message.h"

#include <QStringView>

namespace l10n {

// The form of a counted message for `count` in the language `localeName`: the exact forms
// for 0, 1 and 2 first, then the CLDR category, falling back towards the other form.
QStringView chooseForm(const Message& message, QStringView localeName, long long count);

}  // namespace l10n
