#pragma once
// The user settings as one published value, changed only through SettingsNotifier, and the
// upload of this device's region to the account.
#include <QCoro/QCoroTask>
#include <optional>

#include "app/core/locale_settings.h"
#include "app/data/account.h"
#include "platform/intl/utc_time.h"
#include "platform/state/state.h"

namespace core {

class SettingsNotifier : public state::Notifier<AppSettings> {
 public:
  AppSettings build(state::Ref& ref) override;

  // Each setter waits for its store write, then publishes the value with the one change.
  QCoro::Task<void> setLocale(intl::Locale locale);
  QCoro::Task<void> setTheme(AppTheme theme);
  QCoro::Task<void> setAccent(QColor colour);
  // None follows the device again. `at` (default now) is stored as "country_at"; `sync`
  // false skips the upload (the value came from the account).
  QCoro::Task<void> setCountry(std::optional<QString> code,
                               std::optional<intl::UtcTime> at = std::nullopt, bool sync = true);

  // True once a language was chosen ("locale" is stored).
  bool languageChosen() const;
  // Uploads {"country", "at"} of this device to the signed-in user's row; never fails.
  QCoro::Task<void> pushRegion();

 private:
  prefs::Store* store_ = nullptr;
  services::Clock* clock_ = nullptr;
  std::shared_ptr<data::AccountRepo> account_;
};

inline const auto settingsProvider = state::notifierProvider<SettingsNotifier>();

// The current time of the clock as a UTC instant.
intl::UtcTime nowUtcTime(const services::Clock& clock);

}  // namespace core
