#include "app/data/causal_maps.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "app/data/clock.h"

namespace data {
namespace {

struct Answer {
  Json value;
  bool failed = false;
};

QCoro::Task<Answer> fetchMap(CausalApi api, int days) {
  Answer answer;
  // Named first: GCC 12 cannot take QStringLiteral inside a coroutine's co_await.
  const QString name = QString::fromLatin1("causal_map");
  const Json params{{"p_days", days}};
  try {
    answer.value = co_await api.rpc(name, params);
  } catch (...) {
    answer.failed = true;
  }
  co_return answer;
}

const MapGraphPtr& emptyGraph() {
  static const MapGraphPtr g = std::make_shared<const MapGraph>();
  return g;
}

}  // namespace

std::shared_ptr<const CausalMaps> CausalMaps::fromRaw(const Json& day, const Json& week,
                                                      const Json& month, const Json& full,
                                                      Instant now) {
  auto maps = std::make_shared<CausalMaps>();
  maps->graphs_[CzPeriod::day] = buildGraph(day, true, 1, now);
  maps->graphs_[CzPeriod::week] = buildGraph(week, true, 7, now);
  maps->graphs_[CzPeriod::month] = buildGraph(month, true, 30, now);
  maps->full_ = buildGraph(full.is_object() ? full : month, false, 7, now);
  maps->fetchedAt_ = now;
  return maps;
}

std::shared_ptr<const CausalMaps> CausalMaps::fromRaw(const Json& day, const Json& week,
                                                      const Json& month, const Json& full) {
  return fromRaw(day, week, month, full, nowUtc());
}

MapGraphPtr CausalMaps::of(CzPeriod period) const {
  const auto it = graphs_.find(period);
  return it == graphs_.end() || !it->second ? emptyGraph() : it->second;
}

bool CausalMaps::hasToday() const { return !of(CzPeriod::day)->edges.empty(); }

bool CausalMaps::stale(Instant now) const {
  return now - fetchedAt_ > std::chrono::seconds(300);
}

bool CausalMaps::stale() const { return stale(nowUtc()); }

const state::FutureProvider<CausalMapsPtr> causalMapsProvider =
    state::FutureProvider<CausalMapsPtr>([](state::Ref& ref) -> QCoro::Task<CausalMapsPtr> {
      const CausalApi api = ref.read(causalApiProvider);
      // All four in flight together; only the long span may fail alone.
      auto day = fetchMap(api, 1);
      auto week = fetchMap(api, 7);
      auto month = fetchMap(api, 30);
      auto full = fetchMap(api, 400);
      const Answer d = co_await std::move(day);
      const Answer w = co_await std::move(week);
      const Answer m = co_await std::move(month);
      const Answer f = co_await std::move(full);
      if (d.failed || w.failed || m.failed) co_return CausalMapsPtr();
      if (!d.value.is_object() && !w.value.is_object() && !m.value.is_object()) co_return CausalMapsPtr();
      try {
        co_return CausalMaps::fromRaw(d.value, w.value, m.value, f.value);
      } catch (...) {
        co_return CausalMapsPtr();
      }
    });

}  // namespace data
