// The list operations of the repository: rankings, feeds, collections and record days.
#include <QSet>
#include <algorithm>

#include "app/data/repo.h"

namespace data {
namespace {

// byCategory groups only the 400 most recently updated events; a category with none among them
// doesn't appear.
constexpr int kCategoryWindow = 400;
// Smaller groups are left out, so a caller's limit below 3 yields no categories at all.
constexpr int kMinPerCategory = 3;
// Ids per record-day request, which keeps one query from growing with the list.
constexpr int kFlowChunk = 40;
// The ranking is one screen, longer than any page of a list.
constexpr qsizetype kRankRows = 50;
constexpr int kNamedRows = 60;  // events of one person or tag

// Scope as a procedure argument: JSON null when there is none. With allIsNull, Scope::all is sent
// as null too; otherwise it goes out by name.
Json nameOrNull(std::optional<Scope> scope, bool allIsNull) {
  if (!scope || (allIsNull && *scope == Scope::all)) return nullptr;
  return scopeName(*scope).toStdString();
}

const Json& requireList(const Json& rows) { return json::requireArray(rows, "rows"); }

// Record days read leniently: the year-month-day part of any text that has one.
std::optional<QDate> looseDay(const Json& v) {
  // "2024-05-01T09:30" is cut to "2024-05-01" before parsing. Anything under ten characters, such
  // as "2024-05" or a dumped null, has no day.
  const std::string text = v.is_string() ? v.get<std::string>() : v.dump();
  if (text.size() < 10) return std::nullopt;
  return parseDate(std::string_view(text).substr(0, 10));
}

}  // namespace

QCoro::Task<QList<RankItem>> Repo::ranking(RankPeriod period, std::optional<Scope> scope) {
  Json params{{"p_country", st().country.toStdString()}, {"p_scope", nameOrNull(scope, true)}};
  QString procedure = QStringLiteral("event_ranking");
  // Only the period procedure receives p_period; the live ranking uses a procedure of its own.
  if (period != RankPeriod::live) {
    procedure = QStringLiteral("event_ranking_period");
    params["p_period"] = rankPeriodName(period).toStdString();
  }
  json::Keep keep;
  keep.items = kRankRows;
  const Json rows = co_await db_.rpc(procedure, params, keep);
  QList<RankItem> items;
  QStringList ids;
  for (const Json& row : requireList(rows)) {
    // The cap is applied here as well as through `keep`, so a longer answer can't lengthen the
    // screen.
    if (items.size() >= kRankRows) break;
    items.append(RankItem::fromJson(row));
    ids.append(items.back().event_id);
  }
  const Translations records = co_await translate(ids);
  // Empty for Korean or when no record came back; the items then keep their own titles.
  if (records.isEmpty()) co_return items;
  for (RankItem& item : items) {
    auto it = records.constFind(item.event_id);
    if (it == records.constEnd()) continue;
    auto t = it->find("t");
    if (t != it->end() && t->is_string()) item = item.withTitle(json::textValue(*t, "t"));
  }
  co_return items;
}

QCoro::Task<QList<EventItem>> Repo::feed(int limit, std::optional<Scope> scope,
                                         FeedOptions options) {
  // Refused before a request: a limit of 0 would otherwise turn the inclusive range below into one
  // that ends before it starts.
  if (limit <= 0 || (options.category && !isCategoryKey(*options.category)))
    co_return QList<EventItem>{};
  auto q = db_.from("events").select(
      options.live ? kEventColumns + ",latest:timeline_entries(title,occurred_on,created_at)"
                   : kEventColumns);
  scoped(q, scope);
  if (options.category) q.eq("category", *options.category);
  if (options.live) q.eq("status", "ongoing");
  // The id settles ties between equal update times; without it an event could repeat or go missing
  // between two pages.
  q.order("last_update_at", {.ascending = false}).order("id");
  // These orders and the limit act on the embedded `latest` rows, not on the events: each event
  // brings just its newest entry, by day and then by creation time.
  if (options.live) {
    q.order("occurred_on", {.ascending = false, .foreignTable = "latest"})
        .order("created_at", {.ascending = false, .foreignTable = "latest"})
        .limit(1, "latest");
  }
  // Both ends are inclusive, hence the -1: offset 20 with limit 10 asks for rows 20 to 29.
  q.range(options.offset, options.offset + limit - 1);
  co_return co_await eventRows(q.execDocument(), limit);
}

QCoro::Task<QList<QPair<QString, QList<EventItem>>>> Repo::byCategory(int limit,
                                                                      std::optional<Scope> scope) {
  using Result = QList<QPair<QString, QList<EventItem>>>;
  // First pass: only ids and categories, to settle the groups cheaply. Full rows are read
  // afterwards for just the events that will be shown.
  auto q = db_.from("events").select("id,category");
  scoped(q, scope);
  q.order("last_update_at", {.ascending = false}).limit(kCategoryWindow);
  const Json recent = co_await q.exec();

  QList<QPair<QString, QStringList>> groups;
  qsizetype seen = 0;
  for (const Json& row : requireList(recent)) {
    if (seen++ >= kCategoryWindow) break;
    const QString id = json::requiredText(row, "id");
    const QString cat = json::text(row, "category", QStringLiteral("etc"));
    // A linear search in a list, not a hash, so that the groups keep the order in which categories
    // first appear, newest update first.
    auto g =
        std::find_if(groups.begin(), groups.end(), [&](const auto& p) { return p.first == cat; });
    if (g == groups.end()) {
      groups.append({cat, {}});
      // Appending can move the list's storage, so the iterator is taken afresh.
      g = groups.end() - 1;
    }
    if (g->second.size() < limit) g->second.append(id);
  }
  // Done before the second query, so that no full rows are fetched for groups that would be
  // dropped.
  groups.removeIf([](const auto& g) { return g.second.size() < kMinPerCategory; });
  QStringList ids;
  for (const auto& g : groups) ids += g.second;
  if (ids.isEmpty()) co_return Result{};

  auto byIdQuery = db_.from("events");
  byIdQuery.select(kEventColumns).in("id", ids);
  const Json rows = co_await byIdQuery.exec();
  QHash<QString, EventItem> byId;
  QStringList found;
  for (const Json& row : requireList(rows)) {
    if (found.size() >= ids.size()) break;
    EventItem e = EventItem::fromJson(row);
    found.append(e.id);
    byId.insert(e.id, std::move(e));
  }
  // One call for the events of all groups, so translation chunks fill up across categories.
  const Translations records = co_await translate(found);
  Result out;
  for (const auto& [cat, catIds] : groups) {
    QList<EventItem> events;
    for (const QString& id : catIds) {
      auto e = byId.constFind(id);
      // An event may be gone by the second query; its id is then passed over.
      if (e == byId.constEnd()) continue;
      auto r = records.constFind(id);
      events.append(r == records.constEnd() ? *e : e->withTranslation(&*r));
    }
    // Checked again because of those gaps: a group of three that lost one has two left and is
    // dropped.
    if (events.size() >= kMinPerCategory) out.append({cat, events});
  }
  co_return out;
}

QCoro::Task<QList<EventItem>> Repo::concluded(int limit, std::optional<Scope> scope, int offset) {
  // The procedure is given a count but no offset, so the skipped rows are requested too: limit 12
  // at offset 24 asks for 36 and drops the first 24 below.
  const Json params{{"lim", limit + offset},
                    {"p_country", st().country.toStdString()},
                    {"p_scope", nameOrNull(scope, false)}};
  json::Keep keep;
  // Clamped at 0 because a negative sum would become a huge unsigned number.
  keep.items = std::size_t(std::max(0, limit + offset));
  const Json rows = co_await db_.rpc(QStringLiteral("recently_concluded"), params, keep);
  QList<EventItem> events;
  qsizetype index = 0;
  for (const Json& row : requireList(rows)) {
    if (events.size() >= limit) break;
    if (index++ >= offset) events.append(EventItem::fromJson(row));
  }
  co_return co_await tr(std::move(events));
}

QCoro::Task<QList<EventItem>> Repo::classics(int limit, std::optional<Scope> scope, int offset) {
  if (limit <= 0) co_return QList<EventItem>{};
  auto q = db_.from("events").select(kEventColumns);
  scoped(q, scope);
  // Needs at least 8 entries to qualify. Followers rank first, then entries, and the id makes the
  // order total, so pages don't overlap.
  q.gte("entry_count", 8)
      .order("follower_count", {.ascending = false})
      .order("entry_count", {.ascending = false})
      .order("id")
      .range(offset, offset + limit - 1);
  co_return co_await eventRows(q.execDocument(), limit);
}

QCoro::Task<QList<OnThisDay>> Repo::onThisDay(std::optional<Scope> scope) {
  constexpr int kDays = 8;
  const Json params{{"lim", kDays},
                    {"p_country", st().country.toStdString()},
                    {"p_scope", nameOrNull(scope, true)}};
  json::Keep keep;
  keep.items = kDays;
  const Json rows = co_await db_.rpc(QStringLiteral("on_this_day"), params, keep);
  QList<OnThisDay> items;
  QStringList ids;
  for (const Json& row : requireList(rows)) {
    if (items.size() >= kDays) break;
    items.append(OnThisDay::fromJson(row));
    ids.append(items.back().event_id);
  }
  const Translations records = co_await translate(ids);
  for (OnThisDay& item : items) {
    auto it = records.constFind(item.event_id);
    if (it == records.constEnd()) continue;
    auto t = it->find("t");
    // The order of the tests matters: get_ref throws on a value that isn't a string. An empty
    // translation leaves the item as it was, entry title included.
    if (t == it->end() || !t->is_string() || t->get_ref<const std::string&>().empty()) continue;
    item.title = json::textValue(*t, "t");
    item.entry_title.clear();  // the record's title has no translation
  }
  co_return items;
}

QCoro::Task<QList<EventItem>> Repo::byPerson(QString name) {
  const Json params{{"p_name", name.toStdString()}, {"lim", kNamedRows}};
  // The row count goes both to the procedure and to eventRows, which cuts off a longer answer.
  co_return co_await eventRows(db_.rpcDocument(QStringLiteral("events_by_person"), params),
                               kNamedRows);
}

QCoro::Task<QList<EventItem>> Repo::byTag(QString tag) {
  const Json params{{"p_tag", tag.toStdString()}, {"lim", kNamedRows}};
  co_return co_await eventRows(db_.rpcDocument(QStringLiteral("events_by_tag"), params),
                               kNamedRows);
}

// Serves the people and the tag procedures alike: a row's name is taken from "tag" when present,
// otherwise from "name".
QCoro::Task<QStringList> Repo::popular(QString procedure) {
  constexpr int kNames = 24;
  const Json params{{"lim", kNames}};
  json::Keep keep;
  keep.items = kNames;
  const Json rows = co_await db_.rpc(procedure, params, keep);
  QStringList out;
  for (const Json& row : requireList(rows)) {
    if (out.size() >= kNames) break;
    auto tag = json::optionalText(row, "tag");
    out.append(tag ? *tag : json::requiredText(row, "name"));
  }
  co_return out;
}

QCoro::Task<SiteStats> Repo::siteStats() {
  co_return SiteStats::fromJson(co_await db_.rpc(QStringLiteral("site_stats")));
}

QCoro::Task<QList<EventItem>> Repo::search(QString text) {
  constexpr int kFound = 20;
  const Json params{{"q", text.toStdString()}, {"lim", kFound}};
  co_return co_await eventRows(db_.rpcDocument(QStringLiteral("search_events"), params), kFound);
}

QCoro::Task<QStringList> Repo::recentQueries() {
  const QString user = db_.currentUserId();
  // Signed out there is no history to read, so no request is made.
  if (user.isEmpty()) co_return QStringList{};
  auto query = db_.from("recall_queries");
  query.select("query")
      .eq("user_id", user)
      .eq("via_admin", false)
      .order("created_at", {.ascending = false})
      .limit(20);
  const Json rows = co_await query.exec();
  QStringList out;
  for (const Json& row : requireList(rows)) {
    const QString q = json::requiredText(row, "query");
    if (!out.contains(q)) out.append(q);
    if (out.size() == 6) break;
  }
  co_return out;
}

QCoro::Task<QHash<QString, QList<QDate>>> Repo::flowDates(QStringList ids) {
  QStringList missing;
  QSet<QString> seen;
  for (const QString& id : ids) {
    // Asks only for ids not yet cached, each once; malformed ids are dropped and so are absent
    // from the result.
    if (seen.contains(id) || flowCache_.contains(id) || !isEventId(id)) continue;
    seen.insert(id);
    missing.append(id);
  }
  // The chunks run one after another: 90 ids go as 40, 40 and 10. If a later one fails the call
  // throws, but the days already cached are kept for the next try.
  for (qsizetype i = 0; i < missing.size(); i += kFlowChunk) {
    auto query = db_.from("events");
    query.select("id,timeline_entries(occurred_on)").in("id", missing.mid(i, kFlowChunk));
    const Json rows = co_await query.exec();
    for (const Json& row : requireList(rows)) {
      QList<QDate> days;
      if (const Json* entries = json::optionalList(row, "timeline_entries")) {
        for (const Json& e : *entries) {
          if (!e.is_object() || !e.contains("occurred_on")) continue;
          if (auto d = looseDay(e["occurred_on"])) days.append(*d);
        }
      }
      // An event without usable days is cached with an empty list and not asked for again. An id
      // that got no row isn't cached, so the next call requests it once more.
      flowCache_.insert(json::requiredText(row, "id"), days);
    }
  }
  QHash<QString, QList<QDate>> out;
  for (const QString& id : ids) {
    auto it = flowCache_.constFind(id);
    if (it != flowCache_.constEnd()) out.insert(id, *it);
  }
  co_return out;
}

// Sorting and removing repeats gives the same set of ids the same key, so b,a,b and a,b share one
// provider entry. The comma must match the one flowDatesProvider splits on.
QString flowKey(const QStringList& ids) {
  QStringList sorted = ids;
  sorted.sort();
  sorted.removeDuplicates();
  return sorted.join(QLatin1Char(','));
}

}  // namespace data
