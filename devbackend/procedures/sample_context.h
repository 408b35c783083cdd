#pragma once
// What the sample procedures share: the backend whose tables they read, and the side data
// that is no table (rankings, series, search examples, translations).
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace fakebackend {
class FakeBackend;
}

namespace devdata {

using Json = nlohmann::ordered_json;

struct SampleContext {
  fakebackend::FakeBackend* backend = nullptr;
  Json rankings = Json::object();            // period -> {window_hours, computed_minutes_ago, ...}
  Json series = Json::object();              // {series: [...], related: {...}, background: {...}}
  Json examples = Json::array();             // [{q, t}]
  std::map<std::string, Json> translations;  // language key -> {event id -> record}
  QHash<QString, qint64> views;              // counted by bump_view
  Json causal = Json::object();              // {analyses: {event id -> analysis}, stats: {...}}
  int generatedLinks = 0;                    // > 0: causal_map answers from the generator
  int movingRankingSec = 0;                  // > 0: the live ranking moves on this often
  QDateTime startedAt;                       // when the moving ranking stood at step 0
  QStringList rankingNewcomers;              // ids that may enter the moving ranking

  const Json& events() const;
  const Json& entries() const;
  Json& eventsMut();
  QDateTime now() const { return QDateTime::currentDateTimeUtc(); }
};

using Context = std::shared_ptr<SampleContext>;

void registerListProcedures(const Context& ctx);    // rankings, lists, counters
void registerSeriesProcedure(const Context& ctx);   // event_series
void registerContentFunctions(const Context& ctx);  // translate, refresh-event
void registerCausalProcedures(const Context& ctx);  // event_causal, causal_map

}  // namespace devdata
