#pragma once
// What's-new and tour cards picked from backend rows in the reader's language.
#include <QList>
#include <QString>

#include "app/data/instant.h"

namespace data {

struct WhatsNewItem {
  QString title;  // never empty
  QString body;
  QString imageUrl;  // never empty
};

// The text before the first "+" or "-", trimmed: 1.4.2+17 gives 1.4.2.
QString versionOnly(const QString& version);
// One text of a language object: the key, its language part, "en", "ko", then any text.
QString pickLang(const Json& value, const QString& languageKey);
QList<WhatsNewItem> whatsNewFromRows(const Json& rows, const QString& languageKey);

}  // namespace data
