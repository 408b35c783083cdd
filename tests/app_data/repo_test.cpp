// The repository against the fake backend over HTTP: moved ids, translation batching and
// sharing, and the small operations.
#include <gtest/gtest.h>

#include "app/data/account.h"
#include "qt_print.h"
#include "repo_fixture.h"

using namespace testdata;
using data::Json;

namespace {

// "translate" answers {"t": "EN " + id} for every id; a chunk holding `failId` gets a 500.
void serveTranslations(fakebackend::FakeBackend& fake, const QString& failId = {}) {
  // failId is captured by value because the handler runs after this function has returned. One
  // matching id ends the loop with a 500, so the answers gathered before it are dropped and the
  // whole chunk fails.
  fake.onFunction("translate", [failId](const fakebackend::Request& r) {
    const Json body = r.json();
    Json out = Json::object();
    for (const Json& id : body["ids"]) {
      if (QString::fromStdString(id.get<std::string>()) == failId)
        return std::pair<int, Json>(500, Json{{"message", "boom"}});
      out[id.get<std::string>()] = Json{{"t", "EN " + id.get<std::string>()}};
    }
    return std::pair<int, Json>(200, out);
  });
}

QStringList idsOf(const fakebackend::Request& r) {
  QStringList out;
  const Json body = r.json();
  for (const Json& id : body["ids"]) out << QString::fromStdString(id.get<std::string>());
  return out;
}

class RepoTest : public ::testing::Test, public RepoFixture {};

}  // namespace

// A read of a moved id follows at most three redirects. From 1 the path is 2, 3, 10, which is
// found; from 4 it is 5, 6, 7, where the limit ends it one step short of the existing event 20.
TEST_F(RepoTest, RedirectChains) {
  fake->onRpc("bump_view", [](const Json&, const fakebackend::Request&) { return Json(); });
  // Just 10 and 20 exist as events, so reading another id has to go through the redirects. In the
  // table below the first arg call fills %1 to %9 in one pass, and the second fills the marker
  // left over, %10.
  fake->setRows("events", Json::array({eventRow(10), eventRow(20)}));
  // 1 -> 2 -> 3 -> 10 (three hops); 4 -> 5 -> 6 -> 7 -> 20 (four); 8 -> 8 (itself).
  fake->setRows("event_redirects", Json::parse(QStringLiteral(R"([
    {"old_id":"%1","new_id":"%2"},{"old_id":"%2","new_id":"%3"},{"old_id":"%3","new_id":"%4"},
    {"old_id":"%5","new_id":"%6"},{"old_id":"%6","new_id":"%7"},{"old_id":"%7","new_id":"%8"},
    {"old_id":"%8","new_id":"%9"},{"old_id":"%10","new_id":"%10"}])")
                                                   .arg(uid(1), uid(2), uid(3), uid(10), uid(4),
                                                        uid(5), uid(6), uid(7), uid(20))
                                                   .arg(uid(8))
                                                   .toStdString()));

  const data::EventItem moved = run(repo->event(uid(1)));
  EXPECT_EQ(moved.id, uid(10));
  // The view is counted by a separate call that may still be under way when the event is returned,
  // so the test waits for it. It must carry the id reached, not the id asked for.
  ASSERT_TRUE(spinUntil([&] { return calls("/rest/v1/rpc/bump_view").size() == 1; }));
  EXPECT_EQ(calls("/rest/v1/rpc/bump_view")[0].json()["eid"], uid(10).toStdString());
  EXPECT_EQ(calls("/rest/v1/event_redirects").size(), 3);

  fake->clearRequests();
  EXPECT_THROW(run(repo->event(uid(4))), data::NotFound);
  EXPECT_EQ(calls("/rest/v1/event_redirects").size(), 3);  // the fourth hop is never taken

  fake->clearRequests();
  EXPECT_THROW(run(repo->event(uid(8))), data::NotFound);
  EXPECT_EQ(calls("/rest/v1/events").size(), 1);  // stops at once

  fake->clearRequests();
  EXPECT_THROW(run(repo->event("x) or (1=1")), data::NotFound);
  // Text that is no valid id ends as NotFound before a request is built, so it never becomes part
  // of a filter.
  EXPECT_TRUE(fake->requests().isEmpty());
}

TEST_F(RepoTest, EventSelectsDetailAndTranslatesFully) {
  fake->onRpc("bump_view", [](const Json&, const fakebackend::Request&) -> Json {
    throw fakebackend::RpcError{500, "x", "bump failed"};
  });
  Json row = eventRow(1);
  fake->setRows("events", Json::array({row}));
  fake->setRows("timeline_entries", Json::parse(QStringLiteral(R"([
    {"id":"r1","event_id":"%1","occurred_on":"2025-01-02","title":"기록",
     "created_at":"2025-01-02T00:00:00Z"}])")
                                                    .arg(uid(1))
                                                    .toStdString()));
  fake->onFunction("translate", [](const fakebackend::Request& r) {
    // t is the event's title, and e holds one record per timeline entry under the entry's id,
    // which is how "Record" finds its way to r1.
    Json rec{{"t", "Event"}, {"e", {{"r1", {{"t", "Record"}}}}}};
    return std::pair<int, Json>(200, Json{{r.json()["ids"][0].get<std::string>(), rec}});
  });

  // Korean: no translation call; a failing bump_view does not fail the read.
  data::EventItem ev = run(repo->event(uid(1)));
  EXPECT_FALSE(ev.translated);
  ASSERT_EQ(ev.timeline_entries.size(), 1);
  EXPECT_EQ(calls("/rest/v1/events")[0].queryValue("select"), data::Repo::kEventDetail);
  EXPECT_TRUE(calls("/functions/v1/translate").isEmpty());

  // The same repo is read again after the language changes, so it has to look at the settings at
  // the time of the call.
  settings.lang = "en";
  ev = run(repo->event(uid(1)));
  EXPECT_TRUE(ev.translated);
  EXPECT_EQ(ev.title, "Event");
  EXPECT_EQ(ev.timeline_entries[0].title, "Record");
  ASSERT_EQ(calls("/functions/v1/translate").size(), 1);
  // A single event asks for the full translation, entries included; the id list in the next test
  // sends full as false.
  EXPECT_EQ(calls("/functions/v1/translate")[0].json()["full"], true);
  EXPECT_EQ(calls("/functions/v1/translate")[0].json()["lang"], "en");
}

TEST_F(RepoTest, TranslationChunksOfTwentyStartedTogether) {
  settings.lang = "en";
  serveTranslations(*fake);
  QStringList ids;
  for (int i = 0; i < 45; ++i) ids << uid(i);
  ids << uid(3);  // listed twice, requested once

  fake->setDelay(60000);  // hold every answer: all three calls must arrive without one
  // The task is held without being awaited, yet its requests must go out: 45 distinct ids make
  // chunks of 20, 20 and 5. If a chunk waited for the one before it, the held answers would leave
  // the count at one.
  auto pending = repo->translate(ids);
  ASSERT_TRUE(spinUntil([&] { return calls("/functions/v1/translate").size() == 3; }));
  const auto reqs = calls("/functions/v1/translate");
  EXPECT_EQ(idsOf(reqs[0]).size(), 20);
  EXPECT_EQ(idsOf(reqs[1]).size(), 20);
  EXPECT_EQ(idsOf(reqs[2]).size(), 5);
  EXPECT_EQ(reqs[0].json()["full"], false);
  // Counted per id, not per chunk, and without the repeated uid(3).
  EXPECT_EQ(repo->inFlightCount(), 45);

  fake.reset();  // the held calls fail: nothing translated, nothing left in flight
  EXPECT_TRUE(run(std::move(pending)).isEmpty());
  EXPECT_EQ(repo->inFlightCount(), 0);
}

TEST_F(RepoTest, ConcurrentListsShareRequests) {
  settings.lang = "en";
  serveTranslations(*fake);
  // The delay keeps the first list's request open while the second list starts. The second then
  // asks just for 4 and takes 2 and 3 from the request already under way.
  fake->setDelay(30);
  auto first = repo->translate({uid(1), uid(2), uid(3)});
  auto second = repo->translate({uid(2), uid(3), uid(4)});
  const data::Translations a = run(std::move(first));
  const data::Translations b = run(std::move(second));
  EXPECT_EQ(a.size(), 3);
  EXPECT_EQ(b.size(), 3);
  EXPECT_EQ(b.value(uid(2))["t"], "EN " + uid(2).toStdString());
  QStringList asked;
  for (const auto& r : calls("/functions/v1/translate")) asked += idsOf(r);
  // Sorted because the requests may arrive in either order; an id asked for twice would show up as
  // an extra entry.
  asked.sort();
  EXPECT_EQ(asked, QStringList({uid(1), uid(2), uid(3), uid(4)}));
  EXPECT_EQ(repo->inFlightCount(), 0);

  // Finished requests leave nothing behind: the same ids are asked for again.
  fake->clearRequests();
  run(repo->translate({uid(1)}));
  EXPECT_EQ(calls("/functions/v1/translate").size(), 1);
}

// With 30 ids the chunks are 0 to 19 and 20 to 29, and uid(25) breaks the second. byIds does not
// throw and still returns all 30 events; the last ten are just not translated.
TEST_F(RepoTest, FailedChunkLeavesExactlyItsEventsUntranslated) {
  settings.lang = "en";
  serveTranslations(*fake, uid(25));
  Json rows = Json::array();
  for (int i = 0; i < 30; ++i) rows.push_back(eventRow(i));
  fake->setRows("events", rows);
  QStringList ids;
  for (int i = 0; i < 30; ++i) ids << uid(i);
  const auto events = run(repo->byIds(ids));
  ASSERT_EQ(events.size(), 30);
  for (const auto& e : events) {
    const bool inFailedChunk = ids.indexOf(e.id) >= 20;
    EXPECT_EQ(e.translated, !inFailedChunk) << e.id;
  }
}

TEST_F(RepoTest, KoreanNeverTranslates) {
  serveTranslations(*fake);
  fake->setRows("events", Json::array({eventRow(1), eventRow(2)}));
  const auto events = run(repo->byIds({uid(1), uid(2)}));
  EXPECT_EQ(events.size(), 2);
  EXPECT_FALSE(events[0].translated);
  EXPECT_TRUE(calls("/functions/v1/translate").isEmpty());
}

TEST_F(RepoTest, ByIdsWithNothingValidMakesNoRequest) {
  EXPECT_TRUE(run(repo->byIds({})).isEmpty());
  EXPECT_TRUE(run(repo->byIds({"1,2", "a\")"})).isEmpty());
  EXPECT_TRUE(fake->requests().isEmpty());
}

TEST_F(RepoTest, RequestRefreshResults) {
  struct Case {
    int status;
    Json body;
    bool drop;
    const char* want;
  } cases[] = {
      {200, Json{{"skipped", "cooldown"}}, false, "cooldown"},
      {200, Json::object(), false, "accepted"},
      {200, Json::array(), false, "error"},
      {429, Json{{"message", "slow down"}}, false, "cooldown"},
      {401, Json{{"message", "login"}}, false, "login_required"},
      {500, Json{{"message", "x"}}, false, "error"},
      {200, Json(), true, "error"},
  };
  for (const auto& c : cases) {
    // The reply is scripted right before its call, so each round meets its own case. An empty
    // object means accepted, but an array with the same status 200 is an error, as is a dropped
    // connection.
    fake->script("POST", "/functions/v1/refresh-event",
                 {.status = c.status, .body = c.body, .drop = c.drop});
    EXPECT_EQ(run(repo->requestRefresh(uid(1))), c.want) << c.status << c.body;
  }
  EXPECT_EQ(calls("/functions/v1/refresh-event")[0].json(),
            Json({{"event_id", uid(1).toStdString()}}));
}

TEST_F(RepoTest, RefreshedAt) {
  fake->setRows(
      "events",
      Json::array({eventRow(1, {{"refreshed_at", "2025-02-03T04:05:06.789012Z"}}), eventRow(2)}));
  // The remainder is the fraction of the second in microseconds. A time cut to milliseconds would
  // give 789000 here.
  EXPECT_EQ(run(repo->refreshedAt(uid(1)))->micros() % 1000000, 789012);
  EXPECT_FALSE(run(repo->refreshedAt(uid(2))));
  // A row without a time gives an empty value, while an id without a row throws, so a caller can
  // tell the two apart.
  EXPECT_ANY_THROW(run(repo->refreshedAt(uid(3))));
}

TEST_F(RepoTest, CountryPingSwallowsItsFailure) {
  run(data::AccountRepo(*client).pingCountry("KR"));  // no procedure: the failure is swallowed
  ASSERT_EQ(calls("/rest/v1/rpc/ping_country").size(), 1);
  EXPECT_EQ(calls("/rest/v1/rpc/ping_country")[0].json(), Json({{"cc", "KR"}}));
}
