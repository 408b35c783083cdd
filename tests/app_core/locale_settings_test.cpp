/*
 * Checks how stored preferences and the device locale become the app's theme, accent, language and
 * country. Strings and integers from the store pass through settingsFromStore into AppSettings,
 * whose country() and contentLang() fall back to the platform locale when nothing is set. The
 * platform locale is overridden through process-wide state, so a test that sets it clears it again
 * at its end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/core/locale_settings.h"
#include "platform/prefs/store.h"
#include "qstring_print.h"

namespace intl {
// GoogleTest finds this by argument-dependent lookup, which is why it stands in the namespace of
// Locale.
inline void PrintTo(const Locale& l, std::ostream* os) { *os << '"' << l.toTag() << '"'; }
}  // namespace intl

namespace {

using core::AppSettings;
using core::AppTheme;
using intl::Locale;

class StoreFixture : public ::testing::Test {
 protected:
  // Each call reads the same file into a new store. A store that has written must be closed before
  // the next one opens, or its values may not be on disk yet.
  std::unique_ptr<prefs::Store> open() {
    auto store = std::make_unique<prefs::Store>(dir_.path() + "/prefs.json");
    store->load();
    return store;
  }
  QTemporaryDir dir_;
};

TEST_F(StoreFixture, InitialThemeFirstRunGrayThenLightAndWrittenBack) {
  struct Case {
    const char* locale;  // nullptr: absent
    const char* theme;   // nullptr: absent
    AppTheme want;
    const char* stored;
  };
  // A valid theme is kept. Otherwise a stored locale decides: with one the theme is light, without
  // one gray. Names match by exact case, so "Dark" counts as unknown and, with no locale, gives
  // gray.
  const Case cases[] = {
      {nullptr, nullptr, AppTheme::gray, "gray"}, {"ko", nullptr, AppTheme::light, "light"},
      {"ko", "dark", AppTheme::dark, "dark"},     {nullptr, "light", AppTheme::light, "light"},
      {"en", "purple", AppTheme::light, "light"}, {nullptr, "Dark", AppTheme::gray, "gray"},
  };
  for (const Case& c : cases) {
    // All cases share one path, so the theme written back by the case before must go first.
    QFile::remove(dir_.path() + "/prefs.json");
    {
      auto store = open();
      if (c.locale) store->setString("locale", c.locale);
      if (c.theme) store->setString("theme", c.theme);
    }
    {
      auto store = open();
      EXPECT_EQ(core::initialTheme(*store), c.want) << c.theme;
      EXPECT_EQ(store->getString("theme"), c.stored);
    }  // the write-back is not awaited; closing the store finishes it
    EXPECT_EQ(open()->getString("theme"), c.stored) << "on disk";
  }
}

TEST_F(StoreFixture, SettingsFromStoreReadEveryKey) {
  {
    auto store = open();
    const AppSettings defaults = core::settingsFromStore(*store);
    EXPECT_EQ(defaults.locale, std::nullopt);
    EXPECT_EQ(defaults.theme, AppTheme::gray);
    EXPECT_EQ(defaults.accent.rgba(), 0xFF9C7A3Cu);
    EXPECT_EQ(defaults.countryOverride, std::nullopt);

    store->setString("locale", "zh_Hant");
    store->setInt("accent", core::accentToInt(QColor::fromRgba(0x80112233)));
    store->setString("country", "jp");
  }
  // A locale is stored by now, which without a stored theme would give light. Gray shows that the
  // value written by the first read takes precedence.
  auto store = open();
  const AppSettings s = core::settingsFromStore(*store);
  EXPECT_EQ(s.locale, (Locale{"zh", "Hant", ""}));
  EXPECT_EQ(s.theme, AppTheme::gray);  // the first read wrote gray
  EXPECT_EQ(s.accent, QColor::fromRgba(0x80112233));
  EXPECT_EQ(s.countryOverride, "jp");
  // An override is returned as stored, not put into upper case.
  EXPECT_EQ(s.country(), "jp");
  EXPECT_EQ(s.contentLang(), "zh_Hant");
}

TEST(Accent, DefaultAndStoredInteger) {
  // 0xFF9C7A3C as an unsigned number. It is above 2147483647, so a signed 32-bit integer could not
  // hold it.
  EXPECT_EQ(core::accentToInt(QColor::fromRgba(core::kDefaultAccent)), 4288444988);
  EXPECT_EQ(AppSettings{}.accent, QColor::fromRgba(0xFF9C7A3C));
  const QColor c = core::accentFromInt(4288444988);
  EXPECT_EQ(c.alpha(), 0xFF);
  EXPECT_EQ(c.red(), 0x9C);
  EXPECT_EQ(c.green(), 0x7A);
  EXPECT_EQ(c.blue(), 0x3C);
}

TEST(AppSettings, CopyWithKeepsWhatIsNotGivenAndClearCountryWins) {
  AppSettings base;
  base.locale = Locale{"ko", "", ""};
  base.countryOverride = "KR";
  EXPECT_EQ(base.copyWith({}), base);
  const auto dark = base.copyWith({.theme = AppTheme::dark});
  EXPECT_EQ(dark.theme, AppTheme::dark);
  EXPECT_EQ(dark.locale, base.locale);
  EXPECT_EQ(dark.countryOverride, "KR");
  EXPECT_EQ(base.copyWith({.countryOverride = "JP"}).countryOverride, "JP");
  // A field left out means "keep", so an empty override cannot ask for removal; clearCountry does
  // that, even when a new country is given with it.
  EXPECT_EQ(base.copyWith({.countryOverride = "JP", .clearCountry = true}).countryOverride,
            std::nullopt);
  EXPECT_EQ(base.copyWith({.locale = Locale{"en", "", ""}}).contentLang(), "en");
}

TEST(AppSettings, DerivedValuesFollowTheDeviceWhenUnset) {
  intl::setPlatformLocaleOverride(Locale{"ja", "", ""});
  AppSettings s;
  EXPECT_EQ(s.country(), "JP");
  EXPECT_EQ(s.contentLang(), "ja");
  intl::setPlatformLocaleOverride(Locale{"xx", "", ""});
  EXPECT_EQ(s.country(), "US");
  EXPECT_EQ(s.contentLang(), "en");
  // A damaged stored key still parses and is the content key as it stands.
  s.locale = core::parseLocaleKey(u"xx-YY");
  // A stored locale is not held against the list of app locales: "xx" from the device gave "en"
  // above, yet this key passes through.
  EXPECT_EQ(s.contentLang(), "xx-YY");
  intl::setPlatformLocaleOverride(std::nullopt);
}

TEST(Locales, AppLocalesInOrder) {
  QStringList keys;
  for (const Locale& l : core::appLocales()) keys << core::localeKey(l);
  EXPECT_EQ(keys.join(' '),
            "ko en ja zh zh_Hant es fr de it pt ru ar hi bn id ms vi th tr pl nl sv uk fa he "
            "fil sw ro cs el hu");
  for (const Locale& l : core::appLocales()) EXPECT_TRUE(l.region.empty());
}

TEST(Locales, DeviceLocaleFromPlatformLocale) {
  struct Case {
    const char* platform;
    const char* want;
  };
  // Script comes before region: "zh-Hant-CN" is Traditional despite CN. Without a script, HK, TW
  // and MO give zh_Hant. Older codes such as "iw" are mapped to current ones, and languages the
  // app lacks become "en".
  const Case cases[] = {
      {"zh-Hant", "zh_Hant"},
      {"zh_HK.UTF-8", "zh_Hant"},
      {"zh_TW", "zh_Hant"},
      {"zh_MO", "zh_Hant"},
      {"zh-Hant-CN", "zh_Hant"},
      {"zh_CN.UTF-8", "zh"},
      {"zh", "zh"},
      {"zh_SG", "zh"},
      {"tl_PH", "fil"},
      {"fil_PH", "fil"},
      {"iw_IL", "he"},
      {"he", "he"},
      {"in_ID", "id"},
      {"mo", "ro"},
      {"ko_KR.UTF-8", "ko"},
      {"pt_BR", "pt"},
      {"en_GB", "en"},
      {"ca_ES", "en"},
      {"C.UTF-8", "en"},
      {"", "en"},
  };
  for (const Case& c : cases) {
    const Locale got = core::deviceLocale(Locale::parse(c.platform));
    EXPECT_EQ(core::localeKey(got), c.want) << c.platform;
    EXPECT_TRUE(got.region.empty()) << c.platform;
  }
  intl::setPlatformLocaleOverride(Locale::parse("zh_HK"));
  EXPECT_EQ(core::deviceLocale(), (Locale{"zh", "Hant", ""}));
  intl::setPlatformLocaleOverride(std::nullopt);
}

TEST(Locales, DeviceCountryFromPlatformLocale) {
  struct Case {
    const char* platform;
    const char* want;
  };
  // A region that names a country wins, with retired ones mapped: DD gives DE. Numeric areas such
  // as 419 and 001 are passed over, and the language decides. "tl" gives US here although
  // deviceLocale turns it into "fil".
  const Case cases[] = {
      {"es-419", "ES"},  {"en", "US"},     {"sw", "KE"},    {"xx", "US"},    {"ja", "JP"},
      {"ko_KR", "KR"},   {"en_GB", "GB"},  {"de_DD", "DE"}, {"my_BU", "MM"}, {"iw", "IL"},
      {"in", "ID"},      {"pt", "BR"},     {"fil", "PH"},   {"tl", "US"},    {"C", "US"},
      {"zh-Hant", "CN"}, {"ar_001", "SA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::deviceCountry(Locale::parse(c.platform)), c.want) << c.platform;
  }
  // Not through parse: a region in lower case is still a country.
  EXPECT_EQ(core::deviceCountry(Locale{"en", "", "nz"}), "NZ");
}

TEST(Locales, LocaleKeyAndParseLocaleKey) {
  struct Case {
    Locale locale;
    const char* key;
  };
  // Hant is the only script that reaches the key, and regions are dropped. "iw" becomes "he", but
  // "tl" stays as it is, unlike in deviceLocale.
  const Case cases[] = {
      {{"zh", "Hant", ""}, "zh_Hant"}, {{"zh", "Hant", "TW"}, "zh_Hant"},
      {{"zh", "", "TW"}, "zh"},        {{"zh", "Hans", ""}, "zh"},
      {{"in", "", ""}, "id"},          {{"iw", "", "IL"}, "he"},
      {{"mo", "", ""}, "ro"},          {{"tl", "", ""}, "tl"},
      {{"fil", "", ""}, "fil"},        {{"ko", "", "KR"}, "ko"},
  };
  for (const Case& c : cases) EXPECT_EQ(core::localeKey(c.locale), c.key) << c.key;
  EXPECT_EQ(core::parseLocaleKey(u"zh_Hant"), (Locale{"zh", "Hant", ""}));
  EXPECT_EQ(core::parseLocaleKey(u"fil"), (Locale{"fil", "", ""}));
  // Only the underscore separates the parts, so a hyphenated key becomes one long language.
  EXPECT_EQ(core::parseLocaleKey(u"zh-Hant"), (Locale{"zh-Hant", "", ""}));
  for (const Locale& l : core::appLocales()) {
    EXPECT_EQ(core::parseLocaleKey(core::localeKey(l)), l);
  }
}

TEST(Themes, NamesRoundTrip) {
  for (AppTheme t : {AppTheme::light, AppTheme::gray, AppTheme::dark}) {
    EXPECT_EQ(core::themeFromName(core::themeName(t)), t);
  }
  // Names match by exact case, and an unknown one gives no value instead of a default theme.
  EXPECT_EQ(core::themeFromName(u"GRAY"), std::nullopt);
}

}  // namespace
