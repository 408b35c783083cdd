// The sample backend's tracking: per-account lists and preferences, refusals as the database
// raises them, and new records counted from the last visit.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimeZone>
#include <algorithm>
#include <atomic>

#include "fake_auth.h"
#include "fake_backend.h"
#include "http_call.h"
#include "procedures/refresh_event.h"
#include "procedures/relative_dates.h"
#include "procedures/sample_procedures.h"
#include "procedures/sample_rows.h"
#include "procedures/tracking_procedures.h"
#include "qt_print.h"

using Json = nlohmann::ordered_json;

namespace {

// The three accounts differ in their starting lists, and the tests rely on it: demo tracks at
// least eight events, demo2 exactly two others, and new none.
class TrackingProcedures : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString data = QStringLiteral(QUILLET_DEVBACKEND_DATA);
    ASSERT_TRUE(backend.loadDataDir(data));
    registerSampleProcedures(backend, data);
    auth.addUser("demo@example.org", "demo-password");
    auth.addUser("demo2@example.org", "demo-password");
    auth.addUser("new@example.org", "demo-password");
    registerTrackingProcedures(backend, auth, data);
    ASSERT_TRUE(backend.listen(0));
  }
  // An answer without an access_token gives an empty string, and postJson() then leaves out the
  // Authorization header, so later calls would run as a guest.
  QString signIn(const QString& email) {
    const HttpAnswer a = postJson(backend.url(), "/auth/v1/token?grant_type=password",
                                  {{"email", email.toStdString()}, {"password", "demo-password"}});
    return QString::fromStdString(a.body.value("access_token", ""));
  }
  HttpAnswer rpc(const char* name, const Json& params, const QString& token = {}) {
    return postJson(backend.url(), QString("/rest/v1/rpc/") + name, params, token);
  }
  QStringList ids(const HttpAnswer& a) {
    QStringList out;
    for (const Json& r : a.body) out << devdata::str(r, "event_id");
    return out;
  }
  // Refusals carry their code at the start of this text, which is why the tests compare with
  // startsWith().
  static QString message(const HttpAnswer& a) { return devdata::str(a.body, "message"); }

  fakebackend::FakeBackend backend;
  // Declared after backend because it is built from it. Members are created in this order and
  // destroyed in reverse.
  fakebackend::FakeAuth auth{backend};
};

TEST_F(TrackingProcedures, EachAccountSeesOnlyItsOwnEvents) {
  const QString one = signIn("demo@example.org"), two = signIn("demo2@example.org");
  const HttpAnswer a = rpc("my_tracking", {{"p_lang", "en"}}, one);
  const HttpAnswer b = rpc("my_tracking", {{"p_lang", "ko"}}, two);
  ASSERT_EQ(a.status, 200);
  ASSERT_EQ(b.status, 200);
  EXPECT_GE(a.body.size(), 8u);
  EXPECT_EQ(b.body.size(), 2u);
  // The two lists must have nothing in common, or the id picked below could already be on the
  // first account's list and adding it would prove nothing.
  for (const QString& id : ids(b)) EXPECT_FALSE(ids(a).contains(id)) << id;
  // A change by one account leaves the other's list alone.
  const QString added = ids(b)[0];
  ASSERT_EQ(rpc("track_add", {{"p_event_id", added.toStdString()}}, one).status, 200);
  EXPECT_TRUE(ids(rpc("my_tracking", {{"p_lang", "en"}}, one)).contains(added));
  EXPECT_EQ(rpc("my_tracking", {{"p_lang", "en"}}, two).body.size(), 2u);
  // An account that tracks nothing gets an empty list.
  EXPECT_TRUE(rpc("my_tracking", {{"p_lang", "en"}}, signIn("new@example.org")).body.empty());
}

TEST_F(TrackingProcedures, GuestsAndBadTokensNeedAnAccount) {
  for (const char* name : {"my_tracking", "track_add", "track_mark_all_seen", "track_merge",
                           "notify_prefs_get", "my_tracking_series"}) {
    // The empty token sends no Authorization header at all, while the other sends one that belongs
    // to no session. Both must end in the same refusal.
    for (const QString& token : {QString(), QStringLiteral("not-a-token")}) {
      const HttpAnswer a =
          rpc(name, {{"p_event_id", "704980f2-baf3-551e-8900-cc3bc5817a75"}}, token);
      EXPECT_EQ(a.status, 400) << name;
      // track_merge gets no p_items here and must still answer login_required, so the account
      // check has to come before any complaint about parameters.
      EXPECT_TRUE(message(a).startsWith("login_required")) << name;
    }
  }
  // The guest list is described without an account; moved ids are left out.
  const HttpAnswer s = rpc("track_summary", {{"p_lang", "ko"}, {"p_items", Json::parse(R"([
      {"event_id":"704980f2-baf3-551e-8900-cc3bc5817a75","seen_at":"2020-01-01T00:00:00.000Z","added_at":"2020-01-01T00:00:00.000Z"},
      {"event_id":"02267392-a5e8-569a-b6bb-de563dff22f3","seen_at":"2020-01-01T00:00:00.000Z","added_at":"2020-01-01T00:00:00.000Z"}])")}});
  ASSERT_EQ(s.status, 200);
  EXPECT_EQ(ids(s), QStringList{"704980f2-baf3-551e-8900-cc3bc5817a75"});
  // The item was last seen at the start of 2020, so records created after that count as new.
  EXPECT_GT(s.body[0]["new_count"].get<int>(), 0);
}

TEST_F(TrackingProcedures, CountsFollowTheLastVisitAndRefusalsNameTheirCode) {
  const QString token = signIn("demo@example.org");
  const auto rows = rpc("my_tracking", {{"p_lang", "en"}}, token).body;
  int withNews = 0;
  for (const Json& r : rows) withNews += r["new_count"].get<int>() > 0;
  // Guards the check below: if no event had news to begin with, counts of 0 after marking
  // everything as seen would show nothing.
  EXPECT_GE(withNews, 2);
  ASSERT_EQ(rpc("track_mark_all_seen", Json::object(), token).status, 200);
  for (const Json& r : rpc("my_tracking", {{"p_lang", "en"}}, token).body)
    EXPECT_EQ(r["new_count"], 0) << r["event_id"];

  const std::string lone = "86cc1519-8384-595d-995b-f011e2560bad";  // in no series
  // One refused call: the procedure, its parameters and the code its message must start with.
  struct Case {
    const char* name;
    Json params;
    const char* code;
  };
  // Each row breaks one rule. "series" is a known scope but this event has no series, while "all"
  // is not a scope at all. "24:00" is past the last minute of the day, 23:59, and "7:00" lacks its
  // leading zero.
  const std::vector<Case> cases = {
      {"track_set_scope", {{"p_event_id", lone}, {"p_scope", "series"}}, "no_series"},
      {"track_set_scope", {{"p_event_id", lone}, {"p_scope", "all"}}, "bad_request"},
      {"track_set_notify",
       {{"p_event_id", "5f3b094f-2aa2-5537-a9a6-31834fe53c8c"}, {"p_on", true}},
       "not_tracking"},
      {"track_add", {{"p_event_id", "00000000-0000-4000-8000-000000000001"}}, "not_found"},
      {"notify_prefs_set", {{"p_mode", "weekly"}}, "bad_mode"},
      {"notify_prefs_set", {{"p_digest_time", "24:00"}}, "bad_time"},
      {"notify_prefs_set", {{"p_quiet_start", "7:00"}}, "bad_time"},
      {"notify_prefs_set", {{"p_tz", "Mars/Base"}}, "bad_tz"},
  };
  for (const Case& c : cases) {
    const HttpAnswer a = rpc(c.name, c.params, token);
    EXPECT_EQ(a.status, 400) << c.name << " " << c.params.dump();
    EXPECT_TRUE(message(a).startsWith(c.code)) << c.name << ": " << message(a).toStdString();
  }
  const HttpAnswer prefs =
      rpc("notify_prefs_set", {{"p_mode", "daily"}, {"p_tz", "Europe/Istanbul"}}, token);
  ASSERT_EQ(prefs.status, 200);
  EXPECT_EQ(prefs.body["mode"], "daily");
  // Only the mode and time zone were sent, so the digest time keeps its earlier value. It also
  // shows that the refused "24:00" above was not stored.
  EXPECT_EQ(prefs.body["digest_time"], "08:00");
  EXPECT_EQ(rpc("notify_prefs_get", Json::object(), token).body, prefs.body);
}

TEST_F(TrackingProcedures, MergesAreIdempotentAndTheLimitIsFiveHundred) {
  const QString token = signIn("new@example.org");
  const Json items = Json::parse(R"([
      {"event_id":"e69762da-763b-5b21-b78e-7735f22bd73f","seen_at":"2020-01-01T00:00:00.000Z","added_at":"2020-01-01T00:00:00.000Z","scope":"series"},
      {"event_id":"704980f2-baf3-551e-8900-cc3bc5817a75","seen_at":"2020-01-01T00:00:00.000Z","added_at":"2020-01-01T00:00:00.000Z"}])");
  // The second pass sends the same items again and must succeed without adding rows, so the list
  // below has two entries and not four.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(rpc("track_merge", {{"p_items", items}}, token).status, 204);
    ASSERT_EQ(rpc("track_merge_scopes", {{"p_items", items}}, token).status, 200);
  }
  EXPECT_EQ(rpc("my_tracking", {{"p_lang", "ko"}}, token).body.size(), 2u);
  const HttpAnswer state =
      rpc("track_state", {{"p_event_id", "e69762da-763b-5b21-b78e-7735f22bd73f"}}, token);
  // Just the first item carries a scope, and it must survive the repeated merge.
  EXPECT_EQ(state.body["scope"], "series");
  EXPECT_TRUE(state.body["series"].is_object());

  // Starts at 2 for the merged events. The loop skips those two, so `added` stays equal to the
  // number of tracked events.
  int added = 2;
  for (const Json& e : backend.table("events")) {
    if (e["id"] == items[0]["event_id"] || e["id"] == items[1]["event_id"]) continue;
    ASSERT_EQ(rpc("track_add", {{"p_event_id", e["id"]}}, token).status, 200);
    ++added;
  }
  // The sample set has fewer than 500 events: fill the rest with copies of one.
  Json& events = backend.table("events");
  // A copy, not a reference: push_back() below may move the array's elements, which would leave a
  // reference to the first one dangling.
  const Json model = events[0];
  // `added` decides when to stop, while `i` only numbers the copies. With i = 7 the id ends in
  // 000000000007, padded to twelve digits, so no two copies share an id.
  for (int i = 0; added < 500; ++i) {
    Json copy = model;
    copy["id"] = QString("10000000-0000-4000-8000-%1").arg(i, 12, 10, QChar('0')).toStdString();
    // The event has to be in the table before the call, because track_add answers not_found for an
    // unknown id.
    events.push_back(copy);
    ASSERT_EQ(rpc("track_add", {{"p_event_id", copy["id"]}}, token).status, 200);
    ++added;
  }
  Json extra = model;
  extra["id"] = "20000000-0000-4000-8000-000000000000";
  // The extra event exists as well, so the refusal can only come from the limit: it would be
  // number 501.
  events.push_back(extra);
  const HttpAnswer over = rpc("track_add", {{"p_event_id", extra["id"]}}, token);
  EXPECT_EQ(over.status, 400);
  EXPECT_TRUE(message(over).startsWith("too_many"));
}

TEST_F(TrackingProcedures, SeriesRowsAndNews) {
  const QString token = signIn("demo@example.org");
  const HttpAnswer series = rpc("my_tracking_series", Json::object(), token);
  ASSERT_EQ(series.status, 200);
  bool linked = false, unlinked = false;
  for (const Json& r : series.body) {
    // Rows without series news are skipped. Among the rest, both kinds must occur: some with the
    // id of the latest event and some without one.
    if (r["series_new_count"].get<int>() == 0) continue;
    (r["latest_event_id"].is_string() ? linked : unlinked) = true;
  }
  EXPECT_TRUE(linked);
  EXPECT_TRUE(unlinked);
  // Sent without a token: series news is open to guests, with the time to count from given in the
  // call.
  const HttpAnswer news = rpc("series_news", {{"p_event", "e69762da-763b-5b21-b78e-7735f22bd73f"},
                                              {"p_since", "2000-01-01T00:00:00.000Z"}});
  ASSERT_EQ(news.status, 200);
  ASSERT_FALSE(news.body.empty());
  // Events of the series that have nothing new must be left out, not listed with 0.
  for (const Json& item : news.body) EXPECT_GT(item["n"].get<int>(), 0);
}

TEST_F(TrackingProcedures, RefreshEventIsForSignedInReadersAndLandsLater) {
  // Registered on top of the fixture's procedures. From here on the refresh path must ask for an
  // account, which is why a guest expects 401 below.
  devdata::registerRefreshEvent(backend, auth, 0);
  const QString ongoing = "368ab250-7354-5edc-9c15-952c90371cf2";
  // Looks the event up again on every call and returns a copy, so each use sees the table as it is
  // at that moment.
  auto row = [&] { return *devdata::findById(backend.table("events"), ongoing); };
  const qint64 count = row().value("entry_count", qint64(0));
  const size_t records = backend.table("timeline_entries").size();
  const Json body{{"event_id", ongoing.toStdString()}};
  const QString token = signIn("demo@example.org");
  struct Case {
    const char* name;
    QString token;
    Json body;
    int status;
    Json answer;
  };
  // The order matters. The last case needs the accepted one right before it to start the cooldown,
  // and the guest's refused call for the same event must not start it, or the accepted case would
  // be skipped.
  const Case cases[] = {
      {"a guest", QString(), body, 401, Json()},
      {"no event id", token, Json::object(), 400, Json()},
      {"an unknown event", token, Json{{"event_id", "00000000-0000-4000-8000-000000000000"}}, 404,
       Json()},
      {"accepted", token, body, 200, Json::object()},
      {"again within the cooldown", token, body, 200, Json{{"skipped", "cooldown"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpAnswer a = postJson(backend.url(), "/functions/v1/refresh-event", c.body, c.token);
    EXPECT_EQ(a.status, c.status);
    // Refusals are checked by status alone, so their empty `answer` is never compared.
    if (c.status == 200) {
      EXPECT_EQ(a.body, c.answer);
    }
  }
  // The refresh lands after its delay: a new refresh time, one more record.
  for (int i = 0; i < 200 && row().value("entry_count", qint64(0)) == count; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // Exactly one more: neither the refused calls nor the repeat within the cooldown may add a
  // record.
  EXPECT_EQ(row().value("entry_count", qint64(0)), count + 1);
  EXPECT_EQ(backend.table("timeline_entries").size(), records + 1);
  const QDateTime at = devdata::parseInstant(devdata::str(row(), "refreshed_at"));
  EXPECT_LT(at.secsTo(QDateTime::currentDateTimeUtc()), 60);
}

}  // namespace

// The start option for trying desktop notices: every tracked event gains news over time, and
// a visit counts from itself again.
TEST(TrackingRisingNews, EveryTrackedEventGainsOneNewRecordEachPeriod) {
  // Built without the fixture because registerTrackingProcedures() needs two more arguments here,
  // the news period and the clock.
  const QString data = QStringLiteral(QUILLET_DEVBACKEND_DATA);
  fakebackend::FakeBackend backend;
  ASSERT_TRUE(backend.loadDataDir(data));
  registerSampleProcedures(backend, data);
  fakebackend::FakeAuth auth{backend};
  auth.addUser("demo@example.org", "demo-password");
  // The backend's time, moved by the test: a period passes at once, and never on its own.
  const qint64 start = QDateTime::currentMSecsSinceEpoch();
  // The clock below holds a reference to this value, so changing it moves the backend's time for
  // the very next call. Being atomic, it can be read from another thread.
  std::atomic<qint64> nowMs{start};
  registerTrackingProcedures(backend, auth, data, 1, [&nowMs] {
    return QDateTime::fromMSecsSinceEpoch(nowMs.load(), QTimeZone::utc());
  });
  ASSERT_TRUE(backend.listen(0));
  const HttpAnswer in = postJson(backend.url(), "/auth/v1/token?grant_type=password",
                                 {{"email", "demo@example.org"}, {"password", "demo-password"}});
  const QString token = QString::fromStdString(in.body.value("access_token", ""));
  // Keeps the counts in the order of the answer. Comparing two results item by item therefore also
  // relies on my_tracking keeping its order between calls.
  const auto counts = [&] {
    std::vector<int> out;
    for (const Json& r :
         postJson(backend.url(), "/rest/v1/rpc/my_tracking", {{"p_lang", "en"}}, token).body)
      out.push_back(r["new_count"].get<int>());
    return out;
  };
  // Takes the list by value, so `seen` stays unchanged for the next comparison.
  const auto plus = [](std::vector<int> v, int n) {
    for (int& x : v) x += n;
    return v;
  };
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    // The first round ends at start + 2300 ms and the second begins at start + 3300 ms, so the
    // clock never runs backwards.
    nowMs = start + 3000 * visit + 300;  // part-way into a period
    ASSERT_EQ(
        postJson(backend.url(), "/rest/v1/rpc/track_mark_all_seen", Json::object(), token).status,
        200);
    const std::vector<int> seen = counts();
    ASSERT_GE(seen.size(), 8u);
    // A visit may leave a count of 0 or 1, so the checks below compare with `seen` and not with
    // fixed numbers.
    EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 1);
    nowMs += 500;  // the same period still
    EXPECT_EQ(counts(), seen);
    // In the first round the clock goes from 800 to 1300 ms after the start. It passes the 1000 ms
    // mark, where the next period begins, so each event gains one record.
    nowMs += 500;
    EXPECT_EQ(counts(), plus(seen, 1));
    // Now at 2300 ms, past the second mark: two more than at the visit, counted from the visit and
    // not from the last reading.
    nowMs += 1000;
    EXPECT_EQ(counts(), plus(seen, 2));
  }
}
