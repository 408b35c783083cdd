/*
 * Checks how tab order and hidden tabs are parsed, kept on the device and exchanged with the
 * user_prefs row. A local change is stamped with the clock and pushed after a quiet period, while
 * a sync compares the device's time with the row's and lets the newer side win, for tabs and for
 * the region separately. The sync tests therefore prepare the row and the store before the first
 * read of the provider, then look at the value, the store and the requests.
 */
#include <gtest/gtest.h>

#include "app/core/tab_prefs.h"
#include "settings_fixture.h"

using namespace testsettings;
using core::TabPrefs;
using core::tabPrefsProvider;

namespace {

QStringList allKeys() { return core::categoryKeys(); }

TEST(TabPrefsJson, Normalises) {
  const auto t = intl::UtcTime::parseIso(QStringLiteral("2025-01-01T00:00:00Z"));
  QStringList withoutCulture = allKeys();
  withoutCulture.removeAll("culture");
  // The unknown "nope" and the second "etc" are dropped, the first "etc" keeps its leading place,
  // and the missing "culture" is appended at the end, which brings the list back to all 14 keys.
  // The number 3 in the hidden list is skipped as well.
  Json order = Json::array({"etc", "nope", "etc"});
  for (const QString& k : withoutCulture) order.push_back(k.toStdString());
  const TabPrefs p = TabPrefs::fromJson(Json{{"order", order}, {"hidden", {"crime", 3}}}, t);
  EXPECT_EQ(p.order.front(), "etc");
  EXPECT_EQ(p.order.back(), "culture");
  EXPECT_EQ(p.order.size(), 14);
  EXPECT_EQ(p.hidden, QStringList{"crime"});
  EXPECT_FALSE(p.visible().contains("crime"));
  EXPECT_EQ(p.at, t);

  Json everyKey = Json::array();
  for (const QString& k : allKeys()) everyKey.push_back(k.toStdString());
  // Hiding every tab would leave nothing to show, so the whole value falls back to the default and
  // loses its time too.
  const TabPrefs allHidden = TabPrefs::fromJson(Json{{"hidden", everyKey}}, t);
  EXPECT_TRUE(allHidden.isDefault());
  EXPECT_FALSE(allHidden.at.has_value());
  EXPECT_EQ(allHidden.toDeviceJson()["at"], nullptr);

  EXPECT_TRUE(TabPrefs::fromJson(Json::array(), t).isDefault());
  // A plain string in place of the list is an error for the caller to handle, unlike the unusable
  // list entries above.
  EXPECT_THROW(TabPrefs::fromJson(Json{{"order", "society"}}, t), core::TabPrefsTypeError);
}

class TabPrefsTest : public ::testing::Test, public SettingsFixture {
 protected:
  core::TabPrefsNotifier& tabs() { return container->notifier(tabPrefsProvider); }
  TabPrefs value() { return container->read(tabPrefsProvider); }
  // Region uploads go to the same table, so the writes are told apart by the column they carry.
  QList<fakebackend::Request> tabWrites() {
    QList<fakebackend::Request> out;
    for (const auto& r : prefsWrites()) {
      if (r.json().contains("tabs")) out.push_back(r);
    }
    return out;
  }
};

TEST_F(TabPrefsTest, BrokenLocalValueGivesTheDefault) {
  // The same kind of type error in a stored value must not escape from the read.
  run(store->setString("tabs", "{\"order\": 3}"));
  EXPECT_TRUE(value().isDefault());
}

// The changes fall at 0, 200 and 400, and each one restarts a wait of 1000. Nothing may be sent at
// 1399, and a single push with the last value leaves at 1400.
TEST_F(TabPrefsTest, BurstOfChangesPushesOnlyTheLast) {
  QStringList order = allKeys();
  tabs().set(order, {"sports"});
  clock.advance(200);
  tabs().set(order, {"crime"});
  clock.advance(200);
  std::reverse(order.begin(), order.end());
  tabs().set(order, {"etc"});
  // Taken before the wait runs out, so the checks below show that the row and the device carry the
  // time of the change and not the time of the push.
  const QString at = nowIso();
  clock.advance(999);
  EXPECT_TRUE(tabWrites().isEmpty());
  clock.advance(1);
  const auto writes = tabWrites();
  ASSERT_EQ(writes.size(), 1);
  const Json body = writes.front().json();
  EXPECT_EQ(
      body,
      (Json{{"user_id", "u1"}, {"tabs", value().toJson()}, {"updated_at", at.toStdString()}}));
  EXPECT_EQ(body["tabs"]["order"].front(), "etc");
  const Json device = Json::parse(store->getString("tabs")->toStdString());
  EXPECT_EQ(device["at"], at.toStdString());
}

TEST_F(TabPrefsTest, PushKeepsTheOtherColumnsOfTheRow) {
  fake->setRows("user_prefs", Json::array({{{"user_id", "u1"},
                                            {"region", {{"country", "KR"}, {"at", "x"}}},
                                            {"popup", {{"on", true}}}}}));
  // A reset counts as a change like any other: it waits and is then pushed. The upsert names the
  // tabs columns but not popup or region, so those must survive in the row.
  tabs().reset();
  clock.advance(1000);
  ASSERT_EQ(tabWrites().size(), 1);
  const Json row = fake->table("user_prefs").front();
  EXPECT_EQ(row["popup"], (Json{{"on", true}}));
  EXPECT_EQ(row["region"]["country"], "KR");
  EXPECT_EQ(row["tabs"]["order"].size(), 14u);
}

// One sync per row: who wins between the device and the account, for tabs and region.
TEST(TabPrefsSync, NewerSideWins) {
  struct Case {
    const char* name;
    Json row;                 // null: no row
    const char* localTabsAt;  // null: tabs never changed here
    const char* localCountryAt;
    bool tabsPushed;
    const char* firstTab;  // after the sync
    bool regionPushed;
    const char* country;  // "" = follows the device
  };
  // Each source starts with its own tab, so the first tab after a sync tells who won: "sports" is
  // the account, "crime" the device and "society" the untouched default.
  const Json serverTabs = {{"order", {"sports"}}, {"hidden", Json::array()}};
  // A tie keeps the device's value and sends nothing; 09:00 at +09:00 is the same instant as
  // 00:00Z. A row whose tabs are null loses even with a later updated_at, as it has nothing to
  // offer. Without a local time there is no change to push, so the defaults are not uploaded. The
  // last case shows the order of work: the region is handled first, and its bad country stops the
  // sync before the newer server tabs are taken.
  const Case cases[] = {
      {"server tabs newer",
       {{"tabs", serverTabs}, {"updated_at", "2025-02-01T00:00:00Z"}},
       "2025-01-01T00:00:00.000Z",
       nullptr,
       false,
       "sports",
       false,
       ""},
      {"equal times",
       {{"tabs", serverTabs}, {"updated_at", "2025-01-01T09:00:00+09:00"}},
       "2025-01-01T00:00:00.000Z",
       nullptr,
       false,
       "crime",
       false,
       ""},
      {"local tabs newer",
       {{"tabs", serverTabs}, {"updated_at", "2024-01-01T00:00:00Z"}},
       "2025-01-01T00:00:00.000Z",
       nullptr,
       true,
       "crime",
       false,
       ""},
      {"server tabs null",
       {{"tabs", nullptr}, {"updated_at", "2026-01-01T00:00:00Z"}},
       "2025-01-01T00:00:00.000Z",
       nullptr,
       true,
       "crime",
       false,
       ""},
      {"never changed here", {{"tabs", nullptr}}, nullptr, nullptr, false, "society", false, ""},
      {"server region newer",
       {{"region", {{"country", "FR"}, {"at", "2025-03-01T00:00:00Z"}}}},
       nullptr,
       "2025-01-01T00:00:00.000Z",
       false,
       "society",
       false,
       "FR"},
      {"server region null",
       {{"region", {{"country", nullptr}, {"at", "2025-03-01T00:00:00Z"}}}},
       nullptr,
       "2025-01-01T00:00:00.000Z",
       false,
       "society",
       false,
       ""},
      {"local region newer",
       {{"region", {{"country", "FR"}, {"at", "2024-03-01T00:00:00Z"}}}},
       nullptr,
       "2025-01-01T00:00:00.000Z",
       false,
       "society",
       true,
       "JP"},
      {"no row", nullptr, nullptr, "2025-01-01T00:00:00.000Z", false, "society", true, "JP"},
      {"bad region ends the sync",
       {{"region", {{"country", 5}, {"at", "2026-03-01T00:00:00Z"}}},
        {"tabs", serverTabs},
        {"updated_at", "2026-01-01T00:00:00Z"}},
       "2025-01-01T00:00:00.000Z",
       nullptr,
       false,
       "crime",
       false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fixture per case gives each one its own store, backend and provider, so no earlier result
    // leaks in.
    SettingsFixture f;
    Json rows = Json::array();
    if (!c.row.is_null()) {
      Json row = c.row;
      row["user_id"] = "u1";
      rows.push_back(row);
    }
    f.fake->setRows("user_prefs", rows);
    if (c.localTabsAt) {
      const Json device = {{"order", {"crime"}}, {"hidden", Json::array()}, {"at", c.localTabsAt}};
      run(f.store->setString("tabs", QString::fromStdString(device.dump())));
    }
    if (c.localCountryAt) {
      run(f.store->setString("country", "JP"));
      run(f.store->setString("country_at", c.localCountryAt));
    }
    run(f.container->notifier(tabPrefsProvider).sync());
    const TabPrefs after = f.container->read(tabPrefsProvider);
    EXPECT_EQ(after.order.front(), c.firstTab);
    int tabPushes = 0, regionPushes = 0;
    for (const auto& r : f.prefsWrites()) {
      tabPushes += r.json().contains("tabs");
      regionPushes += r.json().contains("region");
      // A tabs push holds user_id, tabs and updated_at; a region push holds user_id and region.
      // Anything more could overwrite columns that the change did not concern.
      EXPECT_EQ(r.json().size(), r.json().contains("tabs") ? 3u : 2u);
    }
    EXPECT_EQ(tabPushes, c.tabsPushed ? 1 : 0);
    EXPECT_EQ(regionPushes, c.regionPushed ? 1 : 0);
    EXPECT_EQ(f.store->getString("country").value_or(""), c.country);
  }
}

TEST_F(TabPrefsTest, ServerWinIsKeptWithTheServerTime) {
  fake->setRows("user_prefs",
                Json::array({{{"user_id", "u1"},
                              {"tabs", {{"order", {"etc"}}, {"hidden", {"crime"}}}},
                              {"updated_at", "2025-02-01T00:00:00Z"},
                              {"region", {{"country", "FR"}, {"at", "2025-03-01T00:00:00Z"}}}}}));
  run(tabs().sync());
  const Json device = Json::parse(store->getString("tabs")->toStdString());
  // The row's own time is kept, rewritten with milliseconds. A stamp from the local clock could
  // make the device look newer than the account and send the same value back at the next sync.
  EXPECT_EQ(device["at"], "2025-02-01T00:00:00.000Z");
  EXPECT_EQ(device["hidden"], Json::array({"crime"}));
  EXPECT_EQ(store->getString("country_at"), "2025-03-01T00:00:00.000Z");
  EXPECT_EQ(container->read(core::settingsProvider).country(), "FR");
}

TEST_F(TabPrefsTest, SessionFoundAtStartIsReplayedToALateReader) {
  fake->setRows("user_prefs", Json::array({{{"user_id", "u1"},
                                            {"tabs", {{"order", {"etc"}}}},
                                            {"updated_at", "2025-02-01T00:00:00Z"}}}));
  // Published before anything has read the tabs provider, so the event has no listener from it
  // yet.
  authEvents.publish(backend::AuthChangeEvent::initialSession);
  value();  // first read subscribes and gets the replayed event
  ASSERT_TRUE(spinUntil([&] { return value().order.front() == "etc"; }));
  authEvents.publish(backend::AuthChangeEvent::tokenRefreshed);
  // The one request is the read made by the sync. requestsTo counts all methods, so a push or a
  // second sync would raise the number.
  EXPECT_EQ(fake->requestsTo("/rest/v1/user_prefs").size(), 1);
}

}  // namespace
