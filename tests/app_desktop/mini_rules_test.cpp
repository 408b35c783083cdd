// The mini window's line plan, the ranking comparisons, the notice step, the daily digest
// and the choice between the device's and the account's mini window's preferences.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "app/desktop/mini/mini_rules.h"
#include "qstring_print.h"
#include "zone_pin.h"

using namespace desktop;
using desktoptest::localAt;
using desktoptest::utc;

namespace {

// Feeds tables of inputs to the mini window's rule functions and compares the results with values
// worked out by hand. Each function gets everything it needs as arguments, including the previous
// state and the current time, so no window, store or clock is set up; only the tests that read
// local times pin the time zone. State that lasts from one call to the next, such as the notice
// baseline, is carried by the test itself, which passes each result into the following call. The
// line plan is also checked against random inputs, where the expected limits are computed again
// beside it.
const QList<MiniSection> kDefaultSections = {{"tracking", 4}, {"rank", 7}, {"fresh", 1}};

// Puts a plan into one comparable string, such as "tracking:2 rank:3 fresh:1 one". A plan without
// sections becomes " one", with the leading space that the tables below expect.
QString planText(const MiniLinePlan& plan) {
  QStringList parts;
  for (const MiniSection& s : plan.sections) parts << s.toString();
  return parts.join(' ') + (plan.twoLines ? " two" : " one");
}

TEST(MiniLines, Sizes) {
  // The scale multiplies a base of 13.5, so 1.6 gives 21.6. A one-line row is 1.4 times the font
  // size plus 11: 1.4 * 13.5 + 11 = 29.9.
  EXPECT_DOUBLE_EQ(miniFontSize(1.0), 13.5);
  EXPECT_DOUBLE_EQ(miniFontSize(1.6), 21.6);
  EXPECT_DOUBLE_EQ(miniRowHeight(13.5), 29.9);
}

TEST(MiniLines, WorkedExamplesAndEdges) {
  const QHash<QString, int> items = {{"tracking", 2}, {"rank", 10}, {"fresh", 5}};
  struct Case {
    const char* name;
    QHash<QString, int> available;
    QList<MiniSection> sections;
    double height;
    const char* plan;
  };
  const Case cases[] = {
      {"255", items, kDefaultSections, 255, "tracking:2 rank:3 fresh:1 one"},
      {"515", items, kDefaultSections, 515, "tracking:2 rank:7 fresh:1 two"},
      {"513.4", items, kDefaultSections, 513.4, "tracking:2 rank:7 fresh:1 one"},
      {"95", items, kDefaultSections, 95, "tracking:1 two"},
      {"one section too tall is kept", items, {{"rank", 7}}, 10, "rank:1 one"},
      {"nothing available", {}, kDefaultSections, 500, " one"},
      {"zero lines left out",
       items,
       {{"tracking", 0}, {"rank", 2}, {"fresh", 0}},
       500,
       "rank:2 two"},
      {"ties take from the first",
       {{"tracking", 3}, {"rank", 3}},
       {{"tracking", 3}, {"rank", 3}},
       3 * 29.9 + 2 * 29.9 + 44,
       "tracking:2 rank:3 one"},
      {"a missing key counts nothing", {{"fresh", 5}}, {{"rank", 3}, {"tracking", 1}}, 100, " one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(planText(planMiniLines(c.available, c.sections, 13.5, c.height)), c.plan);
  }
}

// Random inputs: never more lines than allowed or available, the first section with lines
// always kept, and the plan fits unless only one line of one section is left.
TEST(MiniLines, InvariantsOverRandomInputs) {
  // The fixed seed makes each run test the same 5000 inputs, so a failing round can be repeated.
  QRandomGenerator random(20260101);
  const QStringList keys = {"tracking", "rank", "fresh"};
  for (int round = 0; round < 5000; ++round) {
    QList<MiniSection> sections;
    QStringList order = keys;
    std::shuffle(order.begin(), order.end(), random);
    QHash<QString, int> available;
    for (const QString& k : order) {
      sections.push_back({k, int(random.bounded(13))});
      // About one key in four is left out of the map, and some of the others get 0, so both a
      // missing key and an empty section turn up often.
      if (random.bounded(4) != 0) available.insert(k, int(random.bounded(15)));
    }
    const double font = miniFontSize(0.8 + random.bounded(0.8));
    const double height = random.bounded(700.0);
    const MiniLinePlan plan = planMiniLines(available, sections, font, height);
    SCOPED_TRACE(planText(plan).toStdString() + " at " + std::to_string(height));

    // Finds the section that has to survive: the first one that both asks for lines and has
    // something to show. A key missing from available reads as 0.
    const MiniSection* first = nullptr;
    for (const MiniSection& s : sections) {
      if (std::min(s.lines, available.value(s.key)) > 0) {
        first = &s;
        break;
      }
    }
    if (!first) {
      EXPECT_TRUE(plan.sections.isEmpty());
      EXPECT_FALSE(plan.twoLines);
      continue;
    }
    // Stops the test here on an empty plan, since front() on an empty list is undefined.
    ASSERT_FALSE(plan.sections.isEmpty());
    EXPECT_EQ(plan.sections.front().key, first->key);
    double cost = 0;
    int total = 0;
    qsizetype at = 0;
    for (const MiniSection& s : plan.sections) {
      const auto it = std::find_if(sections.begin(), sections.end(),
                                   [&](const MiniSection& u) { return u.key == s.key; });
      // The iterator is used right below, so an unknown key has to end the test before that.
      ASSERT_NE(it, sections.end());
      const qsizetype index = it - sections.begin();
      EXPECT_GE(index, at);  // section order kept
      at = index;
      EXPECT_GE(s.lines, 1);
      EXPECT_LE(s.lines, it->lines);
      EXPECT_LE(s.lines, available.value(s.key));
      cost += s.lines * miniRowHeight(font) + 22;
      total += s.lines;
    }
    // One line of one section is kept even when it is too tall, so it alone is excused from the
    // height limit.
    if (!(plan.sections.size() == 1 && plan.sections.front().lines == 1)) {
      EXPECT_LE(cost, height + 1e-9);
    }
    // Checked in both directions: second lines must be on when they fit and off when they do not.
    // The small tolerance covers rounding, as the sums here may be added up in another order than
    // in the plan.
    EXPECT_EQ(plan.twoLines, cost + total * 1.1 * font <= height + 1e-9);
  }
}

TEST(Ranking, MovesStepsAndTheBigEvent) {
  const RankPlaces previous = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}};
  const QList<RankEntry> same = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}};
  EXPECT_TRUE(rankMoves(previous, same).isEmpty());
  EXPECT_TRUE(rankSteps(previous, same).isEmpty());
  EXPECT_EQ(bigEventId(previous, same), std::nullopt);

  // e goes from 5 to 2, so its step is 5 - 2 = 3, and b goes from 2 to 4, which gives -2. x and y
  // are new and get a move but no step. a stays in place, and c and d have left the ranking, so
  // none of them is reported.
  const QList<RankEntry> now = {{"a", 1}, {"e", 2}, {"x", 3}, {"b", 4}, {"y", 5}};
  const QHash<QString, RankMove> moves = {
      {"e", RankMove::up}, {"x", RankMove::fresh}, {"b", RankMove::down}, {"y", RankMove::fresh}};
  EXPECT_EQ(rankMoves(previous, now), moves);
  EXPECT_EQ(rankSteps(previous, now), (QHash<QString, int>{{"e", 3}, {"b", -2}}));
  EXPECT_EQ(rankSteps(RankPlaces{{"e", 2}}, {{"e", 5}}), (QHash<QString, int>{{"e", -3}}));
  // Without a previous ranking there is nothing to compare with, so entries are not reported as
  // new.
  EXPECT_TRUE(rankMoves(std::nullopt, now).isEmpty());
  EXPECT_TRUE(rankSteps(std::nullopt, now).isEmpty());

  struct Big {
    const char* name;
    std::optional<RankPlaces> previous;
    std::optional<QString> id;
  };
  const QList<RankEntry> top = {{"p1", 1}, {"p2", 2}, {"p3", 3}, {"p4", 4}};
  // The big event is the best placed newcomer among the first three places; a newcomer at place 4
  // does not count. No previous ranking gives no event, while an empty one makes everything new,
  // so p1 is chosen. Keep the two apart when changing how places are stored.
  const Big cases[] = {
      {"first ranking", std::nullopt, std::nullopt},
      {"places 2 and 3 new", RankPlaces{{"p1", 1}, {"p4", 2}}, "p2"},
      {"only place 4 new", RankPlaces{{"p1", 3}, {"p2", 1}, {"p3", 2}}, std::nullopt},
      {"place 1 new", RankPlaces{{"p2", 1}, {"p3", 2}}, "p1"},
      {"empty previous", RankPlaces{}, "p1"},
  };
  for (const Big& c : cases) {
    EXPECT_EQ(bigEventId(c.previous, top), c.id) << c.name;
  }
  EXPECT_EQ(bigEventId(RankPlaces{{"p1", 1}}, {{"p1", 1}}), std::nullopt);
}

TEST(TrackNotices, Steps) {
  // Takes the id and count first and gives the flags defaults, so the rows below name only what is
  // unusual. TrackEntry itself begins with archived.
  const auto entry = [](const char* id, int count, bool notify = true, bool archived = false) {
    return TrackEntry{archived, id, count, notify};
  };
  // Each row is one check after the one above it; the baseline carries over.
  struct Step {
    bool held;
    QList<TrackEntry> entries;
    NoticeBaseline baseline;
    QStringList announced;
  };
  struct Sequence {
    const char* name;
    std::optional<NoticeBaseline> start;
    QList<Step> steps;
  };
  // While held, the baseline stays at 2, so the growth to 6 is announced once on release instead
  // of being lost. A falling count lowers the baseline too, which is why 4, 0, 1 announces the 1.
  // New, muted and archived events are recorded without an announcement, and events no longer
  // listed drop out of the baseline. Announcements follow the order of the entries.
  const Sequence sequences[] = {
      {"no baseline records and says nothing",
       std::nullopt,
       {{false, {entry("a", 3), entry("b", 0)}, {{"a", 3}, {"b", 0}}, {}},
        {false, {entry("a", 4), entry("b", 1)}, {{"a", 4}, {"b", 1}}, {"a", "b"}}}},
      {"held, then released",
       NoticeBaseline{{"a", 2}},
       {{true, {entry("a", 5)}, {{"a", 2}}, {}},
        {true, {entry("a", 6)}, {{"a", 2}}, {}},
        {false, {entry("a", 6)}, {{"a", 6}}, {"a"}}}},
      {"4 to 0 to 1",
       NoticeBaseline{{"a", 4}},
       {{false, {entry("a", 0)}, {{"a", 0}}, {}}, {false, {entry("a", 1)}, {{"a", 1}}, {"a"}}}},
      {"new, muted, archived and gone events",
       NoticeBaseline{{"a", 0}, {"b", 0}, {"c", 0}, {"gone", 9}},
       {{false,
         {entry("new", 5), entry("b", 5, false), entry("c", 5, true, true), entry("a", 2)},
         {{"new", 5}, {"b", 5}, {"c", 5}, {"a", 2}},
         {"a"}}}},
      {"order of the entries",
       NoticeBaseline{{"a", 0}, {"b", 0}},
       {{false, {entry("b", 1), entry("a", 1)}, {{"a", 1}, {"b", 1}}, {"b", "a"}}}},
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.name);
    std::optional<NoticeBaseline> baseline = s.start;
    int n = 0;
    for (const Step& step : s.steps) {
      SCOPED_TRACE(++n);
      const auto [next, announced] = trackNotifyStep(baseline, step.held, step.entries);
      EXPECT_EQ(next, step.baseline);
      EXPECT_EQ(announced, step.announced);
      // Without carrying the result over, the held steps would not show that the old baseline
      // survives until release.
      baseline = next;
    }
  }
}

TEST(Digest, DayKeyAndDueOnTheLocalClock) {
  desktoptest::ZonePin zone;                                         // UTC+14
  EXPECT_EQ(dayKey(localAt("2025-03-06T10:00:00Z")), "2025-03-07");  // local midnight
  EXPECT_EQ(dayKey(utc("2025-03-06T09:59:00Z").toDateTime()), "2025-03-06");
  struct Case {
    const char* digest;
    std::optional<QString> lastDay;
    const char* utcNow;  // local is 14 hours later
    bool due;
  };
  // lastDay is a local day: at 18:00Z on the 6th it is already 08:00 on the 7th, so "2025-03-07"
  // means today's digest is done while "2025-03-06" leaves it due. The digest becomes due at its
  // exact minute. "25:00" is tried at 23:59, the latest minute of the day, and is still not due.
  const Case cases[] = {
      {"08:00", std::nullopt, "2025-03-06T17:59:00Z", false},  // 07:59
      {"08:00", std::nullopt, "2025-03-06T18:00:00Z", true},   // 08:00
      {"08:00", "2025-03-06", "2025-03-06T18:00:00Z", true},   // yesterday's
      {"08:00", "2025-03-07", "2025-03-06T18:00:00Z", false},  // today's
      {"08:00", "2025-03-07", "2025-03-07T09:59:00Z", false},  // 23:59 today
      {"8", std::nullopt, "2025-03-06T18:00:00Z", true},
      {"25:00", std::nullopt, "2025-03-07T09:59:00Z", false},  // never due
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.digest) + " at " + c.utcNow);
    EXPECT_EQ(digestDue(c.digest, c.lastDay, utc(c.utcNow).toDateTime()), c.due);
  }
  desktoptest::ZonePin utcZone("UTC");  // last: it ends the pin above too
  EXPECT_EQ(dayKey(utc("0999-03-07T12:00:00Z").toDateTime()), "999-03-07");  // year unpadded
}

TEST(MiniSync, Pick) {
  // remoteLocalText has no offset and is read in the device's zone, so the pin decides which
  // instant it means: 23:00 at UTC+14 is 09:00Z.
  desktoptest::ZonePin zone;
  const std::optional<data::Instant> nine = utc("2025-03-01T09:00:00Z");
  // 10:00 at +01:00 is the same instant as nine, so the two compare equal although their texts
  // differ.
  const Json remoteNine = {{"v", 1}, {"at", "2025-03-01T10:00:00+01:00"}};
  const Json remoteLater = {{"v", 1}, {"at", "2025-03-01T09:00:00.000001Z"}};
  const Json remoteEarlier = {{"v", 1.0}, {"at", "2025-03-01T08:59:59.999999Z"}};
  const Json remoteLocalText = {{"v", 1}, {"at", "2025-03-01T23:00:00"}};  // 09:00Z at +14
  struct Case {
    const char* name;
    bool hasLocal;
    std::optional<data::Instant> localAt;
    Json remote;
    MiniSyncPick pick;
  };
  using P = MiniSyncPick;
  // The later instant wins, down to a microsecond, and equal instants need no work. A remote value
  // with another version, a version given as text, or no readable time counts as absent; the two
  // dated 2030 would win if only their time were looked at. A local value without a time yields to
  // a usable remote one but is not pushed when the remote is unusable.
  const Case cases[] = {
      {"remote only", false, std::nullopt, remoteNine, P::takeRemote},
      {"local without a time", true, std::nullopt, remoteNine, P::takeRemote},
      {"remote later by a microsecond", true, nine, remoteLater, P::takeRemote},
      {"equal in other notations", true, nine, remoteNine, P::none},
      {"equal, local notation", true, nine, remoteLocalText, P::none},
      {"local later", true, nine, remoteEarlier, P::pushLocal},
      {"remote v 2", true, nine, {{"v", 2}, {"at", "2030-01-01T00:00:00Z"}}, P::pushLocal},
      {"remote v as text", true, nine, {{"v", "1"}, {"at", "2030-01-01T00:00:00Z"}}, P::pushLocal},
      {"remote without at", true, nine, {{"v", 1}}, P::pushLocal},
      {"remote with a bad at", true, nine, {{"v", 1}, {"at", "soon"}}, P::pushLocal},
      {"remote not an object", true, nine, Json::array({1}), P::pushLocal},
      {"no remote", true, nine, Json(), P::pushLocal},
      {"nothing anywhere", false, std::nullopt, Json(), P::none},
      {"remote without at, nothing stored", false, std::nullopt, {{"v", 1}}, P::none},
      {"remote without at, local without time", true, std::nullopt, {{"v", 1}}, P::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pickMiniSync(c.hasLocal, c.localAt, c.remote), c.pick) << c.name;
  }
}

}  // namespace
