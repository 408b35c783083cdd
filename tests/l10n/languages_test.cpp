/*
 * Checks the language table row by row against the lookups by locale and by key and against the
 * catalog a row makes, then the reading direction of those catalogs. The lookups are compared by
 * address, so they must return the table's own rows, not copies.
 */
#include "app/l10n/languages.h"
#include "app/l10n/catalogs.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <cstring>

namespace l10n {
namespace {

TEST(Languages, EveryRowFindsItselfAndMakesItsOwnCatalog) {
  QSet<QString> keys;
  for (const Language& row : languages()) {
    SCOPED_TRACE(row.key);
    keys.insert(QString::fromLatin1(row.key));
    EXPECT_EQ(languageFor(row.locale()), &row);
    EXPECT_EQ(languageByKey(QString::fromLatin1(row.key)), &row);
    EXPECT_EQ(row.catalog()->localeName(), QLatin1StringView(row.key));
    EXPECT_FALSE(QString::fromUtf8(row.ownName).isEmpty());
    EXPECT_EQ(std::strlen(row.region), 2u);
  }
  // The set counts distinct keys. A second row with a used key would not raise it, but would fail
  // the address check on languageByKey above.
  EXPECT_EQ(keys.size(), 31);
  EXPECT_EQ(languageByKey(u"zh-Hant"), nullptr);
  EXPECT_EQ(languageByKey(u""), nullptr);
}

TEST(Languages, OnlyArabicPersianAndHebrewReadRightToLeft) {
  QStringList rightToLeft;
  for (const Language& row : languages()) {
    if (directionOf(*row.catalog()) == Qt::RightToLeft) rightToLeft << QString::fromLatin1(row.key);
    EXPECT_EQ(directionOf(*row.catalog()), row.direction) << row.key;
  }
  EXPECT_EQ(rightToLeft.join(' '), "ar fa he");
  // A catalog the table did not make reads left to right.
  EXPECT_EQ(directionOf(LAr(QStringLiteral("ar_EG"))), Qt::LeftToRight);
}

}  // namespace
}  // namespace l10n
