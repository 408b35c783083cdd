// Event values read from backend rows: defaults, strict types, timeline order, sources,
// latest record, translation copies and freshness.
#include "app/data/models.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/data/list_rows.h"
#include "qt_print.h"

using data::Json;

namespace {

// Base row of the event tests: each one changes or adds keys on its own copy. The time carries six
// fraction digits so that a loss of precision would show.
Json sampleEventRow() {
  return Json::parse(R"({"id":"e1","title":"t","last_update_at":"2025-01-02T03:04:05.123456Z"})");
}

// The title repeats the id, so a record made with id "x" also has the title "x"; several
// expectations below rely on that to tell an untouched title from a replaced one.
Json entryRow(const char* id, const char* on, const char* created) {
  return Json{{"id", id}, {"occurred_on", on}, {"title", id}, {"created_at", created}};
}

}  // namespace

// Two keys are set to null and the others are left out, because both forms must end in the same
// default. Optional values stay unset instead of becoming an empty text or a zero date.
TEST(EventItemTest, DefaultsForMissingAndNullKeys) {
  Json row = sampleEventRow();
  row["entry_count"] = nullptr;
  row["timeline_entries"] = nullptr;
  const auto ev = data::EventItem::fromJson(row);
  EXPECT_EQ(ev.summary, "");
  EXPECT_EQ(ev.category, "etc");
  EXPECT_EQ(ev.status, "ongoing");
  EXPECT_EQ(ev.entry_count, 0);
  EXPECT_FALSE(ev.started_on);
  EXPECT_FALSE(ev.refreshed_at);
  EXPECT_TRUE(ev.timeline_entries.isEmpty());
  EXPECT_FALSE(ev.translated);
  EXPECT_FALSE(ev.latest_title);
  // micros() counts whole microseconds, so the remainder by one million is the fraction of the
  // second: .123456 gives 123456. A parser that stopped at milliseconds would give 123000.
  EXPECT_EQ(ev.last_update_at.micros() % 1000000, 123456);  // microseconds survive
}

// A key that is present with a wrong type is an error, unlike a missing or null one, which may
// take a default.
TEST(EventItemTest, WrongTypesAndMalformedTimesFail) {
  // Each pair spoils one key of an otherwise good row, so a failure can come from that key alone.
  // The times cover a month 13, unpadded digits, a space in place of the T and a missing offset.
  const std::pair<const char*, Json> cases[] = {
      {"entry_count", 3.0},  // fractional: not an integer
      {"entry_count", "3"},
      {"title", 5},
      {"aliases", "a"},
      {"tags", Json::array({"a", 1})},
      {"memorial", 1},
      {"started_on", "2025-13-01"},
      {"started_on", "2025-1-1"},
      {"last_update_at", "2025-01-02 03:04:05Z"},
      {"last_update_at", "2025-01-02T03:04:05"},  // no offset
      {"last_update_at", "yesterday"},
      {"timeline_entries", Json::object()},
  };
  for (const auto& [key, value] : cases) {
    Json row = sampleEventRow();
    row[key] = value;
    EXPECT_THROW(data::EventItem::fromJson(row), json::Error) << key << " " << value;
  }
  // An event has no default for its update time: without the key the whole row is refused.
  Json missing = sampleEventRow();
  missing.erase("last_update_at");
  EXPECT_THROW(data::EventItem::fromJson(missing), json::Error);
  EXPECT_THROW(data::EventItem::fromJson(Json::array()), json::Error);
}

// The rows arrive in mixed order. "a" and "b" share a day, so creation decides: "a" was created at
// midnight UTC+9, which is 2025-01-03T15:00Z, before "b" on the 5th. "z" has the latest creation
// time but the earliest day, and still comes first.
TEST(EventItemTest, TimelineSortedByDayThenCreation) {
  Json row = sampleEventRow();
  row["timeline_entries"] = {entryRow("c", "2025-01-03", "2025-01-03T00:00:00Z"),
                             entryRow("b", "2025-01-02", "2025-01-05T00:00:00Z"),
                             entryRow("a", "2025-01-02", "2025-01-04T00:00:00+09:00"),
                             entryRow("z", "2024-12-31", "2025-01-09T00:00:00Z")};
  const auto ev = data::EventItem::fromJson(row);
  QStringList ids;
  for (const auto& e : ev.timeline_entries) ids << e.id;
  EXPECT_EQ(ids, QStringList({"z", "a", "b", "c"}));
}

TEST(EventItemTest, OnlyWebSourcesAreKept) {
  Json entry = entryRow("x", "2025-01-01", "2025-01-01T00:00:00Z");
  entry["sources"] = Json::parse(R"([
    {"url":"https://a.example/1","publisher":"A"}, {"url":""}, {"url":"ftp://x"},
    {"url":"HTTP://caps.example"}, {"url":"httpx://odd"}, {"publisher":"no url"},
    {"url":"http://b.example/2","archive_url":"https://archive.example/2"}])");
  const auto e = data::TimelineEntry::fromJson(entry);
  // ASSERT stops the test here on a wrong size, since the lines below index into the list.
  ASSERT_EQ(e.sources.size(), 2);
  EXPECT_EQ(e.sources[0].url, "https://a.example/1");
  EXPECT_EQ(e.sources[0].type, "news");
  EXPECT_EQ(e.sources[1].archive_url, "https://archive.example/2");

  // When no source passes, the list is empty and the record itself is still read.
  entry["sources"] = Json::parse(R"([{"url":"mailto:a@b"}])");
  EXPECT_TRUE(data::TimelineEntry::fromJson(entry).sources.isEmpty());
}

// The title comes from the first element, and only if that is an object with a title. Other shapes
// give no title and do not throw, so `latest` is read more leniently than the keys in the strict
// type test.
TEST(EventItemTest, LatestTitleOnlyFromAnObjectFirst) {
  const std::pair<const char*, std::optional<QString>> cases[] = {
      {R"([])", std::nullopt},
      {R"(["text"])", std::nullopt},
      {R"([{"occurred_on":"2025-01-01"}])", std::nullopt},
      {R"([{"title":null}])", std::nullopt},
      {R"({"title":"not a list"})", std::nullopt},
      {R"([{"title":"newest","x":1},{"title":"older"}])", QString("newest")},
  };
  for (const auto& [latest, expected] : cases) {
    Json row = sampleEventRow();
    row["latest"] = Json::parse(latest);
    EXPECT_EQ(data::EventItem::fromJson(row).latest_title, expected) << latest;
  }
}

// withTranslation returns a changed copy and leaves `ev` as it was, which is why the same event
// can be translated several times below.
TEST(EventItemTest, WithTranslation) {
  Json row = sampleEventRow();
  row["summary"] = "요약";
  row["timeline_entries"] = {entryRow("r1", "2025-01-01", "2025-01-01T00:00:00Z"),
                             entryRow("r2", "2025-01-02", "2025-01-02T00:00:00Z")};
  row["timeline_entries"][0]["description"] = "설명";
  row["latest"] = Json::parse(R"([{"title":"최신"}])");
  const auto ev = data::EventItem::fromJson(row);

  // A null pointer means there is no translation: the copy stays marked as untranslated.
  EXPECT_FALSE(ev.withTranslation(nullptr).translated);

  // The record mixes usable and odd parts: an empty title, an unknown key "c", and an entry "r2"
  // that is a text instead of an object. The odd parts are passed over and "r1" is still applied,
  // matched by its id.
  const Json record = Json::parse(
      R"({"t":"","s":"Summary","c":5,"e":{"r1":{"t":"Record","d":""},"r2":"no object"}})");
  const auto tr = ev.withTranslation(&record);
  EXPECT_TRUE(tr.translated);
  EXPECT_EQ(tr.title, "t");  // an empty t keeps the title
  EXPECT_EQ(tr.summary, "Summary");
  EXPECT_EQ(tr.timeline_entries[0].title, "Record");
  EXPECT_EQ(tr.timeline_entries[0].description, "");  // an empty d empties it
  EXPECT_EQ(tr.timeline_entries[1].title, "r2");
  EXPECT_EQ(tr.latest_title, QString("최신"));

  // If "e" as a whole is not an object, the records keep their own texts while the event title is
  // still replaced.
  const Json textE = Json::parse(R"({"t":"Title","e":"text"})");
  const auto tr2 = ev.withTranslation(&textE);
  EXPECT_TRUE(tr2.translated);
  EXPECT_EQ(tr2.title, "Title");
  EXPECT_EQ(tr2.timeline_entries[0].title, "r1");

  // A description of the wrong type inside a proper entry object does throw, so tolerance ends at
  // that level.
  const Json badD = Json::parse(R"({"e":{"r1":{"d":3}}})");
  EXPECT_THROW(ev.withTranslation(&badD), json::Error);
}

// Two conditions must hold: the record was created strictly after `since`, and its day lies at
// most 7 days before the creation day as counted in UTC+9.
TEST(TimelineEntryTest, IsFreshSinceCountsDaysInUtcPlus9) {
  // UTC+9 days begin at 15:00 UTC: created 2025-03-10T15:00Z is the 11th there.
  const auto since = *data::parseInstant("2025-03-10T14:59:59Z");
  // The third case is one microsecond past `since` and still on the 10th, so the 3rd is 7 days
  // back and fresh. One second later the 11th begins and the same day is 8 days back.
  struct Case {
    const char* occurred;
    const char* created;
    bool fresh;
  } cases[] = {
      {"2025-03-04", "2025-03-10T15:00:00Z", true},         // exactly 7 days before
      {"2025-03-03", "2025-03-10T15:00:00Z", false},        // 8 days
      {"2025-03-03", "2025-03-10T14:59:59.000001Z", true},  // still the 10th in UTC+9
      {"2025-03-04", "2025-03-11T00:00:00+09:00", true},    // same instant, other offset
      {"2025-03-11", "2025-03-10T14:59:59Z", false},        // created exactly at since
  };
  for (const auto& c : cases) {
    const auto e = data::TimelineEntry::fromJson(entryRow("x", c.occurred, c.created));
    EXPECT_EQ(e.isFreshSince(since), c.fresh) << c.occurred << " " << c.created;
  }
}

// An absent or empty title keeps the old one, but a description that is given replaces the old one
// even when empty.
TEST(TimelineEntryTest, TrReplacesOnlyGivenTexts) {
  Json row = entryRow("x", "2025-01-01", "2025-01-01T00:00:00Z");
  row["description"] = "d";
  const auto e = data::TimelineEntry::fromJson(row);
  EXPECT_EQ(e.tr(std::nullopt, std::nullopt).title, "x");
  EXPECT_EQ(e.tr(QString(""), std::nullopt).title, "x");
  EXPECT_EQ(e.tr(std::nullopt, std::nullopt).description, "d");
  EXPECT_EQ(e.tr(QString("T"), QString("")).description, "");
}

// Ranks are read as numbers and cut toward zero, so 3.7 gives 3 and -2.9 gives -2, while
// entry_count of an event refuses 3.0. A number sent as text still fails.
TEST(ListRowsTest, RankItem) {
  Json row = Json::parse(
      R"({"rank":3.7,"event_id":"e","title":"t","computed_at":"2025-01-01T00:00:00Z"})");
  auto r = data::RankItem::fromJson(row);
  EXPECT_EQ(r.rank, 3);
  EXPECT_EQ(r.window_hours, 24);
  EXPECT_FALSE(r.prev_rank);
  EXPECT_FALSE(r.trends);
  // `trends` is set by the basis "trends"; a missing basis or another word such as "records"
  // leaves it false.
  row["basis"] = "trends";
  row["prev_rank"] = -2.9;
  r = data::RankItem::fromJson(row);
  EXPECT_TRUE(r.trends);
  EXPECT_EQ(r.prev_rank, -2);
  row["basis"] = "records";
  EXPECT_FALSE(data::RankItem::fromJson(row).trends);
  EXPECT_EQ(r.withTitle(std::nullopt).title, "t");
  // A null QString inside the optional counts as no title, just like an empty optional.
  EXPECT_EQ(r.withTitle(QString()).title, "t");
  EXPECT_EQ(r.withTitle(QString("T")).title, "T");
  row["rank"] = "1";
  EXPECT_THROW(data::RankItem::fromJson(row), json::Error);
}

// A missing years_ago becomes 0, but a missing entry_title fails the row. Statistics accept an
// empty object, with zeros for the counts, and cut 12.9 to 12.
TEST(ListRowsTest, OnThisDayAndSiteStats) {
  Json row = Json::parse(R"({"event_id":"e","title":"t","entry_title":"r"})");
  EXPECT_EQ(data::OnThisDay::fromJson(row).years_ago, 0);
  row.erase("entry_title");
  EXPECT_THROW(data::OnThisDay::fromJson(row), json::Error);
  const auto s = data::SiteStats::fromJson(Json::object());
  EXPECT_EQ(s.tracking, 0);
  EXPECT_EQ(s.new_entries_today, 0);
  EXPECT_EQ(data::SiteStats::fromJson(Json::parse(R"({"tracking":12.9})")).tracking, 12);
}
