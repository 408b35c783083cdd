#pragma once

#include "app/l10n/l.h"
#include "platform/intl/locale.h"

#include <memory>
#include <stdexcept>

namespace l10n {

// A language without a catalog class.
class UnsupportedLocale : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A new catalog for the locale: the canonical language picks the class; "zh" with the
// script "Hant" is Traditional Chinese. Throws UnsupportedLocale for any other language.
std::unique_ptr<L> lookupL(const intl::Locale& locale);

// The localization delegate the application object installs.
class LDelegate {
 public:
  // True when the canonical language is one of the 30 codes; script and region play no part.
  bool isSupported(const intl::Locale& locale) const;
  // lookupL(locale), at once.
  std::unique_ptr<L> load(const intl::Locale& locale) const { return lookupL(locale); }
  bool shouldReload(const LDelegate&) const { return false; }
};

}  // namespace l10n
