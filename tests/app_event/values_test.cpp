// The derived values of the event page, people, source labels and the report mail.
#include <gtest/gtest.h>

#include <functional>

#include "app/data/clock.h"
#include "app/features/event/event_values.h"
#include "app/features/event/people.h"
#include "app/features/event/report_link.h"
#include "app/features/event/sources.h"
#include "app/l10n/lookup.h"
#include "app_harness.h"
#include "event_data.h"
#include "platform/intl/locale.h"

namespace eventtest {
namespace {

using eventpage::deriveValues;
using eventpage::EventValues;
using eventpage::OpenFlags;

// Pins the clock before each test, so nothing here depends on the real date. A plain TEST is used
// further down where neither the harness nor the pinned time is needed.
class ValuesTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override {
    startHarness();
    // Falls on 4 March 2026, the same day that is passed to deriveValues as today; keep the two in
    // step when changing either.
    pinned.setNowMicros(at("2026-03-04T03:00:00Z").micros());
  }
  void TearDown() override { stopHarness(); }
  // Looks the strings up at each call, so expected labels come from the same table as the derived
  // ones and no wording is fixed in the tests.
  const l10n::L& l() const { return l10n::L::of(); }
};

// Seven sources over three records, mixing named and unnamed ones. The two example.org pages
// differ in address and the two Daily ones share theirs, so the counts show that grouping goes by
// label, not by URL.
data::EventItem withSources() {
  auto rs = records(3);
  rs[0].sources = {source("https://www.example.org/a"), source("https://news.example/x", "Daily")};
  rs[1].sources = {source("https://news.example/y", "Daily"), source("not a url at all")};
  rs[2].sources = {source("https://other.example/z", "Wire"), source("https://w.example/q", "Wire"),
                   source("https://www.example.org/b")};
  return event(rs);
}

// Tags and people are numbered from 0, so a case can tell which ones were kept as well as how
// many.
data::EventItem withLinks(int tags, int people) {
  data::EventItem e = event(records(2));
  for (int i = 0; i < tags; ++i) e.tags << QStringLiteral("tag%1").arg(i);
  for (int i = 0; i < people; ++i) e.people << QStringLiteral("Person %1").arg(i);
  return e;
}

// Each case carries its own inputs and its own check, so a check names just the values its input
// is meant to move. The events that need more than a builder call are prepared ahead of the table.
TEST_F(ValuesTest, DerivedValuesOverTheEdgeCases) {
  const auto since = std::optional(at("2026-03-01T12:00:00Z"));
  struct Case {
    const char* name;
    data::EventItem e;
    bool tracking;
    std::optional<data::Instant> since;
    OpenFlags open;
    std::function<void(const EventValues&, const l10n::L&)> check;
  };
  auto memorial = event(records(2));
  memorial.memorial = true;
  auto sensitive = event(records(1));
  sensitive.sensitive = true;
  auto bare = event();
  bare.started_on.reset();
  auto translated = withLinks(4, 6);
  translated.aliases = {"Alias"};
  translated.translated = true;
  auto turning1 = event(records(4));
  turning1.timeline_entries[1].kind = "verdict";
  auto turning5 = event(records(6));
  // Index 4 keeps its default kind and must not count: six records give five turning points. Index
  // 0 is a "start", which shows that a verdict is not the one kind that counts.
  for (int i : {0, 1, 2, 3, 5}) turning5.timeline_entries[i].kind = i ? "verdict" : "start";
  auto confirmed = event(records(3));
  confirmed.timeline_entries[0].confidence = "confirmed";
  confirmed.timeline_entries[2].confidence = "confirmed";

  const std::vector<Case> cases{
      {"2 fresh of 20",
       event(records(20, 2)),
       true,
       since,
       {},
       [](const EventValues& v, const l10n::L&) {
         // Freshness needs tracking and a since time together; the cases below switch off one of
         // them at a time and expect an empty set.
         EXPECT_EQ(v.fresh, (QSet<QString>{"r18", "r19"}));
         // Two fresh records are fewer than the panel's minimum, so it still shows 3.
         EXPECT_EQ(v.latestCount, 3);
         EXPECT_TRUE(v.hasLatest);
         EXPECT_EQ(v.sinceTarget, eventpage::SinceTarget::latest);
         EXPECT_EQ(v.newestFirst.first().id, "r19");
       }},
      {"15 fresh of 20",
       event(records(20, 15)),
       true,
       since,
       {},
       [](const EventValues& v, const l10n::L&) {
         // All fifteen stay in the fresh set even though the panel stops at 12: the cap limits
         // what is shown, not what counts as new.
         EXPECT_EQ(v.fresh.size(), 15);
         EXPECT_EQ(v.latestCount, 12);
       }},
      {"6 untracked",
       event(records(6, 6)),
       false,
       since,
       {},
       [](const EventValues& v, const l10n::L&) {
         EXPECT_TRUE(v.fresh.isEmpty());
         // With nothing fresh the count falls back to 3, and an event with fewer records shows
         // what it has, as the two-record case expects.
         EXPECT_EQ(v.latestCount, 3);
       }},
      {"tracked without since",
       event(records(6, 6)),
       true,
       std::nullopt,
       {},
       [](const EventValues& v, const l10n::L&) { EXPECT_TRUE(v.fresh.isEmpty()); }},
      {"2 records",
       event(records(2)),
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L&) { EXPECT_EQ(v.latestCount, 2); }},
      {"4 records",
       event(records(4)),
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L&) {
         // Four records are too few for a latest panel of their own and five are enough. Without
         // the panel, the since target has to point at the full list instead.
         EXPECT_FALSE(v.hasLatest);
         EXPECT_EQ(v.sinceTarget, eventpage::SinceTarget::all);
       }},
      {"5 records",
       event(records(5)),
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L&) { EXPECT_TRUE(v.hasLatest); }},
      {"sources",
       withSources(),
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L&) {
         // example.org x2, Daily x2, not a url, Wire x2
         EXPECT_EQ(v.distinctSources, 4);
         // All three have two uses, so the tie is settled by first appearance from the oldest
         // record on. The unparsable address has one use and stays out, though it is counted among
         // the four distinct sources.
         EXPECT_EQ(v.topSources, (QStringList{"example.org", "Daily", "Wire"}));
       }},
      {"confirmed",
       confirmed,
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L& l) {
         EXPECT_EQ(v.confirmed, 2);
         // The label is checked along with the number because stats is read by position: confirmed
         // records sit at index 1, after the record count.
         EXPECT_EQ(v.stats[1].label, l.conf_confirmed());
         EXPECT_EQ(v.stats[1].value, "2");
       }},
      {"one turning point",
       turning1,
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L&) { EXPECT_EQ(v.turningPoints.size(), 1); }},
      {"five turning points",
       turning5,
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L&) {
         ASSERT_EQ(v.turningPoints.size(), 5);
         EXPECT_EQ(v.turningPoints.first().id, "r0");  // oldest first
       }},
      {"3 tags, 5 people",
       withLinks(3, 5),
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L&) {
         // Three topics and five people are the most that fit folded. At exactly those numbers
         // nothing is hidden, so there must be no control to show more.
         EXPECT_EQ(v.shownTopics.size(), 3);
         EXPECT_FALSE(v.topicsMore);
         EXPECT_EQ(v.shownPeople.size(), 5);
         EXPECT_FALSE(v.peopleMore);
         EXPECT_TRUE(v.hasLinks);
       }},
      {"4 tags, 6 people",
       withLinks(4, 6),
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L& l) {
         // One over each limit: the first three tags stay in their order, and the control's label
         // carries the number hidden, 4 - 3 = 1 and 6 - 5 = 1.
         EXPECT_EQ(v.shownTopics, (QStringList{"tag0", "tag1", "tag2"}));
         EXPECT_EQ(v.topicsMore, l.moreTopics(1));
         EXPECT_EQ(v.shownPeople.size(), 5);
         EXPECT_EQ(v.peopleMore, l.morePeople(1));
       }},
      {"4 tags open",
       withLinks(4, 6),
       false,
       {},
       {.topics = true, .people = true},
       [](const EventValues& v, const l10n::L& l) {
         // Opened, the lists are complete and the same control turns into the one that folds them,
         // so it must not vanish once nothing is hidden.
         EXPECT_EQ(v.shownTopics.size(), 4);
         EXPECT_EQ(v.topicsMore, l.foldLess());
         EXPECT_EQ(v.shownPeople.size(), 6);
         EXPECT_EQ(v.peopleMore, l.foldLess());
       }},
      {"translated",
       translated,
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L&) { EXPECT_FALSE(v.hasLinks); }},
      {"no records, no start",
       bare,
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L& l) {
         // Without records or a start date there is no flow, and the period figure is left out
         // rather than shown empty, which leaves three stats. The record count is still given, as
         // "0".
         EXPECT_FALSE(v.flow);
         ASSERT_EQ(v.stats.size(), 3);
         EXPECT_EQ(v.stats[0].label, l.statRecords());
         EXPECT_EQ(v.stats[0].value, "0");
         EXPECT_FALSE(v.hasLinks);
       }},
      {"with a flow",
       event(records(3)),
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L& l) {
         // A flow adds the period as a fourth figure at the end, so the first three keep their
         // positions. Three records read as two days: the period is a difference between dates,
         // not a count of them.
         ASSERT_EQ(v.stats.size(), 4);
         EXPECT_EQ(v.stats[3].label, l.statPeriod());
         EXPECT_EQ(v.stats[3].value, l.durDays(2));
       }},
      {"memorial",
       memorial,
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L& l) {
         // A quiet event swaps the stat tiles for one line of text, so stats must be empty
         // whenever figuresLine takes over.
         EXPECT_TRUE(v.quiet);
         EXPECT_TRUE(v.stats.isEmpty());
         EXPECT_EQ(v.figuresLine, l.entriesCount(2) + " · " + l.confirmedN(0) + " · " +
                                      l.sourcesN(0) + " · 2026.02.01 ~ 2026.02.02");
       }},
      {"sensitive, one day",
       sensitive,
       false,
       {},
       {},
       [](const EventValues& v, const l10n::L& l) {
         EXPECT_TRUE(v.quiet);
         // When the first and last day are the same, the date stands once, without the "~" range
         // of the memorial case.
         EXPECT_EQ(v.figuresLine, l.entriesCount(1) + " · " + l.confirmedN(0) + " · " +
                                      l.sourcesN(0) + " · 2026.02.01");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Today is passed in as an argument, so the derivation can be tried for another day without
    // touching the clock.
    c.check(deriveValues(c.e, c.tracking, c.since, c.open, l(), QDate(2026, 3, 4)), l());
  }
}

// Names are trimmed and blanks and exact repeats dropped. A one-word name also goes when a longer
// name contains that word, whatever its case: "ada" and "Ada" both yield to "Ada  Byron", yet both
// stay when no longer name is there. Names of two or more words are kept even inside a longer one,
// as with "Ji Park" and "Ji Park Lee".
TEST(DedupePeople, Table) {
  struct Case {
    QStringList in, out;
  };
  // Order matters in the expected lists: the Hangul name moves ahead of the Latin one that came
  // before it. Inner spacing is left as given, so the double space in "Ada  Byron" survives.
  const std::vector<Case> cases{
      {{"Kim", "Jin Kim", "Jin Kim "}, {"Jin Kim"}},
      {{"Ada Lovelace", "김철수"}, {"김철수", "Ada Lovelace"}},
      {{"ada", "Ada"}, {"ada", "Ada"}},
      {{"ada", "Ada", "Ada  Byron"}, {"Ada  Byron"}},
      {{" ", "", "Lee", "Lee"}, {"Lee"}},
      {{"Park", "Park Ji", "Park Ji-woo"}, {"Park Ji", "Park Ji-woo"}},
      {{"Ji Park", "Ji Park Lee"}, {"Ji Park", "Ji Park Lee"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eventpage::dedupePeople(c.in), c.out) << c.in.join('|').toStdString();
}

TEST(Sources, LabelsArchivesAndTargets) {
  using eventpage::isArchived;
  using eventpage::sourceLabel;
  using eventpage::sourceTarget;
  struct Case {
    data::Source s;
    QString label;
    bool archived;
    QString target;  // empty: nothing opens
  };
  const std::vector<Case> cases{
      {source("https://www.example.org/a", "Daily"), "Daily", false, "https://www.example.org/a"},
      {source("https://www.example.org/a"), "example.org", false, "https://www.example.org/a"},
      {source("https://news.www.example/a"), "news.example", false, "https://news.www.example/a"},
      {source("https://exa mple.org/a"), "https://exa mple.org/a", false, ""},
      {source("https://www.example.org/a", "", "archive", "https://web.archive.org/web/1/x"),
       "example.org", true, "https://web.archive.org/web/1/x"},
      {source("https://www.example.org/a", "", "archive"), "example.org", true,
       "https://www.example.org/a"},
      {source("https://web.archive.org/web/2020/https://example.org"), "web.archive.org", true,
       "https://web.archive.org/web/2020/https://example.org"},
      {source("https://archive.ph/abcd"), "archive.ph", true, "https://archive.ph/abcd"},
      {source("https://example.org/a", "", "news", "javascript:alert(1)"), "example.org", true, ""},
      {source("https://example.org/a", "", "news", "file:///etc/passwd"), "example.org", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s.url.toStdString());
    EXPECT_EQ(sourceLabel(c.s), c.label);
    EXPECT_EQ(isArchived(c.s), c.archived);
    const auto target = sourceTarget(c.s);
    // A missing target is turned into an empty string, so one column covers both outcomes; a found
    // one is compared in encoded form.
    EXPECT_EQ(target ? target->toString(QUrl::FullyEncoded) : QString(), c.target);
  }
}

TEST(ReportLink, EncodesSubjectAndBody) {
  // The title holds characters that would break the link if left raw: "&" would start another
  // field and "#" would cut the rest off as a fragment. They become %26 and %23, the line break
  // %0A, and each Hangul syllable three UTF-8 bytes, 다 being %EB%8B%A4.
  const QUrl url = eventpage::reportMailto("help@quillet.example.org", "Report an error",
                                           "A & B #1\n다리", "ev-1");
  // Spaces must be %20, since mail programs take "+" in a mailto link literally. The body ends in
  // two line breaks, so the writer's text starts below the event id.
  EXPECT_EQ(url.toString(QUrl::FullyEncoded),
            "mailto:help@quillet.example.org?subject=%5BReport%20an%20error%5D%20A%20%26%20B%20"
            "%231%0A%EB%8B%A4%EB%A6%AC&body=event%3A%20ev-1%0A%0A");
  EXPECT_EQ(url.toString(QUrl::FullyEncoded).count('&'), 1);  // only the body's separator
}

}  // namespace
}  // namespace eventtest
