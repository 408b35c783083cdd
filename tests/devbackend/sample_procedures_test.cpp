// The sample procedures answer over HTTP with the shapes the app reads.
#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <algorithm>

#include "fake_backend.h"
#include "http_call.h"
#include "procedures/moving_ranking.h"
#include "procedures/relative_dates.h"
#include "procedures/sample_procedures.h"
#include "procedures/sample_rows.h"

using Json = nlohmann::ordered_json;

namespace {

// Each test talks to its own server over real HTTP, while event() and idOf() read the same
// backend's tables directly, so an answer can be checked against the rows behind it.
class SampleProcedures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.loadDataDir(QStringLiteral(QUILLET_DEVBACKEND_DATA)));
    registerSampleProcedures(backend, QStringLiteral(QUILLET_DEVBACKEND_DATA));
    // Listening comes after the tables and procedures are in place, and before rpc() first asks
    // for backend.url().
    ASSERT_TRUE(backend.listen(0));
  }
  HttpAnswer rpc(const char* name, const Json& params) {
    return postJson(backend.url(), QString("/rest/v1/rpc/") + name, params);
  }
  // Takes the first event whose title matches exactly and returns an empty id when there is none,
  // so renaming a sample event breaks the tests that look it up here.
  QString idOf(const QString& title) {
    for (const Json& e : backend.table("events")) {
      if (devdata::str(e, "title") == title) return devdata::str(e, "id");
    }
    return {};
  }
  const Json* event(const QString& id) { return devdata::findById(backend.table("events"), id); }
  fakebackend::FakeBackend backend;
};

TEST_F(SampleProcedures, RankingsAreNumberedFreshAndScoped) {
  const HttpAnswer live = rpc("event_ranking", {{"p_country", "KR"}, {"p_scope", nullptr}});
  ASSERT_EQ(live.status, 200);
  ASSERT_GE(live.body.size(), 8u);
  bool trends = false, newcomer = false;
  // Ranks start at 1 while the index starts at 0, so the row at index 0 must have rank 1 and no
  // rank may be skipped or repeated.
  for (size_t i = 0; i < live.body.size(); ++i) {
    const Json& r = live.body[i];
    EXPECT_EQ(r["rank"], i + 1);
    const Json* e = event(devdata::str(r, "event_id"));
    ASSERT_TRUE(e);
    EXPECT_EQ(r["title"], (*e)["title"]);
    const qint64 age = devdata::parseInstant(devdata::str(r, "computed_at"))
                           .secsTo(QDateTime::currentDateTimeUtc());
    // A negative age would mean a computed_at in the future.
    EXPECT_GE(age, 0);
    EXPECT_LT(age, 120 * 60);  // fresh unless the run asks for a stale one
    trends |= r["basis"] == "trends";
    // A null prev_rank counts as a newcomer only when prev_snapshot is true. Without an earlier
    // snapshot there is nothing the event could be new against. One such row anywhere in the list
    // is enough.
    newcomer |= r["prev_rank"].is_null() && r["prev_snapshot"] == true;
  }
  EXPECT_TRUE(trends);
  EXPECT_TRUE(newcomer);

  const HttpAnswer home =
      rpc("event_ranking_period", {{"p_country", "KR"}, {"p_scope", "home"}, {"p_period", "week"}});
  ASSERT_EQ(home.status, 200);
  ASSERT_FALSE(home.body.empty());
  for (const Json& r : home.body) {
    // The home scope must list only events that have KR among their countries, and the weekly
    // ranking reports no earlier snapshot.
    EXPECT_TRUE(devdata::hasText(*event(devdata::str(r, "event_id")), "countries", "KR"));
    EXPECT_EQ(r["prev_snapshot"], false);
  }
  // This call asks for the period "day" and gives no scope, and must be refused rather than
  // answered with an empty list.
  EXPECT_EQ(rpc("event_ranking_period", {{"p_country", "KR"}, {"p_period", "day"}}).status, 400);
}

// --moving-ranking: step 0 is the sample ranking; every later step moves places and counts,
// and an event from outside the previous top 12 enters the top 3, the first of them memorial.
TEST_F(SampleProcedures, TheMovingRankingMovesOnEveryStep) {
  QFile file(QStringLiteral(QUILLET_DEVBACKEND_DATA "/rpc/rankings.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The rows come straight from the file because movingRankingRows() is called directly here, with
  // the step as a plain argument instead of something that depends on time.
  const Json rows = Json::parse(file.readAll().toStdString())["live"]["rows"];
  const QStringList newcomers = devdata::rankingNewcomers(rows, backend.table("events"));
  EXPECT_EQ(devdata::movingRankingRows(rows, newcomers, 0), rows);
  // Takes the first `count` ids in rank order, or fewer when the ranking is shorter.
  const auto ids = [](const Json& ranking, size_t count) {
    QStringList out;
    for (size_t i = 0; i < std::min(count, ranking.size()); ++i)
      out << devdata::str(ranking[i], "event_id");
    return out;
  };
  bool solemn = false;
  for (qint64 step = 1; step <= 8; ++step) {
    SCOPED_TRACE(step);
    // Both rankings are computed from the same starting rows, so a step's result does not depend
    // on having asked for the earlier steps.
    const Json before = devdata::movingRankingRows(rows, newcomers, step - 1);
    const Json now = devdata::movingRankingRows(rows, newcomers, step);
    // The lists are compared in order, so the same twelve events in other places also count as a
    // move.
    EXPECT_NE(ids(now, 12), ids(before, 12));
    const QStringList top3 = ids(now, 3), previous = ids(before, 12);
    // An event that climbs from place 7 to place 2 does not satisfy this, because it was already
    // in the previous top 12.
    EXPECT_TRUE(std::any_of(top3.begin(), top3.end(),
                            [&](const QString& id) { return !previous.contains(id); }));
    for (const QString& id : ids(now, 10)) {
      const Json* e = event(id);
      ASSERT_TRUE(e) << id.toStdString();
      // Collected over all eight steps: one memorial or sensitive event in some top 10 is enough,
      // not one per step.
      solemn |= e->value("memorial", false) || e->value("sensitive", false);
    }
  }
  EXPECT_TRUE(solemn);
}

TEST_F(SampleProcedures, ListsAnswerEventRows) {
  const HttpAnswer concluded =
      rpc("recently_concluded", {{"lim", 5}, {"p_country", "KR"}, {"p_scope", "all"}});
  ASSERT_EQ(concluded.status, 200);
  ASSERT_EQ(concluded.body.size(), 5u);
  for (size_t i = 0; i < concluded.body.size(); ++i) {
    EXPECT_EQ(concluded.body[i]["status"], "concluded");
    // List rows must leave out the records of an event.
    EXPECT_FALSE(concluded.body[i].contains("timeline_entries"));
    if (i > 0) {
      // The timestamps are compared as text, which follows time order while they share one
      // fixed-width UTC format. Equal times are allowed.
      EXPECT_GE(concluded.body[i - 1]["last_update_at"], concluded.body[i]["last_update_at"]);
    }
  }

  const HttpAnswer days =
      rpc("on_this_day", {{"lim", 8}, {"p_country", "KR"}, {"p_scope", nullptr}});
  ASSERT_EQ(days.status, 200);
  EXPECT_EQ(days.body.size(), 8u);
  int exact = 0, memorial = 0;
  for (const Json& r : days.body) {
    // An event from the current year would give 0 and does not belong in this list.
    EXPECT_GE(r["years_ago"].get<int>(), 1);
    EXPECT_FALSE(devdata::str(r, "entry_title").isEmpty());
    exact += r["exact"] == true;
    memorial += r["memorial"] == true;
  }
  // The yearly stories fall on today by construction (29 February moves them to the 28th).
  const QDate today = devdata::kstDay(QDateTime::currentDateTimeUtc());
  if (!(today.month() == 2 && today.day() == 29)) {
    EXPECT_GE(exact, 1);
  }
  EXPECT_GE(memorial, 1);

  const HttpAnswer found = rpc("search_events", {{"q", "달 착륙"}, {"lim", 20}});
  ASSERT_EQ(found.status, 200);
  ASSERT_FALSE(found.body.empty());
  // Just the first place is fixed, so other events may match the words as long as this one ranks
  // above them.
  EXPECT_EQ(found.body[0]["id"], idOf("아폴로 11호 달 착륙").toStdString());
  EXPECT_TRUE(rpc("search_events", {{"q", "없는말없는말"}, {"lim", 20}}).body.empty());
  // Words of a translation find the event too, as they would for a reader of that language.
  const HttpAnswer english = rpc("search_events", {{"q", "bank outage"}, {"lim", 20}});
  ASSERT_FALSE(english.body.empty());
  EXPECT_EQ(english.body[0]["id"], idOf("하람은행 전산 장애").toStdString());

  const HttpAnswer tagged = rpc("events_by_tag", {{"p_tag", "경전철"}, {"lim", 60}});
  // An exact count: giving this tag to another sample event, or taking it from one, means changing
  // the number here.
  EXPECT_EQ(tagged.body.size(), 4u);
  const HttpAnswer tags = rpc("popular_tags", {{"lim", 24}});
  ASSERT_FALSE(tags.body.empty());
  EXPECT_TRUE(tags.body[0]["tag"].is_string());
  const HttpAnswer people = rpc("popular_people", {{"lim", 24}});
  ASSERT_FALSE(people.body.empty());
  EXPECT_TRUE(people.body[0]["name"].is_string());
  const HttpAnswer stats = rpc("site_stats", Json::object());
  EXPECT_GT(stats.body["tracking"].get<int>(), 0);
  // Today's records were written up to two hours ago, so right after midnight in UTC+9
  // they still count for yesterday.
  if (QDateTime::currentDateTimeUtc().addSecs(9 * 3600).time().hour() >= 3) {
    EXPECT_GT(stats.body["new_entries_today"].get<int>(), 0);
  }
}

TEST_F(SampleProcedures, SeriesTranslationAndRefresh) {
  const QString rail = idOf("하람 경전철 2호선 공사");
  const QString twig = idOf("경전철 역세권 아파트값 상승");
  const HttpAnswer series = rpc("event_series", {{"p_event", twig.toStdString()}});
  ASSERT_EQ(series.status, 200);
  // The question is asked from a branch event, yet the answer must name another event, the root of
  // the series.
  EXPECT_EQ(series.body["series"]["root"]["id"], rail.toStdString());
  EXPECT_GE(series.body["series"]["items"].size(), 3u);
  const HttpAnswer none =
      rpc("event_series", {{"p_event", idOf("1987년 블랙 먼데이").toStdString()}});
  // An event outside any series gets a null series but still has related events to offer.
  EXPECT_TRUE(none.body["series"].is_null());
  EXPECT_FALSE(none.body["related"].empty());
  EXPECT_EQ(rpc("event_series", {{"p_event", "../etc"}}).status, 400);

  const Json ids = Json::array({rail.toStdString()});
  const HttpAnswer list = postJson(backend.url(), "/functions/v1/translate",
                                   {{"lang", "en"}, {"ids", ids}, {"full", false}});
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.body[rail.toStdString()]["t"], "Haram Light Rail Line 2 construction");
  // With full set to false the answer holds the event's own texts without "e", the translations of
  // its records.
  EXPECT_FALSE(list.body[rail.toStdString()].contains("e"));
  const HttpAnswer page = postJson(backend.url(), "/functions/v1/translate",
                                   {{"lang", "en"}, {"ids", ids}, {"full", true}});
  EXPECT_EQ(page.body[rail.toStdString()]["e"].size(), 4u);
  const HttpAnswer other = postJson(backend.url(), "/functions/v1/translate",
                                    {{"lang", "../translations/en"}, {"ids", ids}});
  // A language that is a path instead of a code must find no translation and give an empty object,
  // even though the path leads to the name of a real translation file.
  EXPECT_EQ(other.body, Json::object());

  const HttpAnswer refresh =
      postJson(backend.url(), "/functions/v1/refresh-event", {{"event_id", rail.toStdString()}});
  EXPECT_EQ(refresh.status, 200);
  EXPECT_TRUE(refresh.body.is_object());
  // The row is read from the table after the call, which shows that the refresh changed the stored
  // event and not just the answer.
  const QDateTime at = devdata::parseInstant(devdata::str(*event(rail), "refreshed_at"));
  EXPECT_LT(at.secsTo(QDateTime::currentDateTimeUtc()), 60);

  EXPECT_EQ(rpc("ping_country", {{"cc", "KR"}}).status, 200);
  EXPECT_EQ(rpc("ping_country", {{"cc", "kr1"}}).status, 400);
  EXPECT_EQ(rpc("bump_view", {{"eid", rail.toStdString()}}).status, 200);
  EXPECT_EQ(rpc("search_examples", {{"p_country", "KR"}}).body.size(), 6u);
}

}  // namespace
