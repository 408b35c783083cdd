// The country page: order, search, the device entry and its check, and what a pick stores,
// reports and closes.
#include <gtest/gtest.h>

#include <QTest>

#include "app/core/countries.h"
#include "app/core/settings.h"
#include "app/data/inputs.h"
#include "app/features/settings/country_screen.h"
#include "app/widgets/search_field.h"
#include "app_harness.h"
#include "platform/intl/locale.h"
#include "qt_print.h"
#include "spin.h"
#include "task_run.h"

namespace {

using settings::CountryRow;
using settings::CountryScreen;
using testsupport::runTask;
using testsupport::spinUntil;
using Json = nlohmann::ordered_json;

// The device is fixed to English and US, so "auto" in the tests stands for the device row and
// resolves to US when a country has to be reported.
class CountryScreenTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override {
    intl::setPlatformLocaleOverride(intl::Locale{"en", "", "US"});
    startHarness();
    // As at start-up: the content settings follow the user settings.
    follow = container->listen(
        core::settingsProvider,
        [this](const core::AppSettings& s) {
          container->set(data::contentSettingsProvider,
                         data::ContentSettings{s.contentLang(), s.country()});
        },
        true);
    fake->onRpc("ping_country", [](const Json&, const fakebackend::Request&) { return Json(); });
  }
  // The page and the subscription both depend on the container, so they go before the harness
  // stops. Deleting a null screen is harmless, which covers tests that open none.
  void TearDown() override {
    delete screen;
    follow = {};
    stopHarness();
    intl::setPlatformLocaleOverride(std::nullopt);
  }
  // Overwrites the pointer without deleting the old page, so a test that opens twice must delete
  // the first one itself.
  void open() {
    screen = new CountryScreen(nullptr, container.get());
    screen->resize(480, 800);
    screen->show();
  }
  core::SettingsNotifier& settings() { return container->notifier(core::settingsProvider); }
  void type(const QString& text) { screen->search()->setText(text); }
  // The device row is reported as "auto", since its code could not be told apart from a country's
  // row.
  QStringList shownCodes() {
    QStringList out;
    for (CountryRow* r : screen->shownRows())
      out << (r == screen->deviceRow() ? QStringLiteral("auto") : r->code());
    return out;
  }
  QStringList checkedCodes() {
    QStringList out;
    for (CountryRow* r : screen->shownRows())
      if (r->checked()) out << (r == screen->deviceRow() ? QStringLiteral("auto") : r->code());
    return out;
  }
  QList<Json> pings() {
    QList<Json> out;
    for (const auto& r : fake->requestsTo("/rest/v1/rpc/ping_country")) out << r.json();
    return out;
  }

  // Owned by the fixture and deleted in TearDown. A test that deletes it early must reset it to
  // null or open another.
  CountryScreen* screen = nullptr;
  state::Subscription follow;
};

TEST_F(CountryScreenTest, OrderIsByCodeUnitsOfTheShownNames) {
  const QStringList en = settings::countryOrder("en");
  EXPECT_EQ(en.size(), qsizetype(core::countryNamesEn().size()));
  // Plain code units put z (U+007A) before ô (U+00F4), so "Cz" precedes "Cô". A language-aware
  // sort would reverse the two.
  EXPECT_LT(en.indexOf("CZ"), en.indexOf("CI"));  // Czech Republic, then Côte d'Ivoire
  EXPECT_LT(en.indexOf("ZW"), en.indexOf("AX"));  // an accented capital after every plain one
  const QStringList ko = settings::countryOrder("ko");
  // Every English-named country comes before every Hangul-named one.
  qsizetype lastLatin = -1, firstHangul = ko.size();
  for (qsizetype i = 0; i < ko.size(); ++i) {
    // A country counts as Hangul-named when its Korean name differs from its English one; those
    // without a Korean name show the English text in both.
    const bool hangul = core::countryName(ko[i], u"ko") != core::countryName(ko[i], u"en");
    if (hangul)
      firstHangul = std::min(firstHangul, i);
    else
      lastLatin = i;
  }
  EXPECT_LT(lastLatin, firstHangul);
  // Guards the check above, which would also pass if one of the two groups were empty.
  EXPECT_GT(ko.indexOf("JP"), ko.indexOf("ZW"));
}

TEST_F(CountryScreenTest, SearchKeepsCodesAndNamesAndTheDeviceEntryOnlyWhenEmpty) {
  open();
  struct Case {
    QString query;
    QStringList mustShow, mustHide;
  };
  // "kr" finds KR through its code and Ukraine through its name, which holds the letters k and r
  // side by side. Case and outer spaces don't matter, and a query of spaces counts as empty.
  const Case cases[] = {
      {"", {"auto", "US", "KR", "JP"}, {}},    {"   ", {"auto", "US", "KR"}, {}},
      {"kr", {"KR", "UA"}, {"auto", "US"}},  // the code, and Ukraine by name
      {"  KR ", {"KR", "UA"}, {"auto", "US"}}, {"k", {"DK", "SK"}, {"auto", "US"}},
      {"JAPAN", {"JP"}, {"auto", "KR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query.toStdString());
    type(c.query);
    const QStringList shown = shownCodes();
    for (const QString& code : c.mustShow) EXPECT_TRUE(shown.contains(code)) << code.toStdString();
    for (const QString& code : c.mustHide) EXPECT_FALSE(shown.contains(code)) << code.toStdString();
    if (c.query.trimmed().isEmpty()) {
      EXPECT_EQ(shown.first(), "auto");
      // The extra one is the device row, which comes first and is listed only while the query is
      // empty.
      EXPECT_EQ(shown.size(), qsizetype(core::countryNamesEn().size()) + 1);
    }
  }
  // A padded, upper-case query finds the same as the trimmed lower-case one; "k" is no code,
  // so every entry it keeps has a k in one of its names.
  type("  KR ");
  const QStringList padded = shownCodes();
  type("kr");
  EXPECT_EQ(shownCodes(), padded);
  type("k");
  for (CountryRow* r : screen->shownRows()) {
    EXPECT_TRUE(core::countryName(r->code(), u"en").contains('k', Qt::CaseInsensitive))
        << r->code().toStdString();
  }
  // The list keeps the display order while filtered.
  QStringList order = settings::countryOrder("en");
  QStringList kept = shownCodes();
  // Picks the kept codes out of the full order. If filtering had moved any row, the two sequences
  // would differ even though they hold the same codes.
  QStringList expected;
  for (const QString& code : order)
    if (kept.contains(code)) expected << code;
  EXPECT_EQ(kept, expected);
}

TEST_F(CountryScreenTest, KoreanInterfaceFindsJapanByItsEnglishName) {
  // Set before the page opens, so the titles are Korean while the search still matches the English
  // name.
  runTask(settings().setLocale(intl::Locale{"ko", "", ""}));
  open();
  type("japan");
  ASSERT_EQ(shownCodes(), QStringList{"JP"});
  EXPECT_EQ(screen->shownRows()[0]->title(), QString::fromUtf8("일본"));
}

TEST_F(CountryScreenTest, CheckMarksFollowTheOverride) {
  open();
  type("");
  EXPECT_EQ(checkedCodes(), QStringList{"auto"});  // not even the device's own US
  EXPECT_EQ(screen->deviceRow()->title(), "Use device setting");
  runTask(settings().setCountry(QStringLiteral("KR")));
  // The page stays open while the setting changes, so the mark has to move by itself, from the
  // device row to KR and back.
  ASSERT_TRUE(spinUntil([&] { return checkedCodes() == QStringList{"KR"}; }));
  runTask(settings().setCountry(std::nullopt));
  ASSERT_TRUE(spinUntil([&] { return checkedCodes() == QStringList{"auto"}; }));
}

TEST_F(CountryScreenTest, PickStoresStampsPingsAndCloses) {
  struct Case {
    const char* what;
    std::optional<QString> start, pick;
    std::optional<QString> stored;
    const char* pinged;
  };
  // Each row gives the country set beforehand, the pick, what the store must then hold and what
  // must be reported. Picking the device clears the stored country, yet the report still names a
  // country: the device's own US.
  const Case cases[] = {
      {"another country", std::nullopt, QStringLiteral("JP"), QStringLiteral("JP"), "JP"},
      {"the chosen one again", QStringLiteral("JP"), QStringLiteral("JP"), QStringLiteral("JP"),
       "JP"},
      {"the device", QStringLiteral("JP"), std::nullopt, std::nullopt, "US"},
  };
  qint64 now = 1'772'593'200'000'000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Comes before the requests are cleared, so nothing this preparation sends is counted as the
    // pick's.
    runTask(settings().setCountry(c.start));
    fake->clearRequests();
    navigator->pops = 0;
    // Moves the clock on by a minute per case. When the chosen country is picked again, only a new
    // stamp can match, not the one left from before.
    now += 60'000'000;
    pinned.setNowMicros(now);
    delete screen;
    open();
    runTask(screen->pick(c.pick));
    EXPECT_EQ(store->getString("country"), c.stored);
    EXPECT_EQ(store->getString("country_at"),
              core::nowUtcTime(pinned).toIsoString());  // stamped again
    // The report may still be under way when the pick's task ends, so it is waited for.
    ASSERT_TRUE(spinUntil([&] { return pings().size() == 1; }));
    EXPECT_EQ(pings()[0], Json({{"cc", c.pinged}}));
    EXPECT_EQ(navigator->pops, 1);
  }
}

TEST_F(CountryScreenTest, LeavingDuringAPickClosesNothing) {
  open();
  auto end = testsupport::startTask(screen->pick(QStringLiteral("FR")));
  // The pick goes on without its page: the country is still stored and reported, but the navigator
  // must not pop, as that would close whatever page is now on top.
  delete screen;  // the store write is still running
  // Keeps TearDown from deleting the page a second time.
  screen = nullptr;
  ASSERT_TRUE(spinUntil([&] { return pings().size() == 1; }));
  EXPECT_EQ(pings()[0], Json({{"cc", "FR"}}));
  EXPECT_EQ(navigator->pops, 0);
  EXPECT_EQ(store->getString("country"), "FR");
}

}  // namespace
