// Ranking: labels, movement, the sparkline's width rule and one record-date request.
#include <QTest>

#include "app/features/ranking/rank_labels.h"
#include "app/features/ranking/rank_list.h"
#include "app/features/ranking/ranking_screen.h"
#include "app/widgets/seg_choice.h"
#include "browse_fixture.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/tap_target.h"
#include "settle.h"

using testsupport::settled;

using namespace browsetest;
using data::RankPeriod;

namespace {

// These tests share the seeded backend of BrowseFixture. The label and movement tests call the
// ranking functions or build a single RankRow directly, while the later ones open a whole
// RankingScreen and wait for its requests.
class RankingTest : public BrowseFixture {};

// Parses the ISO text and converts it to the named zone, so the instant stays the same while date
// and clock time become local: 03:00Z in Asia/Seoul reads 12:00 on the same day.
QDateTime at(const char* iso, const char* zone) {
  return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate)
      .toTimeZone(QTimeZone(QByteArray(zone)));
}

TEST_F(RankingTest, FreshnessAndAge) {
  const l10n::L& l = l10n::L::of();
  // The limit for a stale ranking lies just above two hours: 120 minutes is still fresh, 121 is
  // not. Ages are cut down to whole units, so 3599 seconds give 59 minutes and 121 minutes give 2
  // hours.
  const struct {
    qint64 secondsAgo;
    bool stale;
    QString age;
  } cases[] = {{121 * 60, true, l.hoursAgo(2)},
               {120 * 60, false, l.hoursAgo(2)},
               {30, false, l.justNow()},
               {59 * 60 + 59, false, l.minutesAgo(59)}};
  const QDateTime now = at("2026-03-04T03:00:00Z", "Asia/Seoul");
  for (const auto& c : cases) {
    const data::Instant computed = kNow - std::chrono::seconds(c.secondsAgo);
    const qint64 minutes = ranking::freshnessMinutes(computed, kNow);
    EXPECT_EQ(ranking::isStale(minutes), c.stale) << c.secondsAgo;
    EXPECT_EQ(ranking::ageText(l, minutes), c.age) << c.secondsAgo;
    const QString label = ranking::rankRange(l, RankPeriod::live, computed, c.stale, now);
    // Compared as an equality so that both directions are covered: the suffix must be there when
    // stale and must be missing otherwise.
    EXPECT_EQ(label.endsWith(QStringLiteral(" · ") + l.rankingStale()), c.stale);
  }
  // 121 minutes before noon in Seoul: 09:59 local.
  EXPECT_EQ(ranking::rankRange(l, RankPeriod::live, kNow - std::chrono::minutes(121), false, now),
            l.rankAsOf("09:59"));
}

TEST_F(RankingTest, RangeLabels) {
  const l10n::L& l = l10n::L::of();
  // Weeks run from Monday to Sunday, so Wednesday 1 March 2023 gives 27 February to 5 March, and a
  // Sunday closes its own week. Months end on their real last day, 29 or 28 in February. In the
  // Santiago row the end must be found by counting calendar days: Monday midnight plus 144 hours
  // lands at 23:00 on Saturday 4 April, which would print 4.4.
  const struct {
    const char* now;
    const char* zone;
    RankPeriod period;
    const char* label;
  } cases[] = {
      {"2026-03-08T12:00:00+09:00", "Asia/Seoul", RankPeriod::week, "3.2 ~ 3.8"},  // a Sunday
      {"2023-03-01T12:00:00+09:00", "Asia/Seoul", RankPeriod::week, "2.27 ~ 3.5"},
      {"2024-02-10T12:00:00+09:00", "Asia/Seoul", RankPeriod::month, "2.1 ~ 2.29"},
      {"2023-02-10T12:00:00+09:00", "Asia/Seoul", RankPeriod::month, "2.1 ~ 2.28"},
      {"2026-03-04T12:00:00+09:00", "Asia/Seoul", RankPeriod::year, "2026.1.1~12.31"},
      // Clocks go back at the start of Sunday 5 April: still the Sunday.
      {"2026-04-01T12:00:00-03:00", "America/Santiago", RankPeriod::week, "3.30 ~ 4.5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ranking::rankRange(l, c.period, kNow, false, at(c.now, c.zone)),
              QString::fromLatin1(c.label))
        << c.now;
}

TEST_F(RankingTest, Movement) {
  // The change is the previous rank minus the current one, so climbing from 5 to 2 gives 3 and
  // falling from 2 to 5 gives -3. Without a snapshot there is nothing to compare with and the row
  // has no movement widget; with a snapshot but no previous rank the event counts as fresh.
  const struct {
    bool snapshot;
    std::optional<qint64> prev;
    qint64 rank;
    bool shown;
    ranking::RankMove::Kind kind;
    qint64 change;
  } cases[] = {
      {false, std::nullopt, 3, false, {}, 0},
      {true, std::nullopt, 3, true, ranking::RankMove::Kind::fresh, 0},
      {true, 5, 2, true, ranking::RankMove::Kind::up, 3},
      {true, 2, 5, true, ranking::RankMove::Kind::down, -3},
      {true, 4, 4, true, ranking::RankMove::Kind::none, 0},
  };
  for (const auto& c : cases) {
    data::RankItem item;
    item.rank = c.rank;
    item.prev_rank = c.prev;
    item.prev_snapshot = c.snapshot;
    item.event_id = uid(1);
    item.title = "T";
    ranking::RankRow row(item, std::nullopt, QDate(2026, 3, 4));
    // An ASSERT, because the checks below dereference move().
    ASSERT_EQ(row.move() != nullptr, c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(row.move()->kind(), c.kind);
    EXPECT_EQ(row.move()->change(), c.change);
    // An unchanged rank still has its widget, but the widget asks for no space in the row.
    if (c.kind == ranking::RankMove::Kind::none) {
      EXPECT_EQ(row.move()->sizeHint(), QSize(0, 0));
    }
  }
}

TEST_F(RankingTest, SparklineNeedsTextColumnOf190) {
  data::RankItem item;
  item.rank = 1;
  item.event_id = uid(1);
  item.title = "T";
  const auto flow = data::flowOf({QDate(2026, 1, 10), QDate(2026, 2, 10), QDate(2026, 3, 1)},
                                 QStringLiteral("ongoing"), QDate(2026, 3, 4));
  // Without a flow the row would have nothing to draw, and the width check below would prove
  // nothing.
  ASSERT_TRUE(flow);
  ranking::RankRow row(item, flow, QDate(2026, 3, 4));
  row.show();
  for (const int text : {189, 190}) {
    // The row spends 48 pixels outside its text column, so widths of 237 and 238 give columns of
    // 189 and 190, one on each side of the limit. The ASSERT after the layout has settled catches
    // a change in those 48 pixels before it can blur the limit.
    row.resize(38 + 10 + text, 120);
    settled();
    ASSERT_EQ(row.textColumn()->width(), text);
    EXPECT_EQ(row.sparklineShown(), text >= 190) << text;
    EXPECT_NE(row.dateLine(), nullptr);
  }
}

TEST_F(RankingTest, OneRecordDateRequestAndPeriods) {
  setEvents({{1}, {2}, {3}, {4}, {5}, {6}});
  // Three record dates for each of six events, 18 rows in all, with ids such as r1-2026-01-10 to
  // keep them distinct.
  Json entries = Json::array();
  for (int n = 1; n <= 6; ++n)
    for (const char* day : {"2026-01-10", "2026-02-10", "2026-03-01"})
      entries.push_back({{"id", QStringLiteral("r%1-%2").arg(n).arg(day).toStdString()},
                         {"event_id", uid(n).toStdString()},
                         {"occurred_on", day}});
  fake->setRows("timeline_entries", entries);
  setRanking({{1, 2, true}, {2, std::nullopt, true}, {3}, {4}, {5}, {6}});
  ranking::RankingScreen screen(nullptr, container.get());
  screen.resize(600, 900);
  screen.show();
  ASSERT_TRUE(spinUntil([&] { return all<ranking::RankRow>(&screen).size() == 6; }));
  // The rows can appear before their record dates, so the flow is waited for separately.
  ASSERT_TRUE(spinUntil([&] {
    auto rows = all<ranking::RankRow>(&screen);
    return !rows.isEmpty() && rows.first()->hasFlow();
  }));
  // The events table may be read for other columns too, so only selects that embed the record
  // dates count. Six rows must share one such request instead of sending one each.
  int dateReads = 0;
  for (const auto& r : fake->requestsTo("/rest/v1/events"))
    if (r.queryValue("select").contains("timeline_entries(occurred_on)")) ++dateReads;
  EXPECT_EQ(dateReads, 1);
  EXPECT_NE(screen.findChild<QWidget*>("rank-range"), nullptr);

  // Drops the requests of the first load, so what is examined below comes from the change of
  // period.
  fake->clearRequests();
  screen.periodChoice()->segment(1)->activate();  // week
  ASSERT_TRUE(spinUntil([&] { return rpcCalls("event_ranking_period") == 1; }));
  EXPECT_EQ(fake->requestsTo("/rest/v1/rpc/event_ranking_period").first().json()["p_period"],
            "week");
}

TEST_F(RankingTest, FailureAndEmpty) {
  // The failure meets the first load only. The reload further down gets the fixture's normal
  // answer, which has no ranked rows and so leads to the empty note.
  fake->script("POST", "/rest/v1/rpc/event_ranking",
               {.status = 500, .body = Json{{"message", "x"}}});
  ranking::RankingScreen screen(nullptr, container.get());
  screen.show();
  ASSERT_TRUE(spinUntil([&] { return screen.findChild<QWidget*>("error-retry") != nullptr; }));
  // Puts the focus on a child of the error block, so the change to the empty note runs while that
  // block holds the focus.
  screen.findChild<QWidget*>("error-retry")->findChild<QWidget*>()->setFocus();
  container->invalidate(data::rankingProvider);  // what retry does
  ASSERT_TRUE(spinUntil([&] { return screen.findChild<QWidget*>("empty-note") != nullptr; }));
}

// F5 while the service is down keeps the rows already shown and adds the connection line.
TEST_F(RankingTest, OfflineRefreshKeepsTheShownRows) {
  setEvents({{1}, {2}, {3}});
  setRanking({{1}, {2}, {3}});
  ranking::RankingScreen screen(nullptr, container.get());
  screen.resize(600, 900);
  screen.show();
  ASSERT_TRUE(spinUntil([&] { return all<ranking::RankRow>(&screen).size() == 3; }));
  // Scripted only after the rows are on screen, so the first load succeeds and the refresh is what
  // fails.
  fake->script("POST", "/rest/v1/rpc/event_ranking",
               {.status = 503, .body = Json{{"message", "down"}}, .count = -1});
  screen.list()->pull()->trigger();  // what F5 runs
  ASSERT_TRUE(spinUntil([&] { return screen.findChild<QWidget*>("error-line") != nullptr; }));
  EXPECT_EQ(all<ranking::RankRow>(&screen).size(), 3);
  // The retry block belongs to a load that failed with nothing to show, as in FailureAndEmpty.
  // With rows present it must stay away.
  EXPECT_EQ(screen.findChild<QWidget*>("error-retry"), nullptr);
}

TEST_F(RankingTest, PaintsInEveryLook) {
  seedShowcase();
  expectPaintsInEveryLook("ranking",
                          [&] { return new ranking::RankingScreen(nullptr, container.get()); });
}

}  // namespace
