// Random graphs and random JSON: the indexed build steps agree with their plain forms, and
// no input crashes the readers or the builder (run under the sanitizers too).
#include <gtest/gtest.h>

#include <QDate>
#include <random>

#include "causal_answers.h"
#include "map_fixture.h"

using namespace maptest;
using data::CzSide;

namespace {

// The spreading rule as written: "fed" scans every edge for every edge.
void naiveSpread(std::vector<data::MapNode>& nodes, const std::vector<data::MapEdge>& edges) {
  const auto find = [&](const QString& id) -> data::MapNode* {
    data::MapNode* found = nullptr;
    for (auto& n : nodes)
      if (n.id == id) found = &n;
    return found;
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& e : edges) {
      data::MapNode* a = find(e.from);
      data::MapNode* b = find(e.to);
      if (!a || !b || a->side != b->side || b->indicator) continue;
      bool fed = false;
      for (const auto& f : edges) {
        const data::MapNode* s = f.to == a->id ? find(f.from) : nullptr;
        if (s && s->side == a->side) fed = true;
      }
      if (a->side == CzSide::cause || fed) {
        if (b->side != CzSide::effect) b->side = CzSide(int(b->side) + 1);
      } else if (a->side != CzSide::cause) {
        a->side = CzSide(int(a->side) - 1);
      }
    }
  }
}

std::vector<data::MapNode> randomNodes(std::mt19937& rng, int count) {
  std::vector<data::MapNode> nodes;
  for (int i = 0; i < count; ++i) {
    auto n = node(qPrintable(QStringLiteral("n%1").arg(i)), CzSide(rng() % 3));
    n.indicator = rng() % 7 == 0;
    nodes.push_back(n);
  }
  return nodes;
}

std::vector<data::MapEdge> randomEdges(std::mt19937& rng, int nodeCount, int count) {
  std::vector<data::MapEdge> edges;
  for (int k = 0; k < count; ++k) {
    // Some ends name no node, some edges loop.
    const int a = int(rng() % (nodeCount + 2)), b = int(rng() % (nodeCount + 2));
    edges.push_back(edge(qPrintable(QStringLiteral("n%1").arg(a)),
                         qPrintable(QStringLiteral("n%1").arg(b)), 1 + int(rng() % 3)));
  }
  return edges;
}

Json randomJson(std::mt19937& rng, int depth) {
  static const char* keys[] = {"id",       "event_id", "title", "causes", "effects", "days",
                               "events",   "analyses", "key",   "linked", "on",      "anchor_on",
                               "strength", "indicator", "code", "name",   "from",    "to",
                               "v",        "heat",      "heat_w", "first_on", "last_update_at",
                               "evidence", "quote",     "views", "text",  "generated_at"};
  static const Json leaves[] = {nullptr, true, 0, -1, 7, 7.5, 1e300, -1e300, 1e-300,
                                18446744073709551615u, -9223372036854775807LL - 1, "",
                                "강", "중", "2024-03-06", "2024-03-06T16:30:00Z", "2024-13-45",
                                "e1", "e2", "ind:x", "9999-12-31T23:59:59+14:00", "x\u00a0y"};
  const int kind = int(rng() % 10);
  if (depth <= 0 || kind < 4) return leaves[rng() % std::size(leaves)];
  if (kind < 7) {
    Json a = Json::array();
    for (int i = int(rng() % 5); i > 0; --i) a.push_back(randomJson(rng, depth - 1));
    return a;
  }
  Json o = Json::object();
  for (int i = int(rng() % 6); i > 0; --i) o[keys[rng() % std::size(keys)]] = randomJson(rng, depth - 1);
  return o;
}

}  // namespace

TEST(MapRandom, IndexedSpreadAgreesWithThePlainRule) {
  std::mt19937 rng(20240307);
  for (int round = 0; round < 1200; ++round) {
    const int n = 1 + int(rng() % 12);
    std::vector<data::MapNode> indexed = randomNodes(rng, n);
    if (round % 5 == 0 && n > 1) indexed[1].id = indexed[0].id;  // a duplicate id
    std::vector<data::MapNode> plain = indexed;
    const auto edges = randomEdges(rng, n, int(rng() % 30));
    data::spreadSides(indexed, edges);
    naiveSpread(plain, edges);
    for (size_t i = 0; i < plain.size(); ++i)
      ASSERT_EQ(indexed[i].side, plain[i].side) << "round " << round << " node " << i;
  }
}

TEST(MapRandom, GraphsKeepTheirInvariants) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const Json a = fakebackend::generateCausalMap(
        {.links = 50 + int(seed) * 10, .days = int(seed % 3 == 0 ? 1 : 30), .seed = seed,
         .today = QDate(2024, 3, 7)});
    for (const bool cut : {true, false}) {
      const auto g = data::buildGraph(a, cut, 7, now());
      QSet<QString> ids, edgeKeys;
      for (const auto& n : g->nodes) ASSERT_FALSE(ids.contains(n.id)) << seed;
      for (const auto& n : g->nodes) ids.insert(n.id);
      for (const auto& n : g->hidden) {
        ASSERT_FALSE(ids.contains(n.id)) << seed << " " << n.id;
        ids.insert(n.id);
      }
      for (const auto& e : g->edges) {
        ASSERT_EQ(e.key, e.from + ">" + e.to);
        ASSERT_FALSE(edgeKeys.contains(e.key));
        edgeKeys.insert(e.key);
        ASSERT_TRUE(ids.contains(e.from) && ids.contains(e.to)) << e.key;
        ASSERT_FALSE(edgeKeys.contains(e.to + ">" + e.from) && e.from != e.to) << e.key;
      }
      if (!cut) continue;
      EXPECT_LE(g->nodes.size(), 14u + 6u) << seed;  // indicators join without a limit
      // Every indicator a kept event points to is kept.
      QSet<QString> kept;
      for (const auto& n : g->nodes) kept.insert(n.id);
      for (const auto& e : g->edges)
        if (e.to.startsWith("ind:") && kept.contains(e.from)) {
          EXPECT_TRUE(kept.contains(e.to)) << e.key;
        }
    }
  }
}

TEST(MapRandom, AnyJsonIsReadWithoutFault) {
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    Json j = randomJson(rng, 5);
    if (round % 3 == 0) {
      j = Json::object({{"days", randomJson(rng, 1)},
                        {"events", Json::array({{{"id", "e1"}, {"title", randomJson(rng, 1)},
                                                 {"heat", randomJson(rng, 0)},
                                                 {"first_on", randomJson(rng, 0)},
                                                 {"last_update_at", randomJson(rng, 0)}},
                                                {{"id", "e2"}, {"category", "economy"}}})},
                        {"analyses", randomJson(rng, 4)}});
    }
    const auto c = data::Causal::fromJson(j);
    if (c) {
      for (const auto& l : c->effects)
        if (l.indicator) (void)data::factText(*l.indicator);
    }
    const auto g = data::buildGraph(j, round % 2 == 0, 7, now());
    const auto v = data::viewOf(*g, data::CzFilter::all, true);
    if (!g->nodes.empty()) (void)data::aroundView(*g, g->nodes.front().id, true);
    (void)v->laidOut({});
  }
}
