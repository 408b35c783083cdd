/*
 * Keeps a guest's tracked events and the times series were last seen as JSON texts in a local
 * key-value store. read() decodes the tracking record into GuestItems, callers change it there,
 * and write() trims and stores it again as a whole. asParam() shapes the same entries as a list of
 * event objects. Unreadable stored data counts as nothing stored rather than raising an error.
 */
#include "app/data/tracking/track_local.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/data/tracking/track_models.h"

namespace data {
// `missing` is JSON text parsed in place of an absent key. None means that reading or parsing
// threw.
std::optional<Json> TrackLocal::stored(const char* key, const char* missing) const {
  try {
    const std::optional<QString> text = store_->getString(QString::fromLatin1(key));
    return json::parse(text.value_or(QString::fromLatin1(missing)).toUtf8());
  } catch (...) {
    return std::nullopt;
  }
}

// Ids match without regard to case, so lookup is a linear scan over the entries.
GuestEntry* GuestItems::find(const QString& id) {
  for (auto& [key, entry] : items_)
    if (key.compare(id, Qt::CaseInsensitive) == 0) return &entry;
  return nullptr;
}

const GuestEntry* GuestItems::find(const QString& id) const {
  return const_cast<GuestItems*>(this)->find(id);
}

// Replacing keeps the entry's position and the spelling of the id first stored; this is what keeps
// ids unique apart from case.
void GuestItems::put(const QString& id, GuestEntry entry) {
  if (GuestEntry* e = find(id)) {
    *e = std::move(entry);
  } else {
    items_.emplace_back(id, std::move(entry));
  }
}

std::optional<GuestEntry> GuestItems::take(const QString& id) {
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& item) {
    return item.first.compare(id, Qt::CaseInsensitive) == 0;
  });
  if (it == items_.end()) return std::nullopt;
  GuestEntry e = std::move(it->second);
  items_.erase(it);
  return e;
}

void GuestItems::trimTo(int limit) {
  if (size() <= limit) return;
  // Ids are copied out before anything is removed, because take() erases from the list being
  // walked. With 5 entries and a limit of 3, the two with the smallest addedOrSeen() text go.
  std::vector<std::pair<QString, QString>> byAdded;  // (added, id)
  for (const auto& [id, e] : items_) byAdded.emplace_back(e.addedOrSeen(), id);
  std::stable_sort(byAdded.begin(), byAdded.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const int drop = size() - limit;
  for (int i = 0; i < drop; ++i) take(byAdded[size_t(i)].second);
}

GuestItems TrackLocal::read() const {
  GuestItems out;
  const std::optional<Json> record = stored(kGuestTrackingKey, "null");
  if (!record || !record->is_object()) return out;
  const auto v = record->find("v");
  // A record with another version number reads as empty.
  if (v == record->end() || !v->is_number() || v->get<double>() != 1) return out;
  const auto items = record->find("items");
  if (items == record->end() || !items->is_object()) return out;
  for (const auto& [key, value] : items->items()) {
    const QString id = json::toQString(key);
    // From here on a bad entry is skipped alone; seen_at is required, while added_at and scope are
    // optional.
    if (!isTrackId(id) || !value.is_object()) continue;
    const auto seen = value.find("seen_at");
    if (seen == value.end() || !seen->is_string()) continue;
    GuestEntry e;
    e.seenAt = json::toQString(seen->get<std::string>());
    if (const auto added = value.find("added_at"); added != value.end() && added->is_string())
      e.addedAt = json::toQString(added->get<std::string>());
    const auto scope = value.find("scope");
    e.series = scope != value.end() && scope->is_string() && scope->get<std::string>() == "series";
    out.put(id, std::move(e));
  }
  return out;
}

QString TrackLocal::encode(const GuestItems& items) {
  Json map = Json::object();
  for (const auto& [id, e] : items) {
    Json entry{{"seen_at", json::toStd(e.seenAt)}};
    // Optional fields are written only when set, matching what read() accepts as absent.
    if (e.addedAt) entry["added_at"] = json::toStd(*e.addedAt);
    if (e.series) entry["scope"] = "series";
    map[json::toStd(id)] = std::move(entry);
  }
  Json record = Json::object();
  record["v"] = 1;
  record["items"] = std::move(map);
  return QString::fromStdString(record.dump());
}

QCoro::Task<void> TrackLocal::write(GuestItems& items) const {
  // Trims the caller's own object, so after the call it holds what was encoded.
  items.trimTo(kGuestTrackingLimit);
  const QString key = QString::fromLatin1(kGuestTrackingKey), text = encode(items);
  co_await store_->setString(key, text);
}

// Unlike encode(), this fills added_at for every entry, using addedOrSeen() where no added time is
// kept.
Json TrackLocal::asParam(const GuestItems& items) {
  Json list = Json::array();
  for (const auto& [id, e] : items) {
    Json item{{"event_id", json::toStd(id)},
              {"seen_at", json::toStd(e.seenAt)},
              {"added_at", json::toStd(e.addedOrSeen())}};
    if (e.series) item["scope"] = "series";
    list.push_back(std::move(item));
  }
  return list;
}

QString TrackLocal::now() const { return Instant::fromMicros(clock_->nowMicros()).toIsoString(); }

QCoro::Task<void> TrackLocal::markSeriesSeen(QString seriesId) const {
  Json map = Json::object();
  // Starts from the stored map so that other series keep their times; if it cannot be read as an
  // object, a new map replaces it.
  if (const std::optional<Json> seen = stored(kSeriesSeenKey, "{}"); seen && seen->is_object()) {
    map = *seen;
  }
  map[json::toStd(seriesId)] = json::toStd(now());
  const QString key = QString::fromLatin1(kSeriesSeenKey),
                text = QString::fromStdString(map.dump());
  co_await store_->setString(key, text);
}

std::optional<Instant> TrackLocal::seriesSeen(const QString& seriesId) const {
  const std::optional<Json> seen = stored(kSeriesSeenKey, "{}");
  if (!seen || !seen->is_object()) return std::nullopt;
  // The id must match exactly here, case included, unlike the guest items.
  const auto it = seen->find(json::toStd(seriesId));
  return it == seen->end() ? std::nullopt : readDateTime(&*it);
}

}  // namespace data
