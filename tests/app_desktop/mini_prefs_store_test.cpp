// The mini window's preference store: the delayed upload, its limit, flushing at quit, the sign-in
// sync, reset, and what each failure leaves behind.
#include <gtest/gtest.h>

#include "app/data/auth/auth.h"
#include "app/data/mini_device.h"
#include "mini_prefs_world.h"

using namespace desktoptest;
using desktop::MiniPrefs;

namespace {

// The tests plant and read stored text under this literal, so it has to equal the key the store
// uses.
const char kMiniPrefsKey[] = "quillet.popup.v1";

// Times relative to the fake clock's start (2023-11-14T22:13:20Z).
const char kEarlier[] = "2023-11-14T20:00:00.000Z";
// Later than kEarlier but still over an hour before the fake clock's start, so a change stamped by
// the clock is newer than both.
const char kLater[] = "2023-11-14T21:00:00.000Z";

// Local records keep `sound` true and the account's copies pass false, so the value left after a
// sync tells which side won.
Json record(const char* at, bool sound = true) {
  return {{"v", 1}, {"preset", "custom"}, {"sound", sound}, {"at", at}};
}

// The fixture is itself a world. Tests with several cases build a separate MiniPrefsWorld for each
// one, so no stored text, request or log line carries over.
class MiniPrefsStore : public ::testing::Test, public MiniPrefsWorld {};

TEST_F(MiniPrefsStore, ChangesInABurstMakeOneUploadOfTheLastRecord) {
  // The notifier is built before anyone is signed in. A session found at build starts a sync by
  // itself, and its requests would mix with the ones counted here.
  miniPrefs();
  signInQuietly("u1");
  miniPrefs().change({{"opacity", 0.5}});
  clock.advance(500);
  miniPrefs().change({{"opacity", 0.6}});
  clock.advance(500);
  miniPrefs().change({{"opacity", 0.7}});
  const MiniPrefs third = value();
  EXPECT_DOUBLE_EQ(third.opacity(), 0.7);
  EXPECT_EQ(stored(kMiniPrefsKey), third.map());  // stored at once
  // Each change restarts the two-second delay. The changes came at 0, 500 and 1000 ms, so the
  // upload is due at 3000 ms; this stops at 2999.
  clock.advance(1999);
  EXPECT_TRUE(uploads().isEmpty());
  clock.advance(1);
  ASSERT_TRUE(waitForUploads(1));
  const auto requests = uploads();
  ASSERT_EQ(requests.size(), 1);
  const fakebackend::Request& r = requests.front();
  // The body carries only the user and the record. Sending other columns would overwrite settings
  // that this store does not own.
  EXPECT_EQ(r.json().dump(), (Json{{"user_id", "u1"}, {"popup", third.toJson()}}).dump());
  // Together with the merge preference below, this turns the POST into an upsert: an existing row
  // with this user_id is updated instead of being refused as a duplicate.
  EXPECT_EQ(r.queryValue("on_conflict"), "user_id");
  EXPECT_TRUE(r.header("prefer").contains("merge-duplicates"));
  const Json row = fake->table("user_prefs").front();
  const Json others = otherColumns();
  for (const auto& [key, value] : others.items()) EXPECT_EQ(row.value(key, Json()), value) << key;
  EXPECT_EQ(row["popup"], third.toJson());
}

TEST_F(MiniPrefsStore, UploadLimitCountsUtf16Units) {
  miniPrefs();
  signInQuietly("u1");
  const data::Instant now = data::Instant::fromMicros(clock.nowMicros());
  // Measures the record with an empty `pad`, so the padding needed for a target size is a plain
  // subtraction. Preset and time are filled in as a real change would, because both add to the
  // length. The clock later moves by whole seconds, which leaves the length of the time text
  // unchanged.
  const qsizetype bare = value().patch({{"pad", ""}}, "custom", now).encode().size();
  const auto padded = [&](qsizetype size) {
    return QString(size - bare, QChar(0xAC00)).toStdString();  // "가": 1 unit, 3 UTF-8 bytes
  };
  // 7600 units is the largest record that is sent. In UTF-8 the same text takes far more than 7600
  // bytes, so a limit counted in bytes would wrongly hold it back.
  miniPrefs().change({{"pad", padded(7600)}});
  ASSERT_EQ(value().encode().size(), 7600);
  clock.advance(2000);
  ASSERT_TRUE(waitForUploads(1));
  EXPECT_EQ(uploads().front().json()["popup"], value().toJson());

  miniPrefs().change({{"pad", padded(7601)}});
  // Confirms the record is exactly one unit over, as the next checks mean nothing at another size.
  ASSERT_EQ(value().encode().size(), 7601);
  clock.advance(2000);
  EXPECT_EQ(uploads().size(), 1);
  EXPECT_EQ(stored(kMiniPrefsKey), value().map());  // kept on the device
  // Exceeding the limit is not treated as a failure: the upload is skipped without a log line.
  EXPECT_TRUE(log().isEmpty());
}

TEST_F(MiniPrefsStore, FlushUploadsAPendingChangeAtOnce) {
  miniPrefs();
  signInQuietly("u1");
  // Must finish without sending anything; the count of one upload further down would otherwise be
  // two.
  runTask(miniPrefs().flush());  // nothing pending
  miniPrefs().change({{"sound", true}});
  // Half of the delay, so the change is still waiting for its timer when flush() takes it over.
  clock.advance(1000);
  runTask(miniPrefs().flush());
  // No waiting is needed here, since flush() completes only after its upload has reached the
  // backend.
  ASSERT_EQ(uploads().size(), 1);
  EXPECT_EQ(uploads().front().json()["popup"], value().toJson());
  clock.advance(5000);
  EXPECT_EQ(uploads().size(), 1);  // the timer went with the flush
}

TEST_F(MiniPrefsStore, FlushGivesUpOnAHungBackendAfterThreeSeconds) {
  miniPrefs();
  signInQuietly("u1");
  client->setClock(&clock);  // the request's own timeout runs on the fake clock too
  fake->script("POST", "/rest/v1/user_prefs", {.body = Json(), .delayMs = 60000});
  miniPrefs().change({{"sound", true}});
  // Started without waiting for it, because the flush can end only when the test moves the clock
  // below.
  const auto flushed = testsupport::startTask(miniPrefs().flush());
  // The request must be on its way before the clock moves, or the three seconds would not be
  // measured against a hung upload.
  ASSERT_TRUE(spinUntil([&] { return arrived("POST").size() == 1; }));
  clock.advance(2999);
  EXPECT_FALSE(flushed->done);
  clock.advance(1);
  EXPECT_TRUE(spinUntil([&] { return flushed->done; }));
  // The request itself runs on until the client's timeout, on the same clock.
  EXPECT_FALSE(log().join('\n').contains(QStringLiteral("popup upload: ")));
  // The request began 3000 ms ago, so advancing by the whole timeout is certain to pass its end.
  clock.advance(client->config().timeout.count());
  EXPECT_TRUE(waitForLog("popup upload: "));
}

// Walks through the outcomes of comparing the two `at` times: the newer side wins, a missing or
// unusable side loses, and equal times leave both alone.
TEST_F(MiniPrefsStore, SignInDecides) {
  const char* none = nullptr;
  struct Case {
    const char* name;
    const char* local;   // the `at` of a change made while signed out; null: none
    Json remote;         // the row's `popup`; null: the row has none
    const char* result;  // "push", "take" or "none"
  };
  // The unusable copy has version 2 and a time in 2099: comparing times before checking the
  // version would let it win. In the last case 22:00+01:00 is the same instant as kLater's 21:00Z
  // though the texts differ, so times must be compared as instants.
  const Case cases[] = {
      {"nothing anywhere", none, Json(), "none"},
      {"local change, no account copy", kEarlier, Json(), "push"},
      {"local change, unusable account copy",
       kLater,
       {{"v", 2}, {"at", "2099-01-01T00:00:00Z"}},
       "push"},
      {"local change, older account copy", kLater, record(kEarlier, false), "push"},
      {"local change, newer account copy", kEarlier, record(kLater, false), "take"},
      {"account copy on a fresh device", none, record(kLater, false), "take"},
      {"the same time", kLater, record("2023-11-14T22:00:00+01:00", false), "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniPrefsWorld w;
    if (!c.remote.is_null()) w.fake->table("user_prefs").front()["popup"] = c.remote;
    // The text has to be stored before the first value() call, which builds the notifier and loads
    // what is on the device.
    if (c.local) w.storeText(kMiniPrefsKey, record(c.local));
    // Checked before the notifier exists, so it reflects the stored text alone.
    EXPECT_EQ(desktop::MiniPrefsNotifier::hasLocal(w.store.get()), c.local != nullptr);
    const MiniPrefs before = w.value();
    w.signInQuietly("u1");
    runTask(w.miniPrefs().sync());
    const auto uploads = w.uploads();
    const std::string result = c.result;
    if (result == "push") {
      ASSERT_EQ(uploads.size(), 1);
      EXPECT_EQ(uploads.front().json(),
                (Json{{"user_id", "u1"}, {"popup", MiniPrefs::normalize(record(c.local)).map()}}));
      // Pushing sends the record as it is. A new record here would mean a new time, and other
      // devices would take it for a later edit.
      EXPECT_TRUE(w.value().isSameRecord(before));
    } else if (result == "take") {
      EXPECT_TRUE(uploads.isEmpty());
      const Json taken = MiniPrefs::normalize(c.remote).map();
      EXPECT_EQ(w.value().map(), taken);
      EXPECT_EQ(w.stored(kMiniPrefsKey), taken);
      EXPECT_FALSE(w.value().sound());
      // The device now holds the account's time: the next sync does nothing.
      runTask(w.miniPrefs().sync());
      EXPECT_TRUE(w.uploads().isEmpty());
      EXPECT_EQ(w.value().map(), taken);
    } else {
      EXPECT_TRUE(uploads.isEmpty());
      EXPECT_TRUE(w.value().isSameRecord(before));
    }
    // Only the first case gets here: with no copy on either side, a sign-in must not upload the
    // defaults as if the user had chosen them.
    if (!c.local && c.remote.is_null()) {
      // Nothing goes up until the first change.
      EXPECT_EQ(w.value().encode(), MiniPrefs::defaults().encode());
      // Five times the upload delay, so a timer started by the sync would have fired by now.
      w.clock.advance(10'000);
      EXPECT_TRUE(w.uploads().isEmpty());
      w.miniPrefs().change({{"snap", false}});
      w.clock.advance(2000);
      EXPECT_TRUE(w.waitForUploads(1));
    }
    EXPECT_TRUE(w.log().isEmpty());
  }
}

TEST_F(MiniPrefsStore, AnEditDuringTheRowReadWins) {
  storeText(kMiniPrefsKey, record(kEarlier));
  miniPrefs();
  signInQuietly("u1");
  // The delayed answer leaves a gap in which the edit can land. Its copy is newer than the stored
  // record, so without the edit the sync would take it.
  fake->script("GET", "/rest/v1/user_prefs",
               {.body = Json::array({{{"popup", record(kLater, false)}}}), .delayMs = 300});
  const auto synced = testsupport::startTask(miniPrefs().sync());
  // Waiting for the read to arrive places the edit after the request and before its answer.
  ASSERT_TRUE(spinUntil([&] { return arrived("GET").size() == 1; }));
  // Stamped with the clock's 22:13:20, which beats the 21:00 in the answer. The sync must
  // therefore compare against the record held when the answer comes, not the one it started with.
  miniPrefs().change({{"highlight", "none"}});
  const MiniPrefs edited = value();
  ASSERT_TRUE(spinUntil([&] { return synced->done; }));
  EXPECT_TRUE(value().isSameRecord(edited));
  const auto requests = uploads();
  // The fake clock has not moved, so the two-second timer cannot have fired: this upload is the
  // sync's own.
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests.front().json()["popup"], edited.toJson());
}

TEST_F(MiniPrefsStore, SignInEventsStartASyncAndSignOutStartsNothing) {
  fake->table("user_prefs").front()["popup"] = record(kLater, false);
  miniPrefs();
  signIn("u1");
  // `sound` is false in the defaults too, so the time is what proves that the account's copy was
  // taken.
  ASSERT_TRUE(spinUntil([&] { return !value().sound() && value().at(); }));
  ASSERT_EQ(arrived("GET").size(), 1);
  EXPECT_EQ(arrived("GET").front().queryValue("user_id"), "eq.u1");
  EXPECT_EQ(arrived("GET").front().queryValue("select"), "popup");

  // The same user again (a refreshed token) is no change of user.
  signIn("u1", backend::AuthChangeEvent::tokenRefreshed);
  // Were a refreshed token treated as a sign-in, each refresh would read the row again.
  EXPECT_EQ(prefsRequests("GET").size(), 1);

  // Another account replacing the first syncs again; it has no copy, so it gets this one.
  signIn("u2");
  ASSERT_TRUE(waitForUploads(1));
  EXPECT_EQ(arrived("GET").back().queryValue("user_id"), "eq.u2");
  EXPECT_EQ(arrived("POST").front().json()["user_id"], "u2");

  // Signing out starts nothing, and the pending upload finds nobody.
  miniPrefs().change({{"sound", true}});
  signOut();
  container->notifier(data::authProvider).continueAsGuest();
  clock.advance(2000);
  // One read for each of the two users. Neither signing out nor going on as a guest adds another.
  EXPECT_EQ(prefsRequests("GET").size(), 2);
  // The timer does fire after these two seconds, but the user is looked up at that moment, so the
  // edit is not sent to the account that has just left.
  EXPECT_EQ(uploads().size(), 1);
  EXPECT_TRUE(value().sound());  // the device keeps its record
}

TEST_F(MiniPrefsStore, ASessionFoundAtBuildIsSynced) {
  fake->table("user_prefs").front()["popup"] = record(kLater, false);
  signInQuietly("u1");
  // The first read returns the device's record at once; the account's copy replaces it when the
  // sync ends.
  EXPECT_EQ(value().encode(), MiniPrefs::defaults().encode());
  ASSERT_TRUE(spinUntil([&] { return value().at().has_value(); }));
  EXPECT_EQ(value().map(), MiniPrefs::normalize(record(kLater, false)).map());
}

TEST_F(MiniPrefsStore, ResetKeepsOnlyTheDeviceSwitches) {
  // Position, size, display and both hotkeys differ from what a reset leaves, so each one that
  // survived would show. The unknown `later` goes as well, unlike `future` in the preferences
  // below.
  storeText(data::kPrefMiniDevice, {{"v", 1},
                                    {"x", 10},
                                    {"y", 20},
                                    {"w", 300},
                                    {"h", 400},
                                    {"display", "eDP-1"},
                                    {"open", false},
                                    {"mode", "main"},
                                    {"autostart", true},
                                    {"hotkey", "Alt+K"},
                                    {"pin_hotkey", "Alt+L"},
                                    {"later", 1}});
  storeText(kMiniPrefsKey, {{"v", 1}, {"opacity", 0.4}, {"future", "kept"}});
  miniPrefs();
  // Moves the clock off the build time, so the `at` checked below can only come from the reset.
  clock.advance(1000);
  runTask(miniPrefs().reset());
  EXPECT_EQ(stored(data::kPrefMiniDevice).dump(),
            R"({"v":1,"open":false,"mode":"main","autostart":true})");
  EXPECT_EQ(value().preset(), "normal");
  EXPECT_DOUBLE_EQ(value().opacity(), 0.95);
  EXPECT_EQ(value().map()["future"], "kept");
  EXPECT_EQ(value().at(), data::Instant::fromMicros(clock.nowMicros()));
  EXPECT_EQ(stored(kMiniPrefsKey), value().map());
}

// On the record itself, an unknown preset or a move out of range returns the same record. The
// store still saves and publishes after such calls, so listeners hear of every operation.
TEST_F(MiniPrefsStore, OperationsCommitEvenUnchangedRecords) {
  miniPrefs();
  int published = 0;
  auto sub = container->listen(desktop::miniPrefsProvider, [&](const MiniPrefs&) { ++published; });
  miniPrefs().applyPreset("custom");
  miniPrefs().moveSection(0, -1);
  miniPrefs().bumpLines("rank", 1);
  miniPrefs().moveSection(0, 1);
  miniPrefs().setQuiet({.on = true});
  miniPrefs().applyPreset("active");
  // Six calls, six notifications: two of them changed nothing, and listening alone did not count
  // as one.
  EXPECT_EQ(published, 6);
  EXPECT_EQ(value().preset(), "active");
  EXPECT_TRUE(value().quietOn());
  // Moving the first section down had put `rank` in front; applying `active` restores the preset's
  // order but leaves quiet hours on.
  EXPECT_EQ(value().sections().front().key, "tracking");
  EXPECT_EQ(stored(kMiniPrefsKey), value().map());
}

TEST_F(MiniPrefsStore, FailuresLeaveTheirLinesAndTheirState) {
  {
    SCOPED_TRACE("a broken stored text");
    MiniPrefsWorld w;
    runTask(w.store->setString(kMiniPrefsKey, "{\"v\":1,"));
    EXPECT_EQ(w.value().encode(), MiniPrefs::defaults().encode());
    // hasLocal() asks whether a text is stored, not whether it can be read, so a damaged record
    // still counts as local.
    EXPECT_TRUE(desktop::MiniPrefsNotifier::hasLocal(w.store.get()));
    EXPECT_TRUE(w.log().isEmpty());
  }
  {
    SCOPED_TRACE("the upload fails");
    MiniPrefsWorld w;
    w.miniPrefs();
    w.signInQuietly("u1");
    w.fake->script("POST", "/rest/v1/user_prefs", {.status = 500, .body = {{"message", "down"}}});
    w.miniPrefs().change({{"sound", true}});
    w.clock.advance(2000);
    EXPECT_TRUE(w.waitForLog("popup upload: "));
    w.clock.advance(60'000);
    // A failed upload is dropped after its log line. The record stays on the device.
    EXPECT_EQ(w.uploads().size(), 1);  // no retry
    EXPECT_TRUE(w.value().sound());
  }
  {
    SCOPED_TRACE("reading the account's row fails");
    MiniPrefsWorld w;
    w.storeText(kMiniPrefsKey, record(kEarlier));
    const MiniPrefs before = w.value();
    w.signInQuietly("u1");
    w.fake->script("GET", "/rest/v1/user_prefs", {.status = 500, .body = {{"message", "down"}}});
    runTask(w.miniPrefs().sync());
    EXPECT_TRUE(w.waitForLog("popup sync: "));
    EXPECT_TRUE(w.value().isSameRecord(before));
    // Without the row it is unknown whether the account holds something newer, so pushing the
    // local copy could overwrite it.
    EXPECT_TRUE(w.uploads().isEmpty());
  }
  {
    SCOPED_TRACE("storing the account's copy fails");
    MiniPrefsWorld w;
    w.fake->table("user_prefs").front()["popup"] = record(kLater, false);
    w.miniPrefs();
    w.signInQuietly("u1");
    // Broken only after the notifier is built, so the failure hits the write and not the first
    // load.
    w.breakStore();
    runTask(w.miniPrefs().sync());
    EXPECT_TRUE(w.waitForLog("popup sync: "));
    // The account's copy is used in memory although it could not be saved.
    EXPECT_EQ(w.value().map(), MiniPrefs::normalize(record(kLater, false)).map());
  }
  {
    SCOPED_TRACE("storing a change fails");
    MiniPrefsWorld w;
    w.miniPrefs();
    w.signInQuietly("u1");
    w.breakStore();
    w.miniPrefs().change({{"sound", true}});
    EXPECT_TRUE(w.waitForLog("popup save: "));
    EXPECT_TRUE(w.value().sound());
    w.clock.advance(2000);
    // Saving and uploading are independent: a failed save must not stop the account from getting
    // the change.
    EXPECT_TRUE(w.waitForUploads(1));  // still uploaded
  }
  {
    SCOPED_TRACE("writing the device record fails");
    MiniPrefsWorld w;
    w.breakStore();
    runTask(
        data::MiniDeviceStore::write(data::MiniDevice().copyWith({.open = false}), w.store.get()));
    EXPECT_TRUE(w.waitForLog("popup device: "));
    EXPECT_FALSE(data::MiniDeviceStore::read(w.store.get()).open());  // in memory still
  }
  {
    SCOPED_TRACE("nobody signed in");
    MiniPrefsWorld w;
    w.storeText(kMiniPrefsKey, record(kEarlier));
    // Without a user there is no row to read, so sync() ends without a request or a log line.
    runTask(w.miniPrefs().sync());
    w.miniPrefs().change({{"sound", false}});
    w.clock.advance(2000);
    EXPECT_TRUE(w.prefsRequests("GET").isEmpty());
    EXPECT_TRUE(w.uploads().isEmpty());
    EXPECT_TRUE(w.log().isEmpty());
  }
}

TEST(MiniPrefsStoreWithoutStore, ReadsFallBackToDefaults) {
  EXPECT_EQ(desktop::MiniPrefsNotifier::readLocal(nullptr).encode(),
            MiniPrefs::defaults().encode());
  EXPECT_FALSE(desktop::MiniPrefsNotifier::hasLocal(nullptr));
  // Defaults of the device record are implied rather than written; only the version appears.
  EXPECT_EQ(data::MiniDeviceStore::read(nullptr).encode(), "{\"v\":1}");
}

}  // namespace
