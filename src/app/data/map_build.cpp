// One causal_map answer to a graph: links to directed edges (backward, early, duplicate and
// reverse links resolved), events to columns, and for the period maps the cut to at most
// fourteen main events around the strongest chains.
#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/data/clock.h"
#include "app/data/map_graph.h"

namespace data {
namespace {

constexpr auto kUnicodeProps = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression& marketWords() {
  static const QRegularExpression re(
      QStringLiteral("(증시|주가|급락|급등|폭락|환율|국채 금리|코스피|코스닥|나스닥|상장|IPO|가격|"
                     "물가|CPI|유가)"),
      kUnicodeProps);
  return re;
}
const QRegularExpression& policyWords() {
  static const QRegularExpression re(
      QStringLiteral("(규제|제한|봉쇄|통제|관세|법안|특검|예산|선거|총선|대선|협상|회담|제재|과세|"
                     "금리 (결정|인상|인하|동결)|기준금리|정책|탄핵|휴전|합의|지명|인선|국감|입법|"
                     "개편)"),
      kUnicodeProps);
  return re;
}

struct CategoryRow {
  CzSide side;
  CzFilter field;
};

CategoryRow categoryRow(const QString& c) {
  if (c == QLatin1String("politics")) return {CzSide::cause, CzFilter::politics};
  if (c == QLatin1String("international")) return {CzSide::cause, CzFilter::international};
  if (c == QLatin1String("economy") || c == QLatin1String("finance") ||
      c == QLatin1String("stock") || c == QLatin1String("real_estate"))
    return {CzSide::effect, CzFilter::economy};
  return {CzSide::mid, CzFilter::society};  // society, it_science and everything else
}

// A text of at least ten characters cut to its first ten; anything else none.
std::optional<QString> cutDate(const QString& text) {
  if (text.size() < 10) return std::nullopt;
  return text.left(10);
}
std::optional<QString> cutDate(const Json* v) {
  if (!v || !v->is_string()) return std::nullopt;
  return cutDate(QString::fromStdString(v->get_ref<const std::string&>()));
}

// Edges keyed "a>b" in insertion order; a replaced edge keeps its place.
class EdgeStore {
 public:
  // Growing a vector of edges moves every edge; one allocation up front avoids that.
  void reserve(size_t n) {
    edges_.reserve(n);
    alive_.reserve(n);
    index_.reserve(qsizetype(n));
  }
  const MapEdge* find(const QString& key) const {
    const auto it = index_.constFind(key);
    return it == index_.cend() || !alive_[size_t(*it)] ? nullptr : &edges_[size_t(*it)];
  }
  void put(MapEdge e) {
    const auto it = index_.constFind(e.key);
    if (it != index_.cend() && alive_[size_t(*it)]) {
      edges_[size_t(*it)] = std::move(e);
      return;
    }
    // A key removed earlier comes back at the end, as a map's new key does.
    index_.insert(e.key, int(edges_.size()));
    edges_.push_back(std::move(e));
    alive_.push_back(1);
  }
  void remove(const QString& key) {
    const auto it = index_.constFind(key);
    if (it != index_.cend()) alive_[size_t(*it)] = 0;
  }
  // The edges still stored, in order, compacted in place.
  std::vector<MapEdge> take() {
    size_t kept = 0;
    for (size_t i = 0; i < edges_.size(); ++i) {
      if (!alive_[i]) continue;
      if (kept != i) edges_[kept] = std::move(edges_[i]);
      ++kept;
    }
    edges_.erase(edges_.begin() + qsizetype(kept), edges_.end());
    index_.clear();
    alive_.clear();
    return std::move(edges_);
  }
  std::vector<const MapEdge*> alive() const {
    std::vector<const MapEdge*> out;
    for (size_t i = 0; i < edges_.size(); ++i)
      if (alive_[i]) out.push_back(&edges_[i]);
    return out;
  }

 private:
  std::vector<MapEdge> edges_;
  std::vector<char> alive_;
  QHash<QString, int> index_;
};

struct Build {
  QString since, yesterday;
  EdgeStore store;
  int backwards = 0;

  // Reads the link's texts only for an edge that is kept: most links of a long span end
  // before it or lose to a stronger duplicate.
  void put(const QString& from, const QString& to, const Json& link, int strength,
           const std::optional<CzIndicator>& fact, std::optional<QString> fromOn,
           std::optional<QString> toOn) {
    if (from == to) return;
    if (fromOn && toOn && *fromOn > *toOn) {
      ++backwards;
      return;
    }
    if (toOn && *toOn < since) return;
    QString key;
    key.reserve(from.size() + 1 + to.size());
    key += from;
    key += QLatin1Char('>');
    key += to;
    if (const MapEdge* old = store.find(key); old && old->strength >= strength) return;
    MapEdge e;
    e.key = std::move(key);
    e.from = from;
    e.to = to;
    e.label = czText(link, "label");
    e.body = czText(link, "body");
    e.strength = strength;
    e.fact = fact;
    if (const Json* list = czField(link, "evidence"); list && list->is_array()) {
      for (const Json& item : *list) {
        if (e.evidence.size() >= 2) break;
        if (!item.is_object()) continue;
        CzEvidence ev = CzEvidence::fromJson(item);
        if (!ev.quote.isEmpty()) ev.title = ev.quote;
        ev.quote.clear();
        e.evidence.push_back(std::move(ev));
      }
    }
    e.recent = toOn && *toOn >= yesterday;
    e.fromOn = std::move(fromOn);
    e.toOn = std::move(toOn);
    store.put(std::move(e));
  }
};

// What the builder reads of a link before it knows the edge is kept.
bool linkHasKey(const Json& link) {
  if (!link.is_object()) return false;
  const Json* k = czField(link, "key");
  // czText prints any non-string value, never as an empty text.
  return k && !k->is_null() && (!k->is_string() || !k->get_ref<const std::string&>().empty());
}
QString linkedId(const Json& link) {
  const Json* k = czField(link, "linked");
  return k && k->is_object() ? czText(*k, "id") : QString();
}
std::optional<QString> anchorOf(const Json& link) {
  const Json* a = czField(link, "anchor_on");
  if (!a || !a->is_string() || a->get_ref<const std::string&>().empty()) return std::nullopt;
  return cutDate(a);
}

MapNode indicatorNode(const QString& id, const QString& name) {
  MapNode n;
  n.id = id;
  n.title = name;
  n.side = CzSide::effect;
  n.field = CzFilter::economy;
  n.indicator = true;
  n.tone = QStringLiteral("economy");
  return n;
}

// The tone of a title in a category, each word list matched at most once.
template <class PolicyMatch>
Tone toneFrom(CzFilter field, bool market, PolicyMatch policy) {
  if (field == CzFilter::economy && !market && policy())
    return {QStringLiteral("politics"), true, false};
  if (field != CzFilter::economy && market) return {QStringLiteral("economy"), false, true};
  return {filterName(field), false, false};
}

MapNode eventNode(const QString& id, const Json& e, const QString& twoDaysAgo) {
  MapNode n;
  n.id = id;
  n.title = czText(e, "title");
  const QString category = czText(e, "category");
  n.category = category;
  const CategoryRow row = categoryRow(category);
  const bool market = marketWords().match(n.title).hasMatch();
  std::optional<bool> policyMatch;
  const auto policy = [&] {
    if (!policyMatch) policyMatch = policyWords().match(n.title).hasMatch();
    return *policyMatch;
  };
  if (market) n.side = CzSide::effect;
  else if (policy()) n.side = CzSide::cause;
  else n.side = row.side;
  n.field = row.field;
  n.heat = czInt(czField(e, "heat"));
  if (const Json* s = czField(e, "status"); s && s->is_string())
    n.status = QString::fromStdString(s->get_ref<const std::string&>());
  if (const Json* s = czField(e, "current_status"); s && s->is_string()) {
    const QString text = QString::fromStdString(s->get_ref<const std::string&>());
    if (!text.trimmed().isEmpty()) n.currentStatus = text;
  }
  // One parse for both texts; a year beyond four digits takes the slow way.
  const Json* updated = czField(e, "last_update_at");
  n.lastOn = kstDateText(updated);
  if (n.lastOn && n.lastOn->size() == 10 && n.lastOn->at(4) == QLatin1Char('-'))
    n.lastDay = n.lastOn->mid(5, 2) + QLatin1Char('.') + n.lastOn->mid(8, 2);
  else if (n.lastOn)
    n.lastDay = kstDay(updated);
  n.heatD = czInt(czField(e, "heat_d"));
  n.heatW = czInt(czField(e, "heat_w"));
  n.firstOn = cutDate(czField(e, "first_on"));
  n.fresh = n.firstOn.value_or(QString()) >= twoDaysAgo;
  const Tone t = toneFrom(row.field, market, policy);
  n.tone = t.tone;
  n.policyTone = t.policy;
  n.marketTone = t.market;
  return n;
}

}  // namespace

Tone toneOf(const QString& title, const QString& category) {
  return toneFrom(categoryRow(category).field, marketWords().match(title).hasMatch(),
                  [&] { return policyWords().match(title).hasMatch(); });
}

void spreadSides(std::span<MapNode> nodes, std::span<const MapEdge> edges) {
  QHash<QString, int> byId;
  byId.reserve(qsizetype(nodes.size()));
  for (size_t i = 0; i < nodes.size(); ++i) byId.insert(nodes[i].id, int(i));
  // Per edge its two ends (-1: not a node); per node its outgoing edges and, by side, how
  // many incoming edges come from a node on that side now.
  std::vector<std::pair<int, int>> ends(edges.size());
  std::vector<std::vector<int>> outgoing(nodes.size());
  std::vector<std::array<int, 3>> fedBy(nodes.size(), {0, 0, 0});
  for (size_t k = 0; k < edges.size(); ++k) {
    const int a = byId.value(edges[k].from, -1), b = byId.value(edges[k].to, -1);
    ends[k] = {a, b};
    if (a < 0 || b < 0) continue;
    outgoing[size_t(a)].push_back(b);
    ++fedBy[size_t(b)][size_t(nodes[size_t(a)].side)];
  }
  const auto move = [&](int i, CzSide to) {
    MapNode& n = nodes[size_t(i)];
    if (n.side == to) return;
    for (int b : outgoing[size_t(i)]) {
      --fedBy[size_t(b)][size_t(n.side)];
      ++fedBy[size_t(b)][size_t(to)];
    }
    n.side = to;
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t k = 0; k < edges.size(); ++k) {
      const auto [a, b] = ends[k];
      if (a < 0 || b < 0) continue;
      const MapNode& na = nodes[size_t(a)];
      const MapNode& nb = nodes[size_t(b)];
      if (na.side != nb.side || nb.indicator) continue;
      const bool fed = fedBy[size_t(a)][size_t(na.side)] > 0;
      if (na.side == CzSide::cause || fed) {
        if (nb.side != CzSide::effect) move(b, CzSide(int(nb.side) + 1));
      } else {
        if (na.side != CzSide::cause) move(a, CzSide(int(na.side) - 1));
      }
    }
  }
}

MapGraphPtr buildGraph(const Json& answer, bool cut, int fallbackDays, Instant now) {
  auto g = std::make_shared<MapGraph>();
  const Json* daysValue = czField(answer, "days");
  g->days = daysValue && daysValue->is_number() ? czInt(daysValue) : fallbackDays;
  g->since = cut ? periodFrom(g->days, now) : QString();
  Build b;
  b.since = g->since;
  b.yesterday = kstDaysAgo(1, now);
  const QString twoDaysAgo = kstDaysAgo(2, now);
  if (!answer.is_object()) return g;

  QHash<QString, const Json*> events;
  if (const Json* list = czField(answer, "events"); list && list->is_array()) {
    events.reserve(qsizetype(list->size()));
    for (const Json& e : *list) {
      if (!e.is_object()) continue;
      const QString id = czText(e, "id");
      if (!id.isEmpty()) events.insert(id, &e);
    }
  }
  // Indicator nodes in the order they were first met, with their names.
  QHash<QString, QString> indicatorNames;
  int indicatorCount = 0;
  const Json* analyses = czField(answer, "analyses");
  if (analyses && analyses->is_array()) {
    size_t links = 0;
    for (const Json& a : *analyses) {
      for (const char* key : {"causes", "effects"}) {
        const Json* l = czField(a, key);
        if (l && l->is_array()) links += l->size();
      }
    }
    b.store.reserve(links);
  }
  if (const Json* list = analyses; list && list->is_array()) {
    for (const Json& a : *list) {
      if (!a.is_object()) continue;
      const QString e = czText(a, "event_id");
      const auto stored = events.constFind(e);
      if (stored == events.cend()) continue;
      const std::optional<QString> firstE = cutDate(czField(**stored, "first_on"));
      if (const Json* causes = czField(a, "causes"); causes && causes->is_array()) {
        for (const Json& l : *causes) {
          if (!linkHasKey(l)) continue;
          const QString from = linkedId(l);
          if (from.isEmpty() || !events.contains(from)) continue;
          const std::optional<QString> on = cutDate(czText(l, "on"));
          std::optional<QString> anchor = anchorOf(l);
          b.put(from, e, l, czStrengthOf(czField(l, "strength")), std::nullopt, on,
                anchor ? anchor : on);
        }
      }
      if (const Json* effects = czField(a, "effects"); effects && effects->is_array()) {
        for (const Json& l : *effects) {
          if (!linkHasKey(l)) continue;
          const std::optional<QString> on = cutDate(czText(l, "on"));
          std::optional<QString> start;
          if (on) start = firstE && *firstE < *on ? firstE : on;
          const int strength = czStrengthOf(czField(l, "strength"));
          if (const QString to = linkedId(l); !to.isEmpty() && events.contains(to)) {
            b.put(e, to, l, strength, std::nullopt, start, on);
          } else if (auto ind = CzIndicator::fromJson(czField(l, "indicator"))) {
            const QString id = QStringLiteral("ind:") + ind->code;
            if (!indicatorNames.contains(id)) {
              indicatorNames.insert(id, ind->name);
              ++indicatorCount;
            }
            b.put(e, id, l, strength, ind, start, on);
          }
        }
      }
    }
  }
  g->backwards = b.backwards;

  // Reverse pairs: the weaker goes, both on equal strength.
  for (const MapEdge* e : b.store.alive()) {
    const MapEdge* r = b.store.find(e->to + QLatin1Char('>') + e->from);
    if (!r) continue;
    const int es = e->strength, rs = r->strength;
    const QString ek = e->key, rk = r->key;
    if (rs >= es) b.store.remove(ek);
    if (es >= rs) b.store.remove(rk);
  }
  g->edges = b.store.take();

  // Node order is the order ids are first counted.
  QHash<QString, int> order;
  std::vector<QString> ids;
  std::vector<qint64> degree;
  const auto count = [&](const QString& id) {
    auto it = order.find(id);
    if (it == order.end()) {
      it = order.insert(id, int(ids.size()));
      ids.push_back(id);
      degree.push_back(0);
    }
    ++degree[size_t(*it)];
  };
  order.reserve(qsizetype(events.size()) + 8);
  ids.reserve(size_t(events.size()) + 8);
  degree.reserve(size_t(events.size()) + 8);
  for (const MapEdge& e : g->edges) {
    count(e.from);
    count(e.to);
  }
  std::vector<MapNode> all;
  all.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    if (const auto ind = indicatorNames.constFind(ids[i]); ind != indicatorNames.cend()) {
      MapNode n = indicatorNode(ids[i], *ind);
      n.heat = int(std::min<qint64>(degree[i], std::numeric_limits<int>::max()));
      all.push_back(std::move(n));
    } else {
      static const Json empty = Json::object();
      const Json* e = events.value(ids[i], nullptr);
      all.push_back(eventNode(ids[i], e ? *e : empty, twoDaysAgo));
    }
  }
  std::vector<qint64> score(all.size());
  for (size_t i = 0; i < all.size(); ++i)
    score[i] = (all[i].indicator ? 0 : qint64(all[i].heat)) + 3 * degree[i];
  const auto byScore = [&](std::vector<int>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [&](int x, int y) { return score[size_t(x)] > score[size_t(y)]; });
  };
  for (MapNode& n : all) n.baseSide = n.side;

  if (!cut) {
    spreadSides(all, g->edges);
    g->nodes = std::move(all);
    return g;
  }

  std::vector<int> ranked;
  for (size_t i = 0; i < all.size(); ++i)
    if (!all[i].indicator) ranked.push_back(int(i));
  byScore(ranked);

  std::vector<char> kept(all.size(), 0);
  int keptCount = 0;
  const auto keep = [&](int i) {
    if (i >= 0 && !kept[size_t(i)]) {
      kept[size_t(i)] = 1;
      ++keptCount;
    }
  };
  for (const Chain& c : flowsOf(all, g->edges, 3)) {
    for (const QString& id : c) {
      if (keptCount >= 14) break;
      keep(order.value(id, -1));
    }
  }
  const int limit = 14 - std::min(indicatorCount, 3);
  for (int i : ranked) {
    if (keptCount >= limit) break;
    keep(i);
  }
  std::vector<std::pair<int, int>> ends;
  ends.reserve(g->edges.size());
  for (const MapEdge& e : g->edges) ends.push_back({order.value(e.from), order.value(e.to)});
  for (const auto& [from, to] : ends)
    if (all[size_t(to)].indicator && kept[size_t(from)]) kept[size_t(to)] = 1;
  std::vector<char> inMain(all.size(), 0);
  std::vector<MapEdge> mainEdges;
  for (size_t k = 0; k < ends.size(); ++k) {
    const auto [from, to] = ends[k];
    if (!kept[size_t(from)] || !kept[size_t(to)]) continue;
    inMain[size_t(from)] = inMain[size_t(to)] = 1;
    mainEdges.push_back(g->edges[k]);
  }

  spreadSides(all, g->edges);
  std::vector<int> hidden;
  for (size_t i = 0; i < all.size(); ++i) {
    if (inMain[i]) g->nodes.push_back(all[i]);
    else hidden.push_back(int(i));
  }
  byScore(hidden);
  for (int i : hidden) g->hidden.push_back(all[size_t(i)]);
  g->flows = flowsOf(g->nodes, mainEdges);
  return g;
}

MapGraphPtr buildGraph(const Json& answer, bool cut, int fallbackDays) {
  return buildGraph(answer, cut, fallbackDays, nowUtc());
}

}  // namespace data
