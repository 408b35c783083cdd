/*
 * Turns a locale into a new catalog through the language table; the support check and the loading
 * share one search, so they agree on which locales have a catalog.
 */
#include "app/l10n/lookup.h"

#include "app/l10n/languages.h"

namespace l10n {

std::unique_ptr<L> lookupL(const intl::Locale& locale) {
  if (const Language* language = languageFor(locale)) return language->catalog();
  throw UnsupportedLocale(
      "L.delegate failed to load unsupported locale \"" + locale.toTag('_') +
      "\". This points to a fault in the catalog generator; please report it with a sample "
      "application and the generator configuration that was used.");
}

bool LDelegate::isSupported(const intl::Locale& locale) const {
  return languageFor(locale) != nullptr;
}

}  // namespace l10n
