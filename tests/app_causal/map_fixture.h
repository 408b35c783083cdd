/*
 * Makes test input for the map code along two paths. On the JSON path, events and links go into
 * analyses, those into an answer, and build turns the answer into a graph under one fixed clock,
 * so results do not depend on the day of the run. The other path makes nodes and edges directly,
 * for tests that call the chain, layout and view functions without JSON. Results come back as
 * plain lists of ids or keys, which compare in order.
 */
#pragma once
// Small builders of causal_map answers and graphs for the map tests.
#include <nlohmann/json.hpp>

#include "app/data/map_graph.h"
#include "qt_print.h"

namespace maptest {

using data::Json;

// 2024-03-07 12:00 in Korea: yesterday is 03-06, two days ago 03-05, the week from 03-01.
inline data::Instant now() {
  return *data::Instant::parseIso(std::string_view("2024-03-07T03:00:00Z"));
}

inline Json event(const char* id, const char* title, const char* category = "society",
                  Json extra = Json::object()) {
  Json e = {{"id", id}, {"title", title}, {"category", category}};
  for (auto& [k, v] : extra.items()) e[k] = v;
  return e;
}

inline Json czLink(const char* to, Json strength = "중", const char* on = "2024-03-06",
                   Json extra = Json::object()) {
  Json l = {{"key", std::string("k-") + to},
            {"label", std::string("to ") + to},
            {"strength", strength},
            {"on", on},
            {"linked", {{"id", to}}}};
  // Extras are written last, so they replace a default of the same name: an extra "linked" with id
  // 7.5 takes the place of the id given in to.
  for (auto& [k, v] : extra.items()) l[k] = v;
  return l;
}

inline Json indicatorLink(const char* code, const char* on = "2024-03-06") {
  return {{"key", std::string("i-") + code},
          {"strength", "중"},
          {"on", on},
          {"indicator", {{"code", code}, {"name", std::string("지표 ") + code}, {"unit", "%"}}}};
}

// Lists as vectors: a one-element braced list would not make a JSON array.
inline Json analysis(const char* id, std::vector<Json> causes, std::vector<Json> effects = {}) {
  Json a = {{"event_id", id}};
  a["causes"] = Json(causes);
  a["effects"] = Json(effects);
  return a;
}

inline Json answer(std::vector<Json> events, std::vector<Json> analyses, Json days = 7) {
  Json a = Json::object();
  a["events"] = Json(events);
  a["analyses"] = Json(analyses);
  // Passing null leaves the key out altogether, which is not the same answer as a null or zero
  // value under "days".
  if (!days.is_null()) a["days"] = days;
  return a;
}

inline data::MapGraphPtr build(const Json& a, bool cut = true, int fallback = 7) {
  return data::buildGraph(a, cut, fallback, now());
}

inline QStringList idsOf(const std::vector<data::MapNode>& nodes) {
  QStringList out;
  for (const auto& n : nodes) out << n.id;
  return out;
}

inline QStringList keysOf(const std::vector<data::MapEdge>& edges) {
  QStringList out;
  for (const auto& e : edges) out << e.key;
  return out;
}

inline data::MapNode node(const char* id, data::CzSide side, int heat = 0,
                          const char* title = nullptr) {
  data::MapNode n;
  n.id = id;
  n.title = title ? QString::fromUtf8(title) : QString::fromLatin1(id);
  n.side = side;
  n.heat = heat;
  return n;
}

inline data::MapEdge edge(const char* from, const char* to, int strength = 2,
                          std::optional<QString> fromOn = std::nullopt,
                          std::optional<QString> toOn = std::nullopt) {
  data::MapEdge e;
  e.from = from;
  e.to = to;
  // The key is made from the two ends alone, so two edges between the same ends share it: a and b
  // give "a>b" both times.
  e.key = e.from + QLatin1Char('>') + e.to;
  e.strength = strength;
  e.fromOn = std::move(fromOn);
  e.toOn = std::move(toOn);
  return e;
}

}  // namespace maptest
