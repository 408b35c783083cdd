#pragma once
// The cause-and-effect maps of the three periods and the uncut long-span graph, fetched
// together and built once per fetch.
#include <map>
#include <memory>

#include "app/data/map_graph.h"

namespace data {

class CausalMaps {
 public:
  // The four causal_map answers (any JSON); `now` is captured once for every build.
  static std::shared_ptr<const CausalMaps> fromRaw(const Json& day, const Json& week,
                                                   const Json& month, const Json& full,
                                                   Instant now);
  // The same from parsed answers (what the provider fetches).
  static std::shared_ptr<const CausalMaps> fromRaw(const json::Node& day, const json::Node& week,
                                                   const json::Node& month, const json::Node& full,
                                                   Instant now);

  MapGraphPtr of(CzPeriod period) const;
  const MapGraphPtr& full() const { return full_; }
  Instant fetchedAt() const { return fetchedAt_; }
  bool hasToday() const;
  // Older than 300 seconds (strictly) on the app clock.
  bool stale(Instant now) const;

 private:
  template <class Value>
  static std::shared_ptr<const CausalMaps> build(const Value& day, const Value& week,
                                                 const Value& month, const Value& full,
                                                 Instant now);

  std::map<CzPeriod, MapGraphPtr> graphs_;
  MapGraphPtr full_;
  Instant fetchedAt_;
};
using CausalMapsPtr = std::shared_ptr<const CausalMaps>;

// Kept for the app's lifetime; none when the maps cannot be had (never an error state).
extern const state::FutureProvider<CausalMapsPtr> causalMapsProvider;

}  // namespace data
