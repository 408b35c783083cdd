// Views of a map graph and their layouts: the full map in up to three side columns, the
// centred map in level columns. Layouts work on copies; a view never changes once made.
#include <QSet>
#include <algorithm>
#include <map>

#include "app/data/map_graph.h"

namespace data {

MapNode MapNode::copy(std::optional<int> newHeat, std::optional<int> newLevel) const {
  MapNode n = *this;
  if (newHeat) n.heat = *newHeat;
  if (newLevel) n.level = *newLevel;
  return n;
}

namespace {

// A day written YYYY-MM-DD, read as its midnight in UTC; anything else is unreadable.
std::optional<qint64> midnightHours(const std::optional<QString>& day) {
  if (!day) return std::nullopt;
  const QByteArray text = day->toLatin1();
  // The length is tested before parsing, so a longer text such as a full timestamp counts as
  // unreadable.
  if (day->size() != 10 || text.size() != 10) return std::nullopt;
  const auto date = parseDate(std::string_view(text.constData(), size_t(text.size())));
  if (!date) return std::nullopt;
  // Hours counted from 1970-01-01, not days: 1970-01-02 gives 1 * 24 = 24, and earlier days come
  // out negative. Callers divide by 24 or scale their limit to match.
  return (date->toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 24;
}

double heightOf(const HeightOf& hOf, const MapNode& n) {
  if (hOf) {
    if (const auto h = hOf(n)) return *h;
  }
  return kCardHeight;
}

double totalOf(const std::vector<MapNode*>& column, const HeightOf& hOf) {
  // Without this return, size() - 1 on an empty column would wrap round to a huge unsigned number.
  // Gaps lie between cards only: three cards of 100 with a gap of 10 need 320.
  if (column.empty()) return 0;
  double sum = 0;
  for (const MapNode* n : column) sum += heightOf(hOf, *n);
  return sum + kCardGap * double(column.size() - 1);
}

// Non-indicators come before indicators, fresh before not fresh, later lastOn first, then higher
// heat. Days compare as text, which matches calendar order for YYYY-MM-DD, and a missing day
// compares as empty text, so it comes after a stored one. Nodes equal on all four keys give false
// both ways, as a sort predicate must.
bool recentFirst(const MapNode& a, const MapNode& b) {
  if (a.indicator != b.indicator) return !a.indicator;
  if (a.fresh != b.fresh) return a.fresh;
  const QString& da = a.lastOn ? *a.lastOn : QString();
  const QString& db = b.lastOn ? *b.lastOn : QString();
  if (const int c = QString::compare(da, db); c != 0) return c > 0;
  return a.heat > b.heat;
}

}  // namespace

std::optional<int> MapEdge::gapDays() const {
  const auto from = midnightHours(fromOn), to = midnightHours(toOn);
  if (!from || !to) return std::nullopt;
  const qint64 days = (*to - *from) / 24;
  if (days < 0) return std::nullopt;
  return int(std::min<qint64>(days, std::numeric_limits<int>::max()));
}

bool nearCenter(const MapEdge& edge, const std::optional<QString>& day, int days) {
  const auto to = midnightHours(edge.toOn), centre = midnightHours(day);
  // A link that cannot be dated is kept. The test below counts both directions and includes the
  // limit: with days = 7, a distance of 168 hours passes and 192 does not.
  if (!to || !centre) return true;
  return std::abs(*to - *centre) <= qint64(days) * 24;
}

void sortRecentFirst(std::vector<MapNode*>& nodes) {
  // Stable, so equal nodes keep their positions: the last key of the order.
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const MapNode* a, const MapNode* b) { return recentFirst(*a, *b); });
}

// This overload moves the nodes themselves, so pointers or indices taken into the vector
// beforehand no longer name the same nodes.
void sortRecentFirst(std::vector<MapNode>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(), recentFirst);
}

// Writes x and y into the given nodes and returns the board height, margins included. Nodes are
// reached through pointers into the vector, so it must not grow or be reordered while this runs.
// The y written is the middle of a card, not its top.
double layoutNodes(std::vector<MapNode>& nodes, std::span<const MapEdge> edges,
                   const HeightOf& hOf) {
  std::array<std::vector<MapNode*>, 3> bySide;
  for (MapNode& n : nodes) bySide[size_t(n.side)].push_back(&n);
  std::vector<std::vector<MapNode*>> columns;
  for (auto& column : bySide) {
    // Empty sides take no column, so the x positions below depend on how many sides are used, not
    // on which: two used sides stand at 22 and 78 even if the middle one is among them.
    if (column.empty()) continue;
    sortRecentFirst(column);
    columns.push_back(column);
  }
  double tallest = kCardHeight;
  std::vector<double> totals;
  for (const auto& column : columns) {
    totals.push_back(totalOf(column, hOf));
    tallest = std::max(tallest, totals.back());
  }
  static const std::vector<double> xs[] = {{50}, {22, 78}, {14, 50, 86}};
  const std::vector<double>& x = xs[columns.empty() ? 0 : columns.size() - 1];

  // Each node's linked nodes in other columns, in edge order (the mean below adds them up
  // in that order).
  QHash<QString, MapNode*> byId;
  for (MapNode& n : nodes) byId.insert(n.id, &n);
  QHash<const MapNode*, std::vector<const MapNode*>> others;
  for (const MapEdge& e : edges) {
    MapNode* a = byId.value(e.from, nullptr);
    MapNode* b = byId.value(e.to, nullptr);
    // A link to a node outside the list gives no pull, nor does one within a column, as moving the
    // column would move both ends together. Two links between the same pair count twice in the
    // mean.
    if (!a || !b || a->side == b->side) continue;
    others[a].push_back(b);
    others[b].push_back(a);
  }
  const auto place = [&](bool align) {
    for (size_t i = 0; i < columns.size(); ++i) {
      const double free = tallest - totals[i];
      double top = free / 2;
      if (align && free > 0) {
        double sum = 0;
        int count = 0;
        for (const MapNode* n : columns[i]) {
          for (const MapNode* o : others.value(n)) {
            sum += o->y;
            ++count;
          }
        }
        // Shifts the column so its middle meets the mean y of its linked nodes; the margin comes
        // off because y includes it and top does not. With a total of 100 and 200 free, a mean 180
        // below the margin gives top 130, while 280 gives 230, held to 200 so the column stays on
        // the board.
        if (count > 0) top = std::clamp(sum / count - kBoardMargin - totals[i] / 2, 0.0, free);
      }
      double cursor = top + kBoardMargin;
      for (MapNode* n : columns[i]) {
        const double h = heightOf(hOf, *n);
        n->x = x[i];
        n->y = cursor + h / 2;
        cursor += h + kCardGap;
      }
    }
  };
  // The centred pass comes first because the aligned ones read y from other columns. Columns move
  // left to right, each seeing the new places of those before it; the second aligned pass lets the
  // left ones react to the right.
  place(false);
  place(true);
  place(true);
  return tallest + 2 * kBoardMargin;
}

LevelLayout layoutLevels(std::vector<MapNode>& nodes, const HeightOf& hOf) {
  if (nodes.empty()) return {1, 0};
  qint64 end = 0;
  // Widened before abs, since the lowest int has no positive counterpart in int.
  for (const MapNode& n : nodes) end = std::max<qint64>(end, std::abs(qint64(n.level)));
  // Columns run from -end to end, so level 0 is in the middle whatever levels occur. Levels -1 to
  // 2 give end 2 and 5 columns: level 0 has index 2 and x = 2.5 / 5 * 100 = 50, and level -1 has x
  // = 30.
  const qint64 cols = 2 * end + 1;
  std::map<qint64, std::vector<MapNode*>> columns;  // only the levels that have nodes
  for (MapNode& n : nodes) columns[n.level].push_back(&n);
  double tallest = kCardHeight;
  for (auto& [level, column] : columns) {
    sortRecentFirst(column);
    tallest = std::max(tallest, totalOf(column, hOf));
  }
  for (auto& [level, column] : columns) {
    const qint64 i = level + end;
    double top = (tallest - totalOf(column, hOf)) / 2 + kBoardMargin;
    for (MapNode* n : column) {
      const double h = heightOf(hOf, *n);
      n->x = (double(i) + 0.5) / double(cols) * 100;
      n->y = top + h / 2;
      top += h + kCardGap;
    }
  }
  return {int(std::min<qint64>(cols, std::numeric_limits<int>::max())), tallest + 2 * kBoardMargin};
}

MapView::MapView(std::vector<MapNode> nodes, std::vector<MapEdge> edges, std::vector<Chain> flows,
                 double height, std::optional<QString> center, int cols, int hidden)
    : MapView(std::move(nodes), std::make_shared<const std::vector<MapEdge>>(std::move(edges)),
              std::move(flows), height, std::move(center), cols, hidden) {}

MapView::MapView(std::vector<MapNode> nodes, std::shared_ptr<const std::vector<MapEdge>> edges,
                 std::vector<Chain> flows, double height, std::optional<QString> center, int cols,
                 int hidden)
    : MapView(std::move(nodes), std::move(edges), nullptr, std::move(flows), height,
              std::move(center), cols, hidden) {}

MapView::MapView(std::vector<MapNode> nodes, std::shared_ptr<const std::vector<MapEdge>> edges,
                 std::shared_ptr<const Ends> ends, std::vector<Chain> flows, double height,
                 std::optional<QString> center, int cols, int hidden)
    : nodes_(std::move(nodes)),
      edges_(std::move(edges)),
      ends_(std::move(ends)),
      flows_(std::move(flows)),
      height_(height),
      center_(std::move(center)),
      cols_(cols),
      hidden_(hidden) {
  byId_.reserve(qsizetype(nodes_.size()));
  // Must run before indexEnds(), which looks ids up here. If two nodes share an id, the later
  // index replaces the earlier one.
  for (size_t i = 0; i < nodes_.size(); ++i) byId_.insert(nodes_[i].id, int(i));
  if (!ends_) ends_ = indexEnds();
}

std::shared_ptr<const MapView::Ends> MapView::indexEnds() const {
  // Counting sort by end: each end's links stay in edge order, as the walks read them.
  auto out = std::make_shared<Ends>();
  const std::vector<MapEdge>& edges = *edges_;
  std::vector<int>& from = out->from;
  std::vector<int>& to = out->to;
  from.resize(edges.size());
  to.resize(edges.size());
  // Numbers each link end: a node gets its position in nodes_, and an id without a node gets the
  // next number after them. With 3 nodes, the first such id becomes 3 and the second 4.
  const auto endIndex = [&](const QString& id) {
    const auto it = byId_.constFind(id);
    if (it != byId_.cend()) return *it;
    const auto stray = out->strays.constFind(id);
    if (stray != out->strays.cend()) return *stray;
    const int next = int(nodes_.size()) + int(out->strays.size());
    out->strays.insert(id, next);
    return next;
  };
  for (size_t k = 0; k < edges.size(); ++k) {
    from[k] = endIndex(edges[k].from);
    to[k] = endIndex(edges[k].to);
  }
  const size_t endCount = nodes_.size() + size_t(out->strays.size());
  const auto fill = [&](const std::vector<int>& endOfEdge, std::vector<int>& start,
                        std::vector<int>& list) {
    // For edges ending at 1, 0, 1 with two ends, the counts land one slot late as 0, 1, 2 and add
    // up to start = 0, 1, 3. The list becomes 1, 0, 2: end 0 owns slot 0 (edge 1), end 1 owns
    // slots 1 and 2 (edges 0 and 2).
    start.assign(endCount + 1, 0);
    for (int e : endOfEdge) ++start[size_t(e) + 1];
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    list.resize(edges.size());
    std::vector<int> at(start.begin(), start.end() - 1);
    for (size_t k = 0; k < endOfEdge.size(); ++k) list[size_t(at[size_t(endOfEdge[k])]++)] = int(k);
  };
  fill(from, out->outStart, out->outEdges);
  fill(to, out->inStart, out->inEdges);
  return out;
}

int MapView::endOf(const QString& id) const {
  if (const auto it = byId_.constFind(id); it != byId_.cend()) return *it;
  if (const auto it = ends_->strays.constFind(id); it != ends_->strays.cend()) return *it;
  return -1;
}

// Takes the slots from start[end] up to start[end + 1]; the extra last entry makes this work for
// the last end too. The span points into ends_, so it must not outlive the index.
std::span<const int> MapView::outIndices(int end) const {
  if (end < 0) return {};
  const auto& s = ends_->outStart;
  return std::span<const int>(ends_->outEdges)
      .subspan(size_t(s[size_t(end)]), size_t(s[size_t(end) + 1] - s[size_t(end)]));
}

std::span<const int> MapView::inIndices(int end) const {
  if (end < 0) return {};
  const auto& s = ends_->inStart;
  return std::span<const int>(ends_->inEdges)
      .subspan(size_t(s[size_t(end)]), size_t(s[size_t(end) + 1] - s[size_t(end)]));
}

const MapNode* MapView::byId(const QString& id) const {
  const auto it = byId_.constFind(id);
  return it == byId_.cend() ? nullptr : &nodes_[size_t(*it)];
}

const MapNode* MapView::centerNode() const { return center_ ? byId(*center_) : nullptr; }

std::vector<MapEdge> MapView::outOf(const QString& id) const {
  std::vector<MapEdge> out;
  for (int k : outIndices(endOf(id))) out.push_back((*edges_)[size_t(k)]);
  return out;
}

std::vector<MapEdge> MapView::into(const QString& id) const {
  std::vector<MapEdge> out;
  for (int k : inIndices(endOf(id))) out.push_back((*edges_)[size_t(k)]);
  return out;
}

std::vector<int> MapView::levels() const {
  std::vector<int> out;
  for (const MapNode& n : nodes_) out.push_back(n.level);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<MapNode> MapView::column(int level) const {
  std::vector<MapNode> out;
  for (const MapNode& n : nodes_)
    if (n.level == level) out.push_back(n);
  std::stable_sort(out.begin(), out.end(),
                   [](const MapNode& a, const MapNode& b) { return a.y < b.y; });
  return out;
}

QStringList MapView::lit(const QSet<QString>& edgeKeys) const {
  QStringList out;
  QSet<QString> seen;
  const auto add = [&](const QString& id) {
    if (!seen.contains(id)) {
      seen.insert(id);
      out << id;
    }
  };
  if (center_) add(*center_);
  for (const MapEdge& e : *edges_) {
    if (!edgeKeys.contains(e.key)) continue;
    add(e.from);
    add(e.to);
  }
  return out;
}

EdgeChain MapView::chain(const QString& id) const {
  EdgeChain out;
  out.nodeIds << id;
  const int start = endOf(id);
  if (start < 0) return out;
  // Marks by edge and end index; keys seen by text, as two links may share a key.
  const size_t endCount = ends_->outStart.size() - 1;
  std::vector<char> edgeSeen(edges_->size()), endSeen(endCount);
  QSet<QString> keys;
  endSeen[size_t(start)] = 1;
  const auto walk = [&](bool downstream) {
    // Each walk starts again from the given node and keeps to one direction, so siblings stay out:
    // with A to B and C to B, the chain of A has B but not C.
    std::vector<int> stack{start};
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      for (int k : downstream ? outIndices(at) : inIndices(at)) {
        const MapEdge& e = (*edges_)[size_t(k)];
        if (!edgeSeen[size_t(k)]) {
          edgeSeen[size_t(k)] = 1;
          if (!keys.contains(e.key)) {
            keys.insert(e.key);
            out.edgeKeys << e.key;
          }
        }
        const int o = downstream ? ends_->to[size_t(k)] : ends_->from[size_t(k)];
        // The marks are shared by both walks, so a loop ends and an id is listed once.
        if (!endSeen[size_t(o)]) {
          endSeen[size_t(o)] = 1;
          out.nodeIds << (downstream ? e.to : e.from);
          stack.push_back(o);
        }
      }
    }
  };
  walk(true);
  walk(false);
  return out;
}

QStringList MapView::near(int days) const {
  const MapNode* c = centerNode();
  // With no centre node, or one without a day, all links are near.
  const std::optional<QString> day = c ? c->lastOn : std::nullopt;
  QStringList out;
  for (const MapEdge& e : *edges_)
    if (!day || nearCenter(e, day, days)) out << e.key;
  return out;
}

MapViewPtr MapView::laidOut(const HeightOf& hOf) const {
  std::vector<MapNode> copies;
  copies.reserve(nodes_.size());
  for (const MapNode& n : nodes_) copies.push_back(n.copy());
  if (!center_) {
    // An empty map gets height 0 here, as layoutNodes() would still return one card height plus
    // the margins.
    const double h = copies.empty() ? 0 : layoutNodes(copies, *edges_, hOf);
    // The same nodes in the same order: the ends' index holds for the copy too.
    return MapViewPtr(
        new MapView(std::move(copies), edges_, ends_, flows_, h, std::nullopt, cols_, 0));
  }
  const LevelLayout l = layoutLevels(copies, hOf);
  return MapViewPtr(
      new MapView(std::move(copies), edges_, ends_, flows_, l.height, center_, l.cols, hidden_));
}

MapViewPtr viewOf(const MapGraph& graph, CzFilter filter, bool all) {
  std::vector<MapNode> candidates;
  for (const MapNode& n : graph.nodes) candidates.push_back(n.copy());
  if (all)
    for (const MapNode& n : graph.hidden) candidates.push_back(n.copy());
  QSet<QString> ids, inField;
  for (const MapNode& n : candidates) {
    ids.insert(n.id);
    // Under a filter, an indicator does not bring its links in by itself: it shows only when
    // linked to a non-indicator node of that field.
    if (filter != CzFilter::all && n.field == filter && !n.indicator) inField.insert(n.id);
  }
  std::vector<MapEdge> edges;
  QSet<QString> ends;
  for (const MapEdge& e : graph.edges) {
    if (!ids.contains(e.from) || !ids.contains(e.to)) continue;
    // One end in the field is enough, so neighbours from other fields come along. Nodes left
    // without a link are dropped below.
    if (filter != CzFilter::all && !inField.contains(e.from) && !inField.contains(e.to)) continue;
    ends.insert(e.from);
    ends.insert(e.to);
    edges.push_back(e);
  }
  std::vector<MapNode> nodes;
  for (MapNode& n : candidates)
    if (ends.contains(n.id)) nodes.push_back(std::move(n));
  const double height = nodes.empty() ? 0 : layoutNodes(nodes, edges);
  std::vector<Chain> flows = flowsOf(nodes, edges);
  QSet<int> sides;
  for (const MapNode& n : nodes) sides.insert(int(n.side));
  const int cols = std::clamp(int(sides.size()), 1, 3);
  return std::make_shared<const MapView>(std::move(nodes), std::move(edges), std::move(flows),
                                         height, std::nullopt, cols);
}

}  // namespace data
