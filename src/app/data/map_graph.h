#pragma once
// The cause-and-effect map: events and links of one period as a graph, the main chains
// through it, and the views of it the board draws (full views in side columns, centred
// views in level columns). Graphs and views are immutable once made and are held through
// shared pointers: the board and the map section compare them by identity.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/data/causal.h"

namespace json {
class Node;
}

namespace data {

struct MapNode {
  QString id;
  QString title;
  CzSide side = CzSide::mid;
  std::optional<CzSide> baseSide;
  CzFilter field = CzFilter::society;
  int heat = 0;
  double x = 0, y = 0;
  bool indicator = false;
  std::optional<QString> status, currentStatus, category, lastDay;
  int heatD = 0, heatW = 0;
  std::optional<QString> lastOn, firstOn;
  bool fresh = false;
  int level = 0;
  QString tone;
  bool policyTone = false, marketTone = false;

  // Every field, placement included, with `heat` or `level` replaced when given.
  MapNode copy(std::optional<int> heat = std::nullopt,
               std::optional<int> level = std::nullopt) const;
  // The side the main chains see: baseSide, else side.
  CzSide chainSide() const { return baseSide.value_or(side); }
};

struct MapEdge {
  QString key, from, to, label, body;
  int strength = 1;
  // Behind a pointer: few edges have one, and it would double the size of every edge.
  std::shared_ptr<const CzIndicator> fact;
  std::vector<CzEvidence> evidence;  // at most two
  std::optional<QString> fromOn, toOn;
  bool recent = false;
  // Whole days from fromOn to toOn; none when either is unreadable or toOn is earlier.
  std::optional<int> gapDays() const;
};

using Chain = QStringList;

struct MapGraph {
  int days = 7;
  std::vector<MapNode> nodes;   // the main nodes (an uncut graph: all of them)
  std::vector<MapNode> hidden;  // the others, highest score first
  std::vector<MapEdge> edges;   // every edge kept, also those touching hidden nodes
  std::vector<Chain> flows;
  int backwards = 0;
  QString since;
};
using MapGraphPtr = std::shared_ptr<const MapGraph>;

// Subjects and main chains.
QStringList subjectsOf(const QString& title);  // in first-found order, without duplicates
bool sameSubject(const MapNode& a, const MapNode& b);
std::vector<Chain> flowsOf(std::span<const MapNode> nodes, std::span<const MapEdge> edges,
                           int max = 6);

// Building.
struct Tone {
  QString tone;
  bool policy = false, market = false;
};
Tone toneOf(const QString& title, const QString& category);
// Moves one end of every arrow that runs inside one column into the next column (two
// passes, later edges seeing earlier moves). Indexed: linear in the edges and the moves.
void spreadSides(std::span<MapNode> nodes, std::span<const MapEdge> edges);
MapGraphPtr buildGraph(const Json& answer, bool cut, int fallbackDays, Instant now);
// The same graph read straight from a parsed Document (no tree is built).
MapGraphPtr buildGraph(const json::Node& answer, bool cut, int fallbackDays, Instant now);

// Views.
using HeightOf = std::function<std::optional<double>(const MapNode&)>;
inline constexpr double kCardHeight = 74, kCardGap = 16, kBoardMargin = 12;

struct EdgeChain {
  QStringList edgeKeys;  // insertion-ordered sets
  QStringList nodeIds;
};

class MapView;
using MapViewPtr = std::shared_ptr<const MapView>;

class MapView {
 public:
  MapView(std::vector<MapNode> nodes, std::vector<MapEdge> edges, std::vector<Chain> flows,
          double height, std::optional<QString> center = std::nullopt, int cols = 1,
          int hidden = 0);
  // The same with edges another view holds already (a laid-out copy shares them).
  MapView(std::vector<MapNode> nodes, std::shared_ptr<const std::vector<MapEdge>> edges,
          std::vector<Chain> flows, double height, std::optional<QString> center, int cols,
          int hidden);

  const std::vector<MapNode>& nodes() const { return nodes_; }
  const std::vector<MapEdge>& edges() const { return *edges_; }
  const std::vector<Chain>& flows() const { return flows_; }
  double height() const { return height_; }
  int cols() const { return cols_; }
  int hidden() const { return hidden_; }
  const std::optional<QString>& center() const { return center_; }
  const MapNode* byId(const QString& id) const;

  const MapNode* centerNode() const;
  // In edge order; both read the ends' index, not every edge.
  std::vector<MapEdge> outOf(const QString& id) const;
  std::vector<MapEdge> into(const QString& id) const;
  std::vector<int> levels() const;
  std::vector<MapNode> column(int level) const;
  QStringList lit(const QSet<QString>& edgeKeys) const;
  // Walks only the chain's own links (through the ends' index made with the view).
  EdgeChain chain(const QString& id) const;
  QStringList near(int days) const;  // edge keys, in edge order
  // A new view with copies of the nodes laid out with these card heights.
  MapViewPtr laidOut(const HeightOf& hOf) const;

 private:
  // Every end's links in edge order, by end: the nodes' indices first, then ends that are no
  // node of the view. A selection on a large board walks its chain only, instead of
  // indexing every link for each tap; a laid-out copy (same nodes, same order) shares it.
  struct Ends {
    QHash<QString, int> strays;
    std::vector<int> from, to;  // by edge
    std::vector<int> outStart, outEdges, inStart, inEdges;
  };
  MapView(std::vector<MapNode> nodes, std::shared_ptr<const std::vector<MapEdge>> edges,
          std::shared_ptr<const Ends> ends, std::vector<Chain> flows, double height,
          std::optional<QString> center, int cols, int hidden);
  std::shared_ptr<const Ends> indexEnds() const;
  int endOf(const QString& id) const;  // -1: no link ends there
  std::span<const int> outIndices(int end) const;
  std::span<const int> inIndices(int end) const;

  std::vector<MapNode> nodes_;
  std::shared_ptr<const std::vector<MapEdge>> edges_;
  std::shared_ptr<const Ends> ends_;
  std::vector<Chain> flows_;
  double height_;
  std::optional<QString> center_;
  int cols_, hidden_;
  QHash<QString, int> byId_;
};

MapViewPtr viewOf(const MapGraph& graph, CzFilter filter, bool all);
// Sets x and y of every node for a full view; returns the board height.
double layoutNodes(std::vector<MapNode>& nodes, std::span<const MapEdge> edges,
                   const HeightOf& hOf = {});
struct LevelLayout {
  int cols = 1;
  double height = 0;
};
LevelLayout layoutLevels(std::vector<MapNode>& nodes, const HeightOf& hOf = {});
// Column order: events before indicators, fresh first, latest day first, hotter first.
void sortRecentFirst(std::vector<MapNode>& nodes);
void sortRecentFirst(std::vector<MapNode*>& nodes);
bool nearCenter(const MapEdge& edge, const std::optional<QString>& day, int days);

// The centred neighbourhood of an event: up to n nodes per step and direction, two steps.
struct Around {
  std::vector<MapEdge> edges;
  int hidden = 0;
  std::vector<MapNode> nodes;
};
Around around(const MapGraph& graph, const QString& centerId, int n);
MapViewPtr aroundView(const MapGraph& graph, const QString& centerId, bool showAll);

}  // namespace data
