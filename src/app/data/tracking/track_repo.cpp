/*
 * Sends each tracking operation to a backend procedure or to the guest store, depending on whether
 * the client's session has a user id. A guest change reads the whole store, alters that copy and
 * writes it back, so an await between the read and the write could lose another change. list and
 * state first try to merge a leftover guest list into the account. Backend refusals become
 * TrackFailure in guarded, and the changed_ callback invalidates the list and series providers at
 * the end, which then fetch again through the same repository.
 */
#include "app/data/tracking/track_repo.h"

#include <nlohmann/json.hpp>

#include "app/data/auth/auth.h"
#include "platform/backend/errors.h"
#include "platform/backend/query.h"

namespace data {
namespace {

// In the order they are looked for in a refusal's message.
constexpr const char* kResultCodes[] = {"too_many",  "login_required", "not_tracking",
                                        "no_series", "bad_request",    "not_found",
                                        "bad_time",  "bad_tz",         "bad_mode"};

// Used as a watch selector, so the providers below depend on whether there is a user and not on
// the rest of the auth state.
bool signedInOf(const AuthState& s) { return s.user.has_value(); }

}  // namespace

// ---- TrackApi

QCoro::Task<Json> TrackApi::rpc(QString name, Json params) const {
  return db_->rpc(name, std::move(params));
}

QCoro::Task<void> TrackApi::rpcWithoutResult(QString name, Json params) const {
  // The raw response is needed here because rpc hands back only the JSON. mergeIfNeeded empties
  // the guest store on the strength of this call, so a successful status alone is not enough.
  const backend::Response answer = co_await db_->callRpc(name, std::move(params));
  // null, {"ok":false} or a page in a 2xx came from something other than the procedure.
  if (!answer.empty) {
    throw backend::BackendError(answer.status, QStringLiteral("unexpected_answer"),
                                name + QStringLiteral(": not the procedure's answer"));
  }
}

// A session whose user id is empty counts as signed out, and the guest paths run.
bool TrackApi::signedIn() const {
  const auto& session = db_->currentSession();
  return session.has_value() && !session->user.id.isEmpty();
}

QCoro::Task<QHash<QString, QString>> TrackApi::redirects(QStringList ids) const {
  QHash<QString, QString> out;
  // Only ids of the id's shape reach the filter; the query builder encodes them.
  QStringList asked;
  for (const QString& id : ids)
    if (isTrackId(id)) asked << id;
  if (asked.isEmpty()) co_return out;
  backend::Query query = db_->from(QStringLiteral("event_redirects"));
  query.select(QStringLiteral("old_id,new_id")).in(QStringLiteral("old_id"), asked);
  const Json rows = co_await query.exec();
  json::requireArray(rows, "event_redirects");
  for (const Json& row : rows) {
    const QString from = json::requiredText(row, "old_id");
    const QString to = json::requiredText(row, "new_id");
    // A target that is not of the id's shape is left out, so list() treats that event as having no
    // redirect.
    if (isTrackId(to)) out.insert(from, to);
  }
  co_return out;
}

// ---- reading

std::vector<TrackRow> trackRowsOf(const Json& answer) {
  json::requireArray(answer, "tracking rows");
  std::vector<TrackRow> rows;
  rows.reserve(answer.size());
  for (const Json& row : answer) rows.push_back(TrackRow::fromJson(row));
  return rows;
}

// Counts, notify and archived keep their defaults because a guest entry holds none of them.
// Without an added time followedAt stays empty; the seen time does not stand in for it here.
TrackState guestState(const GuestEntry& e) {
  TrackState s;
  s.tracking = true;
  s.lastSeenAt = parseDateTime(e.seenAt);
  if (e.addedAt) s.followedAt = parseDateTime(*e.addedAt);
  s.scope = e.series ? QStringLiteral("series") : QStringLiteral("event");
  return s;
}

// ---- TrackRepo

TrackRepo::TrackRepo(TrackApi api, TrackLocal local, std::function<QString()> lang,
                     std::function<void(bool)> changed)
    : api_(api), local_(local), lang_(std::move(lang)), changed_(std::move(changed)) {}

// A plain substring search in table order, not in the order of the text: a message naming
// not_found and then login_required gives login_required, which stands earlier in the table.
std::optional<QString> TrackRepo::resultCodeIn(const QString& message) {
  for (const char* code : kResultCodes)
    if (message.contains(QLatin1String(code))) return QString::fromLatin1(code);
  return std::nullopt;
}

// `call` is taken by value, so the function and its captures live in this coroutine's frame until
// the awaited task ends.
QCoro::Task<Json> TrackRepo::guarded(std::function<QCoro::Task<Json>()> call) {
  std::optional<QString> code;
  try {
    co_return co_await call();
  } catch (const backend::BackendError& e) {
    code = resultCodeIn(e.message());
    if (!code) throw;
  }
  // Reached only when a backend error named a code: success returned above, and an error without a
  // code was rethrown. The failure is raised after the handler has ended.
  throw TrackFailure(*code);
}

QCoro::Task<Json> TrackRepo::rpc(QString name, Json params) const {
  const TrackApi api = api_;
  // The call captures copies of the client access, name and arguments, so it holds no reference to
  // this object or to the caller's values.
  const std::function<QCoro::Task<Json>()> call = [api, name, params] {
    return api.rpc(name, params);
  };
  co_return co_await guarded(call);
}

QCoro::Task<std::vector<TrackRow>> TrackRepo::summary(const GuestItems& store) const {
  Json params = Json::object();
  // The store is read only here, before the first await; the request then works from its own copy.
  params["p_items"] = TrackLocal::asParam(store);
  params["p_lang"] = json::toStd(lang_());
  const QString proc = QStringLiteral("track_summary");
  const Json answer = co_await rpc(proc, params);
  co_return trackRowsOf(answer);
}

// For a guest, the backend describes the stored ids, the ids it did not answer are looked up as
// merged events, the store is rewritten with their new ids, and the list is asked for once more if
// any had moved.
QCoro::Task<std::vector<TrackRow>> TrackRepo::list() {
  if (api_.signedIn()) {
    try {
      co_await mergeIfNeeded();
    } catch (...) {
      // Tried again at the next list or state.
    }
    const Json params{{"p_lang", json::toStd(lang_())}};
    const QString proc = QStringLiteral("my_tracking");
    const Json answer = co_await rpc(proc, params);
    co_return trackRowsOf(answer);
  }
  GuestItems store = local_.read();
  if (store.empty()) co_return {};
  std::vector<TrackRow> rows = co_await summary(store);
  QStringList missing;
  for (const auto& [id, entry] : store) {
    // The backend writes ids in small letters; a stored key may not be.
    const bool answered = std::any_of(rows.begin(), rows.end(), [&key = id](const TrackRow& r) {
      return r.eventId.compare(key, Qt::CaseInsensitive) == 0;
    });
    if (!answered) missing << id;
  }
  if (missing.isEmpty()) co_return rows;
  QHash<QString, QString> moved;
  // When the lookup fails the store must stay as it is: below, an id without a redirect is
  // dropped, so a failed request would otherwise erase entries.
  try {
    moved = co_await api_.redirects(missing);
  } catch (...) {
    co_return rows;
  }
  // Read again: a guest add or remove may have completed while the backend answered, and
  // from here to the write nothing is awaited.
  store = local_.read();
  // take removes the old id in every case. An entry that the reader removed in the meantime is
  // skipped, one without a redirect is gone for good, and one with a redirect continues under its
  // new id.
  for (const QString& id : missing) {
    std::optional<GuestEntry> gone = store.take(id);
    if (!gone) continue;
    const auto to = moved.constFind(id);
    if (to == moved.constEnd()) continue;
    // Points into the store's own vector, so it must not be used after a put or take.
    GuestEntry* there = store.find(*to);
    if (!there) {
      store.put(*to, *gone);
      continue;
    }
    GuestEntry merged;
    // Both ids were tracked, so one entry keeps the later seen time, the earlier added time and
    // the series choice of either. Old id added on 1 May and seen on 9 May, new id added on 3 May
    // and seen on 5 May: the result is added on 1 May and seen on 9 May.
    merged.seenAt = gone->seenAt > there->seenAt ? gone->seenAt : there->seenAt;
    const QString a = there->addedOrSeen(), b = gone->addedOrSeen();
    merged.addedAt = b < a ? b : a;
    merged.series = there->series || gone->series;
    *there = merged;
  }
  // Needed even when nothing moved, since the unanswered ids were taken out above.
  co_await local_.write(store);
  // Without a move the first answer already covers the entries it described; a new id needs a
  // second request to get its row.
  if (moved.isEmpty() || store.empty()) co_return rows;
  co_return co_await summary(store);
}

QCoro::Task<std::vector<TrackRow>> TrackRepo::accountRows(QString lang) {
  // The language comes from the caller, not from lang_.
  const Json params{{"p_lang", json::toStd(lang)}};
  const QString proc = QStringLiteral("my_tracking");
  const Json answer = co_await rpc(proc, params);
  co_return trackRowsOf(answer);
}

QCoro::Task<TrackState> TrackRepo::state(QString eventId) {
  if (api_.signedIn()) {
    try {
      co_await mergeIfNeeded();
    } catch (...) {
    }
    const Json params{{"p_event_id", json::toStd(eventId)}};
    const QString proc = QStringLiteral("track_state");
    const Json answer = co_await rpc(proc, params);
    // An answer that is not an object, such as null, means the event is not tracked.
    co_return answer.is_object() ? TrackState::fromJson(answer) : TrackState::notTracked();
  }
  const GuestItems store = local_.read();
  const GuestEntry* e = store.find(eventId);
  co_return e ? guestState(*e) : TrackState::notTracked();
}

QCoro::Task<void> TrackRepo::add(QString eventId) {
  if (api_.signedIn()) {
    const Json params{{"p_event_id", json::toStd(eventId)}};
    const QString proc = QStringLiteral("track_add");
    co_await rpc(proc, params);
  } else {
    GuestItems store = local_.read();
    const QString now = local_.now();
    // Both times come from one clock reading. An id already in the store starts over: its times
    // are replaced and its series choice is cleared.
    store.put(eventId, GuestEntry{now, now, false});
    // The limit is applied in this write: with 200 entries stored, a new id makes 201 and the one
    // with the oldest added time drops out.
    co_await local_.write(store);
  }
  // Runs only after the change went through; an exception above skips it, and the views keep their
  // list.
  changed_(true);
}

QCoro::Task<void> TrackRepo::remove(QString eventId) {
  if (api_.signedIn()) {
    const Json params{{"p_event_id", json::toStd(eventId)}};
    const QString proc = QStringLiteral("track_remove");
    co_await rpc(proc, params);
  }
  // Signed in too: a guest entry left on the device goes with it.
  GuestItems store = local_.read();
  // The store is rewritten only if it held the event.
  if (store.take(eventId)) co_await local_.write(store);
  changed_(true);
}

QCoro::Task<void> TrackRepo::markSeen(QString eventId) {
  if (api_.signedIn()) {
    const Json params{{"p_event_id", json::toStd(eventId)}};
    const QString proc = QStringLiteral("track_mark_seen");
    co_await rpc(proc, params);
    changed_(true);
    co_return;
  }
  GuestItems store = local_.read();
  GuestEntry* e = store.find(eventId);
  // An event the guest does not track has nothing to mark, so neither the store nor the views are
  // touched.
  if (!e) co_return;
  e->seenAt = local_.now();
  co_await local_.write(store);
  changed_(true);
}

QCoro::Task<void> TrackRepo::markAllSeen() {
  if (api_.signedIn()) {
    const QString proc = QStringLiteral("track_mark_all_seen");
    const Json noParams;
    co_await rpc(proc, noParams);
  } else {
    GuestItems store = local_.read();
    // One reading for the whole list gives the entries the same seen time.
    const QString now = local_.now();
    for (auto& [id, e] : store) e.seenAt = now;
    co_await local_.write(store);
  }
  changed_(true);
}

// No guest path: a guest gets the backend's refusal.
QCoro::Task<void> TrackRepo::setSwitch(QString proc, QString eventId, bool on, bool widgets) {
  Json params = Json::object();
  params["p_event_id"] = json::toStd(eventId);
  params["p_on"] = on;
  co_await rpc(proc, params);
  // `widgets` says whether home-screen content depends on the switch: false for notify, true for
  // archived. The callback that trackRepoProvider supplies ignores it.
  changed_(widgets);
}

QCoro::Task<void> TrackRepo::setNotify(QString eventId, bool on) {
  return setSwitch(QStringLiteral("track_set_notify"), std::move(eventId), on, false);
}

QCoro::Task<void> TrackRepo::setArchived(QString eventId, bool on) {
  return setSwitch(QStringLiteral("track_set_archived"), std::move(eventId), on, true);
}

QCoro::Task<TrackState> TrackRepo::setScope(QString eventId, QString scope) {
  // Any text other than "series" is treated as "event", for account and guest alike.
  const bool series = scope == u"series";
  if (api_.signedIn()) {
    Json params = Json::object();
    params["p_event_id"] = json::toStd(eventId);
    params["p_scope"] = series ? "series" : "event";
    const QString proc = QStringLiteral("track_set_scope");
    const Json answer = co_await rpc(proc, params);
    // Comes before the answer is read: the scope has already changed, so the views must reload
    // even if parsing the answer throws.
    changed_(false);
    if (answer.is_object()) co_return TrackState::fromJson(answer);
    // An answer without a state object costs one more request for the state.
    co_return co_await state(eventId);
  }
  GuestItems store = local_.read();
  GuestEntry* e = store.find(eventId);
  // Uses a code from the result table, so callers can handle a guest and an account through the
  // same TrackFailure.
  if (!e) throw TrackFailure(QStringLiteral("not_tracking"));
  e->series = series;
  // Copied before the write, which may trim the store and leave `e` pointing at another entry or
  // at none.
  const GuestEntry changed = *e;
  co_await local_.write(store);
  co_return guestState(changed);
}

QCoro::Task<std::vector<SeriesNewsItem>> TrackRepo::seriesNews(QString eventId, Instant since) {
  std::vector<SeriesNewsItem> items;
  try {
    Json params = Json::object();
    params["p_event"] = json::toStd(eventId);
    params["p_since"] = json::toStd(since.toIsoString());
    const QString proc = QStringLiteral("series_news");
    // Goes past guarded, since every failure ends as an empty list and no result code is needed.
    // There is no sign-in check, so guests ask as well.
    const Json answer = co_await api_.rpc(proc, params);
    if (answer.is_null()) co_return items;
    json::requireArray(answer, "series_news");
    for (const Json& row : answer) {
      // A row that is no object or has no text id is skipped alone, and a count of 0 or less is
      // left out.
      if (!row.is_object()) continue;
      const auto id = row.find("event_id");
      if (id == row.end() || !id->is_string()) continue;
      const qint64 n = json::whole(row, "n", 0);
      if (n > 0) items.push_back({json::toQString(id->get<std::string>()), int(n)});
    }
  } catch (...) {
    // Rows collected before the failure are dropped too, so the caller gets a complete list or an
    // empty one.
    items.clear();
  }
  co_return items;
}

QCoro::Task<QHash<QString, TrackSeries>> TrackRepo::mySeries() {
  QHash<QString, TrackSeries> out;
  if (!api_.signedIn()) co_return out;
  const QString proc = QStringLiteral("my_tracking_series");
  const Json noParams;
  const Json answer = co_await rpc(proc, noParams);
  if (answer.is_null()) co_return out;
  json::requireArray(answer, "my_tracking_series");
  for (const Json& row : answer) {
    if (!row.is_object()) continue;
    const auto id = row.find("event_id");
    if (id == row.end() || !id->is_string()) continue;
    // Unlike the skipped rows, one that TrackSeries rejects fails the whole call. If an event id
    // comes twice, the later row wins.
    out.insert(json::toQString(id->get<std::string>()), TrackSeries::fromJson(row));
  }
  co_return out;
}

QCoro::Task<bool> TrackRepo::mergeIfNeeded() {
  if (!api_.signedIn()) co_return false;
  GuestItems store = local_.read();
  if (store.empty()) co_return false;
  Json params = Json::object();
  params["p_items"] = TrackLocal::asParam(store);
  const QString proc = QStringLiteral("track_merge");
  const TrackApi api = api_;
  // Gives the call without a result the Json task that guarded expects. This lambda is itself a
  // coroutine and reads its captures from the closure after suspending; guarded holds a copy of
  // that closure until the task is done.
  const std::function<QCoro::Task<Json>()> merge = [api, proc, params]() -> QCoro::Task<Json> {
    co_await api.rpcWithoutResult(proc, params);
    co_return Json();
  };
  co_await guarded(merge);  // the store is emptied only once the merge is confirmed
  const bool anySeries =
      std::any_of(store.begin(), store.end(), [](const auto& item) { return item.second.series; });
  // Scopes travel in a second request with the same items, sent only if at least one entry follows
  // its series. Another kind of exception than BackendError passes on and leaves the store filled.
  if (anySeries) {
    try {
      const QString scopes = QStringLiteral("track_merge_scopes");
      co_await api_.rpc(scopes, params);
    } catch (const backend::BackendError&) {
      // The events are merged; only their scope is lost.
    }
  }
  GuestItems none;
  co_await local_.write(none);
  co_return true;
}

QCoro::Task<NotifyPrefs> TrackRepo::notifyPrefs() {
  const QString proc = QStringLiteral("notify_prefs_get");
  const Json noParams;
  const Json answer = co_await rpc(proc, noParams);
  // Any answer that is not an object gives the default preferences.
  co_return answer.is_object() ? NotifyPrefs::fromJson(answer) : NotifyPrefs();
}

QCoro::Task<NotifyPrefs> TrackRepo::setNotifyPrefs(NotifyPrefsChange change) {
  Json params = Json::object();
  // Only the fields that are set become arguments. To change quiet hours off, quietOn must hold
  // false; leaving it empty sends nothing.
  if (change.mode) params["p_mode"] = json::toStd(*change.mode);
  if (change.digestTime) params["p_digest_time"] = json::toStd(*change.digestTime);
  if (change.quietOn) params["p_quiet_on"] = *change.quietOn;
  if (change.quietStart) params["p_quiet_start"] = json::toStd(*change.quietStart);
  if (change.quietEnd) params["p_quiet_end"] = json::toStd(*change.quietEnd);
  if (change.tz) params["p_tz"] = json::toStd(*change.tz);
  const QString proc = QStringLiteral("notify_prefs_set");
  const Json answer = co_await rpc(proc, params);
  // The result is how the caller learns the new preferences: changed_ is not called here.
  co_return answer.is_object() ? NotifyPrefs::fromJson(answer) : NotifyPrefs();
}

// ---- providers

const state::Provider<std::shared_ptr<TrackRepo>> trackRepoProvider(
    [](state::Ref& ref) -> std::shared_ptr<TrackRepo> {
      // The callbacks outlive this build, so they hold the container instead of the ref, and the
      // container must outlive the repository. The language is read at each call, so a new setting
      // applies without building the repository again.
      state::Container* c = &ref.container();
      return std::make_shared<TrackRepo>(
          TrackApi(ref.read(dbProvider)), ref.read(trackLocalProvider),
          [c] { return c->read(contentSettingsProvider).lang; },
          [c](bool /*widgets: no home-screen content on the desktop*/) {
            c->invalidate(trackingProvider);
            c->invalidate(trackSeriesProvider);
          });
    });

const state::FutureProvider<std::vector<TrackRow>> trackingProvider =
    state::FutureProvider<std::vector<TrackRow>>([](state::Ref& ref)
                                                     -> QCoro::Task<std::vector<TrackRow>> {
      // Signing in or out switches between guest list and account list, and the rows are requested
      // in the content language, so a change of either must rebuild the list.
      ref.watch(authProvider, signedInOf);
      ref.watch(contentSettingsProvider, [](const ContentSettings& s) { return s.lang; });
      // The shared pointer stays in the coroutine's frame and keeps the repository alive while its
      // call is pending.
      const std::shared_ptr<TrackRepo> repo = ref.read(trackRepoProvider);
      co_return co_await repo->list();
    }).autoDispose();

const state::FutureProvider<QHash<QString, TrackSeries>> trackSeriesProvider =
    state::FutureProvider<QHash<QString, TrackSeries>>(
        [](state::Ref& ref) -> QCoro::Task<QHash<QString, TrackSeries>> {
          ref.watch(authProvider, signedInOf);
          const std::shared_ptr<TrackRepo> repo = ref.read(trackRepoProvider);
          // A failure gives an empty map instead of an error state. The language is not watched
          // because mySeries sends none.
          try {
            co_return co_await repo->mySeries();
          } catch (...) {
            co_return QHash<QString, TrackSeries>();
          }
        })
        .autoDispose();

const state::Family<QString, state::FutureProvider<TrackState>> trackStateProvider =
    state::futureFamily<QString, TrackState>([](state::Ref& ref,
                                                const QString& id) -> QCoro::Task<TrackState> {
      // Each event id has its own provider, and a change of sign-in moves it between guest entry
      // and account state.
      ref.watch(authProvider, signedInOf);
      const std::shared_ptr<TrackRepo> repo = ref.read(trackRepoProvider);
      co_return co_await repo->state(id);
    }).autoDispose();

const state::FutureProvider<NotifyPrefs> notifyPrefsProvider =
    state::FutureProvider<NotifyPrefs>([](state::Ref& ref) -> QCoro::Task<NotifyPrefs> {
      // Preferences belong to the account, so signing in or out fetches them again.
      ref.watch(authProvider, signedInOf);
      const std::shared_ptr<TrackRepo> repo = ref.read(trackRepoProvider);
      co_return co_await repo->notifyPrefs();
    }).autoDispose();

int trackNewCount(state::Ref& ref) {
  const auto list = ref.watch(trackingProvider);
  const std::vector<TrackRow>* rows = list.valueOrNull();
  if (!rows) return 0;
  // Counts events, not their records: new counts of 3, 0 and 1 give 2.
  return int(
      std::count_if(rows->begin(), rows->end(), [](const TrackRow& r) { return r.newCount > 0; }));
}

}  // namespace data
