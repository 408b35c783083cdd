/*
 * Checks an instant held in microseconds since 1970 UTC: reading it from ISO text, writing it
 * back, converting it to and from QDateTime, and arithmetic with chrono durations. Most checks
 * compare the ISO text, so a fault in toIsoString() can show up in tests of other methods too.
 */
#include <gtest/gtest.h>

#include "platform/intl/utc_time.h"
#include "qstring_print.h"

namespace {

using intl::UtcTime;
using namespace std::chrono_literals;

TEST(UtcTime, ParsesTheBackendsIsoForms) {
  struct Case {
    const char* text;
    const char* wantIso;  // nullptr: rejected
  };
  // A missing offset means UTC and a missing time means midnight. An offset is subtracted: 02:00
  // at +09:00 is 17:00 the day before, here the leap day. Digits past the sixth are cut, not
  // rounded, so .1234567 gives .123456. Output has three decimals when the instant is a whole
  // millisecond, otherwise six, as in .123400.
  const Case cases[] = {
      {"2024-03-01T12:00:00Z", "2024-03-01T12:00:00.000Z"},
      {"2024-03-01T12:00:00+00:00", "2024-03-01T12:00:00.000Z"},
      {"2024-03-01T12:00:00+09:00", "2024-03-01T03:00:00.000Z"},
      {"2024-03-01T02:00:00+09:00", "2024-02-29T17:00:00.000Z"},
      {"2024-03-01T12:00:00-05:30", "2024-03-01T17:30:00.000Z"},
      {"2024-03-01T12:00:00+0900", "2024-03-01T03:00:00.000Z"},
      {"2024-03-01T12:00:00+09", "2024-03-01T03:00:00.000Z"},
      {"2024-03-01T12:00:00", "2024-03-01T12:00:00.000Z"},
      {"2024-03-01 12:00:00+00", "2024-03-01T12:00:00.000Z"},
      {"2024-03-01T12:00Z", "2024-03-01T12:00:00.000Z"},
      {"2024-03-01T12:00:00.Z", nullptr},
      {"2024-03-01T12:00:00.5Z", "2024-03-01T12:00:00.500Z"},
      {"2024-03-01T12:00:00.123Z", "2024-03-01T12:00:00.123Z"},
      {"2024-03-01T12:00:00.1234Z", "2024-03-01T12:00:00.123400Z"},
      {"2024-03-01T12:00:00.123456+00:00", "2024-03-01T12:00:00.123456Z"},
      {"2024-03-01T12:00:00.000001Z", "2024-03-01T12:00:00.000001Z"},
      {"2024-03-01T12:00:00.1234567Z", "2024-03-01T12:00:00.123456Z"},
      {"2024-03-01", "2024-03-01T00:00:00.000Z"},
      {"1969-12-31T23:59:59.999999Z", "1969-12-31T23:59:59.999999Z"},
      {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
      {"2023-02-29", nullptr},
      {"2024-13-01", nullptr},
      {"2024-03-01T24:00:00Z", nullptr},
      {"2024-03-01T12:60:00Z", nullptr},
      {"2024-03-01T12:00:00ZZ", nullptr},
      {"2024-03-01T12:00:00+9:00", nullptr},
      {"2024-3-1", nullptr},
      {"2024-03-01T", nullptr},
      {"", nullptr},
      {"yesterday", nullptr},
  };
  for (const Case& c : cases) {
    const auto parsed = UtcTime::parseIso(std::string_view(c.text));
    if (!c.wantIso) {
      EXPECT_FALSE(parsed) << c.text;
    } else {
      // Fatal, because the next line dereferences the result.
      ASSERT_TRUE(parsed) << c.text;
      EXPECT_EQ(parsed->toIsoString(), QString::fromLatin1(c.wantIso)) << c.text;
    }
  }
}

TEST(UtcTime, KeepsMicrosecondsAndConvertsToQDateTime) {
  const auto t = *UtcTime::parseIso(QStringView(u"2024-03-01T12:00:00.123456Z"));
  EXPECT_EQ(t.micros(), 1709294400123456);
  const QDateTime dt = t.toDateTime();
  EXPECT_EQ(dt.timeSpec(), Qt::UTC);
  // QDateTime holds milliseconds, so the last 456 microseconds are lost, and the way back yields
  // 123000 where 123456 stood.
  EXPECT_EQ(dt.toMSecsSinceEpoch(), 1709294400123);
  EXPECT_EQ(UtcTime::fromDateTime(dt).micros(), 1709294400123000);

  // A local QDateTime with an offset is the same instant.
  const QDateTime seoul(QDate(2024, 3, 1), QTime(21, 0), Qt::OffsetFromUTC, 9 * 3600);
  // 21:00 less the offset of nine hours is 12:00 UTC.
  EXPECT_EQ(UtcTime::fromDateTime(seoul).toIsoString(), "2024-03-01T12:00:00.000Z");

  // Before the epoch the millisecond is floored, not rounded toward zero.
  EXPECT_EQ(UtcTime::fromMicros(-1).toDateTime().toMSecsSinceEpoch(), -1);
}

TEST(UtcTime, ComparesAndAddsDurations) {
  const auto a = *UtcTime::parseIso(std::string_view("2024-03-01T12:00:00Z"));
  // One microsecond is the smallest step the type holds, so this shows that neither comparing nor
  // subtracting goes through milliseconds.
  const auto b = a + 1us;
  EXPECT_LT(a, b);
  EXPECT_EQ(b - a, 1us);
  EXPECT_EQ(b - 1us, a);
  EXPECT_EQ((a + 24h).toIsoString(), "2024-03-02T12:00:00.000Z");
  auto c = a;
  // Twelve hours back from noon is midnight of March 1; one microsecond more lands on February 29,
  // as 2024 is a leap year.
  c -= 12h + 1us;
  EXPECT_EQ(c.toIsoString(), "2024-02-29T23:59:59.999999Z");
  EXPECT_EQ(UtcTime().toIsoString(), "1970-01-01T00:00:00.000Z");
}

}  // namespace
