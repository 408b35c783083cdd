#pragma once
// The live feed's category tabs: their order and the hidden ones, kept on the device under
// "tabs" and, for a signed-in user, in the account's `user_prefs` row. The same notifier
// runs the region sync of the settings at sign-in, before the tabs.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/data/account.h"
#include "platform/intl/utc_time.h"
#include "platform/services/timer.h"
#include "platform/state/state.h"

namespace core {

// The 14 event categories in their default order.
const QStringList& categoryKeys();
bool isCategoryKey(const QString& key);

// Thrown by TabPrefs::fromJson for an "order" or "hidden" that is present but not a list.
struct TabPrefsTypeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TabPrefs {
  QStringList order = categoryKeys();  // all 14 keys, each once
  QStringList hidden;                  // a subset of order, never all of it
  std::optional<intl::UtcTime> at;     // the change that made this value

  // Normalises: unknown and repeated keys dropped, missing keys appended in default order;
  // not an object, or every key hidden, gives the default value without a time.
  static TabPrefs fromJson(const nlohmann::ordered_json& json, std::optional<intl::UtcTime> at);
  QStringList visible() const;
  bool isDefault() const;
  nlohmann::ordered_json toJson() const;        // {"order", "hidden"}: the account's form
  nlohmann::ordered_json toDeviceJson() const;  // plus "at" (text or null)

  friend bool operator==(const TabPrefs&, const TabPrefs&) = default;
};

class TabPrefsNotifier : public state::Notifier<TabPrefs> {
 public:
  static constexpr int kPushDelayMs = 1000;

  TabPrefs build(state::Ref& ref) override;
  void set(const QStringList& order, const QStringList& hidden);
  void reset();

  // The sign-in sync and the upload; public for tests, otherwise run by the notifier.
  QCoro::Task<void> sync();
  QCoro::Task<void> push(TabPrefs prefs);

 private:
  TabPrefs readLocal() const;
  void writeLocal(const TabPrefs& prefs) const;
  QCoro::Task<void> syncRegion(nlohmann::ordered_json region);

  prefs::Store* store_ = nullptr;
  services::Clock* clock_ = nullptr;
  std::shared_ptr<data::AccountRepo> account_;
  std::unique_ptr<QObject> guard_;  // the auth subscription's context
  std::unique_ptr<services::Timer> pushTimer_;
};

inline const auto tabPrefsProvider = state::notifierProvider<TabPrefsNotifier>();

}  // namespace core
