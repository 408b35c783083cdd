/*
 * Keeps the order and visibility of the category tabs on the device and in step with the account.
 * The notifier publishes the local copy at once; a change is published, written locally and
 * uploaded after a delay. At the initial session and at sign-in, sync compares times with the
 * account, first for the region and then for the tabs, and the newer side wins. Lists from the
 * user, the store or the account all pass through TabPrefs::fromJson, which brings them to the
 * same form.
 */
#include "app/core/tab_prefs.h"

#include "app/core/settings.h"
#include "app/data/auth/auth_events.h"
#include "platform/prefs/store.h"
#include "platform/services/clock.h"

namespace core {
namespace {

using Json = nlohmann::ordered_json;
const QString kPrefTabs = QStringLiteral("tabs");

std::optional<intl::UtcTime> parseTime(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return intl::UtcTime::parseIso(QString::fromStdString(value.get<std::string>()));
}

// The entries of a member that is a list; absent counts as empty.
const Json& listMember(const Json& object, const char* name) {
  // Static, because the function returns a reference that must outlive the call.
  static const Json empty = Json::array();
  const auto it = object.find(name);
  if (it == object.end()) return empty;
  if (!it->is_array()) throw TabPrefsTypeError(std::string("tabs: ") + name + " is not a list");
  return *it;
}

Json keyList(const QStringList& keys) {
  Json list = Json::array();
  for (const QString& key : keys) list.push_back(key.toStdString());
  return list;
}

std::shared_ptr<TabPrefsNotifier> selfOf(TabPrefsNotifier* n) {
  return std::static_pointer_cast<TabPrefsNotifier>(n->shared_from_this());
}

}  // namespace

const QStringList& categoryKeys() {
  // Serves both as the default order and as the list of accepted keys: anything else in a stored
  // list is dropped.
  static const QStringList keys = {"society",       "politics",    "economy",       "stock",
                                   "finance",       "real_estate", "entertainment", "sports",
                                   "international", "it_science",  "accident",      "crime",
                                   "culture",       "etc"};
  return keys;
}

bool isCategoryKey(const QString& key) { return categoryKeys().contains(key); }

TabPrefs TabPrefs::fromJson(const Json& json, std::optional<intl::UtcTime> at) {
  // The default returned here carries no time, so in a comparison any dated copy beats it.
  if (!json.is_object()) return {};
  TabPrefs prefs;
  prefs.order.clear();
  for (const Json& entry : listMember(json, "order")) {
    if (!entry.is_string()) continue;
    const QString key = QString::fromStdString(entry.get<std::string>());
    if (isCategoryKey(key) && !prefs.order.contains(key)) prefs.order.push_back(key);
  }
  // Keys missing from the list are appended in default order, so the order always holds all 14.
  // For example, ["sports", "x", "sports"] gives sports first, then the other 13.
  for (const QString& key : categoryKeys()) {
    if (!prefs.order.contains(key)) prefs.order.push_back(key);
  }
  for (const Json& entry : listMember(json, "hidden")) {
    if (!entry.is_string()) continue;
    const QString key = QString::fromStdString(entry.get<std::string>());
    if (isCategoryKey(key) && !prefs.hidden.contains(key)) prefs.hidden.push_back(key);
  }
  // Both lists hold distinct known keys, so equal sizes mean that every tab is hidden. The default
  // is used instead, which leaves no empty tab bar.
  if (prefs.hidden.size() == prefs.order.size()) return {};
  prefs.at = at;
  return prefs;
}

QStringList TabPrefs::visible() const {
  QStringList keys;
  for (const QString& key : order) {
    if (!hidden.contains(key)) keys.push_back(key);
  }
  return keys;
}

bool TabPrefs::isDefault() const { return hidden.isEmpty() && order == categoryKeys(); }

Json TabPrefs::toJson() const {
  return Json{{"order", keyList(order)}, {"hidden", keyList(hidden)}};
}

Json TabPrefs::toDeviceJson() const {
  Json json = toJson();
  // The time goes only into the device copy; for the account it is passed beside the JSON.
  json["at"] = at ? Json(at->toIsoString().toStdString()) : Json(nullptr);
  return json;
}

TabPrefs TabPrefsNotifier::build(state::Ref& ref) {
  store_ = ref.read(data::prefsProvider);
  clock_ = ref.read(data::clockProvider);
  account_ = std::make_shared<data::AccountRepo>(ref.read(data::accountRepoProvider));
  guard_ = std::make_unique<QObject>();
  ref.onDispose([this] {
    guard_.reset();
    pushTimer_.reset();
  });
  // A weak pointer lets the callback see whether the notifier still exists without keeping it
  // alive.
  std::weak_ptr<state::detail::NotifierBase> weak = shared_from_this();
  ref.read(data::authEventsProvider)
      ->subscribe(guard_.get(), [this, weak](backend::AuthChangeEvent event) {
        if (event != backend::AuthChangeEvent::initialSession &&
            event != backend::AuthChangeEvent::signedIn) {
          return;
        }
        if (weak.lock()) sync();
      });
  return readLocal();
}

void TabPrefsNotifier::set(const QStringList& order, const QStringList& hidden) {
  // Going through fromJson applies the rules for stored lists to the user's input as well, and
  // stamps the value with the current time.
  const TabPrefs value = TabPrefs::fromJson(
      Json{{"order", keyList(order)}, {"hidden", keyList(hidden)}}, nowUtcTime(*clock_));
  setState(value);
  writeLocal(value);
  std::weak_ptr<state::detail::NotifierBase> weak = shared_from_this();
  // A new timer takes the place of the pending one. The callback carries its own copy of the
  // value, so it uploads what was set here, not the state at that later moment.
  pushTimer_ = clock_->singleShot(kPushDelayMs, [this, weak, value] {
    if (weak.lock()) push(value);
  });
}

void TabPrefsNotifier::reset() { set(categoryKeys(), {}); }

TabPrefs TabPrefsNotifier::readLocal() const {
  const auto text = store_->getString(kPrefTabs);
  if (!text) return {};
  try {
    const Json json = json::parse(text->toUtf8());
    if (!json.is_object()) return {};
    std::optional<intl::UtcTime> at;
    if (const auto it = json.find("at"); it != json.end() && !it->is_null()) {
      // A time that is neither text nor null discards the whole record, lists included.
      if (!it->is_string()) return {};
      at = parseTime(*it);
    }
    return TabPrefs::fromJson(json, at);
  } catch (...) {
    return {};
  }
}

void TabPrefsNotifier::writeLocal(const TabPrefs& prefs) const {
  store_->setString(kPrefTabs, QString::fromStdString(prefs.toDeviceJson().dump()));
}

QCoro::Task<void> TabPrefsNotifier::push(TabPrefs prefs) {
  const std::shared_ptr<data::AccountRepo> account = account_;  // outlives a disposal
  try {
    const QString userId = account->userId();
    if (userId.isEmpty() || !prefs.at) co_return;
    const QString at = prefs.at->toIsoString();
    auto pushed = account->pushTabs(userId, prefs.toJson(), at);
    co_await std::move(pushed);
  } catch (...) {
    // Tried again at the next change or sign-in.
  }
}

QCoro::Task<void> TabPrefsNotifier::sync() {
  auto self = selfOf(this);  // the notifier outlives this sync
  try {
    const std::shared_ptr<data::AccountRepo> account = account_;
    const QString userId = account->userId();
    if (userId.isEmpty()) co_return;
    auto read = account->userPrefs(userId);
    Json row = co_await std::move(read);
    // The notifier may be disposed during an await, so this is checked before its state is used
    // again.
    if (!mounted()) co_return;
    const bool hasRow = row.is_object();
    Json region;
    if (hasRow && row.contains("region")) region = row["region"];
    // An exception from the region step, such as a country of the wrong type, ends the sync before
    // the tabs are compared.
    co_await syncRegion(std::move(region));
    if (!mounted()) co_return;

    std::optional<intl::UtcTime> serverAt;
    // The account's tabs count only with a time beside them; otherwise serverAt stays empty and a
    // dated local copy is uploaded.
    if (hasRow && row.contains("tabs") && !row["tabs"].is_null() && row.contains("updated_at")) {
      serverAt = parseTime(row["updated_at"]);
    }
    // Read after the awaits, so a change the user made meanwhile takes part in the comparison.
    const TabPrefs local = state();
    // Only a strictly newer side wins. With the account at 10:00 and the device at 09:00, the
    // account's tabs are adopted along with their time; the next sync finds equal times and does
    // nothing.
    if (serverAt && (!local.at || *serverAt > *local.at)) {
      const TabPrefs value = TabPrefs::fromJson(row["tabs"], serverAt);
      setState(value);
      writeLocal(value);
    } else if (local.at && (!serverAt || *local.at > *serverAt)) {
      co_await push(local);
    }
  } catch (...) {
    // What was done stays; the next sign-in syncs again.
  }
}

QCoro::Task<void> TabPrefsNotifier::syncRegion(Json region) {
  // Anything but an object becomes null and so has no time, which lets a dated local country be
  // uploaded.
  if (!region.is_object()) region = Json();
  std::optional<intl::UtcTime> serverAt;
  if (region.is_object() && region.contains("at")) serverAt = parseTime(region["at"]);
  std::optional<intl::UtcTime> localAt;
  if (const auto text = store_->getString(QString::fromLatin1(kPrefCountryAt))) {
    localAt = intl::UtcTime::parseIso(*text);
  }
  if (serverAt && (!localAt || *serverAt > *localAt)) {
    const auto it = region.find("country");
    if (it == region.end() || !(it->is_string() || it->is_null())) {
      throw TabPrefsTypeError("region: country is not a text or null");
    }
    std::optional<QString> code;
    if (it->is_string()) code = QString::fromStdString(it->get<std::string>());
    // Passing on the account's time makes both sides equal for the next sync, and false keeps the
    // value from being uploaded straight back. A null country leaves the code empty, so the device
    // is followed again.
    co_await ref().notifier(settingsProvider).setCountry(code, serverAt, false);
  } else if (localAt && (!serverAt || *localAt > *serverAt)) {
    co_await ref().notifier(settingsProvider).pushRegion();
  }
}

}  // namespace core
