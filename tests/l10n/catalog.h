#pragma once
// The catalog of one language tag, looked up as the app does.
#include <memory>

#include "app/l10n/lookup.h"
#include "platform/intl/locale.h"

namespace l10n {

inline std::unique_ptr<L> catalog(const char* tag) { return lookupL(intl::Locale::parse(tag)); }

}  // namespace l10n
