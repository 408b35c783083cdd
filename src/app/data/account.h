#pragma once
// The signed-in account's own rows and pings: the `user_prefs` row (tab order, hidden
// tabs, region, popup preferences), the app version and country the backend keeps per user, and the
// home-screen key's revocation. Every other screen's data has its own repository.
#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "app/data/inputs.h"
#include "app/data/instant.h"

namespace data {

class AccountRepo {
 public:
  explicit AccountRepo(backend::Client& db) : db_(db) {}

  // The signed-in user's id, empty for a guest or nobody.
  QString userId() const;

  // The user's `user_prefs` columns "tabs, region, updated_at", or null without a row.
  QCoro::Task<Json> userPrefs(QString userId);
  // Upserts {"user_id", "tabs", "updated_at"} (only these columns change).
  QCoro::Task<void> pushTabs(QString userId, Json tabs, QString updatedAt);
  // Upserts {"user_id", "region": {"country", "at"}}; a null country follows the device.
  QCoro::Task<void> pushRegion(QString userId, std::optional<QString> country, QString at);
  // The row's `popup` value as stored (any JSON), or null without a row.
  QCoro::Task<Json> popupPrefs(QString userId);
  // Upserts {"user_id", "popup"} (only this column changes).
  QCoro::Task<void> pushPopup(QString userId, Json popup);

  // The app version ("1.0.0+1") this user last ran; failures are dropped.
  QCoro::Task<void> touchSeen(QString version);
  // The country of this device; failures are dropped.
  QCoro::Task<void> pingCountry(QString cc);
  // Revokes a home-screen key; failures are dropped.
  QCoro::Task<void> revokeWidgetKey(QString key);

 private:
  QCoro::Task<Json> prefsRow(QString userId, QString columns);
  QCoro::Task<void> upsertPrefs(Json row);

  backend::Client& db_;
};

inline const auto accountRepoProvider =
    state::provider([](state::Ref& ref) { return AccountRepo(*ref.read(dbProvider)); });

}  // namespace data
