#include "app/data/causal_maps.h"

#include <qcoro/qcorofuture.h>
#include <QtConcurrent/QtConcurrentRun>
#include <array>
#include <chrono>
#include <nlohmann/json.hpp>

#include "app/data/clock.h"
#include "app/data/inputs.h"
#include "platform/json/json.h"
#include "platform/services/work_pool.h"

namespace data {
namespace {

// An answer is kept as parsed text: the builds read it without a tree, which for the long
// span is most of the work.
struct Answer {
  std::optional<json::Document> document;
  bool failed = false;
  json::Node root() const;
};

json::Node Answer::root() const {
  static const json::Document none = json::Document::parse(std::string_view("null"));
  return document ? document->root() : none.root();
}

QCoro::Task<Answer> fetchMap(CausalApi api, int days) {
  Answer answer;
  // Named first: GCC 12 cannot take QStringLiteral inside a coroutine's co_await.
  const QString name = QString::fromLatin1("causal_map");
  const Json params{{"p_days", days}};
  try {
    auto pending = api.rpcDocument(name, params);
    answer.document.emplace(co_await std::move(pending));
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

template <class Value>
std::shared_ptr<const CausalMaps> CausalMaps::build(const Value& day, const Value& week,
                                                    const Value& month, const Value& full,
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
                                                      const Json& month, const Json& full,
                                                      Instant now) {
  return build(day, week, month, full, now);
}

std::shared_ptr<const CausalMaps> CausalMaps::fromRaw(const json::Node& day, const json::Node& week,
                                                      const json::Node& month,
                                                      const json::Node& full, Instant now) {
  return build(day, week, month, full, now);
}

MapGraphPtr CausalMaps::of(CzPeriod period) const {
  const auto it = graphs_.find(period);
  return it == graphs_.end() || !it->second ? emptyGraph() : it->second;
}

bool CausalMaps::hasToday() const { return !of(CzPeriod::day)->edges.empty(); }

bool CausalMaps::stale(Instant now) const { return now - fetchedAt_ > std::chrono::seconds(300); }

const state::FutureProvider<CausalMapsPtr> causalMapsProvider =
    state::FutureProvider<CausalMapsPtr>([](state::Ref& ref) -> QCoro::Task<CausalMapsPtr> {
      const CausalApi api = ref.read(causalApiProvider);
      const Instant now = nowOf(*ref.read(clockProvider));
      // All four in flight together; only the long span may fail alone.
      auto day = fetchMap(api, 1);
      auto week = fetchMap(api, 7);
      auto month = fetchMap(api, 30);
      auto full = fetchMap(api, 400);
      auto answers = std::make_shared<std::array<Answer, 4>>();
      (*answers)[0] = co_await std::move(day);
      (*answers)[1] = co_await std::move(week);
      (*answers)[2] = co_await std::move(month);
      (*answers)[3] = co_await std::move(full);
      const auto& [d, w, m, f] = *answers;
      if (d.failed || w.failed || m.failed) co_return CausalMapsPtr();
      if (!d.root().is_object() && !w.root().is_object() && !m.root().is_object())
        co_return CausalMapsPtr();
      // The four builds take a while on a large map: they run on a worker. Crosses: the
      // parsed answers (plain bytes, only read there and kept alive by the job's own
      // reference) and the time in; the finished graphs (plain data, not shared with anything
      // yet) out. Nothing there touches Qt's text or widgets.
      QFuture<CausalMapsPtr> built =
          QtConcurrent::run(services::workPool(), [answers, now]() -> CausalMapsPtr {
            const auto& [d, w, m, f] = *answers;
            try {
              return CausalMaps::fromRaw(d.root(), w.root(), m.root(), f.root(), now);
            } catch (...) {
              return CausalMapsPtr();
            }
          });
      co_return co_await built;
    });

}  // namespace data
