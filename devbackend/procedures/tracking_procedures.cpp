// my_tracking, track_summary, track_state, track_add / remove / mark_seen / mark_all_seen /
// set_notify / set_archived / set_scope, track_merge, track_merge_scopes, my_tracking_series,
// series_news, notify_prefs_get and notify_prefs_set.
#include "procedures/tracking_procedures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <vector>

#include "fake_auth.h"
#include "fake_backend.h"
#include "procedures/relative_dates.h"
#include "procedures/sample_rows.h"

namespace devdata {
namespace {

using fakebackend::Request;
using fakebackend::RpcError;

constexpr int kLimit = 500;

struct Tracked {
  QString eventId;
  QDateTime seenAt, addedAt;
  bool notify = true;
  bool archived = false;
  bool series = false;
  bool seriesLink = true;  // sample data: a series row may come without its latest event
};

struct UserState {
  std::vector<Tracked> items;
  Json prefs = {{"mode", "instant"},      {"digest_time", "08:00"}, {"quiet_on", false},
                {"quiet_start", "22:00"}, {"quiet_end", "08:00"},   {"tz", "Asia/Seoul"}};
  Tracked* find(const QString& id) {
    for (Tracked& t : items)
      if (t.eventId == id) return &t;
    return nullptr;
  }
};

struct SeriesInfo {
  QString id, name;
  QStringList members;
};

// Refused as the database raises it: status 400, the result code in the message.
[[noreturn]] void refuse(const char* code, const QString& detail = {}) {
  QString message = QString::fromLatin1(code);
  if (!detail.isEmpty()) message += u' ' + detail;
  throw RpcError{400, "P0001", message, {}, {}};
}

Json readJson(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return Json::object();
  const QByteArray text = f.readAll();
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

QString instant(const QDateTime& t) { return t.isValid() ? instantText(t) : QString(); }
Json instantOrNull(const QDateTime& t) {
  return t.isValid() ? Json(instant(t).toStdString()) : Json();
}

class Tracking {
 public:
  Tracking(fakebackend::FakeBackend& b, fakebackend::FakeAuth& auth) : b_(b), auth_(auth) {}

  fakebackend::FakeBackend& b_;
  fakebackend::FakeAuth& auth_;
  QHash<QString, UserState> users;
  QHash<QString, SeriesInfo> seriesOf;  // event id -> its series
  QHash<QString, QString> closing;      // event id -> closing summary (sample data)
  std::map<std::string, Json> translations;
  qint64 risePeriodMs = 0;
  QDateTime riseFrom;
  std::function<QDateTime()> clock;  // empty: the system time

  QDateTime now() const { return clock ? clock() : QDateTime::currentDateTimeUtc(); }

  // The caller, or "login_required".
  UserState& user(const Request& r) {
    const std::optional<QString> id = auth_.userOf(r);
    if (!id) refuse("login_required");
    return users[*id];
  }

  const Json* event(const QString& id) const { return findById(b_.table("events"), id); }

  std::vector<const Json*> entriesOf(const QString& id) const {
    std::vector<const Json*> out;
    for (const Json& e : b_.table("timeline_entries"))
      if (str(e, "event_id") == id) out.push_back(&e);
    return out;
  }
  int newSince(const QString& id, const QDateTime& since) const {
    int n = 0;
    for (const Json* e : entriesOf(id))
      if (!since.isValid() || parseInstant(str(*e, "created_at")) > since) ++n;
    return n + risenSince(since);
  }
  // Made-up news for trying desktop notices: one more on every tracked event each period.
  int risenSince(const QDateTime& since) const {
    if (risePeriodMs <= 0) return 0;
    const qint64 elapsed = now().toMSecsSinceEpoch() - riseFrom.toMSecsSinceEpoch();
    const qint64 from =
        since.isValid() ? since.toMSecsSinceEpoch() - riseFrom.toMSecsSinceEpoch() : 0;
    return int(elapsed / risePeriodMs - std::max<qint64>(from, 0) / risePeriodMs);
  }

  Json row(const QString& id, const Tracked& t, const QString& lang) const {
    const Json* e = event(id);
    if (!e) return Json();
    const Json* latest = nullptr;
    QString latestOn;
    const auto entries = entriesOf(id);
    for (const Json* x : entries) {
      if (!latest || parseInstant(str(*x, "created_at")) > parseInstant(str(*latest, "created_at")))
        latest = x;
      latestOn = std::max(latestOn, str(*x, "occurred_on"));
    }
    QString title = str(*e, "title");
    Json latestTitle = latest ? (*latest)["title"] : Json();
    QString closingText = closing.value(id);
    if (const auto tr = translations.find(lang.toStdString()); tr != translations.end()) {
      if (const auto it = tr->second.find(id.toStdString());
          it != tr->second.end() && it->is_object()) {
        if (it->contains("t") && (*it)["t"].is_string())
          title = QString::fromStdString((*it)["t"].get<std::string>());
        if (it->contains("c") && (*it)["c"].is_string() && closing.contains(id))
          closingText = QString::fromStdString((*it)["c"].get<std::string>());
        const Json entries = it->value("e", Json::object());
        if (latest && entries.is_object()) {
          const Json one = entries.value(str(*latest, "id").toStdString(), Json::object());
          if (one.is_object() && one.contains("t") && one["t"].is_string()) latestTitle = one["t"];
        }
      }
    }
    const bool concluded = str(*e, "status") == "concluded";
    return {
        {"event_id", id.toStdString()},
        {"title", title.toStdString()},
        {"status", e->value("status", "ongoing")},
        {"category", e->value("category", "etc")},
        {"memorial", e->value("memorial", false)},
        {"sensitive", e->value("sensitive", false)},
        {"started_on", e->value("started_on", Json())},
        {"entry_count", Json(entries.size())},
        {"new_count", newSince(id, t.seenAt)},
        {"latest_title", latestTitle},
        {"latest_at", latest ? (*latest)["created_at"] : Json()},
        {"latest_on", latestOn.isEmpty() ? Json() : Json(latestOn.toStdString())},
        {"latest_entry_id", latest ? (*latest)["id"] : Json()},
        {"last_update_at", e->value("last_update_at", Json())},
        {"notify", t.notify},
        {"archived", t.archived},
        {"archived_by", t.archived ? Json("user") : Json()},
        {"last_seen_at", instantOrNull(t.seenAt)},
        {"followed_at", instantOrNull(t.addedAt)},
        {"concluded", concluded},
        {"concluded_at", Json()},
        {"closing_summary", closing.contains(id) ? Json(closingText.toStdString()) : Json()},
    };
  }

  Json state(UserState& u, const QString& id) const {
    const Tracked* t = u.find(id);
    const auto s = seriesOf.constFind(id);
    Json series = s == seriesOf.constEnd()
                      ? Json()
                      : Json{{"id", s->id.toStdString()}, {"name", s->name.toStdString()}};
    if (!t) {
      return {{"tracking", false}, {"new_count", 0},   {"notify", false},      {"archived", false},
              {"scope", "event"},  {"series", series}, {"series_new_count", 0}};
    }
    return {{"tracking", true},
            {"last_seen_at", instantOrNull(t->seenAt)},
            {"followed_at", instantOrNull(t->addedAt)},
            {"new_count", newSince(id, t->seenAt)},
            {"notify", t->notify},
            {"archived", t->archived},
            {"scope", t->series ? "series" : "event"},
            {"series", series},
            {"series_new_count", seriesNews(id, t->seenAt).first}};
  }

  // Records of the other events of `id`'s series newer than `since`, and the event with the
  // newest of them.
  std::pair<int, const Json*> seriesNews(const QString& id, const QDateTime& since) const {
    const auto s = seriesOf.constFind(id);
    if (s == seriesOf.constEnd()) return {0, nullptr};
    int n = 0;
    const Json* newest = nullptr;
    QDateTime newestAt;
    for (const QString& other : s->members) {
      if (other == id) continue;
      for (const Json* e : entriesOf(other)) {
        const QDateTime at = parseInstant(str(*e, "created_at"));
        if (since.isValid() && at <= since) continue;
        ++n;
        if (!newest || at > newestAt) newest = e, newestAt = at;
      }
    }
    return {n, newest};
  }

  // Ids of a guest list or merge: objects with an id of the id's shape and text times.
  std::vector<Tracked> items(const Json& p) const {
    const auto it = p.find("p_items");
    if (it == p.end() || !it->is_array()) refuse("bad_request", "p_items must be a list");
    std::vector<Tracked> out;
    for (const Json& item : *it) {
      if (!item.is_object()) refuse("bad_request");
      // A uuid column: any letter case in, small letters out.
      const QString id = str(item, "event_id").toLower();
      if (!isUuid(id)) refuse("bad_request", "event_id");
      Tracked t;
      t.eventId = id;
      t.seenAt = parseInstant(str(item, "seen_at"));
      t.addedAt = parseInstant(str(item, "added_at"));
      if (!t.addedAt.isValid()) t.addedAt = t.seenAt;
      t.series = str(item, "scope") == "series";
      t.notify = true;
      out.push_back(t);
    }
    return out;
  }

  bool flag(const Json& p, const char* key) const {
    const auto it = p.find(key);
    if (it == p.end() || !it->is_boolean()) refuse("bad_request", QString::fromLatin1(key));
    return it->get<bool>();
  }

  Tracked& tracked(UserState& u, const Json& p) const {
    Tracked* t = u.find(requireUuid(p, "p_event_id"));
    if (!t) refuse("not_tracking");
    return *t;
  }
};

void registerAll(const std::shared_ptr<Tracking>& tr) {
  fakebackend::FakeBackend& b = tr->b_;
  const auto lang = [](const Json& p) { return textParam(p, "p_lang").value_or("ko"); };

  b.onRpc("my_tracking", [tr, lang](const Json& p, const Request& r) {
    UserState& u = tr->user(r);
    std::vector<const Tracked*> order;
    for (const Tracked& t : u.items) order.push_back(&t);
    // Events with news first, then the most recently added; the archive last.
    std::stable_sort(order.begin(), order.end(), [&](const Tracked* a, const Tracked* b) {
      const bool newA = tr->newSince(a->eventId, a->seenAt) > 0;
      const bool newB = tr->newSince(b->eventId, b->seenAt) > 0;
      if (a->archived != b->archived) return b->archived;
      if (newA != newB) return newA;
      return a->addedAt > b->addedAt;
    });
    Json rows = Json::array();
    for (const Tracked* t : order)
      if (Json row = tr->row(t->eventId, *t, lang(p)); !row.is_null()) rows.push_back(row);
    return rows;
  });

  b.onRpc("track_summary", [tr, lang](const Json& p, const Request&) {
    Json rows = Json::array();
    for (const Tracked& t : tr->items(p)) {
      Tracked guest = t;
      guest.notify = false;
      // Moved or unknown events are left out; the app asks event_redirects for them.
      if (Json row = tr->row(t.eventId, guest, lang(p)); !row.is_null()) rows.push_back(row);
    }
    return rows;
  });

  b.onRpc("track_state", [tr](const Json& p, const Request& r) {
    UserState& u = tr->user(r);
    return tr->state(u, requireUuid(p, "p_event_id"));
  });

  b.onRpc("track_add", [tr](const Json& p, const Request& r) {
    UserState& u = tr->user(r);
    const QString id = requireUuid(p, "p_event_id");
    if (!tr->event(id)) refuse("not_found");
    if (u.find(id)) return Json();
    if (int(u.items.size()) >= kLimit) refuse("too_many", "tracking limit reached");
    u.items.push_back({id, tr->now(), tr->now(), true, false, false, true});
    return Json();
  });

  b.onRpc("track_remove", [tr](const Json& p, const Request& r) {
    UserState& u = tr->user(r);
    const QString id = requireUuid(p, "p_event_id");
    std::erase_if(u.items, [&](const Tracked& t) { return t.eventId == id; });
    return Json();
  });

  b.onRpc("track_mark_seen", [tr](const Json& p, const Request& r) {
    tr->tracked(tr->user(r), p).seenAt = tr->now();
    return Json();
  });

  b.onRpc("track_mark_all_seen", [tr](const Json&, const Request& r) {
    for (Tracked& t : tr->user(r).items) t.seenAt = tr->now();
    return Json();
  });

  b.onRpc("track_set_notify", [tr](const Json& p, const Request& r) {
    UserState& u = tr->user(r);
    const bool on = tr->flag(p, "p_on");
    tr->tracked(u, p).notify = on;
    return Json();
  });

  b.onRpc("track_set_archived", [tr](const Json& p, const Request& r) {
    UserState& u = tr->user(r);
    const bool on = tr->flag(p, "p_on");
    tr->tracked(u, p).archived = on;
    return Json();
  });

  b.onRpc("track_set_scope", [tr](const Json& p, const Request& r) {
    UserState& u = tr->user(r);
    const QString scope = textParam(p, "p_scope").value_or(QString());
    if (scope != "series" && scope != "event") refuse("bad_request", "p_scope");
    Tracked& t = tr->tracked(u, p);
    if (scope == "series" && !tr->seriesOf.contains(t.eventId)) refuse("no_series");
    t.series = scope == "series";
    return tr->state(u, t.eventId);
  });

  // Both merges may arrive twice (the shell's merge and the one before a list): idempotent.
  b.onRpc("track_merge", [tr](const Json& p, const Request& r) {
    UserState& u = tr->user(r);
    for (const Tracked& item : tr->items(p)) {
      if (!tr->event(item.eventId)) continue;
      if (Tracked* t = u.find(item.eventId)) {
        if (item.seenAt > t->seenAt) t->seenAt = item.seenAt;
        if (item.addedAt.isValid() && item.addedAt < t->addedAt) t->addedAt = item.addedAt;
        continue;
      }
      if (int(u.items.size()) >= kLimit) break;
      Tracked added = item;
      added.series = false;
      u.items.push_back(added);
    }
    return fakebackend::noResult();  // a procedure without a result
  });

  b.onRpc("track_merge_scopes", [tr](const Json& p, const Request& r) {
    UserState& u = tr->user(r);
    for (const Tracked& item : tr->items(p)) {
      Tracked* t = u.find(item.eventId);
      if (t && item.series && tr->seriesOf.contains(item.eventId)) t->series = true;
    }
    return Json();
  });

  b.onRpc("my_tracking_series", [tr](const Json&, const Request& r) {
    UserState& u = tr->user(r);
    Json rows = Json::array();
    for (const Tracked& t : u.items) {
      const auto s = tr->seriesOf.constFind(t.eventId);
      if (s == tr->seriesOf.constEnd() || t.archived) continue;
      const auto [n, newest] = tr->seriesNews(t.eventId, t.seenAt);
      const Json* latestEvent = newest ? tr->event(str(*newest, "event_id")) : nullptr;
      const bool link = latestEvent && t.seriesLink;
      rows.push_back({{"event_id", t.eventId.toStdString()},
                      {"series_id", s->id.toStdString()},
                      {"series_name", s->name.toStdString()},
                      {"series_events", s->members.size()},
                      {"series_new_count", n},
                      {"latest_event_id", link ? (*latestEvent)["id"] : Json()},
                      {"latest_event_title", link ? (*latestEvent)["title"] : Json()},
                      {"latest_title", newest ? (*newest)["title"] : Json()},
                      {"latest_at", newest ? (*newest)["created_at"] : Json()}});
    }
    return rows;
  });

  // Guests ask too.
  b.onRpc("series_news", [tr](const Json& p, const Request&) {
    const QString id = requireUuid(p, "p_event");
    const QDateTime since = parseInstant(textParam(p, "p_since").value_or(QString()));
    if (!since.isValid()) refuse("bad_request", "p_since");
    Json out = Json::array();
    const auto s = tr->seriesOf.constFind(id);
    if (s == tr->seriesOf.constEnd()) return out;
    for (const QString& other : s->members) {
      if (other == id) continue;
      out.push_back({{"event_id", other.toStdString()}, {"n", tr->newSince(other, since)}});
    }
    return out;
  });

  b.onRpc("notify_prefs_get", [tr](const Json&, const Request& r) { return tr->user(r).prefs; });

  b.onRpc("notify_prefs_set", [tr](const Json& p, const Request& r) {
    UserState& u = tr->user(r);
    static const QRegularExpression hhmm(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    Json next = u.prefs;
    if (p.contains("p_mode") && !p["p_mode"].is_null()) {
      const QString mode = textParam(p, "p_mode").value_or(QString());
      if (mode != "instant" && mode != "daily") refuse("bad_mode");
      next["mode"] = mode.toStdString();
    }
    for (const auto& [param, key] :
         {std::pair{"p_digest_time", "digest_time"}, std::pair{"p_quiet_start", "quiet_start"},
          std::pair{"p_quiet_end", "quiet_end"}}) {
      if (!p.contains(param) || p[param].is_null()) continue;
      if (!p[param].is_string()) refuse("bad_time");
      const QString t = QString::fromStdString(p[param].get<std::string>());
      if (!hhmm.match(t).hasMatch()) refuse("bad_time");
      next[key] = t.toStdString();
    }
    if (p.contains("p_quiet_on") && !p["p_quiet_on"].is_null())
      next["quiet_on"] = tr->flag(p, "p_quiet_on");
    if (p.contains("p_tz") && !p["p_tz"].is_null()) {
      const QString tz =
          p["p_tz"].is_string() ? QString::fromStdString(p["p_tz"].get<std::string>()) : QString();
      // Qt's list of zone names leaves out the fixed-offset "Etc/..." zones the app sends
      // for offsets without a zone of their own; loading the zone accepts them.
      if (tz.isEmpty() || !QTimeZone(tz.toUtf8()).isValid()) refuse("bad_tz");
      next["tz"] = tz.toStdString();
    }
    u.prefs = next;
    return next;
  });
}

}  // namespace
}  // namespace devdata

void registerTrackingProcedures(fakebackend::FakeBackend& backend, fakebackend::FakeAuth& auth,
                                const QString& dataDir, int riseEverySeconds,
                                std::function<QDateTime()> clock) {
  using namespace devdata;
  auto tr = std::make_shared<Tracking>(backend, auth);
  tr->clock = std::move(clock);
  tr->risePeriodMs = qint64(std::max(riseEverySeconds, 0)) * 1000;
  tr->riseFrom = tr->now();
  const QDir dir(dataDir);
  const QDateTime start = tr->now();

  const Json series = readJson(dir.filePath("rpc/series.json")).value("series", Json::array());
  for (const Json& s : series) {
    SeriesInfo info{str(s, "id"), str(s, "name"), {}};
    for (const Json& item : s.value("items", Json::array())) info.members << str(item, "id");
    if (info.members.size() < 2) continue;  // a series of one event has no news to give
    for (const QString& id : info.members) tr->seriesOf.insert(id, info);
  }

  const QDir trDir(dir.filePath("translations"));
  for (const QString& file : trDir.entryList({"*.json"}, QDir::Files))
    tr->translations[QFileInfo(file).completeBaseName().toStdString()] =
        readJson(trDir.filePath(file));

  Json seed = readJson(dir.filePath("rpc/tracking.json"));
  resolveTokens(seed, start);
  const Json summaries = seed.value("closing_summaries", Json::object());
  const Json accounts = seed.value("accounts", Json::object());
  for (const auto& [id, text] : summaries.items())
    if (text.is_string())
      tr->closing.insert(QString::fromStdString(id), QString::fromStdString(text));
  for (const auto& [email, items] : accounts.items()) {
    const QString userId = auth.idOf(QString::fromStdString(email));
    if (userId.isEmpty() || !items.is_array()) continue;
    UserState& u = tr->users[userId];
    for (const Json& item : items) {
      Tracked t;
      t.eventId = str(item, "event_id");
      t.seenAt = parseInstant(str(item, "seen_at"));
      t.addedAt = parseInstant(str(item, "added_at"));
      t.notify = item.value("notify", true);
      t.archived = item.value("archived", false);
      t.series = item.value("scope", "event") == "series";
      t.seriesLink = item.value("series_link", true);
      if (tr->event(t.eventId)) u.items.push_back(t);
    }
  }
  registerAll(tr);
}
