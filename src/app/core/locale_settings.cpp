/*
 * Turns stored preferences and the platform's locale into the settings the app runs on.
 * settingsFromStore fills an AppSettings from the store, and copyWith derives changed copies from
 * it. Language and country may stay unset; country() and contentLang() then ask the device
 * functions on every call, so an unset choice keeps following the platform. Locales are stored as
 * short keys, which localeKey writes and parseLocaleKey reads back.
 */
#include "app/core/locale_settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/l10n/languages.h"
#include "platform/prefs/store.h"

namespace core {
namespace {

std::string upper(std::string text) {
  // Changes ASCII letters only, so the result does not depend on the C library's locale.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

bool isTwoLetters(const std::string& code) {
  return code.size() == 2 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

std::span<const intl::Locale> appLocales() {
  // Built once and never changed afterwards, which keeps the returned span valid for the rest of
  // the run.
  static const std::vector<intl::Locale> locales = [] {
    std::vector<intl::Locale> out;
    for (const l10n::Language& language : l10n::languages()) out.push_back(language.locale());
    return out;
  }();
  return locales;
}

QString themeName(AppTheme theme) {
  switch (theme) {
    case AppTheme::light:
      return QStringLiteral("light");
    case AppTheme::gray:
      return QStringLiteral("gray");
    case AppTheme::dark:
      return QStringLiteral("dark");
  }
  return QStringLiteral("light");
}

std::optional<AppTheme> themeFromName(QStringView name) {
  for (AppTheme theme : {AppTheme::light, AppTheme::gray, AppTheme::dark}) {
    if (name == themeName(theme)) return theme;
  }
  return std::nullopt;
}

// The narrowing keeps the low 32 bits: 4288444988 is 0xFF9C7A3C, and the same bits read as a
// negative number give the same colour.
QColor accentFromInt(qint64 argb) { return QColor::fromRgba(QRgb(quint32(argb))); }

qint64 accentToInt(const QColor& colour) { return qint64(quint32(colour.rgba())); }

AppSettings AppSettings::copyWith(const Changes& changes) const {
  AppSettings out = *this;
  if (changes.locale) out.locale = changes.locale;
  if (changes.theme) out.theme = *changes.theme;
  if (changes.accent) out.accent = *changes.accent;
  if (changes.countryOverride) out.countryOverride = changes.countryOverride;
  if (changes.clearCountry) out.countryOverride.reset();
  return out;
}

QString AppSettings::country() const {
  return countryOverride ? *countryOverride : deviceCountry();
}

QString AppSettings::contentLang() const { return localeKey(locale ? *locale : deviceLocale()); }

AppSettings settingsFromStore(prefs::Store& store) {
  AppSettings settings;
  if (const auto key = store.getString(kPrefLocale)) settings.locale = parseLocaleKey(*key);
  settings.theme = initialTheme(store);
  if (const auto accent = store.getInt(kPrefAccent)) settings.accent = accentFromInt(*accent);
  settings.countryOverride = store.getString(kPrefCountry);
  return settings;
}

AppTheme initialTheme(prefs::Store& store) {
  if (const auto name = store.getString(kPrefTheme)) {
    if (const auto theme = themeFromName(*name)) return *theme;
  }
  // Storing the name pins the look: a first start without a language stores "gray", and a language
  // chosen later does not turn it light at the next start.
  const AppTheme theme = store.contains(kPrefLocale) ? AppTheme::light : AppTheme::gray;
  // Not awaited: the task runs on by itself; memory holds the name at once.
  store.setString(kPrefTheme, themeName(theme));
  return theme;
}

intl::Locale deviceLocale() { return deviceLocale(intl::platformLocale()); }

intl::Locale deviceLocale(const intl::Locale& platform) {
  const std::string language = intl::canonicalLanguage(platform.language);
  if (language == "zh") {
    const std::string region = intl::canonicalRegion(upper(platform.region));
    // A region can stand in for a missing script: zh with region TW and no script becomes zh with
    // Hant, while zh with CN gets an empty script.
    const bool traditional = intl::canonicalScript(platform.script) == "Hant" || region == "TW" ||
                             region == "HK" || region == "MO";
    return intl::Locale{"zh", traditional ? "Hant" : "", ""};
  }
  const std::string wanted = language == "tl" ? "fil" : language == "iw" ? "he" : language;
  if (const l10n::Language* row = l10n::languageFor(intl::Locale{wanted, "", ""})) {
    return row->locale();
  }
  return intl::Locale{"en", "", ""};
}

QString deviceCountry() { return deviceCountry(intl::platformLocale()); }

QString deviceCountry(const intl::Locale& platform) {
  // The two-letter test accepts capitals only, hence the upper-casing. A numeric region such as
  // 419 fails it and leaves the choice to the language.
  const std::string region = upper(intl::canonicalRegion(upper(platform.region)));
  if (isTwoLetters(region)) return QString::fromStdString(region);
  // By the language alone: a script does not pick a country.
  if (const l10n::Language* row = l10n::languageFor(intl::Locale{platform.language, "", ""})) {
    return QString::fromLatin1(row->region);
  }
  return QStringLiteral("US");
}

QString localeKey(const intl::Locale& locale) {
  const std::string language = intl::canonicalLanguage(locale.language);
  if (language == "zh" && locale.script == "Hant") return QStringLiteral("zh_Hant");
  return QString::fromStdString(language);
}

intl::Locale parseLocaleKey(QStringView key) {
  if (key == u"zh_Hant") return intl::Locale{"zh", "Hant", ""};
  return intl::Locale{key.toString().toStdString(), "", ""};
}

}  // namespace core
