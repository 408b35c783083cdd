// Paged lists: page sizes, duplicates, failures, and late pages after a rebuild.
#include "app/data/event_list.h"

#include <gtest/gtest.h>

#include "app/data/providers.h"
#include "qt_print.h"
#include "repo_fixture.h"

using namespace testdata;
using data::Json;

namespace {

class EventListTest : public ::testing::Test, public RepoFixture {
 protected:
  // `count` concluded events 1..count, all in KR.
  void seed(int count) {
    // Answers like a query with a limit: "lim" caps the rows, so 60 seeded events give 20 for a
    // lim of 20 and 40 for a lim of 40. The count is captured by value because the handler runs
    // after seed has returned.
    fake->onRpc("recently_concluded", [count](const Json& p, const fakebackend::Request&) {
      Json rows = Json::array();
      for (int i = 1; i <= std::min(count, p["lim"].get<int>()); ++i) rows.push_back(eventRow(i));
      return rows;
    });
  }
  // Waits for the list's future, so a rebuild under way is finished before the page is looked at.
  data::EventPage page(const QString& kind) {
    return run(container->future(data::eventListProvider(kind)));
  }
  data::EventListNotifier& list(const QString& kind) {
    return container->notifier(data::eventListProvider(kind));
  }
};

}  // namespace

TEST_F(EventListTest, PageSizeByLanguage) {
  // The page size is 30 for Korean and 20 for English. A full page means there may be more, even
  // when it holds the very last row; 19 of 20 settles that there is none.
  const std::tuple<const char*, int, int, bool> cases[] = {
      {"ko", 30, 30, true}, {"en", 20, 20, true}, {"en", 19, 19, false}};
  for (const auto& [lang, available, loaded, more] : cases) {
    setContent(lang, "KR");
    seed(available);
    auto sub = container->listen(data::eventListProvider("concluded"), [](const auto&) {});
    // The rounds share one container, so the list is dropped here to make it load again with this
    // round's language and rows.
    container->invalidate(data::eventListProvider("concluded"));
    const auto p = page("concluded");
    EXPECT_EQ(p.loaded.size(), loaded) << lang << available;
    EXPECT_EQ(p.hasMore, more) << lang << available;
  }
}

TEST_F(EventListTest, DuplicatesDroppedAndOffsetsCountLoaded) {
  setContent("en", "KR");
  // Second page repeats 18..20 and brings 21..37 (20 rows, 17 new).
  fake->onRpc("recently_concluded", [](const Json& p, const fakebackend::Request&) {
    const int lim = p["lim"].get<int>();
    Json rows = Json::array();
    for (int i = 1; i <= 20; ++i) rows.push_back(eventRow(i));
    for (int i = 18; i <= 37; ++i) rows.push_back(eventRow(i));
    for (int i = 38; i <= 45; ++i) rows.push_back(eventRow(i));
    // The fake holds 48 rows in all, and the limit can exceed that, so the cut is clamped to the
    // end.
    rows.erase(rows.begin() + std::min<int>(lim, int(rows.size())), rows.end());
    return rows;
  });
  auto sub = container->listen(data::eventListProvider("concluded"), [](const auto&) {});
  page("concluded");
  // The request repeats from the start with a larger limit: 20 loaded + 20 gives 40 rows, of which
  // 18..20 come twice, leaving 37.
  run(list("concluded").loadMore());
  auto p = page("concluded");
  EXPECT_EQ(p.loaded.size(), 37);
  EXPECT_TRUE(p.hasMore);  // 20 rows read, though 3 were dropped
  run(list("concluded").loadMore());
  // The limit grows from the 37 events kept, not from the 40 rows read. Asking for 57 brings all
  // 48 rows, so this page is short and ends the list.
  EXPECT_EQ(calls("/rest/v1/rpc/recently_concluded").last().json()["lim"], 37 + 20);
  p = page("concluded");
  EXPECT_EQ(p.loaded.size(), 45);
  EXPECT_FALSE(p.hasMore);
}

TEST_F(EventListTest, FailedPageRetriesOnlyByButton) {
  setContent("en", "KR");
  seed(60);
  auto sub = container->listen(data::eventListProvider("concluded"), [](const auto&) {});
  page("concluded");
  // The scripted failure serves one call; the retry below reaches the seeded handler again.
  fake->script("POST", "/rest/v1/rpc/recently_concluded",
               {.status = 500, .body = Json{{"message", "down"}}});
  // The argument true marks a load started by scrolling. On failure the 20 loaded events stay, and
  // the page is marked as failed.
  run(list("concluded").loadMore(true));
  auto p = page("concluded");
  EXPECT_TRUE(p.failed);
  EXPECT_EQ(p.loaded.size(), 20);

  // The count is compared because a repeated request on every scroll would keep hitting a backend
  // that is down.
  const auto before = fake->requests().size();
  run(list("concluded").loadMore(true));  // scrolling after a failure does nothing
  EXPECT_EQ(fake->requests().size(), before);
  run(list("concluded").loadMore());  // the retry button
  p = page("concluded");
  EXPECT_FALSE(p.failed);
  EXPECT_EQ(p.loaded.size(), 40);
}

TEST_F(EventListTest, ScopeChangeDropsTheLatePage) {
  setContent("en", "KR");
  seed(60);
  auto sub = container->listen(data::eventListProvider("concluded"), [](const auto&) {});
  page("concluded");
  fake->script("POST", "/rest/v1/rpc/recently_concluded", {.body = Json::array(), .delayMs = 200});
  // Kept but not awaited, so that the page is still on its way when the scope changes.
  auto late = list("concluded").loadMore();
  // The first page is call one and this load is call two. Changing the scope before the second
  // call has arrived would not test a late answer.
  ASSERT_TRUE(spinUntil([&] { return calls("/rest/v1/rpc/recently_concluded").size() == 2; }));
  EXPECT_TRUE(container->read(data::eventListProvider("concluded")).value().loadingMore);
  container->notifier(data::scopeProvider).set(data::Scope::world);
  // The old load has to run to its end before the checks, or its answer would not have had the
  // chance to disturb the new list.
  run(std::move(late));
  const auto p = page("concluded");
  EXPECT_EQ(p.loaded.size(), 20);  // rebuilt from the first page; the late answer dropped
  EXPECT_FALSE(p.loadingMore);
  EXPECT_EQ(calls("/rest/v1/rpc/recently_concluded").last().json()["p_scope"], "world");
}

TEST_F(EventListTest, UnknownKindsAreEmptyWithoutRequest) {
  // Kinds are checked against known names before a request is built. The last one would otherwise
  // add a parameter of its own to the query string.
  for (const char* kind : {"all", "cat:weather", "cat:", "cat:sports&x=1"}) {
    auto sub = container->listen(data::eventListProvider(kind), [](const auto&) {});
    const auto p = page(kind);
    EXPECT_TRUE(p.loaded.isEmpty()) << kind;
    EXPECT_FALSE(p.hasMore) << kind;
  }
  EXPECT_TRUE(fake->requests().isEmpty());

  auto sub = container->listen(data::eventListProvider("cat:sports"), [](const auto&) {});
  page("cat:sports");
  // A known category reads the events table with a PostgREST equality filter instead of calling an
  // RPC.
  EXPECT_EQ(calls("/rest/v1/events").last().queryValue("category"), "eq.sports");
  EXPECT_EQ(calls("/rest/v1/events").last().queryValue("limit"), "30");
}
