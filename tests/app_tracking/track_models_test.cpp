/*
 * Checks how backend answers become tracking values: date texts into instants, JSON objects into
 * rows, states and series, and a failure code into text. Optional keys that are missing or null
 * take a default, while a wrong type mostly throws json::TypeError; dates and the scope are read
 * leniently. A date without a zone means local time, so those tests pin the device zone and the
 * fixture releases it afterwards.
 */
#include <QTimeZone>

#include "app/data/local_time.h"
#include "app/data/tracking/track_models.h"
#include "tracking_fixture.h"

namespace {

using tracktest::Json;

// Turns absence into "none", so that one string comparison covers both outcomes.
std::string iso(std::optional<data::Instant> t) {
  return t ? t->toIsoString().toStdString() : std::string("none");
}

class DateTimeReader : public ::testing::Test {
 protected:
  // The pinned zone outlives a test body; left in place, it would shift local times in later tests
  // of the same run.
  void TearDown() override { intl::setLocalZone(std::nullopt); }
};

TEST_F(DateTimeReader, ZonesGiveUtcAndTheirAbsenceLocalTimeUnderTwoZones) {
  struct Case {
    Json value;
    const char* seoul;    // the instant with the device in Asia/Seoul
    const char* newYork;  // ... in America/New_York
  };
  // Without a zone, 10:00 is 01:00Z in Seoul (nine hours less) and 15:00Z in New York (five hours
  // more). A date alone is local midnight, and in July New York adds only four hours.
  const std::vector<Case> cases = {
      {"2026-03-04T10:00:00Z", "2026-03-04T10:00:00.000Z", "2026-03-04T10:00:00.000Z"},
      {"2026-03-04T10:00:00+09:00", "2026-03-04T01:00:00.000Z", "2026-03-04T01:00:00.000Z"},
      {"2026-03-04T10:00:00.123456", "2026-03-04T01:00:00.123456Z", "2026-03-04T15:00:00.123456Z"},
      {"2026-03-04 10:00:00", "2026-03-04T01:00:00.000Z", "2026-03-04T15:00:00.000Z"},
      {"2026-03-04", "2026-03-03T15:00:00.000Z", "2026-03-04T05:00:00.000Z"},
      {"2026-07-01", "2026-06-30T15:00:00.000Z", "2026-07-01T04:00:00.000Z"},  // summer time
      {"not a date", "none", "none"},
      {"2026-13-45", "none", "none"},
      {20260304, "none", "none"},
      {nullptr, "none", "none"},
      {true, "none", "none"},
  };
  // The member pointer picks the column of expected instants that belongs to the pinned zone.
  for (const auto& [zone, pick] :
       {std::pair{"Asia/Seoul", &Case::seoul}, std::pair{"America/New_York", &Case::newYork}}) {
    intl::setLocalZone(QTimeZone(zone));
    for (const Case& c : cases)
      EXPECT_EQ(iso(data::readDateTime(&c.value)), c.*pick) << zone << " " << c.value.dump();
  }
  // A null pointer stands for a missing key, unlike the JSON null among the cases.
  EXPECT_EQ(iso(data::readDateTime(nullptr)), "none");
}

TEST_F(DateTimeReader, LocalDatesOfDateOnlyValuesStayTheirDay) {
  for (const char* zone : {"Asia/Seoul", "America/Los_Angeles"}) {
    intl::setLocalZone(QTimeZone(zone));
    // Read as UTC midnight, this date would show as 6 March in Los Angeles.
    const auto t = data::parseDateTime(u"2024-03-07");
    ASSERT_TRUE(t) << zone;
    EXPECT_EQ(data::toLocal(*t).date(), QDate(2024, 3, 7)) << zone;
    // 23:30Z is 08:30 on the 8th in Seoul but 15:30 on the 7th in Los Angeles.
    const auto utc = data::parseDateTime(u"2024-03-07T23:30:00Z");
    const QDate want = QByteArray(zone) == "Asia/Seoul" ? QDate(2024, 3, 8) : QDate(2024, 3, 7);
    EXPECT_EQ(data::toLocal(*utc).date(), want) << zone;
  }
}

TEST(TrackRow, ReadsDefaultsAndTruncatesCounts) {
  // Counts are cut towards zero: 2.7 becomes 2, and -1.5 becomes -1, not -2. An unreadable date
  // gives none, and a number as last_seen_at does not fail the row.
  const auto r = data::TrackRow::fromJson(Json::parse(R"({"event_id":"e1","title":null,
      "new_count":2.7,"entry_count":-1.5,"started_on":"yesterday","latest_on":"2024-03-07",
      "closing_summary":"ended","archived":true,"concluded":null,"archived_by":"user",
      "latest_entry_id":null,"last_seen_at":17})"));
  EXPECT_EQ(r.eventId, "e1");
  EXPECT_EQ(r.title, "");
  EXPECT_EQ(r.status, "ongoing");
  EXPECT_EQ(r.category, "etc");
  EXPECT_EQ(r.newCount, 2);
  EXPECT_EQ(r.entryCount, -1);
  EXPECT_FALSE(r.startedOn);
  EXPECT_TRUE(r.latestOn);
  EXPECT_TRUE(r.archived);
  EXPECT_EQ(r.closingSummary, "ended");
  EXPECT_FALSE(r.latestTitle);
}

TEST(TrackRow, AWrongTypeFailsTheRowEvenForKeysNotKept) {
  // event_id is the one key that must be there. The others may be absent but not of a wrong type,
  // and text that is no object fails as well.
  const char* bad[] = {
      R"({})",
      R"({"event_id":null})",
      R"({"event_id":7})",
      R"({"event_id":"e","notify":"true"})",
      R"({"event_id":"e","concluded":"yes"})",
      R"({"event_id":"e","latest_entry_id":5})",
      R"({"event_id":"e","archived_by":false})",
      R"({"event_id":"e","new_count":"3"})",
      R"({"event_id":"e","title":["t"]})",
      R"("e")",
  };
  for (const char* text : bad)
    EXPECT_THROW(data::TrackRow::fromJson(Json::parse(text)), json::TypeError) << text;
}

TEST(TrackState, ScopeSeriesAndStrictness) {
  const auto s = data::TrackState::fromJson(Json::parse(
      R"({"tracking":true,"scope":"series","series":{"id":"s1","name":null},"new_count":4.9,
          "series_new_count":2,"last_seen_at":"2026-03-04T00:00:00Z"})"));
  EXPECT_TRUE(s.tracking);
  EXPECT_TRUE(s.wholeSeries());
  EXPECT_EQ(s.seriesId, "s1");
  EXPECT_FALSE(s.seriesName);
  EXPECT_EQ(s.newCount, 4);
  EXPECT_EQ(s.seriesNewCount, 2);
  EXPECT_TRUE(s.lastSeenAt);

  // An unknown or non-text scope falls back to "event" instead of throwing.
  EXPECT_EQ(data::TrackState::fromJson(Json::parse(R"({"scope":"SERIES"})")).scope, "event");
  EXPECT_EQ(data::TrackState::fromJson(Json::parse(R"({"scope":3})")).scope, "event");
  // A series that is not an object is ignored, but inside an object a wrong id type throws.
  EXPECT_FALSE(data::TrackState::fromJson(Json::parse(R"({"series":"s1"})")).seriesId);
  EXPECT_THROW(data::TrackState::fromJson(Json::parse(R"({"series":{"id":7}})")), json::TypeError);
  EXPECT_THROW(data::TrackState::fromJson(Json::parse(R"({"tracking":"yes"})")), json::TypeError);
  EXPECT_EQ(data::TrackState::fromJson(Json::object()), data::TrackState::notTracked());

  // A new scope leaves the series id in place; arguments not given keep their old values.
  const auto changed = s.copyWith(true, QStringLiteral("event"));
  EXPECT_TRUE(changed.notify);
  EXPECT_FALSE(changed.wholeSeries());
  EXPECT_EQ(changed.seriesId, "s1");
  EXPECT_EQ(s.copyWith(std::nullopt), s);
}

TEST(TrackSeries, ReadsAndChecksTheRowsOtherKeys) {
  // The number in latest_at does not fail the row, in contrast to the wrong types below.
  const auto s = data::TrackSeries::fromJson(Json::parse(
      R"({"event_id":"e","series_new_count":3,"latest_event_id":"x","latest_event_title":"X",
          "series_name":null,"latest_at":5})"));
  EXPECT_EQ(s.seriesNewCount, 3);
  EXPECT_EQ(s.latestEventId, "x");
  EXPECT_EQ(s.latestEventTitle, "X");
  for (const char* bad : {R"({"series_new_count":1})", R"({"event_id":"e","series_id":4})",
                          R"({"event_id":"e","series_events":"2"})"})
    EXPECT_THROW(data::TrackSeries::fromJson(Json::parse(bad)), json::TypeError) << bad;
}

TEST(TrackFailure, TextForm) {
  // Both forms wrap the bare code in the type's name.
  EXPECT_EQ(data::TrackFailure("too_many").toString(), "TrackFailure(too_many)");
  EXPECT_STREQ(data::TrackFailure("bad_tz").what(), "TrackFailure(bad_tz)");
}

}  // namespace
