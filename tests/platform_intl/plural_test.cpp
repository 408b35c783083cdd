/*
 * Checks which plural form a language uses for a count, with cases where languages disagree on the
 * same number.
 */
#include <gtest/gtest.h>

#include "platform/intl/plural.h"

namespace {

using intl::PluralCategory;

TEST(Plural, CategoriesFromCldr) {
  struct Case {
    const char* lang;
    long long n;
    PluralCategory want;
  };
  // The sign is ignored, so -1 counts as 1 in English. Russian goes by the last digits: 21 is One,
  // 22 is Few and 25 is Many.
  const Case cases[] = {
      {"en", 1, PluralCategory::One},        {"en", 0, PluralCategory::Other},
      {"en", -1, PluralCategory::One},       {"ko", 1, PluralCategory::Other},
      {"ar", 0, PluralCategory::Zero},       {"ar", 2, PluralCategory::Two},
      {"ar", 3, PluralCategory::Few},        {"ar", 11, PluralCategory::Many},
      {"ru", 21, PluralCategory::One},       {"ru", 22, PluralCategory::Few},
      {"ru", 25, PluralCategory::Many},      {"pl", 5, PluralCategory::Many},
      {"fil", 2, PluralCategory::One},       {"fil", 4, PluralCategory::Other},
      {"zh_Hant", 1, PluralCategory::Other}, {"fr", 0, PluralCategory::One},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(intl::pluralCategory(c.lang, c.n), c.want) << c.lang << " " << c.n;
  }
}

}  // namespace
