/*
 * Checks how "H:M" texts become minutes of the day, when a time lies in a quiet range, how
 * notification preferences are read from JSON, and which time zone is guessed from a country and
 * the device's offset. Most tests are plain calls; the zone test needs the fixture's clock and
 * pins the device zone before each guess.
 */
#include <gtest/gtest.h>
#include <QTimeZone>

#include "app/data/clock.h"
#include "app/data/quiet_hours.h"
#include "app/data/tracking/notify_prefs.h"
#include "qt_print.h"
#include "tracking_fixture.h"

namespace {

TEST(QuietHours, MinutesOfAnHMText) {
  // Hours and minutes are read apart, and an unreadable part counts as 0: "7:x" is 420, "ab:30" is
  // 30. Seconds are ignored and nothing is clamped, so "25:00" gives 25 * 60 = 1500 and "-1:30"
  // gives -60 + 30 = -30.
  const std::vector<std::pair<QString, int>> cases = {
      {"8", 480},      {"7:x", 420},       {"ab:30", 30}, {"", 0},        {"08:05", 485},
      {"25:00", 1500}, {"23:59:59", 1439}, {":", 0},      {"-1:30", -30},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(data::minsOf(text), want) << text;
}

TEST(QuietHours, RangesToTheMinute) {
  struct Case {
    QString start, end;
    QTime at;
    bool quiet;
  };
  // The start is quiet, the end is not. 22:00 to 08:00 wraps past midnight, so 23:30 and 07:59:59
  // are both inside. Equal ends make an empty range, not a whole day.
  const Case cases[] = {
      {"22:00", "08:00", QTime(23, 30), true}, {"22:00", "08:00", QTime(7, 59, 59), true},
      {"22:00", "08:00", QTime(8, 0), false},  {"22:00", "08:00", QTime(21, 59, 59), false},
      {"22:00", "08:00", QTime(22, 0), true},  {"1:00", "5:00", QTime(1, 0), true},
      {"1:00", "5:00", QTime(5, 0), false},    {"1:00", "5:00", QTime(0, 59), false},
      {"08:00", "08:00", QTime(8, 0), false},  {"08:00", "08:00", QTime(3, 0), false},
      {"x", "y", QTime(0, 0), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(data::inQuietRange(c.start, c.end, c.at), c.quiet)
        << c.start << "-" << c.end << " at " << c.at.toString().toStdString();
  }
}

TEST(QuietHours, QuietNowOnlyWhileSwitchedOn) {
  data::NotifyPrefs p;
  const QDateTime late(QDate(2026, 3, 4), QTime(23, 0));
  EXPECT_FALSE(p.quietNow(late));
  // Only the switch changes here, so 23:00 must already lie in the default range.
  p.quietOn = true;
  EXPECT_TRUE(p.quietNow(late));
  EXPECT_FALSE(p.quietNow(QDateTime(QDate(2026, 3, 4), QTime(12, 0))));
}

TEST(NotifyPrefs, StrictReadingAndDefaults) {
  using tracktest::Json;
  const data::NotifyPrefs defaults = data::NotifyPrefs::fromJson(Json::object());
  EXPECT_EQ(defaults, data::NotifyPrefs());
  EXPECT_EQ(defaults.mode, "instant");
  EXPECT_EQ(defaults.digestTime, "08:00");
  EXPECT_EQ(defaults.tz, "Asia/Seoul");
  // A null key falls back to its default, as quiet_start does; a wrong type throws instead.
  const auto p = data::NotifyPrefs::fromJson(Json::parse(
      R"({"mode":"daily","digest_time":"07:30","quiet_on":true,"quiet_start":null,"tz":"Asia/Tokyo"})"));
  EXPECT_EQ(p.mode, "daily");
  EXPECT_EQ(p.digestTime, "07:30");
  EXPECT_TRUE(p.quietOn);
  EXPECT_EQ(p.quietStart, "22:00");
  EXPECT_EQ(p.tz, "Asia/Tokyo");
  for (const char* bad : {R"({"mode":3})", R"({"quiet_on":"yes"})", R"({"tz":false})"})
    EXPECT_THROW(data::NotifyPrefs::fromJson(Json::parse(bad)), json::TypeError) << bad;
}

class GuessTz : public tracktest::TrackingTest {};

TEST_F(GuessTz, TakesTheDeviceOffsetThroughTheZoneSeam) {
  // Etc names carry the opposite sign: UTC+8 is Etc/GMT-8. No such name exists for +05:30, so
  // outside India it ends at Asia/Seoul.
  struct Case {
    const char* country;
    const char* zone;  // the device's zone, pinned
    const char* want;
  };
  // In March: no summer time in any of these zones.
  const Case cases[] = {
      {"KR", "Asia/Seoul", "Asia/Seoul"},      {"JP", "Asia/Tokyo", "Asia/Tokyo"},
      {"JP", "Asia/Shanghai", "Etc/GMT-8"},    {"IN", "Asia/Kolkata", "Asia/Kolkata"},
      {"US", "Asia/Kolkata", "Asia/Seoul"},    {"US", "America/Bogota", "Etc/GMT+5"},
      {"GB", "Atlantic/Reykjavik", "Etc/UTC"}, {"DE", "Asia/Tokyo", "Asia/Seoul"},
  };
  for (const Case& c : cases) {
    intl::setLocalZone(QTimeZone(c.zone));
    EXPECT_EQ(data::guessTz(c.country, data::nowOf(*clock)), c.want)
        << c.country << " in " << c.zone;
  }
}

}  // namespace
