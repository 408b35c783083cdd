/*
 * Runs the tracking repository and its providers against a fake backend. A guest's events live in
 * the local store and are described by track_summary; listing them also repairs the store, by
 * following redirects for ids left undescribed and dropping those that lead nowhere. For a
 * signed-in user the backend holds the events, and listing first merges the guest store into it.
 * The tests compare returned rows, the stored record, the order of procedure calls and the
 * recorded invalidations, and the last ones read the results through the provider container.
 */
#include "app/features/shell/shell_slots.h"
#include "platform/backend/errors.h"
#include "settle.h"
#include "tracking_fixture.h"

namespace {

using data::GuestEntry;
using data::TrackLocal;
using fakebackend::Request;
using tracktest::Json;
using tracktest::row;
using tracktest::run;
using tracktest::uid;

const QString A = uid(10), B = uid(11), C = uid(12), D = uid(13);

class TrackRepoTest : public tracktest::TrackingTest {
 protected:
  // The base set-up has to come first, because the fake backend is used right after it.
  void SetUp() override {
    TrackingTest::SetUp();
    // With no redirects an undescribed id counts as gone; redirect() adds a pair where a test
    // needs one.
    fake->setRows("event_redirects", Json::array());
    // track_summary describes the ids it knows, in the order asked.
    fake->onRpc("track_summary", [this](const Json& p, const Request&) {
      // An unknown id is simply left out of the answer, without an error. That gap is what makes
      // the repository look for a redirect.
      Json rows = Json::array();
      for (const Json& item : p.at("p_items")) {
        const QString id = QString::fromStdString(item.at("event_id").get<std::string>());
        if (known.contains(id)) rows.push_back(row(id));
      }
      return rows;
    });
  }

  // A repository whose invalidations are recorded (true: with the home-screen publishing).
  data::TrackRepo recordingRepo() {
    // The callback captures the fixture, so the repository must not outlive the test. Each
    // invalidation adds one flag to the record, in order.
    return data::TrackRepo(
        data::TrackApi(client.get()), guestStore(), [] { return QStringLiteral("en"); },
        [this](bool widgets) { changes.push_back(widgets); });
  }

  QStringList idsOf(const std::vector<data::TrackRow>& rows) {
    QStringList ids;
    for (const auto& r : rows) ids << r.eventId;
    return ids;
  }
  // Keeps the order of the request, so that tests can check it.
  QStringList itemIds(const Json& params) {
    QStringList ids;
    for (const Json& item : params.at("p_items"))
      ids << QString::fromStdString(item.at("event_id").get<std::string>());
    return ids;
  }
  void redirect(const QString& from, const QString& to) {
    fake->table("event_redirects")
        .push_back({{"old_id", from.toStdString()}, {"new_id", to.toStdString()}});
  }

  // Ids are compared exactly, so one that differs only in case counts as unknown.
  QStringList known;
  std::vector<bool> changes;
};

TEST_F(TrackRepoTest, GuestWithAnEmptyStoreAsksNothing) {
  // With nothing stored there is nothing to describe, so not even track_summary is sent.
  EXPECT_TRUE(run(repo()->list()).empty());
  EXPECT_TRUE(fake->requests().isEmpty());
}

TEST_F(TrackRepoTest, GuestListDropsAnEventTheBackendNoLongerKnows) {
  // B is neither described nor redirected, so it leaves the store. Since nothing moved, the first
  // answer is final and no second query follows.
  known = {A};
  setGuest({{A, {"sa", std::nullopt, false}}, {B, {"sb", std::nullopt, false}}});
  EXPECT_EQ(idsOf(run(repo()->list())), QStringList{A});
  EXPECT_EQ(guestIds(), QStringList{A});
  EXPECT_EQ(calls("track_summary").size(), 1);
  EXPECT_EQ(calls("track_summary")[0].at("p_lang"), "ko");
}

TEST_F(TrackRepoTest, GuestListFollowsAMovedEventWithOneSecondQuery) {
  known = {A};  // D is not described either: the second answer is returned as it is
  setGuest({{A, {"sa", std::nullopt, false}}, {B, {"sb", QString("ab"), true}}});
  redirect(B, D);
  EXPECT_EQ(idsOf(run(repo()->list())), QStringList{A});
  EXPECT_EQ(guestIds(), (QStringList{A, D}));
  // The moved entry keeps its seen time, added time and scope; only its id changes.
  EXPECT_EQ(*guestStore().read().find(D), (GuestEntry{"sb", QString("ab"), true}));
  const auto summaries = calls("track_summary");
  ASSERT_EQ(summaries.size(), 2);
  // The second query asks for the whole repaired list, not just for the moved id.
  EXPECT_EQ(itemIds(summaries[1]), (QStringList{A, D}));
  // The redirect filter carries the missing id only.
  const auto lookups = fake->requestsTo("/rest/v1/event_redirects");
  ASSERT_EQ(lookups.size(), 1);
  EXPECT_EQ(lookups[0].queryValue("old_id"), QStringLiteral("in.(\"%1\")").arg(B));
}

TEST_F(TrackRepoTest, GuestListMergesAnEventMovedIntoOneItAlreadyHolds) {
  known = {A};
  setGuest({{C, {"sc", std::nullopt, false}},
            {A, {"2026-02-01T00:00:00.000Z", QString("2026-01-20T00:00:00.000Z"), false}},
            {B, {"2026-02-05T00:00:00.000Z", std::nullopt, true}}});
  // B merges into A, which is already stored, while C becomes D. D is put in as a new entry at the
  // end, so the order C, A, B turns into A, D.
  redirect(B, A);
  redirect(C, D);
  run(repo()->list());
  EXPECT_EQ(guestIds(), (QStringList{A, D}));
  // The later seen time, the earlier added time (B's seen time stands in), the series scope.
  EXPECT_EQ(*guestStore().read().find(A),
            (GuestEntry{"2026-02-05T00:00:00.000Z", QString("2026-01-20T00:00:00.000Z"), true}));
}

TEST_F(TrackRepoTest, AnUpperCaseKeyIsAnsweredInSmallLettersAndKept) {
  // The replacement adds letters to the id, so the stored key and the answered one really differ
  // in case.
  const QString upper = A.toUpper().replace("0000-4000", "ABCD-4EF0");
  known = {upper.toLower()};
  // Answers each id in small letters. Were the rows matched by exact case, the upper-case key
  // would look undescribed and start a redirect lookup.
  fake->onRpc("track_summary", [](const Json& p, const Request&) {
    Json rows = Json::array();
    for (const Json& item : p.at("p_items"))
      rows.push_back(row(QString::fromStdString(item.at("event_id").get<std::string>()).toLower()));
    return rows;
  });
  setGuest({{upper, {"sa", std::nullopt, false}}});
  EXPECT_EQ(idsOf(run(repo()->list())), QStringList{upper.toLower()});
  // Listing does not rewrite the key; later calls find it whatever the case.
  EXPECT_EQ(guestIds(), QStringList{upper});
  EXPECT_TRUE(fake->requestsTo("/rest/v1/event_redirects").isEmpty());
  // The row's id finds the stored key.
  EXPECT_TRUE(run(repo()->state(upper.toLower())).tracking);
  run(repo()->remove(upper.toLower()));
  EXPECT_TRUE(guestIds().isEmpty());
}

TEST_F(TrackRepoTest, GuestListKeepsTheStoreWhenTheRedirectLookupFails) {
  known = {A};
  setGuest({{A, {"sa", std::nullopt, false}}, {B, {"sb", std::nullopt, false}}});
  fake->script("GET", "/rest/v1/event_redirects", {.status = 500, .body = {{"message", "down"}}});
  EXPECT_EQ(idsOf(run(repo()->list())), QStringList{A});
  // A failed lookup does not show that B is gone, so the store is left as it was. The rows already
  // fetched are still returned.
  EXPECT_EQ(guestIds(), (QStringList{A, B}));
  EXPECT_EQ(calls("track_summary").size(), 1);
}

TEST_F(TrackRepoTest, GuestListKeepsAnAddThatCompletesWhileTheRedirectsAreAsked) {
  known = {A, C};
  setGuest({{A, {"sa", std::nullopt, false}}, {B, {"sb", std::nullopt, false}}});
  // The delay holds the lookup open long enough for the add to finish before the answer comes.
  fake->script("GET", "/rest/v1/event_redirects", {.body = Json::array(), .delayMs = 400});
  auto out = std::make_shared<testdata::Outcome<std::vector<data::TrackRow>>>();
  // Starts the list without waiting for it, unlike run, so that the add can happen in between.
  testdata::capture(repo()->list(), out);
  // Once the lookup has been sent, the list has already read the store, without C in it.
  ASSERT_TRUE(testdata::spinUntil(
      [&] { return fake->requestsTo("/rest/v1/event_redirects").size() == 1; }));
  // The repair has to apply to the store as it is when the lookup ends. Writing back the copy read
  // at the start would lose C.
  run(repo()->add(C));
  ASSERT_TRUE(testdata::spinUntil([&] { return out->done; }));
  EXPECT_FALSE(out->error);
  EXPECT_EQ(guestIds(), (QStringList{A, C}));  // B dropped, C kept
}

TEST_F(TrackRepoTest, SignedInListMergesTheGuestStoreFirst) {
  signIn();
  // Counts down with each merge call: set to 1, it fails one call and lets the later ones through.
  int mergeFails = 0;
  fake->onRpc("track_merge", [&](const Json&, const Request&) -> Json {
    if (mergeFails-- > 0) throw fakebackend::RpcError{500, "XX000", "merge broke"};
    return fakebackend::noResult();
  });
  fake->onRpc("track_merge_scopes", [](const Json&, const Request&) -> Json {
    throw fakebackend::RpcError{400, "", "bad_request scopes"};  // ignored
  });
  fake->onRpc("my_tracking", [](const Json& p, const Request&) {
    EXPECT_EQ(p, Json({{"p_lang", "ko"}}));
    return Json::array({row(A)});
  });
  setGuest({{A, {"sa", std::nullopt, true}}, {B, {"sb", QString("ab"), false}}});
  const QString before = storedRecord();

  // The merge failing: the list still comes, the store stays.
  mergeFails = 1;
  fake->clearRequests();
  EXPECT_EQ(idsOf(run(repo()->list())), QStringList{A});
  // After a failed merge the scopes are not sent, but the list is still asked for.
  EXPECT_EQ(rpcOrder(), (QStringList{"track_merge", "my_tracking"}));
  EXPECT_EQ(storedRecord(), before);

  fake->clearRequests();
  EXPECT_EQ(idsOf(run(repo()->list())), QStringList{A});
  // The merge goes before my_tracking, so the list that comes back can already include the merged
  // events.
  EXPECT_EQ(rpcOrder(), (QStringList{"track_merge", "track_merge_scopes", "my_tracking"}));
  // Both procedures get the same items, the scope of A among them.
  EXPECT_EQ(calls("track_merge")[0], calls("track_merge_scopes")[0]);
  EXPECT_EQ(calls("track_merge")[0].at("p_items"), TrackLocal::asParam([&] {
              data::GuestItems items;
              items.put(A, {"sa", std::nullopt, true});
              items.put(B, {"sb", QString("ab"), false});
              return items;
            }()));
  // The store is emptied although track_merge_scopes failed: track_merge alone decides.
  EXPECT_EQ(storedRecord(), R"({"v":1,"items":{}})");

  // Nothing left to merge.
  fake->clearRequests();
  run(repo()->list());
  EXPECT_EQ(rpcOrder(), QStringList{"my_tracking"});
}

// Only the procedure's own answer (none at all) confirms a merge; anything else that came
// back keeps the guest list, for the next try.
TEST_F(TrackRepoTest, MergeNotConfirmedKeepsTheGuestList) {
  signIn();
  // A second backend, the target of one redirect, to show whether the guest's items are ever sent
  // on to another address.
  fakebackend::FakeBackend elsewhere;
  ASSERT_TRUE(elsewhere.listen());
  // The normal confirming answer. Scripted answers take precedence, so it is reached only after
  // the cases below.
  fake->onRpc("track_merge", [](const Json&, const Request&) { return fakebackend::noResult(); });
  fake->onRpc("my_tracking", [](const Json&, const Request&) { return Json::array(); });
  const auto moved = [&](int status, const QString& to) {
    fakebackend::ScriptedAnswer a;
    a.status = status;
    a.headers = {{"Location", to.toUtf8()}};
    return a;
  };
  fakebackend::ScriptedAnswer html{.rawBody = "<html><body>Sign in to the Wi-Fi</body></html>"};
  html.headers = {{"Content-Type", "text/html"}};
  // Each of these is an answer of some kind, and several are valid JSON, yet none may count as a
  // confirmation.
  const std::pair<const char*, fakebackend::ScriptedAnswer> cases[] = {
      {"a portal page", html},
      {"null", {.rawBody = "null"}},
      {"a refusal in a 200", {.body = Json{{"ok", false}}}},
      {"an empty list", {.body = Json::array()}},
      {"a redirect away", moved(302, elsewhere.url() + "/rest/v1/rpc/track_merge")},
      {"a redirect to a dead port", moved(307, "http://127.0.0.1:1/rest/v1/rpc/track_merge")},
  };
  setGuest({{A, {"sa", std::nullopt, false}}, {B, {"sb", QString("ab"), false}}});
  const QString before = storedRecord();
  for (const auto& [name, answer] : cases) {
    // One scripted answer serves one request, so it is queued again for the list further down.
    fake->script("POST", "/rest/v1/rpc/track_merge", answer);
    // Called directly, the merge reports its failure; only list swallows it.
    EXPECT_ANY_THROW(run(repo()->mergeIfNeeded())) << name;
    EXPECT_EQ(storedRecord(), before) << name;
    // Nor does a list, which merges first and ignores its failure, lose it.
    fake->script("POST", "/rest/v1/rpc/track_merge", answer);
    run(repo()->list());
    EXPECT_EQ(storedRecord(), before) << name;
  }
  // Neither redirect was followed, so the guest list did not leave for the other backend.
  EXPECT_TRUE(elsewhere.requests().isEmpty());
  // The procedure's own answer empties it.
  EXPECT_TRUE(run(repo()->mergeIfNeeded()));
  EXPECT_EQ(guestIds(), QStringList{});
}

TEST_F(TrackRepoTest, BackendRefusalsBecomeTrackFailuresByTheFirstCodeInTheirOrder) {
  signIn();
  // Captured by reference, so one handler can refuse with a different text in each case.
  QString message;
  fake->onRpc("track_add", [&](const Json&, const Request&) -> Json {
    throw fakebackend::RpcError{400, "P0001", message};
  });
  // The order of the known codes decides, not their place in the text: not_found wins over
  // bad_time whichever comes first, and bad_tz over bad_mode. The match is case-sensitive, so
  // "TOO_MANY" has no code. An empty code here means that the backend's error comes through
  // unchanged.
  const std::vector<std::pair<QString, QString>> cases = {
      {"too_many", "too_many"},
      {"limit reached: too_many tracked events (500)", "too_many"},
      {"not_found and bad_time", "not_found"},
      {"bad_time and not_found", "not_found"},
      {"bad_mode bad_tz", "bad_tz"},
      {"login_required", "login_required"},
      {"no_series", "no_series"},
      {"not_tracking", "not_tracking"},
      {"bad_request", "bad_request"},
      {"TOO_MANY", ""},
      {"something else", ""},
  };
  for (const auto& [text, code] : cases) {
    message = text;
    try {
      run(repo()->add(A));
      // Without this, a call that throws nothing would pass the case unnoticed.
      ADD_FAILURE() << "no failure for " << text;
    } catch (const data::TrackFailure& f) {
      EXPECT_EQ(f.code(), code) << text;
    } catch (const backend::BackendError& e) {
      EXPECT_EQ(code, "") << text;
      EXPECT_EQ(e.message(), text);
    }
  }
  // A lost connection brings no refusal text to search, so it stays a NetworkError.
  fake->script("POST", "/rest/v1/rpc/track_add", {.count = -1, .drop = true});
  EXPECT_THROW(run(repo()->add(A)), backend::NetworkError);
}

TEST_F(TrackRepoTest, GuestChangesAndTheirInvalidations) {
  // The clock is pinned so that stored times can be compared exactly.
  pinned.setNowMicros(tracktest::kNow);
  auto repo = recordingRepo();
  // markSeen of an id that is not stored: nothing at all.
  run(repo.markSeen(A));
  EXPECT_TRUE(changes.empty());
  // The key was not even created, so an unknown id causes no write.
  EXPECT_EQ(store->getString(data::kGuestTrackingKey), std::nullopt);
  // markAllSeen writes even an empty store.
  run(repo.markAllSeen());
  EXPECT_EQ(changes, std::vector<bool>{true});
  EXPECT_EQ(storedRecord(), R"({"v":1,"items":{}})");

  changes.clear();
  run(repo.add(A));
  run(repo.add(B));
  // 1000 microseconds later is one millisecond, so the new seen time ends in .001Z while the added
  // time keeps .000Z.
  pinned.setNowMicros(tracktest::kNow + 1000);
  run(repo.markSeen(A));
  EXPECT_EQ(*guestStore().read().find(A),
            (GuestEntry{"2026-03-04T03:00:00.001Z", QString("2026-03-04T03:00:00.000Z"), false}));
  // The guest scope change: no invalidation, and a failure for an event not tracked.
  const data::TrackState s = run(repo.setScope(B, "series"));
  EXPECT_TRUE(s.tracking);
  EXPECT_TRUE(s.wholeSeries());
  EXPECT_TRUE(guestStore().read().find(B)->series);
  try {
    // This refusal is made locally: no request has been sent by the end of the guest changes.
    run(repo.setScope(C, "series"));
    ADD_FAILURE();
  } catch (const data::TrackFailure& f) {
    EXPECT_EQ(f.code(), "not_tracking");
  }
  run(repo.markAllSeen());
  for (const auto& [id, e] : guestStore().read()) EXPECT_EQ(e.seenAt, "2026-03-04T03:00:00.001Z");
  run(repo.remove(A));
  EXPECT_EQ(guestIds(), QStringList{B});
  // Two adds, markSeen, markAllSeen and remove make five; the scope changes added none.
  EXPECT_EQ(changes, (std::vector<bool>{true, true, true, true, true}));
  EXPECT_TRUE(fake->requests().isEmpty());

  // No guest path for notifications and the archive: the backend answers (and refuses).
  fake->onRpc("track_set_notify", [](const Json&, const Request&) -> Json {
    throw fakebackend::RpcError{400, "", "login_required"};
  });
  EXPECT_THROW(run(repo.setNotify(B, true)), data::TrackFailure);
  // The refused call did not invalidate anything.
  EXPECT_EQ(changes.size(), 5u);
}

TEST_F(TrackRepoTest, SignedInChangesCallTheirProcedures) {
  signIn();
  // These procedures may answer null and still succeed, unlike track_merge, where null does not
  // confirm the merge.
  for (const char* name : {"track_add", "track_remove", "track_mark_seen", "track_mark_all_seen",
                           "track_set_notify", "track_set_archived"})
    fake->onRpc(name, [](const Json&, const Request&) { return Json(); });
  fake->onRpc("track_set_scope", [](const Json&, const Request&) {
    return Json::parse(R"({"tracking":true,"scope":"series"})");
  });
  auto repo = recordingRepo();
  setGuest({{A, {"sa", std::nullopt, false}}});  // a leftover guest entry
  // Drops earlier requests, so that the order checked below starts with the first change.
  fake->clearRequests();
  run(repo.add(A));
  run(repo.setNotify(A, true));
  run(repo.setArchived(A, false));
  EXPECT_TRUE(run(repo.setScope(A, "series")).wholeSeries());
  run(repo.markSeen(A));
  run(repo.markAllSeen());
  run(repo.remove(A));
  // No track_merge appears although a guest entry is stored: changes do not merge, listing does.
  EXPECT_EQ(rpcOrder(),
            (QStringList{"track_add", "track_set_notify", "track_set_archived", "track_set_scope",
                         "track_mark_seen", "track_mark_all_seen", "track_remove"}));
  EXPECT_EQ(calls("track_set_notify")[0],
            Json::parse(QStringLiteral(R"({"p_event_id":"%1","p_on":true})").arg(A).toStdString()));
  EXPECT_EQ(calls("track_set_scope")[0].at("p_scope"), "series");
  EXPECT_EQ(calls("track_mark_all_seen")[0], Json::object());
  // One flag for each call above, in order. Only setNotify and setScope leave out the home-screen
  // publishing; a signed-in scope change does invalidate, whereas a guest's does not.
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false, true, true, true}));
  EXPECT_TRUE(guestIds().isEmpty());  // the signed-in removal cleared the leftover
}

TEST_F(TrackRepoTest, SeriesNewsKeepsOnlyItemsWithNews) {
  // Both variables are captured by reference, so the one handler serves the whole test.
  Json answer;
  bool fail = false;
  fake->onRpc("series_news", [&](const Json& p, const Request&) -> Json {
    EXPECT_EQ(p.at("p_event"), A.toStdString());
    EXPECT_EQ(p.at("p_since"), "2026-03-04T03:00:00.000Z");
    if (fail) throw fakebackend::RpcError{400, "", "too_many"};
    return answer;
  });
  const auto since = data::Instant::fromMicros(tracktest::kNow);
  // Only x and v remain, and 2.5 is cut to 2. A count of zero, null or none at all drops the item,
  // as do a missing or non-text id and an element that is no object.
  answer = Json::parse(R"([{"event_id":"x","n":2.5},{"event_id":"y","n":0},{"event_id":"z"},
      {"n":3},"junk",{"event_id":5,"n":1},{"event_id":"w","n":null},{"event_id":"v","n":7}])");
  EXPECT_EQ(run(repo()->seriesNews(A, since)),
            (std::vector<data::SeriesNewsItem>{{"x", 2}, {"v", 7}}));
  // An answer that is no list, or a count given as text, yields an empty result instead of an
  // exception.
  for (const Json& other :
       {Json(nullptr), Json::object(), Json::parse(R"([{"event_id":"x","n":"2"}])")}) {
    answer = other;
    EXPECT_TRUE(run(repo()->seriesNews(A, since)).empty()) << other.dump();
  }
  // Even a refusal with a known code gives an empty list here, not a TrackFailure.
  fail = true;
  EXPECT_TRUE(run(repo()->seriesNews(A, since)).empty());
}

TEST_F(TrackRepoTest, NotifyPrefsSendOnlyWhatIsGiven) {
  signIn();
  Json stored = nullptr;
  fake->onRpc("notify_prefs_get", [&](const Json&, const Request&) { return stored; });
  // Echoes the mode alone, so the saved preferences checked below must come from the answer.
  fake->onRpc("notify_prefs_set", [](const Json& p, const Request&) {
    Json out = Json::object();
    if (p.contains("p_mode")) out["mode"] = p["p_mode"];
    return out;
  });
  // A null or a list means that nothing is stored, which gives the defaults. An object with a
  // wrong type throws, as tested further down.
  for (const Json& answer : {Json(nullptr), Json::array()}) {
    stored = answer;
    EXPECT_EQ(run(repo()->notifyPrefs()), data::NotifyPrefs()) << answer.dump();
  }
  stored = Json::parse(R"({"mode":"daily","quiet_on":true})");
  EXPECT_EQ(run(repo()->notifyPrefs()).mode, "daily");
  stored = Json::parse(R"({"quiet_on":"on"})");
  EXPECT_THROW(run(repo()->notifyPrefs()), json::TypeError);

  const auto saved = run(repo()->setNotifyPrefs({.mode = "daily", .tz = "Asia/Seoul"}));
  EXPECT_EQ(saved.mode, "daily");
  const Json sent = calls("notify_prefs_set").last();
  // Fields not given are absent, not sent as null.
  EXPECT_EQ(sent.dump(), R"({"p_mode":"daily","p_tz":"Asia/Seoul"})");
  // quietOn is false yet still sent: what counts is whether a field was given, not its value.
  run(repo()->setNotifyPrefs(
      {.digestTime = "07:00", .quietOn = false, .quietStart = "23:00", .quietEnd = "06:00"}));
  EXPECT_EQ(
      calls("notify_prefs_set").last().dump(),
      R"({"p_digest_time":"07:00","p_quiet_on":false,"p_quiet_start":"23:00","p_quiet_end":"06:00"})");
}

// Replaces the set-up of TrackRepoTest without calling it, so track_summary has no ready answer
// here and each test registers the procedures it needs.
class TrackProvidersTest : public TrackRepoTest {
 protected:
  void SetUp() override {
    intl::setLocalZone(QTimeZone("Asia/Seoul"));
    testsupport::HarnessOptions options;
    // The override has to be in the options before startHarness takes them. It connects the
    // shell's count to the tracking data, so the tests read it through the shell's own provider.
    options.overrides.push_back(shell::trackNewCountProvider.overrideWith(data::trackNewCount));
    startHarness(std::move(options));
    // Built after the harness, because it needs the fake backend.
    authServer = std::make_unique<fakebackend::FakeAuth>(*fake);
  }
};

TEST_F(TrackProvidersTest, NewCountCountsArchivedRowsAndKeepsTheLastWhileReloading) {
  signIn();
  // Rows with news are counted, not their news: A (3, archived) and C (1.5, cut to 1) make 2, and
  // B with 0 does not count.
  fake->onRpc("my_tracking", [](const Json&, const Request&) {
    return Json::array({row(A, {{"new_count", 3}, {"archived", true}}), row(B, {{"new_count", 0}}),
                        row(C, {{"new_count", 1.5}})});
  });
  // The delay leaves time to see the loading state before an answer arrives.
  fake->setDelay(150);
  auto sub = container->listen(shell::trackNewCountProvider, [](int) {});
  EXPECT_EQ(container->read(shell::trackNewCountProvider), 0);  // loading
  ASSERT_TRUE(
      testdata::spinUntil([&] { return container->read(shell::trackNewCountProvider) == 2; }));
  container->invalidate(data::trackingProvider);
  // One round of events lets the reload begin, while the delay still holds back its answer. The
  // count must stay at 2 meanwhile and not fall to the 0 of the first load.
  QCoreApplication::processEvents();
  EXPECT_TRUE(container->read(data::trackingProvider).isLoading());
  EXPECT_EQ(container->read(shell::trackNewCountProvider), 2);
}

TEST_F(TrackProvidersTest, TrackingFollowsTheLanguageKeyOnlyAndSeriesFailuresGiveEmpty) {
  int lists = 0;
  known = {A};
  setGuest({{A, {"sa", std::nullopt, false}}});
  fake->onRpc("track_summary", [&](const Json& p, const Request&) {
    ++lists;
    return Json::array({row(A)});
  });
  auto sub = container->listen(data::trackingProvider, [](const auto&) {});
  ASSERT_TRUE(
      testdata::spinUntil([&] { return container->read(data::trackingProvider).hasValue(); }));
  EXPECT_EQ(lists, 1);
  // The language stays "ko" here, so the list must not be asked for again. Waiting until things
  // settle gives an unwanted reload the chance to show.
  container->set(data::contentSettingsProvider, data::ContentSettings{"ko", "US"});
  testsupport::settled();
  EXPECT_EQ(lists, 1);
  container->set(data::contentSettingsProvider, data::ContentSettings{"en", "US"});
  ASSERT_TRUE(testdata::spinUntil([&] { return lists == 2; }));

  // Guests have no series map; signed in, a failing one is empty too.
  auto series = container->listen(data::trackSeriesProvider, [](const auto&) {});
  ASSERT_TRUE(
      testdata::spinUntil([&] { return container->read(data::trackSeriesProvider).hasValue(); }));
  EXPECT_TRUE(container->read(data::trackSeriesProvider).value().isEmpty());
  // Text in place of a list of series makes reading the answer fail.
  fake->onRpc("my_tracking_series", [](const Json&, const Request&) { return Json("oops"); });
  container->invalidate(data::trackSeriesProvider);
  signIn();
  // Signing in alone is not relied on to reach the providers; this makes them read the session
  // anew.
  container->invalidate(data::authProvider);
  // Waits for the request as well as the end of loading. Otherwise the empty map left from the
  // guest state could pass for the result of the failing call.
  ASSERT_TRUE(testdata::spinUntil([&] {
    return !container->read(data::trackSeriesProvider).isLoading() &&
           !fake->requestsTo("/rest/v1/rpc/my_tracking_series").isEmpty();
  }));
  EXPECT_TRUE(container->read(data::trackSeriesProvider).value().isEmpty());
  // The failure ends as an ordinary empty value, so listeners see no error state.
  EXPECT_FALSE(container->read(data::trackSeriesProvider).hasError());
}

}  // namespace
