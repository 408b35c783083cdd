// The centred neighbourhood of an event: its causes to the left, its effects to the right,
// up to two steps each way. Causes are walked first, so a node that is both stands once, on
// the cause side.
#include <algorithm>

#include "app/data/map_graph.h"

namespace data {

// Walks breadth-first from the centre and records a level per placed node: -1 and -2 for causes, 1
// and 2 for effects. An unknown centerId gives an empty result.
Around around(const MapGraph& graph, const QString& centerId, int n) {
  Around out;
  QHash<QString, const MapNode*> nodes;
  for (const MapNode& node : graph.nodes) nodes.insert(node.id, &node);
  if (!nodes.contains(centerId)) return out;

  QHash<QString, std::vector<int>> byFrom, byTo;
  for (size_t k = 0; k < graph.edges.size(); ++k) {
    byFrom[graph.edges[k].from].push_back(int(k));
    byTo[graph.edges[k].to].push_back(int(k));
  }
  // placed keeps the order of placement, which a QHash would lose; levelOf holds the same nodes
  // for lookup.
  std::vector<std::pair<QString, int>> placed{{centerId, 0}};
  QHash<QString, int> levelOf{{centerId, 0}};

  for (const int direction : {-1, 1}) {
    QStringList frontier{centerId};
    for (int step = 1; step <= 2; ++step) {
      struct Candidate {
        const MapNode* node;
        int strength;
      };
      std::vector<Candidate> found;
      QHash<QString, int> at;
      for (const QString& f : frontier) {
        for (int k : (direction < 0 ? byTo : byFrom).value(f)) {
          const MapEdge& e = graph.edges[size_t(k)];
          const QString& id = direction < 0 ? e.from : e.to;
          // Skips the centre and nodes placed earlier, which also stops cycles; nodes found in
          // this same step are not in levelOf yet and are merged through at.
          if (levelOf.contains(id)) continue;
          const MapNode* node = nodes.value(id, nullptr);
          // An edge may name an id without a node, and indicators are not walked as causes.
          if (!node || (direction < 0 && node->indicator)) continue;
          // Links of strength 1 and 3 to one node leave one candidate of strength 3.
          if (const auto it = at.constFind(id); it != at.cend()) {
            found[size_t(*it)].strength = std::max(found[size_t(*it)].strength, e.strength);
          } else {
            at.insert(id, int(found.size()));
            found.push_back({node, e.strength});
          }
        }
      }
      // The id breaks ties, so equal candidates are cut the same way on each run.
      std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.strength != b.strength) return a.strength > b.strength;
        if (a.node->heatW != b.node->heatW) return a.node->heatW > b.node->heatW;
        return QString::compare(a.node->id, b.node->id) < 0;
      });
      // With n = 4 and six candidates, four are placed and two are added to hidden; a negative n
      // places none.
      const size_t take = std::min(found.size(), size_t(std::max(n, 0)));
      out.hidden += int(found.size() - take);
      if (take == 0) break;
      frontier.clear();
      for (size_t i = 0; i < take; ++i) {
        const QString& id = found[i].node->id;
        placed.push_back({id, direction * step});
        levelOf.insert(id, direction * step);
        frontier << id;
      }
    }
  }
  for (const auto& [id, level] : placed)
    out.nodes.push_back(nodes.value(id)->copy(std::nullopt, level));
  for (const MapEdge& e : graph.edges) {
    const auto from = levelOf.constFind(e.from), to = levelOf.constFind(e.to);
    // Only edges that rise in level stay: -2 to 0 is kept, 1 to 1 or 1 to -1 is dropped.
    if (from != levelOf.cend() && to != levelOf.cend() && *from < *to) out.edges.push_back(e);
  }
  return out;
}

MapViewPtr aroundView(const MapGraph& graph, const QString& centerId, bool showAll) {
  Around a = around(graph, centerId, showAll ? 12 : 4);
  if (a.nodes.empty())
    return std::make_shared<const MapView>(std::vector<MapNode>{}, std::vector<MapEdge>{},
                                           std::vector<Chain>{}, 0);
  // The layout must read the nodes before they are moved into the view.
  const LevelLayout l = layoutLevels(a.nodes);
  return std::make_shared<const MapView>(std::move(a.nodes), std::move(a.edges),
                                         std::vector<Chain>{}, l.height, centerId, l.cols,
                                         a.hidden);
}

}  // namespace data
