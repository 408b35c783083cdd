// What's-new markers and providers against the fake backend, and the series provider.
#include <gtest/gtest.h>

#include "app/data/providers.h"
#include "app/data/series_provider.h"
#include "app/data/whats_new.h"
#include "qt_print.h"
#include "repo_fixture.h"

using namespace testdata;
using data::Json;

namespace {

// A test calls useVersion first and then reads its providers from fresh. As a member of this
// class, fresh is destroyed before the RepoFixture base and what that base holds.
class WhatsNewProvidersTest : public ::testing::Test, public RepoFixture {
 protected:
  void useVersion(const char* running) {
    // A fresh container per version, since the api provider is built from the version.
    fresh = makeContainer(
        {data::whatsNewApiProvider.overrideWithValue(data::WhatsNewApi(client.get(), running))});
  }
  // The title is given in English alone, and the tests compare it directly. The version decides
  // which cards match, and pos decides their order.
  Json card(const char* version, int pos, const char* title, bool published = true) {
    return {
        {"pos", pos},       {"title", {{"en", title}}}, {"image_url", "https://x.example/a.png"},
        {"kind", "update"}, {"version", version},       {"published", published}};
  }
  std::unique_ptr<state::Container> fresh;
};

}  // namespace

TEST_F(WhatsNewProvidersTest, Markers) {
  // The build number is cut off before storing. That is why 1.4.2+18 is not pending further down,
  // while 1.5.0 is.
  run(data::WhatsNew::markInstall(*store, "1.4.2+17", false));
  EXPECT_EQ(store->getString("whats_new.seen"), QString("1.4.2"));
  EXPECT_TRUE(data::WhatsNew::tourPending(*store));
  run(data::WhatsNew::markInstall(*store, "1.5.0", false));  // already set: untouched
  EXPECT_EQ(store->getString("whats_new.seen"), QString("1.4.2"));
  EXPECT_FALSE(data::WhatsNew::pending(*store, "1.4.2+18"));
  EXPECT_TRUE(data::WhatsNew::pending(*store, "1.5.0"));
  // With true as the last argument the tour is no longer pending, even though the seen version was
  // set long before.
  run(data::WhatsNew::markInstall(*store, "1.5.0", true));
  EXPECT_FALSE(data::WhatsNew::tourPending(*store));
}

// The running version 1.5.1 is newer than the seen 1.4.0 but has no card of its own. The provider
// then moves the marker itself, since there is nothing to show that could do it later.
TEST_F(WhatsNewProvidersTest, PendingWithoutCardsMarksTheVersionSeen) {
  fake->setRows("whats_new", Json::array({card("1.4.0", 1, "old")}));
  run(store->setString("whats_new.seen", "1.4.0"));
  useVersion("1.5.1");
  // The subscription is kept in a variable so that the provider has a listener while its future is
  // awaited.
  auto sub = fresh->listen(data::whatsNewPendingProvider, [](const auto&) {});
  EXPECT_TRUE(run(fresh->future(data::whatsNewPendingProvider)).isEmpty());
  EXPECT_EQ(store->getString("whats_new.seen"), QString("1.5.1"));
  const auto q = calls("/rest/v1/whats_new").last();
  EXPECT_EQ(q.queryValue("version"), "eq.1.5.1");
  EXPECT_EQ(q.queryValue("order"), "pos.desc.nullslast");
}

TEST_F(WhatsNewProvidersTest, PendingCardsInPositionOrder) {
  // The hidden card has the highest pos, so it would come first if unpublished cards were let
  // through. The other two are listed lowest first, against the expected order.
  fake->setRows("whats_new", Json::array({card("2.0.0", 1, "B"), card("2.0.0", 5, "A"),
                                          card("2.0.0", 9, "hidden", false)}));
  run(store->setString("whats_new.seen", "1.9.0"));
  useVersion("2.0.0");
  auto sub = fresh->listen(data::whatsNewPendingProvider, [](const auto&) {});
  const auto items = run(fresh->future(data::whatsNewPendingProvider));
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].title, "A");
  EXPECT_EQ(store->getString("whats_new.seen"), QString("1.9.0"));  // the shell marks it
}

TEST_F(WhatsNewProvidersTest, LatestFallsBackToTheNewestOlderVersion) {
  // No card matches 1.5.1, and 2.0.0 lies above it, so 1.4.0 is the nearest version below. The
  // rows are out of order so that taking the first or the last would not pass.
  fake->setRows("whats_new", Json::array({card("1.3.0", 1, "v130"), card("2.0.0", 1, "v200"),
                                          card("1.4.0", 1, "v140")}));
  useVersion("1.5.1");
  auto sub = fresh->listen(data::whatsNewLatestProvider, [](const auto&) {});
  const auto items = run(fresh->future(data::whatsNewLatestProvider));
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].title, "v140");
}

TEST_F(WhatsNewProvidersTest, TourNeverFails) {
  fake->script("GET", "/rest/v1/whats_new", {.status = 500, .body = Json{{"message", "x"}}});
  useVersion("1.0.0");
  auto sub = fresh->listen(data::tourProvider, [](const auto&) {});
  // The 500 turns into an empty list; an error in the future would be thrown out of run.
  EXPECT_TRUE(run(fresh->future(data::tourProvider)).isEmpty());
}

TEST_F(WhatsNewProvidersTest, SeriesProvider) {
  const std::pair<Json, bool> cases[] = {
      {Json::parse(R"({"series":{"id":"s","root":{"id":"r"},"items":[]}})"), true},
      {Json::parse(R"({"related":"text"})"), false},
      {Json::parse(R"({"series":null,"related":[],"background":null})"), false},
  };
  for (const auto& [reply, some] : cases) {
    // The reply is copied into the lambda, because the handler has to own its value after the loop
    // has moved on.
    fake->onRpc("event_series",
                [reply = reply](const Json&, const fakebackend::Request&) { return reply; });
    auto p = data::eventSeriesProvider(uid(1));
    auto sub = container->listen(p, [](const auto&) {});
    // All rounds use the same provider key. Without the invalidation a later round could be
    // answered with the value of the round before.
    container->invalidate(p);
    EXPECT_EQ(run(container->future(p)).has_value(), some) << reply;
  }
  EXPECT_EQ(calls("/rest/v1/rpc/event_series").last().json(),
            Json({{"p_event", uid(1).toStdString()}}));
  // A dropped connection gives no value instead of an error. The other id makes this a provider
  // that has not been read yet.
  fake->script("POST", "/rest/v1/rpc/event_series", {.drop = true});
  auto p = data::eventSeriesProvider(uid(2));
  auto sub = container->listen(p, [](const auto&) {});
  EXPECT_FALSE(run(container->future(p)));
}
