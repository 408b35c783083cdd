/*
 * Walks the codes in their given order, skips the reader's own and stops at two names; with none
 * left the result is empty.
 */
#include "app/widgets/foreign_countries.h"

#include "app/core/countries.h"

namespace widgets {

QString foreignCountries(const QStringList& codes, const QString& myCountry, const QString& lang) {
  QStringList names;
  for (const QString& code : codes) {
    if (code == myCountry) continue;
    names << core::countryName(code, lang);
    if (names.size() == 2) break;
  }
  return names.join(QChar(0x00B7));
}

}  // namespace widgets
