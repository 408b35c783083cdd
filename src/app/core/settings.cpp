#include "app/core/settings.h"

#include <nlohmann/json.hpp>

#include "app/core/app_context.h"
#include "platform/backend/client.h"
#include "platform/prefs/store.h"
#include "platform/services/clock.h"

namespace core {
namespace {

prefs::Store& store() {
  prefs::Store* s = appContext().prefs;
  if (!s) throw std::logic_error("settings: no preference store");
  return *s;
}

}  // namespace

intl::UtcTime nowUtcTime() { return intl::UtcTime::fromMicros(appClock().nowMicros()); }

AppSettings SettingsNotifier::build(state::Ref&) { return settingsFromStore(store()); }

QCoro::Task<void> SettingsNotifier::setLocale(intl::Locale locale) {
  const QString key = QString::fromLatin1(kPrefLocale), value = localeKey(locale);
  co_await store().setString(key, value);
  if (mounted()) setState(state().copyWith({.locale = locale}));
}

QCoro::Task<void> SettingsNotifier::setTheme(AppTheme theme) {
  const QString key = QString::fromLatin1(kPrefTheme), value = themeName(theme);
  co_await store().setString(key, value);
  if (mounted()) setState(state().copyWith({.theme = theme}));
}

QCoro::Task<void> SettingsNotifier::setAccent(QColor colour) {
  const QString key = QString::fromLatin1(kPrefAccent);
  co_await store().setInt(key, accentToInt(colour));
  if (mounted()) setState(state().copyWith({.accent = colour}));
}

QCoro::Task<void> SettingsNotifier::setCountry(std::optional<QString> code,
                                               std::optional<intl::UtcTime> at, bool sync) {
  prefs::Store& s = store();
  intl::UtcTime when = nowUtcTime();
  if (at) when = *at;
  const QString countryKey = QString::fromLatin1(kPrefCountry);
  const QString atKey = QString::fromLatin1(kPrefCountryAt);
  const QString atText = when.toIsoString();
  if (code) {
    co_await s.setString(countryKey, *code);
    if (mounted()) setState(state().copyWith({.countryOverride = *code}));
  } else {
    co_await s.remove(countryKey);
    if (mounted()) setState(state().copyWith({.clearCountry = true}));
  }
  co_await s.setString(atKey, atText);
  if (sync) pushRegion();
}

bool SettingsNotifier::languageChosen() {
  prefs::Store* s = appContext().prefs;
  return s && s->contains(QString::fromLatin1(kPrefLocale));
}

QCoro::Task<void> SettingsNotifier::pushRegion() {
  try {
    backend::Client* db = appContext().db;
    prefs::Store* s = appContext().prefs;
    if (!db || !s) co_return;
    const QString userId = db->currentUserId();
    const auto at = s->getString(QString::fromLatin1(kPrefCountryAt));
    if (userId.isEmpty() || !at) co_return;
    const auto country = s->getString(QString::fromLatin1(kPrefCountry));
    nlohmann::ordered_json region = nlohmann::ordered_json::object();
    region["country"] = nullptr;
    if (country) region["country"] = country->toStdString();
    region["at"] = at->toStdString();
    nlohmann::ordered_json row = nlohmann::ordered_json::object();
    row["user_id"] = userId.toStdString();
    row["region"] = std::move(region);
    backend::Query query = db->from(QStringLiteral("user_prefs"));
    query.upsert(row, QStringLiteral("user_id"));
    co_await query.exec();
  } catch (...) {
    // Not signed in, offline or refused: the next sync uploads it again when newer.
  }
}

}  // namespace core
