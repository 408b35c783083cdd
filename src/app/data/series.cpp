/*
 * Parses the backend's reply about an event's series and lays it out as a stem with dated twigs.
 * The fromJson functions build the data from the outside in, dropping list entries that lack a
 * text id. seriesDiagram then turns an EventSeries into rows, marking all but the three
 * best-ranked twigs as folded. SeriesDiagram::visible later picks the rows to show without
 * changing the diagram.
 */
#include "app/data/series.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace data {

namespace {

// A text cut to its year-month-day part; anything else is "".
QString day(const Json& obj, const char* key) {
  // "2024-05-01T09:00:00" becomes "2024-05-01"; text shorter than ten characters is returned
  // whole, so the result is not proof of a valid date.
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return {};
  const QString t = json::textValue(*it, key);
  return t.size() >= 10 ? t.left(10) : t;
}

// Guards the at("id") lookups in the parsers below, which would throw on an object without the
// key.
bool hasTextId(const Json& v, const char* key = "id") {
  if (!v.is_object()) return false;
  auto it = v.find(key);
  return it != v.end() && it->is_string();
}

// Local midnight of the date in milliseconds; 0 when parseDate yields nothing, which ranks like
// 1970.
qint64 localMs(const QString& date) {
  auto d = parseDate(date.toStdString());
  return d ? QDateTime(*d, QTime(0, 0)).toMSecsSinceEpoch() : 0;
}

}  // namespace

SeriesItem SeriesItem::fromJson(const Json& obj) {
  SeriesItem it;
  it.id = json::textValue(obj.at("id"), "id");
  it.title = json::text(obj, "title", {});
  it.startedOn = day(obj, "started_on");
  it.status = json::text(obj, "status", it.status);
  it.entryCount = json::whole(obj, "entry_count", 0);
  it.branchedOn = day(obj, "branched_on");
  it.note = json::text(obj, "note", {});
  it.confidence = json::number(obj, "confidence", 1);
  json::optionalText(obj, "parent_id");  // checked, not kept: the tree has one level
  if (const Json* src = json::optionalList(obj, "src")) {
    for (const Json& s : *src) {
      if (!s.is_object()) continue;
      // A source without a non-empty url is dropped, while its publisher and date may be missing.
      auto url = s.find("url");
      if (url == s.end() || !url->is_string() || url->get_ref<const std::string&>().empty())
        continue;
      it.src.append({json::textValue(*url, "url"), json::text(s, "publisher", {}), day(s, "on")});
    }
  }
  return it;
}

std::optional<EventSeries> EventSeries::fromJson(const Json& v) {
  if (!hasTextId(v)) return std::nullopt;
  auto root = v.find("root");
  if (root == v.end() || !hasTextId(*root)) return std::nullopt;
  EventSeries s;
  s.id = json::textValue(v.at("id"), "id");
  s.name = json::text(v, "name", {});
  s.rootId = json::textValue(root->at("id"), "id");
  s.rootTitle = json::text(*root, "title", {});
  s.rootStartedOn = day(*root, "started_on");
  auto origin = v.find("origin");
  // The two flags default in opposite ways: origin is true unless the reply says false outright,
  // solemn is false unless it says true.
  s.origin = !(origin != v.end() && origin->is_boolean() && !origin->get<bool>());
  auto solemn = v.find("solemn");
  s.solemn = solemn != v.end() && solemn->is_boolean() && solemn->get<bool>();
  if (const Json* items = json::optionalList(v, "items")) {
    for (const Json& item : *items)
      if (hasTextId(item)) s.items.append(SeriesItem::fromJson(item));
  }
  return s;
}

std::optional<SeriesData> SeriesData::fromJson(const Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  SeriesData d;
  // A malformed series leaves this empty but does not stop related and background from being read.
  if (auto s = reply.find("series"); s != reply.end()) d.series = EventSeries::fromJson(*s);
  if (const Json* related = json::optionalList(reply, "related")) {
    for (const Json& r : *related)
      if (hasTextId(r))
        d.related.append(
            {json::textValue(r.at("id"), "id"), json::text(r, "title", {}), day(r, "started_on")});
  }
  if (auto b = reply.find("background"); b != reply.end() && b->is_string())
    d.background = json::textValue(*b, "background");
  if (!d.series && d.related.isEmpty() && !d.background) return std::nullopt;
  return d;
}

const QString& rowKey(const SeriesRow& row) {
  return std::visit([](const auto& r) -> const QString& { return r.key; }, row);
}

const QString& rowDate(const SeriesRow& row) {
  return std::visit([](const auto& r) -> const QString& { return r.date; }, row);
}

SeriesDiagram seriesDiagram(const EventSeries& series, const QString& currentId) {
  // The stem's date comes from the first of these that has one: the series' root date, the root's
  // own item, then the first item in the list.
  const SeriesItem* rootItem = nullptr;
  for (const SeriesItem& it : series.items)
    if (it.id == series.rootId) rootItem = &it;

  SeriesStem stem;
  if (!series.rootStartedOn.isEmpty())
    stem.date = series.rootStartedOn;
  else if (rootItem && !rootItem->startedOn.isEmpty())
    stem.date = rootItem->startedOn;
  else if (!series.items.isEmpty())
    stem.date = series.items.front().startedOn;
  stem.label = series.origin ? series.name : series.rootTitle;
  stem.origin = series.origin;
  stem.current = currentId == series.rootId;
  // The id is set only when the root is another event than the current one.
  if (!stem.current) stem.rootId = series.rootId;

  QList<SeriesTwig> twigs;
  QHash<QString, qint64> counts;
  bool ongoing = false;
  for (const SeriesItem& it : series.items) {
    counts.insert(QStringLiteral("d:") + it.id, it.entryCount);
    // Runs before the root is skipped, so an ongoing root also makes the whole diagram ongoing.
    ongoing = ongoing || it.status == QLatin1String("ongoing");
    if (it.id == series.rootId) continue;
    SeriesTwig t;
    t.key = QStringLiteral("d:") + it.id;
    t.date = it.branchedOn.isEmpty() ? it.startedOn : it.branchedOn;
    t.id = it.id;
    t.title = it.title;
    t.status = it.status;
    t.note = it.note;
    // For example, 0.97 gives level 3, 0.92 gives 2 and 0.5 gives 1.
    t.level = it.confidence >= 0.95 ? 3 : it.confidence >= 0.9 ? 2 : 1;
    t.current = it.id == currentId;
    t.sources = it.src.mid(0, 3);
    twigs.append(t);
  }

  QList<std::pair<double, int>> ranked;
  for (int i = 0; i < twigs.size(); ++i) {
    const SeriesTwig& t = twigs[i];
    // The weights rank by current event, then entry count, then date. One entry adds 1000, while a
    // date in 2024 adds only about 17, so dates just break ties between equal counts. The current
    // event's 1e9 equals a million entries, which keeps it open in practice.
    const double score = (t.current ? 1e9 : 0) + double(counts.value(t.key, 0)) * 1000 +
                         double(localMs(t.date)) / 1e11;
    ranked.append({score, i});
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  // Keys of up to three top twigs; with five twigs, two end up folded.
  QSet<QString> open;
  for (int i = 0; i < std::min<qsizetype>(3, ranked.size()); ++i)
    open.insert(twigs[ranked[i].second].key);

  SeriesDiagram d;
  d.rows.append(stem);
  for (SeriesTwig& t : twigs) {
    t.folded = !open.contains(t.key);
    d.foldedCount += t.folded ? 1 : 0;
    d.rows.append(t);
  }
  // Dates compare as text, which is chronological for year-month-day, and an empty date sorts
  // first. The stem was appended first and the sort is stable, so it stays ahead of twigs with the
  // same date.
  std::stable_sort(d.rows.begin(), d.rows.end(),
                   [](const SeriesRow& a, const SeriesRow& b) { return rowDate(a) < rowDate(b); });
  d.twigCount = int(twigs.size());
  d.ongoing = ongoing;
  return d;
}

QList<SeriesRow> SeriesDiagram::visible(bool expanded, const QHash<QString, int>& counts) const {
  QList<SeriesRow> out;
  for (const SeriesRow& row : rows) {
    const auto* twig = std::get_if<SeriesTwig>(&row);
    // The stem is always kept; a folded twig still appears when it has at least one new record.
    if (expanded || !twig || !twig->folded || counts.value(twig->key, 0) >= 1) out.append(row);
  }
  return out;
}

}  // namespace data
