// One causal_map answer to a graph: links to directed edges (backward, early, duplicate and
// reverse links resolved), events to columns, and for the period maps the cut to at most
// fourteen main events around the strongest chains.
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <nlohmann/json.hpp>

#include "app/data/causal_read.h"
#include "app/data/clock.h"
#include "app/data/map_graph.h"
#include "app/data/map_index.h"
#include "platform/services/work_pool.h"

namespace data {
namespace {

using mapindex::WordList;

const WordList& marketWords() {
  static const WordList words{"증시",      "주가",   "급락",   "급등",   "폭락", "환율",
                              "국채 금리", "코스피", "코스닥", "나스닥", "상장", "IPO",
                              "가격",      "물가",   "CPI",    "유가"};
  return words;
}
const WordList& policyWords() {
  static const WordList words{
      "규제",      "제한",      "봉쇄",      "통제",     "관세", "법안", "특검", "예산",
      "선거",      "총선",      "대선",      "협상",     "회담", "제재", "과세", "금리 결정",
      "금리 인상", "금리 인하", "금리 동결", "기준금리", "정책", "탄핵", "휴전", "합의",
      "지명",      "인선",      "국감",      "입법",     "개편"};
  return words;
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

using czread::rawText;
using json::Node;

// What the builder keeps of a value while it reads: a pointer into the tree, or the Node.
inline const Json* handleOf(const Json& v) { return &v; }
inline Node handleOf(const Node& v) { return v; }
inline const Json& deref(const Json* v) { return *v; }
inline const Node& deref(const Node& v) { return v; }

// A date as the edges keep it: the first ten UTF-16 units of a text (a shorter text has
// none). Held inline as three words with the first unit highest, so comparing the words
// compares the units in code-unit order, as the QString it becomes compares.
class Day {
 public:
  template <class Unit>
  static Day of(const Unit* units) {  // ten of them
    Day d;
    for (size_t i = 0; i < 10; ++i)
      d.words_[i / 4] |= std::uint64_t(std::make_unsigned_t<Unit>(units[i])) << (48 - 16 * (i % 4));
    return d;
  }
  // Ten ASCII bytes, the first eight as one word.
  static Day ofAscii(std::uint64_t head, std::uint16_t tail) {
    // Each byte of a four-byte group into a 16-bit lane, the first highest.
    const auto spread = [](std::uint64_t t) {
      t = (t | (t << 16)) & 0x0000FFFF0000FFFFull;
      return (t | (t << 8)) & 0x00FF00FF00FF00FFull;
    };
    const std::uint64_t first = __builtin_bswap64(head);
    Day d;
    d.words_ = {spread(first >> 32), spread(first & 0xFFFFFFFFull),
                spread(std::uint64_t(__builtin_bswap16(tail)) << 16)};
    return d;
  }
  std::array<char16_t, 10> units() const {
    std::array<char16_t, 10> u;
    for (size_t i = 0; i < 10; ++i) u[i] = char16_t(words_[i / 4] >> (48 - 16 * (i % 4)));
    return u;
  }
  QString text() const {
    const auto u = units();
    return QStringView(u.data(), qsizetype(u.size())).toString();
  }
  size_t hash() const {
    return mapindex::hashOf(words_[0] ^ (words_[1] * 0x9E3779B97F4A7C15ull) ^ (words_[2] >> 29));
  }
  bool operator==(const Day& o) const {
    return words_[0] == o.words_[0] && words_[1] == o.words_[1] && words_[2] == o.words_[2];
  }
  auto operator<=>(const Day&) const = default;

 private:
  std::array<std::uint64_t, 3> words_{};
};
bool before(const Day& a, const Day& b) { return a < b; }

// A text days are compared with (the first day of the period, yesterday).
class DayBound {
 public:
  explicit DayBound(QString text) : text_(std::move(text)) {
    if (text_.size() == 10) day_ = Day::of(text_.utf16());
  }
  // `d` comes before the text in code-unit order.
  bool after(const Day& d) const {
    if (day_) return d < *day_;
    if (text_.isEmpty()) return false;
    const auto u = d.units();
    return QStringView(u.data(), qsizetype(u.size())) < QStringView(text_);
  }

 private:
  QString text_;
  std::optional<Day> day_;
};

std::optional<Day> cutDate(std::string_view utf8) {
  if (utf8.size() >= 10) {
    std::uint64_t head;
    std::uint16_t tail;
    std::memcpy(&head, utf8.data(), 8);
    std::memcpy(&tail, utf8.data() + 8, 2);
    if (((head | tail) & 0x8080808080808080ull) == 0) return Day::ofAscii(head, tail);
  }
  const QString text = json::toQString(utf8);
  if (text.size() < 10) return std::nullopt;
  return Day::of(text.utf16());
}
template <class Found>
std::optional<Day> cutDate(const Found& v) {  // text only
  if (!v || !v->is_string()) return std::nullopt;
  return cutDate(czread::stringOf(*v));
}
// The few hundred days of an answer as shared texts, one allocation each.
class DayTexts {
 public:
  std::optional<QString> of(const std::optional<Day>& d) {
    if (!d) return std::nullopt;
    const size_t h = d->hash();
    int i = index_.find(h, [&](int k) { return days_[size_t(k)] == *d; });
    if (i < 0) {
      i = int(days_.size());
      days_.push_back(*d);
      texts_.push_back(d->text());
      index_.add(h, i);
    }
    return texts_[size_t(i)];
  }

 private:
  mapindex::IndexTable index_;
  std::vector<Day> days_;
  std::vector<QString> texts_;
};

// Texts made once per build from their UTF-8 bytes and shared by whatever holds them.
class SharedTexts {
 public:
  // The index of the bytes' entry, added with `make()` for new bytes.
  template <class Make>
  int intern(std::string_view utf8, Make&& make) {
    const size_t h = mapindex::hashOf(utf8);
    int i = find(utf8, h);
    if (i >= 0) return i;
    i = int(ends_.size());
    bytes_.append(utf8);
    ends_.push_back(bytes_.size());
    make(utf8);
    index_.add(h, i);
    return i;
  }
  int find(std::string_view utf8) const { return find(utf8, mapindex::hashOf(utf8)); }
  int find(std::string_view utf8, size_t hash) const {
    return index_.find(hash, [&](int k) { return bytes(k) == utf8; });
  }
  void reserve(size_t n, size_t bytes) {
    index_.reserve(n);
    ends_.reserve(n);
    bytes_.reserve(bytes);
  }
  size_t size() const { return ends_.size(); }
  std::string_view bytes(int i) const {
    const size_t start = i > 0 ? ends_[size_t(i) - 1] : 0;
    return std::string_view(bytes_).substr(start, ends_[size_t(i)] - start);
  }

 private:
  mapindex::IndexTable index_;
  // The keys' bytes side by side, copied: some are made while reading ("ind:" codes,
  // printed numbers).
  std::string bytes_;
  std::vector<size_t> ends_;
};

// Texts many nodes and edges share (categories, states, update days, field names, the
// texts of indicators), each made once per build.
class NodeTexts {
 public:
  const QString& text(std::string_view utf8) {
    const int i = textKeys_.intern(
        utf8, [&](std::string_view bytes) { texts_.push_back(json::toQString(bytes)); });
    return texts_[size_t(i)];
  }
  // czText of a value, shared.
  template <class Found>
  QString textOf(const Found& v) {
    std::string scratch;
    const std::string_view raw = rawText(v, scratch);
    return raw.empty() ? json::toQString(raw) : text(raw);
  }
  // The Korea-time day of an update time, as yyyy-MM-dd and MM.dd.
  template <class Found>
  const std::optional<std::pair<QString, QString>>& updated(const Found& v) {
    static const std::optional<std::pair<QString, QString>> none;
    if (!v || !v->is_string()) return none;
    const int i = updatedKeys_.intern(czread::stringOf(*v), [&](std::string_view) {
      updated_.push_back(dayTexts(czread::kstDayOf(v)));
    });
    return updated_[size_t(i)];
  }
  const QString& filter(CzFilter f) {
    QString& t = filters_[size_t(f)];
    if (t.isNull()) t = filterName(f);
    return t;
  }

 private:
  std::optional<std::pair<QString, QString>> dayTexts(const std::optional<QDate>& day) {
    if (!day) return std::nullopt;
    auto it = days_.constFind(day->toJulianDay());
    if (it == days_.cend()) {
      const QString full = day->toString(QStringLiteral("yyyy-MM-dd"));
      // A year beyond four digits takes the slow way.
      const QString dotted = full.size() == 10 && full.at(4) == QLatin1Char('-')
                                 ? full.mid(5, 2) + QLatin1Char('.') + full.mid(8, 2)
                                 : day->toString(QStringLiteral("MM.dd"));
      it = days_.insert(day->toJulianDay(), {full, dotted});
    }
    return *it;
  }

  SharedTexts textKeys_, updatedKeys_;
  std::deque<QString> texts_;
  std::deque<std::optional<std::pair<QString, QString>>> updated_;
  QHash<qint64, std::pair<QString, QString>> days_;
  std::array<QString, 5> filters_;
};

// Every id the answer names (events, and indicators as "ind:<code>"), each given an index
// once; texts are made only for ids that end up in the graph.
class Ids {
 public:
  explicit Ids(size_t expected) {
    keys_.reserve(expected, expected * 16);
    texts_.reserve(expected);
    arrow_.reserve(expected);
  }
  int find(std::string_view id) const { return keys_.find(id); }
  int intern(std::string_view id) {
    return keys_.intern(id, [&](std::string_view kept) {
      texts_.emplace_back();
      arrow_.push_back(kept.find('>') != std::string_view::npos);
    });
  }
  size_t size() const { return keys_.size(); }
  bool hasArrow(int i) const { return arrow_[size_t(i)]; }
  const QString& text(int i) {
    std::optional<QString>& t = texts_[size_t(i)];
    if (!t) t = czread::fromUtf8(keys_.bytes(i));
    return *t;
  }

 private:
  SharedTexts keys_;
  std::vector<std::optional<QString>> texts_;
  std::vector<char> arrow_;
};

// A link's members the builder reads, in one pass: those it needs to place the edge, then
// those it reads only for the edges that survive.
constexpr std::array<std::string_view, 9> kLinkKeys{
    "key", "linked", "on", "anchor_on", "strength", "indicator", "label", "body", "evidence"};
enum LinkMember { kKey, kLinked, kOn, kAnchorOn, kStrength, kIndicator, kLabel, kBody, kEvidence };
constexpr size_t kKeptMembers = 4;  // from kIndicator on

// Edges in insertion order, keyed by their "a>b" text; a replaced edge keeps its place. A
// slot keeps the link's members found: its texts are read only for the edges that survive.
template <class Handle>
class EdgeStore {
 public:
  using Found = decltype(czread::field(deref(std::declval<Handle>()), std::string_view()));
  struct Slot {
    quint64 key = 0;
    int from = 0, to = 0;
    std::array<Found, kKeptMembers> link{};
    int strength = 1;
    bool indicator = false;
    bool alive = true;
    std::optional<Day> fromOn, toOn;
  };

  explicit EdgeStore(Ids& ids) : ids_(ids) {}
  void reserve(size_t n) {
    slots_.reserve(n);
    keys_.reserve(n);
    index_.reserve(n);
  }
  // Ids without a '>' make one key per pair; an id with one could make the key text of
  // another pair, so those pairs go by their text.
  quint64 keyOf(int a, int b) {
    if (!ids_.hasArrow(a) && !ids_.hasArrow(b)) return (quint64(quint32(a)) << 32) | quint32(b);
    const QString text = ids_.text(a) + QLatin1Char('>') + ids_.text(b);
    auto it = byText_.constFind(text);
    if (it == byText_.cend()) it = byText_.insert(text, int(byText_.size()));
    return (quint64(1) << 63) | quint64(*it);
  }
  Slot* find(quint64 key) { return find(key, mapindex::hashOf(key)); }
  Slot* find(quint64 key, size_t hash) {
    const int i = index_.find(hash, [&](int k) { return keys_[size_t(k)] == key; });
    return i < 0 || !slots_[size_t(i)].alive ? nullptr : &slots_[size_t(i)];
  }
  // Stores the edge unless the key holds one at least as strong.
  void put(const Slot& s) {
    const size_t hash = mapindex::hashOf(s.key);
    if (Slot* old = find(s.key, hash)) {
      if (old->strength < s.strength) *old = s;
      return;
    }
    // A key removed earlier comes back at the end, as a map's new key does.
    index_.set(
        hash, [&](int k) { return keys_[size_t(k)] == s.key; }, int(slots_.size()));
    slots_.push_back(s);
    keys_.push_back(s.key);
  }
  std::vector<Slot>& stored() { return slots_; }

 private:
  Ids& ids_;
  std::vector<Slot> slots_;
  std::vector<quint64> keys_;  // the slots' keys side by side, for the lookups
  mapindex::IndexTable index_;
  QHash<QString, int> byText_;
};

template <class Handle>
struct Build {
  DayBound since{QString()}, yesterday{QString()};
  Ids ids;
  EdgeStore<Handle> store{ids};
  int backwards = 0;

  explicit Build(size_t expectedIds) : ids(expectedIds) {}

  using Found = typename EdgeStore<Handle>::Found;
  void put(int from, int to, const std::array<Found, kLinkKeys.size()>& f, int strength,
           bool indicator, std::optional<Day> fromOn, std::optional<Day> toOn) {
    if (from == to) return;
    if (fromOn && toOn && before(*toOn, *fromOn)) {
      ++backwards;
      return;
    }
    if (toOn && since.after(*toOn)) return;
    store.put({store.keyOf(from, to),
               from,
               to,
               {f[kIndicator], f[kLabel], f[kBody], f[kEvidence]},
               strength,
               indicator,
               true,
               fromOn,
               toOn});
  }

  DayTexts days;
  NodeTexts nodeTexts;

  void fill(MapEdge& e, const typename EdgeStore<Handle>::Slot& s) {
    const QString& from = ids.text(s.from);
    const QString& to = ids.text(s.to);
    e.key = QString(from.size() + 1 + to.size(), Qt::Uninitialized);
    QChar* k = e.key.data();
    std::copy_n(from.constData(), from.size(), k);
    k[from.size()] = QLatin1Char('>');
    std::copy_n(to.constData(), to.size(), k + from.size() + 1);
    e.from = from;
    e.to = to;
    const auto& f = s.link;
    constexpr size_t kInd = 0, kLab = kLabel - kIndicator, kBod = kBody - kIndicator,
                     kEv = kEvidence - kIndicator;
    e.label = czread::text(f[kLab]);
    e.body = czread::text(f[kBod]);
    e.strength = s.strength;
    if (s.indicator) {
      const auto shared = [&](const auto& v) { return nodeTexts.textOf(v); };
      if (auto fact = czread::indicator(f[kInd], shared))
        e.fact = std::make_shared<const CzIndicator>(std::move(*fact));
    }
    if (const auto& list = f[kEv]; list && list->is_array()) {
      for (auto&& item : *list) {
        if (e.evidence.size() >= 2) break;
        if (!item.is_object()) continue;
        CzEvidence ev = czread::evidence(item);
        if (!ev.quote.isEmpty()) ev.title = ev.quote;
        ev.quote.clear();
        e.evidence.push_back(std::move(ev));
      }
    }
    e.recent = s.toOn && !yesterday.after(*s.toOn);
    e.fromOn = days.of(s.fromOn);
    e.toOn = days.of(s.toOn);
  }
};

template <class Found>
bool hasKey(const Found& k) {
  // czText prints any non-string value, never as an empty text.
  return k && !k->is_null() && (!k->is_string() || !czread::stringOf(*k).empty());
}
template <class Found>
std::string_view linkedId(const Found& k, std::string& scratch) {
  return k && k->is_object() ? rawText(czread::field(*k, "id"), scratch) : std::string_view();
}
template <class Found>
std::optional<Day> anchorOf(const Found& a) {
  if (!a || !a->is_string() || czread::stringOf(*a).empty()) return std::nullopt;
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
template <class PolicyMatch, class FieldName>
Tone toneFrom(CzFilter field, bool market, PolicyMatch policy, FieldName fieldName) {
  if (field == CzFilter::economy && !market && policy())
    return {QStringLiteral("politics"), true, false};
  if (field != CzFilter::economy && market) return {QStringLiteral("economy"), false, true};
  return {fieldName(), false, false};
}

// An event's members, read in one pass when its id is first seen.
constexpr std::array<std::string_view, 10> kEventKeys{
    "title",          "category", "heat",   "status",   "current_status",
    "last_update_at", "heat_d",   "heat_w", "first_on", "id"};
constexpr size_t kFirstOn = 8, kEventId = 9;

template <class Found, class Handle>
MapNode eventNode(const QString& id, const std::array<Found, kEventKeys.size()>& f,
                  const QString& twoDaysAgo, Build<Handle>& b) {
  NodeTexts& texts = b.nodeTexts;
  std::string scratch;
  MapNode n;
  n.id = id;
  n.title = czread::text(f[0]);
  const QString& category = texts.text(rawText(f[1], scratch));
  n.category = category;
  const CategoryRow row = categoryRow(category);
  const bool market = marketWords().foundIn(n.title);
  std::optional<bool> policyMatch;
  const auto policy = [&] {
    if (!policyMatch) policyMatch = policyWords().foundIn(n.title);
    return *policyMatch;
  };
  if (market)
    n.side = CzSide::effect;
  else if (policy())
    n.side = CzSide::cause;
  else
    n.side = row.side;
  n.field = row.field;
  n.heat = czread::integer(f[2]);
  if (const auto& s = f[3]; s && s->is_string()) n.status = texts.text(czread::stringOf(*s));
  if (const auto& s = f[4]; s && s->is_string()) {
    const QString& text = texts.text(czread::stringOf(*s));
    if (!text.trimmed().isEmpty()) n.currentStatus = text;
  }
  if (const auto& day = texts.updated(f[5])) {
    n.lastOn = day->first;
    n.lastDay = day->second;
  }
  n.heatD = czread::integer(f[6]);
  n.heatW = czread::integer(f[7]);
  n.firstOn = b.days.of(cutDate(f[8]));
  n.fresh = (n.firstOn ? *n.firstOn : QString()) >= twoDaysAgo;
  const Tone t = toneFrom(row.field, market, policy, [&] { return texts.filter(row.field); });
  n.tone = t.tone;
  n.policyTone = t.policy;
  n.marketTone = t.market;
  return n;
}

// The spreading rule over edges given by their ends' places (-1: not a node). Per node its
// outgoing edges and, by side, how many incoming edges come from a node on that side now.
void spreadOn(std::span<MapNode> nodes, std::span<const std::pair<int, int>> ends) {
  // Outgoing ends in one array, each node's in a run of it.
  std::vector<int> first(nodes.size() + 1, 0);
  std::vector<std::array<int, 3>> fedBy(nodes.size(), {0, 0, 0});
  for (const auto& [a, b] : ends) {
    if (a < 0 || b < 0) continue;
    ++first[size_t(a) + 1];
    ++fedBy[size_t(b)][size_t(nodes[size_t(a)].side)];
  }
  for (size_t i = 0; i < nodes.size(); ++i) first[i + 1] += first[i];
  std::vector<int> outgoing(size_t(first.back()));
  {
    std::vector<int> at(first.begin(), first.end() - 1);
    for (const auto& [a, b] : ends)
      if (a >= 0 && b >= 0) outgoing[size_t(at[size_t(a)]++)] = b;
  }
  const auto move = [&](int i, CzSide to) {
    MapNode& n = nodes[size_t(i)];
    if (n.side == to) return;
    for (int k = first[size_t(i)]; k < first[size_t(i) + 1]; ++k) {
      const int b = outgoing[size_t(k)];
      --fedBy[size_t(b)][size_t(n.side)];
      ++fedBy[size_t(b)][size_t(to)];
    }
    n.side = to;
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [a, b] : ends) {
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

// A long-span graph holds tens of thousands of texts and vectors, and freeing them takes
// milliseconds; the graph a new fetch replaces is let go on the user-interface thread, so a
// large one is freed on a worker. Nothing else holds it by then.
constexpr size_t kFreedApart = 2000;

void release(MapGraph* g) {
  QThreadPool* pool = g->edges.size() + g->nodes.size() + g->hidden.size() >= kFreedApart
                          ? services::workPool()
                          : nullptr;
  // Crosses: the graph itself, plain data (texts and vectors) that nobody else holds now.
  if (pool)
    pool->start([g] { delete g; });
  else
    delete g;
}

template <class Value>
MapGraphPtr buildFrom(const Value& answer, bool cut, int fallbackDays, Instant now) {
  using Handle = decltype(handleOf(answer));
  std::shared_ptr<MapGraph> g(new MapGraph, release);
  const auto daysValue = czread::field(answer, "days");
  g->days = daysValue && daysValue->is_number() ? czread::integer(daysValue) : fallbackDays;
  g->since = cut ? periodFrom(g->days, now) : QString();
  if (!answer.is_object()) return g;
  const QString twoDaysAgo = kstDaysAgo(2, now);

  const auto eventList = czread::field(answer, "events");
  const auto analyses = czread::field(answer, "analyses");
  const size_t eventCount = eventList && eventList->is_array() ? eventList->size() : 0;
  Build<Handle> b(eventCount + 16);
  b.since = DayBound(g->since);
  b.yesterday = DayBound(kstDaysAgo(1, now));

  // Per id: the event it names (the last one listed) and, for an indicator, its name.
  using Found = typename EdgeStore<Handle>::Found;
  std::vector<char> listed;
  std::vector<std::array<Found, kEventKeys.size()>> events;
  std::vector<std::optional<QString>> indicatorNames;
  int indicatorCount = 0;
  std::string scratch;
  const auto grow = [&] {
    listed.resize(b.ids.size());
    events.resize(b.ids.size());
    indicatorNames.resize(b.ids.size());
  };
  if (eventCount) {
    events.reserve(eventCount);
    for (auto&& e : *eventList) {
      if (!e.is_object()) continue;
      const auto f = czread::fields(e, kEventKeys);
      const std::string_view id = rawText(f[kEventId], scratch);
      if (id.empty()) continue;
      const int i = b.ids.intern(id);
      grow();
      listed[size_t(i)] = 1;
      events[size_t(i)] = f;
    }
  }
  const auto eventAt = [&](std::string_view id) {
    const int i = id.empty() ? -1 : b.ids.find(id);
    return i >= 0 && listed[size_t(i)] ? i : -1;
  };
  // Each analysis's members, read once: the links are counted before they are read.
  static constexpr std::array<std::string_view, 3> kAnalysisKeys{"event_id", "causes", "effects"};
  std::vector<std::array<Found, kAnalysisKeys.size()>> analysisFields;
  if (analyses && analyses->is_array()) {
    analysisFields.reserve(analyses->size());
    size_t links = 0;
    for (auto&& a : *analyses) {
      const auto& f = analysisFields.emplace_back(czread::fields(a, kAnalysisKeys));
      for (const auto& l : {f[1], f[2]})
        if (l && l->is_array()) links += l->size();
    }
    b.store.reserve(links);
  }
  if (analyses && analyses->is_array()) {
    size_t at = 0;
    for (auto&& a : *analyses) {
      const auto& af = analysisFields[at++];
      if (!a.is_object()) continue;
      const int e = eventAt(rawText(af[0], scratch));
      if (e < 0) continue;
      const std::optional<Day> firstE = cutDate(events[size_t(e)][kFirstOn]);
      if (const auto& causes = af[1]; causes && causes->is_array()) {
        for (auto&& l : *causes) {
          if (!l.is_object()) continue;
          const auto f = czread::fields(l, kLinkKeys);
          if (!hasKey(f[kKey])) continue;
          const int from = eventAt(linkedId(f[kLinked], scratch));
          if (from < 0) continue;
          const std::optional<Day> on = cutDate(rawText(f[kOn], scratch));
          std::optional<Day> anchor = anchorOf(f[kAnchorOn]);
          b.put(from, e, f, czread::strength(f[kStrength]), false, on, anchor ? anchor : on);
        }
      }
      if (const auto& effects = af[2]; effects && effects->is_array()) {
        for (auto&& l : *effects) {
          if (!l.is_object()) continue;
          const auto f = czread::fields(l, kLinkKeys);
          if (!hasKey(f[kKey])) continue;
          const std::optional<Day> on = cutDate(rawText(f[kOn], scratch));
          std::optional<Day> start;
          if (on) start = firstE && before(*firstE, *on) ? firstE : on;
          const int strength = czread::strength(f[kStrength]);
          if (const int to = eventAt(linkedId(f[kLinked], scratch)); to >= 0) {
            b.put(e, to, f, strength, false, start, on);
            continue;
          }
          // An indicator needs a code and a name; the rest of it is read for kept edges.
          const auto& ind = f[kIndicator];
          if (!ind || !ind->is_object()) continue;
          std::string code = "ind:";
          code += rawText(czread::field(*ind, "code"), scratch);
          const auto name = czread::field(*ind, "name");
          if (code.size() == 4 || rawText(name, scratch).empty()) continue;
          const int id = b.ids.intern(code);
          grow();
          if (!indicatorNames[size_t(id)]) {
            indicatorNames[size_t(id)] = czread::text(name);
            ++indicatorCount;
          }
          b.put(e, id, f, strength, true, start, on);
        }
      }
    }
  }
  g->backwards = b.backwards;

  // Reverse pairs: the weaker goes, both on equal strength.
  auto& stored = b.store.stored();
  for (size_t k = 0, n = stored.size(); k < n; ++k) {
    if (!stored[k].alive) continue;
    auto* r = b.store.find(b.store.keyOf(stored[k].to, stored[k].from));
    if (!r) continue;
    const int es = stored[k].strength, rs = r->strength;
    if (rs >= es) stored[k].alive = false;
    if (es >= rs) r->alive = false;
  }

  // Node order is the order ids are first counted.
  std::vector<int> place(b.ids.size(), -1);
  std::vector<int> nodeIds;
  std::vector<qint64> degree;
  std::vector<std::pair<int, int>> ends;
  nodeIds.reserve(eventCount + 8);
  degree.reserve(eventCount + 8);
  size_t alive = 0;
  for (const auto& s : stored) alive += s.alive ? 1 : 0;
  ends.reserve(alive);
  g->edges.reserve(alive);
  const auto count = [&](int id) {
    int& p = place[size_t(id)];
    if (p < 0) {
      p = int(nodeIds.size());
      nodeIds.push_back(id);
      degree.push_back(0);
    }
    ++degree[size_t(p)];
    return p;
  };
  for (const auto& s : stored) {
    if (!s.alive) continue;
    const int from = count(s.from);
    const int to = count(s.to);
    ends.push_back({from, to});
    b.fill(g->edges.emplace_back(), s);
  }
  std::vector<MapNode> all;
  all.reserve(nodeIds.size());
  for (size_t i = 0; i < nodeIds.size(); ++i) {
    const int id = nodeIds[i];
    if (const std::optional<QString>& name = indicatorNames[size_t(id)]) {
      MapNode n = indicatorNode(b.ids.text(id), *name);
      n.heat = int(std::min<qint64>(degree[i], std::numeric_limits<int>::max()));
      all.push_back(std::move(n));
    } else {
      // An id without a listed event reads as an empty one.
      all.push_back(eventNode(b.ids.text(id), events[size_t(id)], twoDaysAgo, b));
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
    spreadOn(all, ends);
    g->nodes = std::move(all);
    return g;
  }

  std::vector<int> ranked;
  for (size_t i = 0; i < all.size(); ++i)
    if (!all[i].indicator) ranked.push_back(int(i));
  byScore(ranked);

  QHash<QString, int> order;
  order.reserve(qsizetype(all.size()));
  for (size_t i = 0; i < all.size(); ++i) order.insert(all[i].id, int(i));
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

  spreadOn(all, ends);
  std::vector<int> hidden;
  for (size_t i = 0; i < all.size(); ++i) {
    if (inMain[i])
      g->nodes.push_back(all[i]);
    else
      hidden.push_back(int(i));
  }
  byScore(hidden);
  for (int i : hidden) g->hidden.push_back(all[size_t(i)]);
  g->flows = flowsOf(g->nodes, mainEdges);
  return g;
}

}  // namespace

Tone toneOf(const QString& title, const QString& category) {
  const CzFilter field = categoryRow(category).field;
  return toneFrom(
      field, marketWords().foundIn(title), [&] { return policyWords().foundIn(title); },
      [&] { return filterName(field); });
}

void spreadSides(std::span<MapNode> nodes, std::span<const MapEdge> edges) {
  QHash<QString, int> byId;
  byId.reserve(qsizetype(nodes.size()));
  for (size_t i = 0; i < nodes.size(); ++i) byId.insert(nodes[i].id, int(i));
  std::vector<std::pair<int, int>> ends;
  ends.reserve(edges.size());
  for (const MapEdge& e : edges) ends.push_back({byId.value(e.from, -1), byId.value(e.to, -1)});
  spreadOn(nodes, ends);
}

MapGraphPtr buildGraph(const Json& answer, bool cut, int fallbackDays, Instant now) {
  return buildFrom(answer, cut, fallbackDays, now);
}

MapGraphPtr buildGraph(const json::Node& answer, bool cut, int fallbackDays, Instant now) {
  return buildFrom(answer, cut, fallbackDays, now);
}

}  // namespace data
