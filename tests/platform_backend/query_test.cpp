// The query builder against the fake backend: what goes over the wire and what it selects.
#include <functional>

#include "backend_fixture.h"

namespace backendtest {
namespace {

using backend::Query;

TEST_F(BackendTest, HostileValuesStayOneLiteralFilter) {
  // Each value holds characters with a meaning somewhere on the way: commas, parentheses, quotes
  // and backslashes in lists, & = % + in a URL, dots between an operator and its value, and * in
  // patterns.
  const QStringList hostile = {"a,b",          "x)",         "(y",  "\"q\"",
                               "a&title=eq.b", "k=v",        "a.b", "not.eq.z",
                               "back\\slash",  "한글 +%20&", "*",   "\"),(\"a\""};
  Json rows = Json::array();
  for (const QString& v : hostile)
    rows.push_back({{"id", "id:" + v.toStdString()},
                    {"title", v.toStdString()},
                    {"tags", {v.toStdString(), "t"}}});
  // Decoys that a badly quoted value would match: if "a,b" were split into two items, the rows "a"
  // and "b" would come back too.
  for (const char* plain : {"a", "b", "x", "y", "q", "z", "k", "v", "eq"})
    rows.push_back({{"id", std::string("id:") + plain}, {"title", plain}, {"tags", {plain}}});
  server.setRows("events", rows);

  for (const QString& v : hostile) {
    SCOPED_TRACE(v.toStdString());
    Json got = run(client->from("events").select("id").eq("title", v));
    EXPECT_EQ(ids(got), QStringList{"id:" + v});
    const auto r = last();
    ASSERT_EQ(r.query.size(), 2);  // select and the one filter, nothing smuggled in
    // The value is compared as the server decoded it, so escaping must undo itself exactly.
    EXPECT_EQ(r.query[1], qMakePair(QString("title"), "eq." + v));

    // Adding "z" makes a real two-item list: the hostile value must stay one item while the comma
    // between the items still separates them. The rows come back in table order, with "z" among
    // the decoys at the end.
    got = run(client->from("events").select("id").in("title", {v, "z"}));
    EXPECT_EQ(ids(got), (QStringList{"id:" + v, "id:z"}));
    got = run(client->from("events").select("id").cs("tags", {v}));
    EXPECT_EQ(ids(got), QStringList{"id:" + v});
    // Excluding one value of 21 rows leaves 20. Fewer would mean that a piece of the value had
    // matched a decoy as well.
    got = run(client->from("events").select("id").not_("title", "in", QStringList{v}));
    EXPECT_EQ(got.size(), rows.size() - 1);
    EXPECT_EQ(last().query.size(), 2);
  }
}

TEST_F(BackendTest, FiltersMatchTheirRows) {
  // The rows cover the awkward cases: e3 has a null status and an empty array, while e4 has a
  // fraction, a null array, a null text and no "f" at all.
  server.setRows("events", Json::parse(R"([
    {"id": "e1", "n": 1, "status": "ongoing", "c": ["KR", "US"], "t": "Seoul Rally", "f": true},
    {"id": "e2", "n": 5, "status": "concluded", "c": ["US"], "t": "seoul talks", "f": false},
    {"id": "e3", "n": 8, "status": null, "c": [], "t": "Busan", "f": null},
    {"id": "e4", "n": 8.5, "status": "dormant", "c": null, "t": null}
  ])"));
  struct Case {
    const char* name;
    std::function<void(Query&)> apply;
    QStringList expected;
  };
  // Null follows SQL: a comparison with null is not true, and negating it does not make it true,
  // so "neq" and "not eq" both drop e3. Only "is" can select nulls. For "not cs", the empty array
  // of e3 counts as not containing KR, while the null of e4 is skipped. Integer bounds also match
  // fractions: 8.5 passes "gt 5".
  const Case cases[] = {
      {"eq", [](Query& q) { q.eq("status", "ongoing"); }, {"e1"}},
      {"neq skips null", [](Query& q) { q.neq("status", "ongoing"); }, {"e2", "e4"}},
      {"gt int", [](Query& q) { q.gt("n", 5); }, {"e3", "e4"}},
      {"gte int", [](Query& q) { q.gte("n", 8); }, {"e3", "e4"}},
      {"lt", [](Query& q) { q.lt("n", 5); }, {"e1"}},
      {"lte", [](Query& q) { q.lte("n", 5); }, {"e1", "e2"}},
      {"is null", [](Query& q) { q.is("status", "null"); }, {"e3"}},
      {"not is null", [](Query& q) { q.not_("status", "is", "null"); }, {"e1", "e2", "e4"}},
      {"is true", [](Query& q) { q.is("f", "true"); }, {"e1"}},
      {"eq bool", [](Query& q) { q.eq("f", false); }, {"e2"}},
      {"ilike", [](Query& q) { q.ilike("t", "seoul*"); }, {"e1", "e2"}},
      {"like", [](Query& q) { q.like("t", "Seoul*"); }, {"e1"}},
      {"in",
       [](Query& q) {
         q.in("status", {"dormant", "ongoing"});
       },
       {"e1", "e4"}},
      {"cs", [](Query& q) { q.cs("c", {"US"}); }, {"e1", "e2"}},
      {"cs all",
       [](Query& q) {
         // Every listed value must be present, in any order: e1 holds KR then US and matches,
         // while e2 has only US.
         q.cs("c", {"US", "KR"});
       },
       {"e1"}},
      {"not cs skips null", [](Query& q) { q.not_("c", "cs", QStringList{"KR"}); }, {"e2", "e3"}},
      {"not eq", [](Query& q) { q.not_("status", "eq", "ongoing"); }, {"e2", "e4"}},
      {"two filters", [](Query& q) { q.gte("n", 5).neq("status", "dormant"); }, {"e2"}},
  };
  for (const Case& c : cases) {
    Query q = client->from("events").select("id");
    // The filters change the query in place; the reference they return for chaining is ignored
    // here.
    c.apply(q);
    EXPECT_EQ(ids(run(q)), c.expected) << c.name;
  }
}

TEST_F(BackendTest, BuilderRejectsBadNamesAndOperators) {
  // These throw while the query is built, so nothing is sent and run() is not needed.
  EXPECT_THROW(client->from("events;drop"), std::invalid_argument);
  // Accepted as it stands, this name would end its own parameter at "&" and start a second one.
  EXPECT_THROW(client->from("events").eq("id=eq.x&a", "1"), std::invalid_argument);
  EXPECT_THROW(client->from("events").filter("id", "eq.x", "1"), std::invalid_argument);
  EXPECT_THROW(client->from("events").is("id", "null&x=1"), std::invalid_argument);
  EXPECT_THROW(client->from("events").order("a,b"), std::invalid_argument);
  // Names are ASCII identifiers; an embedded resource's path joins them with dots.
  for (const char* name : {"", "1a", "a-b", "\u00e9t\u00e9", "a b"}) {
    EXPECT_THROW(client->from(QString::fromUtf8(name)), std::invalid_argument) << name;
  }
  // Every part between the dots must be a valid name by itself, so empty parts fail, and "a.1b"
  // fails because its second part starts with a digit.
  for (const char* path : {"a..b", ".a", "a.", "a.1b"}) {
    EXPECT_THROW(client->from("events").limit(1, QString::fromUtf8(path)), std::invalid_argument)
        << path;
  }
  // A leading underscore is allowed, and digits are allowed after the first character.
  EXPECT_NO_THROW(client->from("_events2").limit(1, "actors.roles_1"));
  EXPECT_THROW(client->rpc(""), std::invalid_argument);
}

TEST_F(BackendTest, EmbedsWithAliasOrderAndLimit) {
  server.setRows("events", Json::parse(R"([
    {"id": "a", "title": "A", "last_update_at": "2024-03-02T00:00:00Z"},
    {"id": "b", "title": "B", "last_update_at": "2024-03-03T00:00:00Z"},
    {"id": "c", "title": "C", "last_update_at": null}
  ])"));
  // t2 and t3 share a date, so only the second sort key, created_at, can decide between them.
  server.setRows("timeline_entries", Json::parse(R"([
    {"id": "t1", "event_id": "a", "title": "old", "occurred_on": "2024-01-01", "created_at": "1"},
    {"id": "t2", "event_id": "a", "title": "new", "occurred_on": "2024-02-01", "created_at": "1"},
    {"id": "t3", "event_id": "a", "title": "newer", "occurred_on": "2024-02-01",
     "created_at": "2"},
    {"id": "t4", "event_id": "b", "title": "only", "occurred_on": "2023-05-05", "created_at": "1"}
  ])"));
  // Declares event_id as the link, which the fake follows in both directions below.
  server.addEmbed("events", "timeline_entries", "event_id");

  // The first order sorts the events. The two that name "latest" sort the embedded entries and are
  // joined into one parameter in call order, and the limit applies per event, not to the whole
  // answer.
  const Json rows = run(client->from("events")
                            .select("id, latest:timeline_entries(title,occurred_on)")
                            .order("last_update_at", {false, true, {}})
                            .order("occurred_on", {false, {}, "latest"})
                            .order("created_at", {false, {}, "latest"})
                            .limit(1, "latest"));
  const auto r = last();
  // The space after the comma in the select text is removed before sending.
  EXPECT_EQ(r.queryValue("select"), "id,latest:timeline_entries(title,occurred_on)");
  EXPECT_EQ(r.queryValue("order"), "last_update_at.desc.nullslast");
  EXPECT_EQ(r.queryValue("latest.order"), "occurred_on.desc,created_at.desc");
  EXPECT_EQ(r.queryValue("latest.limit"), "1");
  // b was updated last, then a, and c has no date and goes to the end. For a, the tie on
  // 2024-02-01 goes to t3, created later, so "newer" is kept. c has no entries but stays in the
  // answer with an empty list.
  EXPECT_EQ(rows.dump(), Json::parse(R"([
    {"id": "b", "latest": [{"title": "only", "occurred_on": "2023-05-05"}]},
    {"id": "a", "latest": [{"title": "newer", "occurred_on": "2024-02-01"}]},
    {"id": "c", "latest": []}])")
                             .dump());

  // Without nullslast a descending order puts nulls first, as the database does.
  EXPECT_EQ(ids(run(client->from("events").select("id").order("last_update_at", {false, {}, {}}))),
            (QStringList{"c", "b", "a"}));

  // The many-to-one direction embeds one object.
  const Json entry =
      run(client->from("timeline_entries").select("id,events(title)").eq("id", "t4").single());
  // Each entry belongs to one event, so "events" is an object here and not a list.
  EXPECT_EQ(entry.dump(), R"({"id":"t4","events":{"title":"B"}})");
}

TEST_F(BackendTest, OffsetLimitAndRange) {
  Json rows = Json::array();
  for (int i = 0; i < 10; ++i) rows.push_back({{"id", "r" + std::to_string(i)}, {"n", i}});
  server.setRows("events", rows);
  EXPECT_EQ(ids(run(client->from("events").select("id").order("n").offset(3).limit(2))),
            (QStringList{"r3", "r4"}));
  // Both ends of the range are included, so 8 to 12 is sent as offset 8 and limit 12 - 8 + 1 = 5.
  // Only r8 and r9 exist, and a short page is not an error.
  EXPECT_EQ(ids(run(client->from("events").select("id").order("n").range(8, 12))),
            (QStringList{"r8", "r9"}));
  EXPECT_EQ(last().queryValue("offset"), "8");
  EXPECT_EQ(last().queryValue("limit"), "5");
}

TEST_F(BackendTest, SingleAndMaybeSingle) {
  server.setRows("events", Json::parse(R"([{"id": "a", "k": 1}, {"id": "b", "k": 1}])"));
  EXPECT_EQ(run(client->from("events").select("id").eq("id", "a").single()).dump(),
            R"({"id":"a"})");
  // Asking for one object is done through the accept header, which leaves the server to refuse any
  // other row count.
  EXPECT_EQ(last().header("accept"), "application/vnd.pgrst.object+json");
  try {
    run(client->from("events").select("id").eq("id", "zz").single());
    ADD_FAILURE() << "no error for zero rows";
  } catch (const backend::BackendError& e) {
    EXPECT_EQ(e.status(), 406);
    EXPECT_EQ(e.code(), "PGRST116");
  }
  // No row is a normal result for maybeSingle() and becomes null, where single() throws.
  EXPECT_TRUE(run(client->from("events").select("id").eq("id", "zz").maybeSingle()).is_null());
  EXPECT_EQ(run(client->from("events").select("id").eq("id", "b").maybeSingle()).dump(),
            R"({"id":"b"})");
  // Both rows have k = 1. Too many rows remain an error, so only the empty case is forgiven.
  EXPECT_THROW(run(client->from("events").select("id").eq("k", 1).maybeSingle()),
               backend::BackendError);
}

TEST_F(BackendTest, UpsertMergesOnlyTheSentColumns) {
  server.setRows("user_prefs", Json::parse(R"([
    {"user_id": "u1", "tabs": {"order": ["a"]}, "region": {"country": "KR"}, "popup": 1}
  ])"));
  const Json none =
      run(client->from("user_prefs")
              .upsert({{"user_id", "u1"}, {"region", {{"country", "US"}}}}, "user_id"));
  // Without select() the request asks for a minimal return, so there are no rows to hand back.
  EXPECT_TRUE(none.is_null());
  const auto r = last();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.queryValue("on_conflict"), "user_id");
  EXPECT_EQ(r.header("prefer"), "resolution=merge-duplicates,return=minimal");
  EXPECT_EQ(r.json().dump(), R"({"user_id":"u1","region":{"country":"US"}})");
  // The merge works per column: "region" is replaced as a whole, while "tabs" and "popup", which
  // were not sent, keep their values.
  EXPECT_EQ(server.table("user_prefs").dump(),
            R"([{"user_id":"u1","tabs":{"order":["a"]},"region":{"country":"US"},"popup":1}])");

  // A new key inserts, and select() asks for the written rows back.
  const Json back = run(client->from("user_prefs")
                            .upsert({{"user_id", "u2"}, {"popup", 2}}, "user_id")
                            .select("user_id,popup"));
  EXPECT_EQ(back.dump(), R"([{"user_id":"u2","popup":2}])");
  EXPECT_EQ(server.table("user_prefs").size(), 2u);
}

TEST_F(BackendTest, InsertUpdateDelete) {
  server.setRows("recall_queries", Json::array());
  run(client->from("recall_queries").insert({{"id", 1}, {"query", "a"}}));
  // The same method takes a single row as an object or several as an array.
  run(client->from("recall_queries").insert(Json::array({{{"id", 2}, {"query", "b"}}})));
  // The id 1 is already there, and a plain insert refuses the duplicate where upsert would merge
  // it.
  EXPECT_THROW(run(client->from("recall_queries").insert({{"id", 1}})), backend::BackendError);
  // The filter limits the change to row 2, and select() makes the server return the changed rows.
  const Json updated =
      run(client->from("recall_queries").update({{"query", "c"}}).eq("id", 2).select("*"));
  EXPECT_EQ(updated.dump(), R"([{"id":2,"query":"c"}])");
  EXPECT_EQ(last().method, "PATCH");
  run(client->from("recall_queries").remove().eq("id", 1));
  EXPECT_EQ(last().method, "DELETE");
  // Row 1 is gone, and row 2 survives with its updated text, so the delete touched only its match.
  EXPECT_EQ(server.table("recall_queries").dump(), R"([{"id":2,"query":"c"}])");
}

}  // namespace
}  // namespace backendtest
