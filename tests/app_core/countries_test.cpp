/*
 * Checks the lookup of country names and the two tables behind it. A lookup in Korean uses the
 * short Korean table and falls back to the English one, other languages go to English directly,
 * and a code found in neither comes back unchanged. The tables are then checked for size, order
 * and unique codes.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "app/core/countries.h"
#include "qstring_print.h"

namespace {

TEST(Countries, NameByCodeAndLanguage) {
  struct Case {
    const char* code;
    const char16_t* lang;
    QString want;
  };
  // Codes match by exact case, so "kr" is unknown and returns itself even in Korean. "FI" has no
  // Korean name and gives "Finland".
  const Case cases[] = {
      {"KR", u"ko", u"대한민국"_qs},
      {"KR", u"en", "Korea (South)"},
      {"KR", u"ja", "Korea (South)"},
      {"GB", u"ko", u"영국"_qs},
      {"GB", u"de", "Britain (UK)"},
      {"FI", u"ko", "Finland"},
      {"TR", u"ko", u"튀르키예"_qs},
      {"TR", u"en", "Turkey"},
      {"CI", u"en", u"Côte d’Ivoire"_qs},
      {"AX", u"zh_Hant", u"Åland Islands"_qs},
      {"kr", u"ko", "kr"},
      {"kr", u"en", "kr"},
      {"XK", u"en", "XK"},
      {"AN", u"ko", "AN"},
      {"", u"en", ""},
      {"KR", u"", "Korea (South)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::countryName(QString::fromLatin1(c.code), QStringView(c.lang)), c.want)
        << c.code;
  }
}

TEST(Countries, TablesHaveTheirShapeAndOrder) {
  const auto en = core::countryNamesEn();
  const auto ko = core::countryNamesKo();
  ASSERT_EQ(en.size(), 249u);
  ASSERT_EQ(ko.size(), 48u);
  EXPECT_STREQ(en.front().name, "Afghanistan");
  EXPECT_STREQ(en[en.size() - 2].name, "Zimbabwe");
  EXPECT_STREQ(en.back().code, "AX");

  QSet<QString> codes;
  // string_view compares bytes as unsigned, so the first byte of "Åland Islands", 0xC3, sorts
  // after "Z" and puts AX last.
  for (std::size_t i = 0; i < en.size(); ++i) {
    codes.insert(QString::fromLatin1(en[i].code));
    if (i > 0) {  // ascending by code point (UTF-8 byte order is the same order)
      EXPECT_LT(std::string_view(en[i - 1].name), std::string_view(en[i].name)) << en[i].code;
    }
  }
  // As many distinct codes as rows means no code occurs twice.
  EXPECT_EQ(codes.size(), 249);
  for (const auto& entry : ko) EXPECT_TRUE(codes.contains(entry.code)) << entry.code;
  EXPECT_STREQ(ko.front().code, "KR");
  EXPECT_STREQ(ko.back().code, "PT");

  for (const char* name :
       {"Caribbean NL", "French S. Terr.", "Samoa (western)", "US minor outlying islands",
        "Czech Republic", "Macau", "Myanmar (Burma)", "Eswatini (Swaziland)", "North Macedonia"}) {
    EXPECT_TRUE(std::any_of(en.begin(), en.end(), [&](const auto& e) {
      return std::string_view(e.name) == name;
    })) << name;
  }
}

}  // namespace
