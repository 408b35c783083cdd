/*
 * Checks the small text and address helpers that widgets share: relative times, line breaking,
 * labels, routes, country names, dates and the choice of links that may open. The helpers are
 * called directly with fixed inputs, and the current time is passed in, so no clock is involved.
 * Expected labels are partly written out in English and so depend on the English catalog being
 * current in the harness.
 */
#include <chrono>

#include "app/widgets/dates.h"
#include "app/widgets/foreign_countries.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/labels.h"
#include "app/widgets/routes.h"
#include "app/widgets/url_open.h"
#include "platform/router/location.h"
#include "widget_env.h"

using namespace widgets;
using namespace std::chrono;

namespace {

class RoutinesTest : public widgettest::WidgetTest {};

TEST_F(RoutinesTest, TimeAgoSteps) {
  const l10n::L& l = l10n::L::of();
  const data::Instant now = *data::Instant::parseIso("2025-06-30T12:00:00Z");
  const struct {
    microseconds ago;
    QString expected;
  } cases[] = {
      {-seconds(10), l.justNow()},
      {seconds(59), l.justNow()},
      {minutes(59) + seconds(59), l.minutesAgo(59)},
      {minutes(60), l.hoursAgo(1)},
      {hours(23) + minutes(59), l.hoursAgo(23)},
      {hours(24 * 29 + 23), l.daysAgo(29)},
  };
  for (const auto& c : cases) EXPECT_EQ(timeAgo(l, now - c.ago, now), c.expected);
  // From 30 days on a date replaces the count; 30 days before 30 June is 31 May.
  const QString date = timeAgo(l, now - hours(24 * 30), now);
  EXPECT_TRUE(date.contains("2025")) << date.toStdString();
  EXPECT_TRUE(date.contains("May")) << date.toStdString();
}

TEST_F(RoutinesTest, KeepAll) {
  // The word joiner has no width and forbids a line break. It goes between the syllables of a
  // Korean word, while spaces, even double ones, stay as break points and Latin text is unchanged.
  const QChar wj(0x2060);
  EXPECT_EQ(keepAll("Flood in the city"), "Flood in the city");
  EXPECT_EQ(keepAll(QStringLiteral("서울  홍수")),
            QStringLiteral("서") + wj + "울  " + "홍" + wj + "수");
  // An emoji of several code points stays one grapheme.
  const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  EXPECT_EQ(keepAll(QStringLiteral("가") + family), QStringLiteral("가") + wj + family);
}

TEST_F(RoutinesTest, CategoryAndStatusLabels) {
  const l10n::L& l = l10n::L::of();
  EXPECT_EQ(categoryLabel(l, "international"), "World");
  EXPECT_EQ(categoryLabel(l, "stock"), "Stocks");
  // Unknown and empty values fall back to a general label; for a status that is Ongoing.
  for (const char* other : {"etc", "", "weather"}) EXPECT_EQ(categoryLabel(l, other), "Other");
  EXPECT_EQ(statusLabel(l, "concluded"), "Concluded");
  EXPECT_EQ(statusLabel(l, "dormant"), "Gone quiet");
  for (const char* other : {"ongoing", "", "closed"}) EXPECT_EQ(statusLabel(l, other), "Ongoing");
}

// A value never leaves its segment or query value, and the router reads back what was built.
TEST_F(RoutinesTest, RouteEncoding) {
  struct Case {
    QString built;
    const char* want;
  };
  // A slash, hash or question mark inside a value is escaped, or it would end the segment; an
  // ampersand in c would start another parameter. Other text becomes the percent-encoded bytes of
  // its UTF-8 form.
  const Case cases[] = {
      {tagRoute("climate change"), "/tag/climate%20change"},
      {tagRoute("a#b/c?"), "/tag/a%23b%2Fc%3F"},
      {tagRoute("it's-(ok)_!~*."), "/tag/it's-(ok)_!~*."},
      {tagRoute(QStringLiteral("선거")), "/tag/%EC%84%A0%EA%B1%B0"},
      {eventRoute("a/b"), "/event/a%2Fb"},
      {eventRoute("e1", "all"), "/event/e1?c=all"},
      {eventRoute("e1", "x&c=y#z"), "/event/e1?c=x%26c%3Dy%23z"},
      {categoryRoute("politics"), "/list/cat/politics"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.built, c.want);
  }
  const router::Location back = router::Location::parse(eventRoute("a/b", "x&c=y#z"));
  // The path must be split before it is decoded, otherwise a/b would come back as two segments.
  EXPECT_EQ(back.segments(), (QStringList{"event", "a/b"}));
  EXPECT_EQ(back.queryValue("c"), QStringLiteral("x&c=y#z"));
}

TEST_F(RoutinesTest, ForeignCountries) {
  // The home country is skipped and the list stops at two names, so China is left out. A code
  // without a name is shown as it is.
  EXPECT_EQ(foreignCountries({"KR", "US", "JP", "CN"}, "KR", "en"),
            QStringLiteral("United States\u00B7Japan"));
  EXPECT_EQ(foreignCountries({"KR"}, "KR", "en"), "");
  EXPECT_EQ(foreignCountries({"ZZ"}, "KR", "en"), "ZZ");
  EXPECT_EQ(foreignCountries({"JP"}, "KR", "ko"), QStringLiteral("일본"));
}

TEST_F(RoutinesTest, EntryDatePrecision) {
  // The date is always complete; the precision tells how much of it may be shown.
  const QDate d(2024, 3, 7);
  EXPECT_EQ(formatEntryDate("en", d, "year"), "2024");
  EXPECT_EQ(formatEntryDate("en", d, "month"), "Mar 2024");
  EXPECT_EQ(formatEntryDate("en", d, "day"), "Mar 7, 2024");
}

TEST_F(RoutinesTest, OnlyWebAddressesOpen) {
  // The scheme decides: https passes, file and javascript do not.
  EXPECT_TRUE(isWebAddress(QUrl("https://commons.example.org/p")));
  EXPECT_FALSE(isWebAddress(QUrl("file:///etc/passwd")));
  EXPECT_FALSE(isWebAddress(QUrl("javascript:alert(1)")));
}

}  // namespace
