// The list operations: parameters sent, filters and orders, and how answers are shaped.
#include <gtest/gtest.h>

#include "qt_print.h"
#include "repo_fixture.h"

using namespace testdata;
using data::Json;
using data::RankPeriod;
using data::Scope;

namespace {

class RepoListsTest : public ::testing::Test, public RepoFixture {
 protected:
  // Every procedure answers an empty list and records its parameters.
  void answerEmpty(const char* name) {
    fake->onRpc(name, [](const Json&, const fakebackend::Request&) { return Json::array(); });
  }
  // Reads the latest request, so the procedure must have been called at least once before.
  Json lastParams(const QString& rpc) const { return calls("/rest/v1/rpc/" + rpc).last().json(); }
};

Json rankRow(int n) {
  return Json{{"rank", n},
              {"event_id", uid(n).toStdString()},
              {"title", "제목"},
              {"computed_at", "2025-01-01T00:00:00Z"}};
}

}  // namespace

// Each scope is sent to three procedures, which do not agree on how to write it.
TEST_F(RepoListsTest, ScopeAndPeriodParameters) {
  for (const char* p :
       {"event_ranking", "event_ranking_period", "recently_concluded", "on_this_day"})
    answerEmpty(p);
  // The expected p_scope for each procedure. Scope::all is sent as null to the ranking and
  // on_this_day but as the text "all" to recently_concluded, whereas no scope at all is null for
  // the three.
  struct Case {
    std::optional<Scope> scope;
    Json ranking, concluded, onThisDay;
  } cases[] = {
      {Scope::all, nullptr, "all", nullptr},
      {std::nullopt, nullptr, nullptr, nullptr},
      {Scope::home, "home", "home", "home"},
      {Scope::world, "world", "world", "world"},
  };
  for (const auto& c : cases) {
    run(repo->ranking(RankPeriod::live, c.scope));
    EXPECT_EQ(lastParams("event_ranking"), Json({{"p_country", "KR"}, {"p_scope", c.ranking}}));
    run(repo->concluded(10, c.scope));
    EXPECT_EQ(lastParams("recently_concluded")["p_scope"], c.concluded);
    run(repo->onThisDay(c.scope));
    EXPECT_EQ(lastParams("on_this_day"),
              Json({{"lim", 8}, {"p_country", "KR"}, {"p_scope", c.onThisDay}}));
  }
  // A period other than live goes to a different procedure, which takes the extra p_period.
  run(repo->ranking(RankPeriod::month, Scope::home));
  EXPECT_EQ(lastParams("event_ranking_period"),
            Json({{"p_country", "KR"}, {"p_scope", "home"}, {"p_period", "month"}}));
}

// The translation answers for the second event alone. The first keeps its original title, so a
// partial answer does not fail the list or leave a blank title.
TEST_F(RepoListsTest, RankingTitlesTranslated) {
  settings.lang = "en";
  fake->onRpc("event_ranking", [](const Json&, const fakebackend::Request&) {
    return Json::array({rankRow(1), rankRow(2)});
  });
  fake->onFunction("translate", [](const fakebackend::Request&) {
    return std::pair<int, Json>(200, Json{{uid(2).toStdString(), {{"t", "Two"}}}});
  });
  const auto rows = run(repo->ranking());
  EXPECT_EQ(rows[0].title, "제목");
  EXPECT_EQ(rows[1].title, "Two");
}

// An answer longer than the page asked for keeps the page (each row would become a widget),
// and one over the size limit of its kind is an error, not a list.
TEST_F(RepoListsTest, LongAnswersKeepThePageAndOversizedOnesFail) {
  // Builds a raw answer with exactly n rows, numbered from 1, whatever limit the request carries.
  const auto rowsOf = [](int n, const std::function<Json(int)>& row) {
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i) rows.push_back(row(i));
    fakebackend::ScriptedAnswer a;
    a.rawBody = QByteArray::fromStdString(rows.dump());
    a.count = -1;
    return a;
  };
  const auto withDay = [](int i) {
    return Json{
        {"event_id", uid(i).toStdString()}, {"title", "t"}, {"entry_title", "e"}, {"years_ago", 5}};
  };
  const auto named = [](int i) { return Json{{"name", "n" + std::to_string(i)}}; };
  // One list operation with far too many rows. `read` runs the operation and returns its size;
  // `kept` is the page it must be cut to.
  struct Case {
    const char* procedure;
    int rows;
    std::function<Json(int)> row;
    std::function<qsizetype()> read;
    qsizetype kept;
  } cases[] = {
      {"event_ranking", 100000, rankRow, [&] { return run(repo->ranking()).size(); }, 50},
      {"recently_concluded", 5000, [](int i) { return eventRow(i); },
       [&] { return run(repo->concluded(10, Scope::all, 20)).size(); }, 10},
      {"on_this_day", 5000, withDay, [&] { return run(repo->onThisDay(Scope::all)).size(); }, 8},
      {"popular_tags", 5000, named, [&] { return run(repo->popular("popular_tags")).size(); }, 24},
      {"search_events", 5000, [](int i) { return eventRow(i); },
       [&] { return run(repo->search("x")).size(); }, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.procedure);
    // The answer must be scripted before c.read() sends the request.
    fake->script("POST", QStringLiteral("/rest/v1/rpc/") + c.procedure, rowsOf(c.rows, c.row));
    EXPECT_EQ(c.read(), c.kept);
  }
  // A table read with a limit keeps that many, whatever comes back.
  fakebackend::ScriptedAnswer events = rowsOf(3000, [](int i) {
    return eventRow(i, {{"category", "society"}});
  });
  fake->script("GET", "/rest/v1/events", events);
  const auto byCategory = run(repo->byCategory(5, Scope::all));
  ASSERT_EQ(byCategory.size(), 1);
  EXPECT_EQ(byCategory[0].second.size(), 5);

  // Removes the long event_ranking answer scripted above, so that the next call meets the huge
  // one.
  fake->clearScripts();
  fakebackend::ScriptedAnswer huge;
  // Spaces between brackets are still a valid, empty JSON list. Parsing alone would therefore
  // succeed, and the size of just over 33 MiB is the one thing that can make this answer fail.
  huge.rawBody = "[" + QByteArray(33 * 1024 * 1024, ' ') + "]";
  fake->script("POST", "/rest/v1/rpc/event_ranking", huge);
  // The error is caught by hand because its code is checked too, not just its type.
  try {
    run(repo->ranking());
    ADD_FAILURE() << "an answer over the limit gave a list";
  } catch (const backend::BackendError& e) {
    EXPECT_EQ(e.code(), "too_large");
  }
}

// The procedure gets no offset here, so the call asks for 10 + 20 = 30 rows and drops the first
// 20. The rows are numbered from 0, which makes uid(20) the first one left.
TEST_F(RepoListsTest, ConcludedSkipsTheOffset) {
  fake->onRpc("recently_concluded", [](const Json& p, const fakebackend::Request&) {
    Json rows = Json::array();
    for (int i = 0; i < p["lim"].get<int>(); ++i) rows.push_back(eventRow(i));
    return rows;
  });
  const auto events = run(repo->concluded(10, Scope::home, 20));
  EXPECT_EQ(lastParams("recently_concluded")["lim"], 30);
  ASSERT_EQ(events.size(), 10);
  EXPECT_EQ(events[0].id, uid(20));
}

// Checks how scope and filter become query values, and which record supplies the latest title.
TEST_F(RepoListsTest, FeedQueries) {
  fake->setRows("events", Json::array({eventRow(1, {{"status", "ongoing"}}),
                                       eventRow(2, {{"status", "ongoing"}})}));
  // Records "b" and "c" share the latest day, so the creation time, one second apart, decides for
  // "c". Event 2 has no records and must end without a latest title.
  fake->setRows("timeline_entries", Json::parse(QStringLiteral(R"([
    {"id":"a","event_id":"%1","occurred_on":"2025-01-01","title":"old",
     "created_at":"2025-01-01T00:00:00Z"},
    {"id":"b","event_id":"%1","occurred_on":"2025-01-03","title":"first of the day",
     "created_at":"2025-01-03T00:00:00Z"},
    {"id":"c","event_id":"%1","occurred_on":"2025-01-03","title":"last of the day",
     "created_at":"2025-01-03T00:00:01Z"}])")
                                                    .arg(uid(1))
                                                    .toStdString()));
  auto events = run(repo->feed(12, Scope::home, {.live = true}));
  ASSERT_EQ(events.size(), 2);
  // Finds the events by id, so the checks do not depend on which of the two comes first.
  const auto& withRecords = events[0].id == uid(1) ? events[0] : events[1];
  const auto& without = events[0].id == uid(1) ? events[1] : events[0];
  EXPECT_EQ(withRecords.latest_title, QString("last of the day"));
  EXPECT_FALSE(without.latest_title);

  const auto q = calls("/rest/v1/events").last();
  // Home means the country list contains KR; the world scope below negates the same condition, and
  // a call without the live flag has a limit, an offset and a category instead.
  EXPECT_EQ(q.queryValue("countries"), "cs.{\"KR\"}");
  EXPECT_EQ(q.queryValue("status"), "eq.ongoing");
  EXPECT_EQ(q.queryValue("order"), "last_update_at.desc,id.asc");
  EXPECT_EQ(q.queryValue("latest.limit"), "1");

  run(repo->feed(10, Scope::world, {.category = QString("sports"), .offset = 20}));
  const auto q2 = calls("/rest/v1/events").last();
  EXPECT_EQ(q2.queryValue("countries"), "not.cs.{\"KR\"}");
  EXPECT_EQ(q2.queryValue("category"), "eq.sports");
  EXPECT_EQ(q2.queryValue("offset"), "20");
  EXPECT_EQ(q2.queryValue("limit"), "10");
  EXPECT_EQ(q2.queryValue("select"), data::Repo::kEventColumns);

  fake->clearRequests();
  // Pasted into the address as it is, this category would add a second condition. It is refused
  // before anything is sent: the result is an empty list and the request log stays empty.
  EXPECT_TRUE(run(repo->feed(10, Scope::all, {.category = QString("sports&id=eq.1")})).isEmpty());
  EXPECT_TRUE(fake->requests().isEmpty());
}

// Classics need at least 8 records and are ordered by followers, then by records, with the id to
// settle ties. Scope::all adds no country condition.
TEST_F(RepoListsTest, ClassicsQuery) {
  run(repo->classics(10, Scope::all, 10));
  const auto q = calls("/rest/v1/events").last();
  EXPECT_EQ(q.queryValue("entry_count"), "gte.8");
  EXPECT_EQ(q.queryValue("order"), "follower_count.desc,entry_count.desc,id.asc");
  EXPECT_EQ(q.queryValue("countries"), "");
  EXPECT_EQ(q.queryValue("offset"), "10");
}

// The first read fetches ids and categories, the second the chosen events. A category needs at
// least three events, and this is checked again after the second read.
TEST_F(RepoListsTest, ByCategoryDropsSmallCategories) {
  Json rows = Json::array();
  int n = 0;
  // Ids run on across the calls: politics gets 1 to 5, sports 6 and 7, the rows without a category
  // 8 to 10, economy 11 to 13.
  auto add = [&](const char* cat, int count) {
    for (int i = 0; i < count; ++i) {
      Json row = eventRow(++n, {{"last_update_at", "2025-01-01T00:00:00Z"}});
      row["category"] = cat ? Json(cat) : Json(nullptr);
      rows.push_back(row);
    }
  };
  add("politics", 5);
  add("sports", 2);
  add(nullptr, 3);    // counts for "etc"
  add("economy", 3);  // one is deleted between the two reads
  fake->setRows("events", rows);
  // Deletes event 13 when the second read arrives, recognised by its "in." id filter, so the first
  // read still saw three economy events. The second finds two, and the category is dropped.
  QObject::connect(fake.get(), &fakebackend::FakeBackend::requestReceived, fake.get(),
                   [this](const fakebackend::Request& r) {
                     if (r.path != "/rest/v1/events" || !r.queryValue("id").startsWith("in."))
                       return;
                     auto& t = fake->table("events");
                     for (auto it = t.begin(); it != t.end(); ++it)
                       if ((*it)["id"] == uid(13).toStdString()) {
                         t.erase(it);
                         // The erase makes the iterator unusable, so the loop must end here.
                         break;
                       }
                   });
  const auto groups = run(repo->byCategory(4, Scope::home));
  // Sports fails with 2 events at the first read and economy at the second, which leaves politics
  // and "etc".
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].first, "politics");
  EXPECT_EQ(groups[0].second.size(), 4);  // at most `limit` per category
  EXPECT_EQ(groups[1].first, "etc");
  const auto first = calls("/rest/v1/events").first();
  EXPECT_EQ(first.queryValue("select"), "id,category");
  EXPECT_EQ(first.queryValue("limit"), "400");

  fake->clearRequests();
  // A single event is below the minimum, so no category remains after the first read.
  fake->setRows("events", Json::array({eventRow(1, {{"category", "sports"}})}));
  EXPECT_TRUE(run(repo->byCategory(12, Scope::all)).isEmpty());
  EXPECT_EQ(fake->requests().size(), 1);  // nothing left: no second read
}

// Once the title is translated, the entry title, still in the original language, is emptied. An
// empty translation counts as none, so the second row keeps both texts.
TEST_F(RepoListsTest, OnThisDayTranslatedTitleDropsEntryTitle) {
  settings.lang = "en";
  fake->onRpc("on_this_day", [](const Json&, const fakebackend::Request&) {
    return Json::parse(QStringLiteral(R"([
      {"event_id":"%1","title":"가","entry_title":"기록"},
      {"event_id":"%2","title":"나","entry_title":"기록2","years_ago":3}])")
                           .arg(uid(1), uid(2))
                           .toStdString());
  });
  fake->onFunction("translate", [](const fakebackend::Request&) {
    return std::pair<int, Json>(
        200, Json{{uid(1).toStdString(), {{"t", "One"}}}, {uid(2).toStdString(), {{"t", ""}}}});
  });
  const auto rows = run(repo->onThisDay(Scope::all));
  EXPECT_EQ(rows[0].title, "One");
  EXPECT_EQ(rows[0].entry_title, "");
  EXPECT_EQ(rows[1].title, "나");
  EXPECT_EQ(rows[1].entry_title, "기록2");
}

// Each procedure has its own parameter names and limit, checked here as whole objects so that an
// extra parameter would fail too.
TEST_F(RepoListsTest, SmallProcedures) {
  fake->onRpc("popular_people", [](const Json&, const fakebackend::Request&) {
    // A name is taken from "tag" when it holds a text, otherwise from "name": the second row gives
    // "을" and not "x", and a null tag falls back.
    return Json::parse(R"([{"name":"갑"},{"tag":"을","name":"x"},{"tag":null,"name":"병"}])");
  });
  EXPECT_EQ(run(repo->popular("popular_people")), QStringList({"갑", "을", "병"}));
  EXPECT_EQ(lastParams("popular_people"), Json({{"lim", 24}}));

  fake->onRpc("site_stats", [](const Json&, const fakebackend::Request&) {
    return Json{{"tracking", 12.0}};
  });
  EXPECT_EQ(run(repo->siteStats()).tracking, 12);

  answerEmpty("search_events");
  answerEmpty("events_by_person");
  answerEmpty("events_by_tag");
  // The search text travels as a JSON value, so its comma, bracket and "or" arrive unchanged.
  run(repo->search("a,b) or"));
  EXPECT_EQ(lastParams("search_events"), Json({{"q", "a,b) or"}, {"lim", 20}}));
  run(repo->byPerson("갑"));
  EXPECT_EQ(lastParams("events_by_person"), Json({{"p_name", "갑"}, {"lim", 60}}));
  run(repo->byTag("태그"));
  EXPECT_EQ(lastParams("events_by_tag"), Json({{"p_tag", "태그"}, {"lim", 60}}));

  fake->onRpc("events_by_tag", [](const Json&, const fakebackend::Request&) {
    return Json::array({Json{{"id", "x"}, {"title", 3}}});
  });
  EXPECT_THROW(run(repo->byTag("t")), json::Error);  // a bad row fails the list
}

// Past queries belong to a signed-in user: without a session the list is empty and no request is
// made.
TEST_F(RepoListsTest, RecentQueries) {
  EXPECT_TRUE(run(repo->recentQueries()).isEmpty());
  EXPECT_TRUE(fake->requests().isEmpty());

  backend::Session s;
  s.accessToken = "token";
  s.user.id = "u1";
  client->setSession(s);
  Json rows = Json::array();
  // Listed newest first, as the minutes count down from 59. A repeated text keeps its newest
  // place, so d, c, d, b, a, c, a becomes d, c, b, a.
  const char* texts[] = {"d", "c", "d", "b", "a", "c", "a"};
  int minute = 59;
  for (const char* t : texts)
    rows.push_back({{"query", t},
                    {"user_id", "u1"},
                    {"via_admin", false},
                    {"created_at", "2025-01-01T00:" + std::to_string(minute--) + ":00Z"}});
  // This row and the next are a day newer than the rest, so either would head the list if the
  // admin flag or the user were not filtered.
  rows.push_back({{"query", "admin"},
                  {"user_id", "u1"},
                  {"via_admin", true},
                  {"created_at", "2025-01-02T00:00:00Z"}});
  rows.push_back({{"query", "other"},
                  {"user_id", "u2"},
                  {"via_admin", false},
                  {"created_at", "2025-01-02T00:00:00Z"}});
  fake->setRows("recall_queries", rows);
  EXPECT_EQ(run(repo->recentQueries()), QStringList({"d", "c", "b", "a"}));
}

// Ids are read in groups of 40, and the dates found are cached per event.
TEST_F(RepoListsTest, FlowDatesInChunksWithCache) {
  Json events = Json::array(), entries = Json::array();
  QStringList ids;
  for (int i = 0; i < 90; ++i) {
    events.push_back(eventRow(i));
    ids << uid(i);
  }
  // Three records for one event: a plain day, an unreadable date that is skipped, and a full
  // timestamp that is cut to its day.
  entries.push_back(
      {{"id", "r1"}, {"event_id", uid(0).toStdString()}, {"occurred_on", "2025-03-01"}});
  entries.push_back({{"id", "r2"}, {"event_id", uid(0).toStdString()}, {"occurred_on", "nope"}});
  entries.push_back(
      {{"id", "r3"}, {"event_id", uid(0).toStdString()}, {"occurred_on", "2025-03-02T10:00:00Z"}});
  fake->setRows("events", events);
  fake->setRows("timeline_entries", entries);

  // uid(0) is passed twice but asked once: 90 + 1 distinct ids make groups of 40, 40 and 11, hence
  // 39, 39 and 10 commas.
  auto dates = run(repo->flowDates(ids + QStringList{uid(0), uid(999)}));
  const auto reads = calls("/rest/v1/events");
  ASSERT_EQ(reads.size(), 3);
  EXPECT_EQ(reads[0].queryValue("id").count(','), 39);
  EXPECT_EQ(reads[1].queryValue("id").count(','), 39);
  EXPECT_EQ(reads[2].queryValue("id").count(','), 10);  // 10 + the absent one
  // An event without records has an entry with an empty list, while an id unknown to the backend
  // has no entry. That gives 90 and not 91.
  EXPECT_EQ(dates.size(), 90);
  EXPECT_EQ(dates.value(uid(0)), QList<QDate>({QDate(2025, 3, 1), QDate(2025, 3, 2)}));
  EXPECT_TRUE(dates.value(uid(5)).isEmpty());

  fake->clearRequests();
  dates = run(repo->flowDates(ids));
  EXPECT_EQ(dates.size(), 90);
  EXPECT_EQ(calls("/rest/v1/events").size(), 0);  // cached; uid(999) was not asked again

  // Forgetting one event clears that one alone: of the two ids asked next, uid(8) still comes from
  // the cache and just uid(7) is read.
  repo->forgetFlow(uid(7));
  run(repo->flowDates({uid(7), uid(8)}));
  ASSERT_EQ(calls("/rest/v1/events").size(), 1);
  EXPECT_EQ(calls("/rest/v1/events")[0].queryValue("id"), "in.(\"" + uid(7) + "\")");

  // The key sorts the ids and drops repeats, so the same set gives the same key in whatever order
  // it was collected.
  EXPECT_EQ(data::flowKey({"b", "a", "b"}), "a,b");
  EXPECT_EQ(data::flowKey({"a"}), "a");
}
