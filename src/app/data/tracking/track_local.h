#pragma once
// The guest store: the events a reader who is not signed in tracks on this device, kept as
// one compact JSON record in the preference store, and the device's markers of when each
// series' news was last looked at. Device times are UTC ISO texts, whose text order is their
// time order.
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "app/data/inputs.h"
#include "app/data/instant.h"

namespace data {

inline constexpr const char* kGuestTrackingKey = "quillet.tracking.v1";
inline constexpr const char* kSeriesSeenKey = "quillet.series.seen.v1";
inline constexpr int kGuestTrackingLimit = 200;

struct GuestEntry {
  QString seenAt;
  std::optional<QString> addedAt;
  bool series = false;  // the reader also follows connected events

  QString addedOrSeen() const { return addedAt.value_or(seenAt); }
  bool operator==(const GuestEntry&) const = default;
};

// Event id -> entry, in insertion order. Ids keep their letter case as written, and are found
// in any case: they are UUIDs, which the backend writes in small letters.
class GuestItems {
 public:
  GuestEntry* find(const QString& id);
  const GuestEntry* find(const QString& id) const;
  // Replaces in place, or appends a new id.
  void put(const QString& id, GuestEntry entry);
  std::optional<GuestEntry> take(const QString& id);
  // Keeps the `limit` most recently added (by added time, else seen time).
  void trimTo(int limit);

  bool empty() const { return items_.empty(); }
  int size() const { return int(items_.size()); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool operator==(const GuestItems&) const = default;

 private:
  std::vector<std::pair<QString, GuestEntry>> items_;
};

// Over the preference store and the clock it is given; both outlive it.
class TrackLocal {
 public:
  TrackLocal(prefs::Store& store, const services::Clock& clock) : store_(&store), clock_(&clock) {}

  // Never fails: a missing or unreadable record is an empty store.
  GuestItems read() const;
  // Trims `items` itself to the limit, then stores it; a store failure reaches the caller.
  QCoro::Task<void> write(GuestItems& items) const;
  // The entries as the backend's guest procedures take them.
  static Json asParam(const GuestItems& items);
  QString now() const;
  QCoro::Task<void> markSeriesSeen(QString seriesId) const;
  std::optional<Instant> seriesSeen(const QString& seriesId) const;

  // The record text of `items` (compact JSON, "v" first).
  static QString encode(const GuestItems& items);

 private:
  std::optional<Json> stored(const char* key, const char* missing) const;

  prefs::Store* store_;
  const services::Clock* clock_;
};

// The guest store of the world's preference store and clock.
inline const auto trackLocalProvider = state::provider(
    [](state::Ref& ref) { return TrackLocal(*ref.read(prefsProvider), *ref.read(clockProvider)); });

}  // namespace data
