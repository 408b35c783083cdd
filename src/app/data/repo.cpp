/*
 * Reads single events and sets of events and merges translations into them. An event page goes
 * through detailRow, following redirects, then asks for a full translation; lists go through
 * eventRows and tr, which share translate. There, requests for the same language and id are joined
 * through inFlight_: translate registers a future per id, runChunk fetches the records and
 * completes those futures, and each caller awaits the ones it needs.
 */
#include "app/data/repo.h"

#include <QSet>
#include <algorithm>

namespace data {

const QString Repo::kEventColumns = QStringLiteral(
    "id,title,summary,current_status,category,aliases,status,started_on,last_update_at,"
    "entry_count,follower_count,refreshed_at,memorial,sensitive,people,tags,countries");
// Built from kEventColumns, so it must stay below it: statics of one source file are initialised
// in the order they are written.
const QString Repo::kEventDetail =
    kEventColumns + QStringLiteral(
                        ",timeline_entries(id,occurred_on,date_precision,title,description,kind,"
                        "confidence,sources,created_at)");

namespace {

// Ids per translate call: 45 ids go out as 20, 20 and 5.
constexpr int kTranslateChunk = 20;
constexpr int kMaxRedirects = 3;

QList<QStringList> chunks(const QStringList& ids, int size) {
  QList<QStringList> out;
  for (qsizetype i = 0; i < ids.size(); i += size) out.append(ids.mid(i, size));
  return out;
}

// Keeps the first occurrence of each id and the order of the input.
QStringList distinct(const QStringList& ids) {
  QStringList out;
  QSet<QString> seen;
  for (const QString& id : ids)
    if (!seen.contains(id)) {
      seen.insert(id);
      out.append(id);
    }
  return out;
}

// Counting a view is best effort: not awaited by the reader, failures dropped.
QCoro::Task<> bumpView(backend::Client* db, QString id) {
  try {
    const Json params{{"eid", id.toStdString()}};
    co_await db->rpc(QStringLiteral("bump_view"), params);
  } catch (...) {
  }
}

}  // namespace

Repo::Repo(backend::Client& db, std::function<ContentSettings()> settings)
    : db_(db), settings_(std::move(settings)) {}

QCoro::Task<std::optional<Json>> Repo::detailRow(QString id) {
  auto query = db_.from("events");
  query.select(kEventDetail).eq("id", id).maybeSingle();
  Json row = co_await query.exec();
  if (row.is_null()) co_return std::nullopt;
  co_return row;
}

QCoro::Task<EventItem> Repo::event(QString id) {
  // A malformed id is refused before any request is made.
  if (!isEventId(id)) throw NotFound();
  QString current = id;
  std::optional<Json> row = co_await detailRow(current);
  // When the id has no row, follows event_redirects from old to new id. Three hops at most mean
  // four detail reads in all, and a cycle such as A to B to A still ends.
  for (int hops = 0; !row && hops < kMaxRedirects; ++hops) {
    auto query = db_.from("event_redirects");
    query.select("new_id").eq("old_id", current).maybeSingle();
    const Json redirect = co_await query.exec();
    if (!redirect.is_object()) break;
    auto next = redirect.find("new_id");
    if (next == redirect.end() || !next->is_string()) break;
    const QString nextId = json::textValue(*next, "new_id");
    // A redirect to itself or to a malformed id ends the search with `row` still empty, so
    // NotFound is thrown below.
    if (nextId == current || !isEventId(nextId)) break;
    row = co_await detailRow(nextId);
    current = nextId;
  }
  if (!row) throw NotFound();
  // Counted under the id that was finally reached, not the one asked for. The task isn't awaited
  // and may outlast this call, which is why it takes the id by value.
  bumpView(&db_, current);
  const EventItem item = EventItem::fromJson(*row);
  const QStringList ids{current};
  const Translations tr = co_await translate(ids, true);
  auto it = tr.constFind(current);
  co_return it == tr.constEnd() ? item : item.withTranslation(&*it);
}

QCoro::Task<Translations> Repo::requestTranslation(QString lang, QStringList ids, bool full) {
  // QCoro tasks start when called, so the chunks are requested side by side and only their answers
  // are awaited in turn.
  std::vector<QCoro::Task<Json>> calls;
  for (const QStringList& chunk : chunks(ids, kTranslateChunk)) {
    Json list = Json::array();
    for (const QString& id : chunk) list.push_back(id.toStdString());
    const Json body{{"lang", lang.toStdString()}, {"ids", list}, {"full", full}};
    calls.push_back(db_.functions(QStringLiteral("translate"), body));
  }
  Translations out;
  for (auto& call : calls) {
    Json answer;
    try {
      answer = co_await std::move(call);
    } catch (...) {
      continue;  // this chunk stays untranslated
    }
    if (!answer.is_object()) continue;
    for (const auto& [id, record] : answer.items()) {
      if (!record.is_object()) break;
      out.insert(QString::fromStdString(id), record);
    }
  }
  co_return out;
}

// Fetches one chunk and settles its futures; pending[i] belongs to chunk[i], so both lists must
// keep the same order. A failed call yields no records and the futures still complete, with
// nullopt, so nobody waits forever.
QCoro::Task<void> Repo::runChunk(QString lang, QStringList chunk,
                                 QList<SharedFuture<std::optional<Json>>> pending) {
  const Translations got = co_await requestTranslation(lang, chunk);
  // The whole chunk leaves inFlight_ before any future completes, so code that runs on a
  // completion starts a new request rather than joining a finished one. The sameAs test spares an
  // entry that by now holds another call's future.
  for (qsizetype i = 0; i < chunk.size(); ++i) {
    const QString key = lang + QLatin1Char('|') + chunk[i];
    auto it = inFlight_.find(key);
    if (it != inFlight_.end() && it->sameAs(pending[i])) inFlight_.erase(it);
  }
  for (qsizetype i = 0; i < chunk.size(); ++i) {
    auto it = got.constFind(chunk[i]);
    pending[i].complete(it == got.constEnd() ? std::nullopt : std::optional<Json>(*it));
  }
}

QCoro::Task<Translations> Repo::translate(QStringList ids, bool full) {
  const QString lang = st().lang;
  if (lang == QLatin1String("ko") || ids.isEmpty()) co_return Translations{};
  // Full requests bypass inFlight_, whose key has no room for the flag; joining would mix them
  // with the shorter records.
  if (full) co_return co_await requestTranslation(lang, ids, true);

  const QStringList wanted = distinct(ids);
  // Holds its own handle to each future, because runChunk may have removed the entry from
  // inFlight_ before it is awaited below.
  QHash<QString, SharedFuture<std::optional<Json>>> pendingById;
  QStringList toRequest;
  for (const QString& id : wanted) {
    auto it = inFlight_.constFind(lang + QLatin1Char('|') + id);
    if (it != inFlight_.constEnd())
      pendingById.insert(id, *it);
    else
      toRequest.append(id);
  }
  for (const QStringList& chunk : chunks(toRequest, kTranslateChunk)) {
    QList<SharedFuture<std::optional<Json>>> pending;
    for (const QString& id : chunk) {
      SharedFuture<std::optional<Json>> f;
      // Registered before the request starts, so another translate call made while it runs finds
      // the id and joins it.
      inFlight_.insert(lang + QLatin1Char('|') + id, f);
      pendingById.insert(id, f);
      pending.append(f);
    }
    runChunk(lang, chunk, pending);  // runs on; the futures carry its result
  }
  Translations out;
  for (const QString& id : wanted) {
    const std::optional<Json> record = co_await pendingById.value(id);
    if (record) out.insert(id, *record);
  }
  co_return out;
}

QCoro::Task<QList<EventItem>> Repo::tr(QList<EventItem> events) {
  QStringList ids;
  for (const EventItem& e : events) ids.append(e.id);
  const Translations records = co_await translate(ids);
  if (records.isEmpty()) co_return events;
  QList<EventItem> out;
  out.reserve(events.size());
  for (const EventItem& e : events) {
    auto it = records.constFind(e.id);
    out.append(it == records.constEnd() ? e : e.withTranslation(&*it));
  }
  co_return out;
}

// Narrows `query` in place and returns the same object, so callers may ignore the result. No scope
// and Scope::all add no filter; home keeps events whose countries include the reader's, and other
// scopes keep the rest.
backend::Query& Repo::scoped(backend::Query& query, std::optional<Scope> scope) const {
  if (!scope || *scope == Scope::all) return query;
  const QString country = st().country;
  if (*scope == Scope::home) return query.cs("countries", {country});
  return query.not_("countries", "cs", QStringList{country});
}

QCoro::Task<QList<EventItem>> Repo::eventRows(QCoro::Task<json::Document> pendingRows,
                                              qsizetype max) {
  const json::Document document = co_await std::move(pendingRows);
  const json::Node rows = json::requireArray(document.root(), "events");
  QList<EventItem> events;
  events.reserve(std::min(qsizetype(rows.size()), max));
  for (const json::Node& row : rows) {
    if (events.size() >= max) break;
    events.append(EventItem::fromJson(row));
  }
  co_return co_await tr(std::move(events));
}

QCoro::Task<QList<EventItem>> Repo::byIds(QStringList ids) {
  QStringList valid;
  for (const QString& id : ids)
    if (isEventId(id)) valid.append(id);
  if (valid.isEmpty()) co_return QList<EventItem>{};
  auto query = db_.from("events");
  // Without repeats the number of ids is also the most rows that can belong to the answer, and
  // serves as the cap.
  const QStringList asked = distinct(valid);
  query.select(kEventColumns).in("id", asked);
  co_return co_await eventRows(query.execDocument(), asked.size());
}

QCoro::Task<QString> Repo::requestRefresh(QString id) {
  try {
    const Json body{{"event_id", id.toStdString()}};
    const Json answer = co_await db_.functions(QStringLiteral("refresh-event"), body);
    if (!answer.is_object()) co_return QStringLiteral("error");
    auto skipped = answer.find("skipped");
    // Only a `skipped` equal to "cooldown" is reported as such; other object answers count as
    // accepted.
    if (skipped != answer.end() && *skipped == "cooldown") co_return QStringLiteral("cooldown");
    co_return QStringLiteral("accepted");
  } catch (const backend::BackendError& e) {
    if (e.status() == 401) co_return QStringLiteral("login_required");
    if (e.status() == 429) co_return QStringLiteral("cooldown");
    co_return QStringLiteral("error");
  } catch (...) {
    co_return QStringLiteral("error");
  }
}

QCoro::Task<std::optional<Instant>> Repo::refreshedAt(QString id) {
  if (!isEventId(id)) throw NotFound();
  auto query = db_.from("events");
  query.select("refreshed_at").eq("id", id).single();
  const Json row = co_await query.exec();
  co_return optionalInstant(row, "refreshed_at");
}

// Drops the cached record days, so the next flowDates call for this id reads them from the backend
// again.
void Repo::forgetFlow(const QString& id) { flowCache_.remove(id); }

}  // namespace data
