#pragma once
#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

#include "platform/intl/locale.h"

namespace prefs {
class Store;
}

namespace core {

// Preference keys of the user settings.
inline constexpr char kPrefLocale[] = "locale";
inline constexpr char kPrefTheme[] = "theme";
inline constexpr char kPrefAccent[] = "accent";
inline constexpr char kPrefCountry[] = "country";
inline constexpr char kPrefCountryAt[] = "country_at";

// The locales of l10n::languages(), in its order; all bare language codes but zh with script
// Hant.
std::span<const intl::Locale> appLocales();

enum class AppTheme { light, gray, dark };
QString themeName(AppTheme theme);                        // "light", "gray", "dark"
std::optional<AppTheme> themeFromName(QStringView name);  // none for any other text

inline constexpr QRgb kDefaultAccent = 0xFF9C7A3C;
// The stored accent integer is an unsigned 32-bit ARGB number, alpha in the top byte.
QColor accentFromInt(qint64 argb);
qint64 accentToInt(const QColor& colour);

struct AppSettings {
  std::optional<intl::Locale> locale;  // none: follow the device
  AppTheme theme = AppTheme::light;
  QColor accent = QColor::fromRgba(kDefaultAccent);
  std::optional<QString> countryOverride;  // none: follow the device

  // An unset field keeps the current value; clearCountry wins over countryOverride.
  struct Changes {
    std::optional<intl::Locale> locale = std::nullopt;
    std::optional<AppTheme> theme = std::nullopt;
    std::optional<QColor> accent = std::nullopt;
    std::optional<QString> countryOverride = std::nullopt;
    bool clearCountry = false;
  };
  AppSettings copyWith(const Changes& changes) const;  // s.copyWith({.theme = AppTheme::dark})

  QString country() const;      // countryOverride, else deviceCountry()
  QString contentLang() const;  // localeKey(locale), else localeKey(deviceLocale())

  friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// The settings as kept in the store: "locale", the initial theme, "accent", "country".
// Writes the theme back when the store had none (see initialTheme).
AppSettings settingsFromStore(prefs::Store& store);

// The look named by "theme"; when absent or unknown, gray before a language was ever chosen
// (no "locale"), else light, and that name is written back without waiting for the disk.
AppTheme initialTheme(prefs::Store& store);

// The supported locale nearest to the platform's locale (intl::platformLocale()).
intl::Locale deviceLocale();
intl::Locale deviceLocale(const intl::Locale& platform);
// A two-letter country for the device: its region, else by its language, else "US".
QString deviceCountry();
QString deviceCountry(const intl::Locale& platform);

// The stored language key: the canonical language code, or "zh_Hant"; regions play no part.
QString localeKey(const intl::Locale& locale);
// "zh_Hant" is zh with script Hant; any other text is a bare language code, kept as it is.
intl::Locale parseLocaleKey(QStringView key);

}  // namespace core
