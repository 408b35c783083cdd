/*
 * Reads and writes a user's `user_prefs` row and makes a few remote calls whose outcome does not
 * matter to the caller. Reads go through `prefsRow` and writes through `upsertPrefs`, with each
 * push sending only the columns it owns. Errors from these queries reach whoever awaits the task,
 * whereas `quietRpc` swallows those of the remote calls.
 */
#include "app/data/account.h"

namespace data {
namespace {

const QString kUserPrefs = QStringLiteral("user_prefs");

// A failed call ends the task normally, just like a successful one. Name and parameters are taken
// by value so that the coroutine frame owns them while it is suspended; the client is only
// referenced and must outlive the task.
QCoro::Task<void> quietRpc(backend::Client& db, QString name, Json params) {
  try {
    co_await db.rpc(name, std::move(params));
  } catch (...) {
  }
}

}  // namespace

QString AccountRepo::userId() const { return db_.currentUserId(); }

QCoro::Task<Json> AccountRepo::prefsRow(QString userId, QString columns) {
  backend::Query query = db_.from(kUserPrefs);
  query.select(columns).eq(QStringLiteral("user_id"), userId).limit(1);
  const Json rows = co_await query.exec();
  // No row, a reply that is not a list and a first entry that is not an object all give a null
  // Json, so callers test for an object and need no other check.
  if (rows.is_array() && !rows.empty() && rows.front().is_object()) co_return rows.front();
  co_return Json();
}

QCoro::Task<void> AccountRepo::upsertPrefs(Json row) {
  backend::Query query = db_.from(kUserPrefs);
  // `user_id` is the conflict column, so each row passed in must contain it.
  query.upsert(std::move(row), QStringLiteral("user_id"));
  co_await query.exec();
}

// Each task is made before it is awaited: g++ 12 destroys the temporaries of a co_await
// expression twice.
QCoro::Task<Json> AccountRepo::userPrefs(QString userId) {
  auto read = prefsRow(userId, QStringLiteral("tabs, region, updated_at"));
  co_return co_await std::move(read);
}

QCoro::Task<void> AccountRepo::pushTabs(QString userId, Json tabs, QString updatedAt) {
  Json row = Json::object();
  row["user_id"] = userId.toStdString();
  row["tabs"] = std::move(tabs);
  // `pushTabs` is the one push here that writes `updated_at`, so the column dates the tabs and not
  // the region or the popup.
  row["updated_at"] = updatedAt.toStdString();
  auto write = upsertPrefs(std::move(row));
  co_await std::move(write);
}

QCoro::Task<void> AccountRepo::pushRegion(QString userId, std::optional<QString> country,
                                          QString at) {
  // The region carries its own time in "at", apart from the row's `updated_at`. Without a country
  // the key is still sent, as an explicit null, so that a cleared choice is stored with its time
  // too.
  Json region = Json::object();
  region["country"] = nullptr;
  if (country) region["country"] = country->toStdString();
  region["at"] = at.toStdString();
  Json row = Json::object();
  row["user_id"] = userId.toStdString();
  row["region"] = std::move(region);
  auto write = upsertPrefs(std::move(row));
  co_await std::move(write);
}

// Gives a null Json when there is no row, when the row lacks the key and when the stored value is
// null; the caller cannot tell these cases apart.
QCoro::Task<Json> AccountRepo::popupPrefs(QString userId) {
  auto read = prefsRow(userId, QStringLiteral("popup"));
  const Json row = co_await std::move(read);
  if (!row.is_object()) co_return Json();
  const auto it = row.find("popup");
  co_return it == row.end() ? Json() : *it;
}

QCoro::Task<void> AccountRepo::pushPopup(QString userId, Json popup) {
  Json row = Json::object();
  row["user_id"] = userId.toStdString();
  row["popup"] = std::move(popup);
  auto write = upsertPrefs(std::move(row));
  co_await std::move(write);
}

QCoro::Task<void> AccountRepo::touchSeen(QString version) {
  Json params = Json::object();
  params["p_version"] = version.toStdString();
  const QString name = QStringLiteral("touch_seen");
  co_await quietRpc(db_, name, std::move(params));
}

QCoro::Task<void> AccountRepo::pingCountry(QString cc) {
  Json params = Json::object();
  params["cc"] = cc.toStdString();
  const QString name = QStringLiteral("ping_country");
  co_await quietRpc(db_, name, std::move(params));
}

QCoro::Task<void> AccountRepo::revokeWidgetKey(QString key) {
  Json params = Json::object();
  params["p_key"] = key.toStdString();
  const QString name = QStringLiteral("widget_key_revoke");
  co_await quietRpc(db_, name, std::move(params));
}

}  // namespace data
