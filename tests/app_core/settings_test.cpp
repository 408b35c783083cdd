/*
 * Runs the settings notifier over a fresh store, a fake clock and the fake backend, and checks the
 * stored value, the published value and what goes to the user_prefs table. The setters are awaited
 * first, then the store and the provider are read back. An upload can still be on its way at that
 * point, so the tests spin until it shows up or count writes through prefsWrites, which sends a
 * marker call first.
 */
#include <gtest/gtest.h>

#include "settings_fixture.h"

using namespace testsettings;
using core::SettingsNotifier;
using core::settingsProvider;

namespace {

class SettingsTest : public ::testing::Test, public SettingsFixture {
 protected:
  SettingsNotifier& settings() { return container->notifier(settingsProvider); }
};

TEST_F(SettingsTest, SettersStoreThenPublish) {
  run(settings().setLocale(intl::Locale{"zh", "Hant", {}}));
  EXPECT_EQ(store->getString("locale"), "zh_Hant");
  EXPECT_EQ(container->read(settingsProvider).contentLang(), "zh_Hant");
  EXPECT_TRUE(settings().languageChosen());

  run(settings().setTheme(core::AppTheme::dark));
  EXPECT_EQ(store->getString("theme"), "dark");
  EXPECT_EQ(container->read(settingsProvider).theme, core::AppTheme::dark);

  run(settings().setAccent(QColor::fromRgba(0xFF9C7A3C)));
  // The packed colour is above the signed 32-bit maximum of 2147483647, so the store has to keep
  // it in a wider type.
  EXPECT_EQ(store->getInt("accent"), 4288444988);
  EXPECT_EQ(container->read(settingsProvider).accent, QColor::fromRgba(0xFF9C7A3C));
}

TEST_F(SettingsTest, FirstReadWithoutLanguageIsGray) {
  EXPECT_FALSE(settings().languageChosen());
  EXPECT_EQ(container->read(settingsProvider).theme, core::AppTheme::gray);
  // Building the settings also writes the default look, so the first read leaves a stored value
  // behind.
  EXPECT_EQ(store->getString("theme"), "gray");
}

TEST_F(SettingsTest, SetCountryUploadsOnlyTheRegion) {
  run(settings().setCountry(QStringLiteral("JP")));
  EXPECT_EQ(store->getString("country"), "JP");
  EXPECT_EQ(store->getString("country_at"), nowIso());
  EXPECT_EQ(container->read(settingsProvider).country(), "JP");
  ASSERT_TRUE(spinUntil([&] { return fake->requestsTo("/rest/v1/user_prefs").size() == 1; }));
  const auto write = fake->requestsTo("/rest/v1/user_prefs").front();
  EXPECT_EQ(write.json(), (Json{{"user_id", "u1"},
                                {"region", {{"country", "JP"}, {"at", nowIso().toStdString()}}}}));
  EXPECT_EQ(write.queryValue("on_conflict"), "user_id");
}

TEST_F(SettingsTest, SetCountryNoneClearsAndUploadsNull) {
  run(settings().setCountry(QStringLiteral("JP")));
  // Without this step both changes would carry the same time, and the check on country_at could
  // not tell a new stamp from the old one.
  clock.advance(5000);
  run(settings().setCountry(std::nullopt));
  EXPECT_FALSE(store->contains("country"));
  EXPECT_EQ(store->getString("country_at"), nowIso());
  EXPECT_FALSE(container->read(settingsProvider).countryOverride.has_value());
  const auto writes = prefsWrites();
  ASSERT_EQ(writes.size(), 2);
  EXPECT_EQ(writes.back().json()["region"],
            (Json{{"country", nullptr}, {"at", nowIso().toStdString()}}));
}

TEST_F(SettingsTest, SetCountryWithoutSyncStoresTheGivenTimeInUtc) {
  const auto at = intl::UtcTime::parseIso(QStringLiteral("2024-05-01T09:00:00.5+09:00"));
  run(settings().setCountry(QStringLiteral("DE"), at, false));
  EXPECT_EQ(store->getString("country"), "DE");
  // 09:00:00.5 at +09:00 is 00:00:00.500 in UTC.
  EXPECT_EQ(store->getString("country_at"), "2024-05-01T00:00:00.500Z");
  EXPECT_TRUE(prefsWrites().isEmpty());
}

TEST_F(SettingsTest, PushRegionNeedsAUserAndATime) {
  run(settings().pushRegion());  // signed in, no "country_at"
  run(store->setString("country_at", nowIso()));
  signOut();
  run(settings().pushRegion());  // a time, no user
  EXPECT_TRUE(prefsWrites().isEmpty());
  signIn("u1");
  run(settings().pushRegion());
  const auto writes = prefsWrites();
  ASSERT_EQ(writes.size(), 1);
  // No country was stored here; the time alone is enough for a push, which then carries null.
  EXPECT_EQ(writes.front().json()["region"]["country"], nullptr);
}

TEST_F(SettingsTest, PushRegionSwallowsBackendFailures) {
  run(store->setString("country_at", nowIso()));
  fake->script("POST", "/rest/v1/user_prefs", {.status = 500, .body = Json{{"message", "down"}}});
  // run rethrows a task's failure, so a quiet return means pushRegion caught the 500 itself.
  EXPECT_NO_THROW(run(settings().pushRegion()));
}

}  // namespace
