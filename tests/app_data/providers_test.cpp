// What the list providers watch and read, and the reader's remembered filters.
#include <gtest/gtest.h>

#include "app/data/providers.h"
#include "qt_print.h"
#include "repo_fixture.h"

using namespace testdata;
using data::Json;

namespace {

class ProvidersTest : public ::testing::Test, public RepoFixture {};

// Ranks run from 1 to n and rank i belongs to uid(i), so an expected order can be written as plain
// numbers.
Json rankRows(int n) {
  Json rows = Json::array();
  for (int i = 1; i <= n; ++i)
    rows.push_back({{"rank", i},
                    {"event_id", uid(i).toStdString()},
                    {"title", "t"},
                    {"computed_at", "2025-01-01T00:00:00Z"}});
  return rows;
}

}  // namespace

// Nothing is stored at first, which gives the home scope. "decade" is not a known period, and the
// provider falls back to live instead of failing.
TEST_F(ProvidersTest, ScopeAndPeriodFromPreferences) {
  EXPECT_EQ(container->read(data::scopeProvider), data::Scope::home);
  run(store->setString("rankPeriod", "decade"));
  EXPECT_EQ(container->read(data::rankPeriodProvider), data::RankPeriod::live);

  // Setting world twice notifies once, because the second value equals the first. Each notifier
  // also writes its choice to the preferences under its own key.
  int heard = 0;
  auto sub = container->listen(data::scopeProvider, [&](data::Scope) { ++heard; });
  container->notifier(data::scopeProvider).set(data::Scope::world);
  container->notifier(data::scopeProvider).set(data::Scope::world);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(store->getString("scope"), QString("world"));
  container->notifier(data::rankPeriodProvider).set(data::RankPeriod::year);
  EXPECT_EQ(store->getString("rankPeriod"), QString("year"));
}

// The ranking depends on language and country through the content key; `count` tells how often the
// backend was really asked.
TEST_F(ProvidersTest, ContentKeyChangesRefetch) {
  int count = 0;
  fake->onRpc("event_ranking", [&](const Json&, const fakebackend::Request&) {
    ++count;
    return Json::array();
  });
  auto sub = container->listen(data::homeRankingProvider, [](const auto&) {});
  run(container->future(data::homeRankingProvider));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(container->read(data::contentKeyProvider), "ko|KR");

  setContent("ko", "KR");  // the same settings (a theme change): nothing refetches
  // Handles queued events first, so that a refetch scheduled by the setting would have started
  // before the checks that none did.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(container->read(data::homeRankingProvider).isLoading());
  EXPECT_EQ(count, 1);

  // Language and country are changed one at a time, to show that each alone causes one more read.
  setContent("en", "KR");
  ASSERT_TRUE(spinUntil([&] { return count == 2; }));
  setContent("en", "US");
  ASSERT_TRUE(spinUntil([&] { return count == 3; }));
  EXPECT_EQ(calls("/rest/v1/rpc/event_ranking").last().json()["p_country"], "US");
}

// Twelve events are ranked, but the lead asks for the first eight. Event 4 is absent from the
// table, so seven come back: the gap is closed and rank 9 does not move up. The answer arrives in
// reverse, so the ranking must set the order.
TEST_F(ProvidersTest, HomeLeadKeepsRankingOrderOfFirstEight) {
  fake->onRpc("event_ranking",
              [](const Json&, const fakebackend::Request&) { return rankRows(12); });
  Json rows = Json::array();
  for (int i = 12; i >= 1; --i)
    if (i != 4) rows.push_back(eventRow(i));  // backend order reversed, one event gone
  fake->setRows("events", rows);
  auto sub = container->listen(data::homeLeadProvider, [](const auto&) {});
  const auto lead = run(container->future(data::homeLeadProvider));
  QStringList ids;
  for (const auto& e : lead) ids << e.id;
  EXPECT_EQ(ids, QStringList({uid(1), uid(2), uid(3), uid(5), uid(6), uid(7), uid(8)}));
  // Seven commas separate eight ids: the missing event was asked for too.
  EXPECT_EQ(calls("/rest/v1/events").last().queryValue("id").count(','), 7);
}

// The limit is 12 with the initial Korean settings and 10 after the switch to German, and the
// switch itself triggers the second read.
TEST_F(ProvidersTest, RowLimitFollowsLanguage) {
  fake->onRpc("recently_concluded",
              [](const Json&, const fakebackend::Request&) { return Json::array(); });
  auto sub = container->listen(data::concludedProvider, [](const auto&) {});
  run(container->future(data::concludedProvider));
  EXPECT_EQ(calls("/rest/v1/rpc/recently_concluded").last().json()["lim"], 12);
  setContent("de", "DE");
  ASSERT_TRUE(spinUntil([&] { return calls("/rest/v1/rpc/recently_concluded").size() == 2; }));
  EXPECT_EQ(calls("/rest/v1/rpc/recently_concluded").last().json()["lim"], 10);
}

// An empty key finishes with an empty result and sends no request.
TEST_F(ProvidersTest, FlowDatesProvider) {
  auto empty = container->listen(data::flowDatesProvider(""), [](const auto&) {});
  EXPECT_TRUE(run(container->future(data::flowDatesProvider(""))).isEmpty());
  EXPECT_TRUE(fake->requests().isEmpty());

  // A server error is turned into an empty result, so the future does not throw. The request count
  // of 1 also shows that the failed read is not repeated.
  fake->script("GET", "/rest/v1/events", {.status = 500, .body = Json{{"message", "down"}}});
  const QString key = data::flowKey({uid(2), uid(1)});
  auto sub = container->listen(data::flowDatesProvider(key), [](const auto&) {});
  EXPECT_TRUE(run(container->future(data::flowDatesProvider(key))).isEmpty());
  EXPECT_EQ(fake->requests().size(), 1);
}

// No event was put in the table, so the read succeeds with no row; the provider reports that as
// NotFound.
TEST_F(ProvidersTest, EventProviderFailsForMissingEvent) {
  auto sub = container->listen(data::eventProvider(uid(1)), [](const auto&) {});
  EXPECT_THROW(run(container->future(data::eventProvider(uid(1)))), data::NotFound);
}
