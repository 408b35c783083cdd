/*
 * Publishes the user settings and writes changes through to the store. build reads the starting
 * value; the setters then write first and publish second, so listeners hear of a change only after
 * its store write has completed. A country change also stores its time and can start an upload,
 * which reads both back from the store.
 */
#include "app/core/settings.h"

#include <nlohmann/json.hpp>

#include "platform/prefs/store.h"
#include "platform/services/clock.h"

namespace core {

intl::UtcTime nowUtcTime(const services::Clock& clock) {
  return intl::UtcTime::fromMicros(clock.nowMicros());
}

AppSettings SettingsNotifier::build(state::Ref& ref) {
  store_ = ref.read(data::prefsProvider);
  clock_ = ref.read(data::clockProvider);
  account_ = std::make_shared<data::AccountRepo>(ref.read(data::accountRepoProvider));
  return settingsFromStore(*store_);
}

QCoro::Task<void> SettingsNotifier::setLocale(intl::Locale locale) {
  const QString key = QString::fromLatin1(kPrefLocale), value = localeKey(locale);
  co_await store_->setString(key, value);
  // The notifier may have been disposed during the write; the value is then stored but not
  // published.
  if (mounted()) setState(state().copyWith({.locale = locale}));
}

QCoro::Task<void> SettingsNotifier::setTheme(AppTheme theme) {
  const QString key = QString::fromLatin1(kPrefTheme), value = themeName(theme);
  co_await store_->setString(key, value);
  if (mounted()) setState(state().copyWith({.theme = theme}));
}

QCoro::Task<void> SettingsNotifier::setAccent(QColor colour) {
  const QString key = QString::fromLatin1(kPrefAccent);
  co_await store_->setInt(key, accentToInt(colour));
  if (mounted()) setState(state().copyWith({.accent = colour}));
}

QCoro::Task<void> SettingsNotifier::setCountry(std::optional<QString> code,
                                               std::optional<intl::UtcTime> at, bool sync) {
  prefs::Store& s = *store_;
  intl::UtcTime when = nowUtcTime(*clock_);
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
  // The time must be stored before pushRegion runs, since that takes the country and its time from
  // the store, not from this call.
  co_await s.setString(atKey, atText);
  // Not awaited, so the setter completes without waiting for the network.
  if (sync) pushRegion();
}

bool SettingsNotifier::languageChosen() const {
  return store_->contains(QString::fromLatin1(kPrefLocale));
}

QCoro::Task<void> SettingsNotifier::pushRegion() {
  // The repository and store outlive a notifier disposed while the upload runs.
  const std::shared_ptr<data::AccountRepo> account = account_;
  prefs::Store* s = store_;
  try {
    const QString userId = account->userId();
    const auto at = s->getString(QString::fromLatin1(kPrefCountryAt));
    if (userId.isEmpty() || !at) co_return;
    // After a return to the device's country this is none, and it is uploaded as such, with the
    // time of that change.
    const auto country = s->getString(QString::fromLatin1(kPrefCountry));
    co_await account->pushRegion(userId, country, *at);
  } catch (...) {
    // Not signed in, offline or refused: the next sync uploads it again when newer.
  }
}

}  // namespace core
