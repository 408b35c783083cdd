#pragma once
// The interface languages, one row each, in the order the language list shows them. The
// catalog lookup, the stored language key, the device's language and country, the language
// list and the reading direction all read this table; a new language is one more row here
// (and its catalog class in catalogs.h and texts in data/).
#include <QString>
#include <QStringView>

#include <memory>
#include <span>

#include "platform/intl/locale.h"

namespace l10n {

class L;

struct Language {
  const char* key;       // the stored key: the canonical language code, or "zh_Hant"
  const char* language;  // the canonical language code
  const char* script;    // "Hant" for Traditional Chinese, else empty
  const char* ownName;   // UTF-8, as the language writes itself
  const char* region;    // the country of a device that names this language but no region
  Qt::LayoutDirection direction;
  std::unique_ptr<L> (*makeCatalog)(QString localeName);

  intl::Locale locale() const { return intl::Locale{language, script, ""}; }
  // A new catalog of the language; its locale name is the key.
  std::unique_ptr<L> catalog() const;
};

// All 31 rows, in the order of the language list.
std::span<const Language> languages();

// The row whose catalog serves the locale: the one of its canonical language, Traditional
// Chinese for "zh" with the script "Hant"; region and any other script play no part. Null
// for a language without a catalog.
const Language* languageFor(const intl::Locale& locale);

// The row of a stored key ("ko", "zh_Hant"); null for any other text.
const Language* languageByKey(QStringView key);

// The reading direction of the language a catalog speaks; left to right for a catalog
// outside the table.
Qt::LayoutDirection directionOf(const L& catalog);

}  // namespace l10n
