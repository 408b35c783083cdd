/*
 * Checks the text a date or an instant takes for a given skeleton and language. The skeleton names
 * the fields wanted, while the language settles their order, separators and words. A plain date
 * goes straight to formatDate; formatTime also takes a zone, since that decides which day an
 * instant falls on.
 */
#include <gtest/gtest.h>

#include "platform/intl/date_format.h"
#include "qstring_print.h"

namespace {

TEST(DateFormat, SkeletonsInLanguages) {
  struct Case {
    const char* skeleton;
    const char* lang;
    QString want;
  };
  const QDate date(2024, 3, 1);
  const Case cases[] = {
      {"yMMMd", "en", "Mar 1, 2024"},
      {"MMMd", "en", "Mar 1"},
      {"yMMMMEEEEd", "en", "Friday, March 1, 2024"},
      {"Md", "en", "3/1"},
      {"yM", "en", "3/2024"},
      {"y", "en", "2024"},
      {"yMMMd", "ko", u"2024년 3월 1일"_qs},
      {"yMMMMEEEEd", "ko", u"2024년 3월 1일 금요일"_qs},
      {"yMMMd", "zh_Hant", u"2024年3月1日"_qs},
      {"yMMMd", "de", u"1. März 2024"_qs},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(intl::formatDate(date, c.skeleton, c.lang), c.want) << c.skeleton << " " << c.lang;
  }
}

TEST(DateFormat, GregorianCalendarAndLatinDigitsEverywhere) {
  const QDate date(2024, 3, 1);
  // By their own customs some of these would differ: Thai counts 2024 as 2567 of the Buddhist era.
  for (const char* lang : {"ar", "fa", "th", "hi", "bn", "he", "ja"}) {
    const QString text = intl::formatDate(date, "yMMMd", lang);
    EXPECT_TRUE(text.contains("2024")) << lang << " " << text.toStdString();
    // isDigit() also accepts the decimal digits of other scripts, so the bound of 0x7f singles out
    // those beyond ASCII.
    for (QChar ch : text) EXPECT_FALSE(ch.isDigit() && ch.unicode() > 0x7f) << lang;
  }
  // Proleptic: the day before the 1582 reform is still a Gregorian date.
  EXPECT_EQ(intl::formatDate(QDate(1492, 10, 12), "yMMMd", "en"), "Oct 12, 1492");
  // A null date gives empty text, not an error.
  EXPECT_EQ(intl::formatDate(QDate(), "yMMMd", "en"), "");
}

TEST(DateFormat, TimeInAZone) {
  const auto t = *intl::UtcTime::parseIso(std::string_view("2024-03-01T20:00:00Z"));
  EXPECT_EQ(intl::formatTime(t, "yMMMd", "en", "UTC"), "Mar 1, 2024");
  // 20:00 UTC is 05:00 the next day at nine hours ahead, but noon of the same day in Los Angeles.
  EXPECT_EQ(intl::formatTime(t, "yMMMd", "en", "Asia/Seoul"), "Mar 2, 2024");
  EXPECT_EQ(intl::formatTime(t, "yMMMd", "en", "GMT+09:00"), "Mar 2, 2024");
  EXPECT_EQ(intl::formatTime(t, "yMMMd", "en", "America/Los_Angeles"), "Mar 1, 2024");
}

}  // namespace
