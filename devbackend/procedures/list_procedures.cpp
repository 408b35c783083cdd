// Rankings, event lists, on this day, search, people and tags, and the site counters,
// evaluated over the loaded tables at each call.
#include <QHash>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

#include "fake_backend.h"
#include "procedures/moving_ranking.h"
#include "procedures/relative_dates.h"
#include "procedures/sample_context.h"
#include "procedures/sample_rows.h"

namespace devdata {

namespace {

// Set to make the live ranking look stale (or fresh) in a run against the sample data.
int rankingAge(const Json& period) {
  bool ok = false;
  const int forced = qEnvironmentVariableIntValue("QUILLET_DEV_RANKING_AGE_MINUTES", &ok);
  if (ok) return forced;
  return period.value("computed_minutes_ago", 0);
}

Json ranking(const SampleContext& c, const QString& period, const Json& params) {
  const auto it = c.rankings.find(period.toStdString());
  if (it == c.rankings.end()) {
    throw fakebackend::RpcError{400, "22023", "unknown period: " + period, {}, {}};
  }
  const Json& p = *it;
  const auto allowed =
      scoped(c.events(), textParam(params, "p_scope"), textParam(params, "p_country"));
  const QString computed = instantText(c.now().addSecs(-60 * qint64(rankingAge(p))));
  Json rows = p.value("rows", Json::array());
  if (period == QLatin1String("live") && c.movingRankingSec > 0) {
    const qint64 step = c.startedAt.secsTo(c.now()) / c.movingRankingSec;
    rows = movingRankingRows(rows, c.rankingNewcomers, step);
  }
  Json out = Json::array();
  for (const Json& r : rows) {
    const QString id = str(r, "event_id");
    const auto ev = std::find_if(allowed.begin(), allowed.end(),
                                 [&](const Json* e) { return str(*e, "id") == id; });
    if (ev == allowed.end()) continue;
    const Json& e = **ev;
    out.push_back({{"rank", out.size() + 1},
                   {"prev_rank", r.value("prev_rank", Json())},
                   {"prev_snapshot", r.value("prev_snapshot", p.value("prev_snapshot", false))},
                   {"event_id", id.toStdString()},
                   {"title", e.value("title", "")},
                   {"category", e.value("category", "etc")},
                   {"status", e.value("status", "ongoing")},
                   {"new_entries", r.value("new_entries", 0)},
                   {"window_hours", p.value("window_hours", 24)},
                   {"computed_at", computed.toStdString()},
                   {"basis", r.value("basis", "records")}});
  }
  return out;
}

// Days between two month-day positions, across the turn of the year.
int dayDistance(const QDate& today, const QDate& d) {
  int best = 400;
  for (int y = today.year() - 1; y <= today.year() + 1; ++y) {
    QDate same(y, d.month(), d.day());
    if (!same.isValid()) same = QDate(y, d.month(), 28);  // 29 February
    best = std::min<int>(best, std::abs(int(today.daysTo(same))));
  }
  return best;
}

struct DayHit {
  const Json* event;
  const Json* entry;
  int distance;
  int yearsAgo;
};

Json onThisDay(const SampleContext& c, const Json& params) {
  const int lim = limitParam(params, "lim", 8);
  const auto allowed =
      scoped(c.events(), textParam(params, "p_scope"), textParam(params, "p_country"));
  QHash<QString, const Json*> byId;
  for (const Json* e : allowed) byId.insert(str(*e, "id"), e);
  const QDate today = kstDay(c.now());
  // The closest record of each event, day-precise and at least a year old.
  QMap<QString, DayHit> best;
  for (const Json& t : c.entries()) {
    const Json* ev = byId.value(str(t, "event_id"));
    const QString prec = str(t, "date_precision");
    if (!ev || !(prec.isEmpty() || prec == "day")) continue;
    const QDate d = QDate::fromString(str(t, "occurred_on"), "yyyy-MM-dd");
    if (!d.isValid()) continue;
    const int years = today.year() - d.year();
    if (years < 1) continue;
    const DayHit hit{ev, &t, dayDistance(today, d), years};
    const QString id = str(*ev, "id");
    const auto it = best.find(id);
    if (it == best.end() || hit.distance < it->distance ||
        (hit.distance == it->distance && hit.yearsAgo > it->yearsAgo)) {
      best.insert(id, hit);
    }
  }
  std::vector<DayHit> hits(best.begin(), best.end());
  std::sort(hits.begin(), hits.end(), [](const DayHit& a, const DayHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.yearsAgo != b.yearsAgo) return a.yearsAgo > b.yearsAgo;
    return str(*a.event, "id") < str(*b.event, "id");
  });
  // Exact days first; the window widens until the list is full, as "around this day".
  int window = 3;
  for (const int w : {3, 7, 15, 31, 62, 183}) {
    window = w;
    const auto n =
        std::count_if(hits.begin(), hits.end(), [&](const DayHit& h) { return h.distance <= w; });
    if (n >= lim) break;
  }
  Json out = Json::array();
  for (const DayHit& h : hits) {
    if (int(out.size()) >= lim || h.distance > window) break;
    out.push_back({{"event_id", h.event->value("id", "")},
                   {"title", h.event->value("title", "")},
                   {"entry_title", h.entry->value("title", "")},
                   {"years_ago", h.yearsAgo},
                   {"exact", h.distance == 0},
                   {"memorial", h.event->value("memorial", false)}});
  }
  return out;
}

QStringList texts(const Json& row, const char* key) {
  QStringList out;
  const auto it = row.find(key);
  if (it == row.end() || !it->is_array()) return out;
  for (const Json& x : *it) {
    if (x.is_string()) out << QString::fromStdString(x.get<std::string>());
  }
  return out;
}

// Words of the search text of two or more characters, without a trailing Korean particle.
QStringList searchWords(const QString& q) {
  static const QStringList longParticles = {"에서", "으로", "에게", "까지", "부터", "이라"};
  static const QString particles = QStringLiteral("이가을를은는에의도로와과");
  QStringList out;
  for (QString w : q.simplified().split(' ', Qt::SkipEmptyParts)) {
    for (const QString& p : longParticles) {
      if (w.size() >= p.size() + 2 && w.endsWith(p)) w.chop(p.size());
    }
    if (w.size() >= 3 && particles.contains(w.back())) w.chop(1);
    if (w.size() >= 2) out << w.toCaseFolded();
  }
  return out;
}

Json searchEvents(const SampleContext& c, const Json& params) {
  const QStringList words = searchWords(textParam(params, "q").value_or(QString()));
  const int lim = limitParam(params, "lim", 20);
  QHash<QString, QStringList> recordTitles;
  for (const Json& t : c.entries()) recordTitles[str(t, "event_id")] << str(t, "title");
  std::vector<std::pair<int, const Json*>> scored;
  for (const Json& e : c.events()) {
    QList<std::pair<int, QStringList>> fields = {
        {3, QStringList{str(e, "title")} + texts(e, "aliases")},
        {2, texts(e, "tags") + texts(e, "people")},
        {1, QStringList{str(e, "summary"), str(e, "current_status")} +
                recordTitles.value(str(e, "id"))}};
    // The real search understands any language: here the sample translations stand in.
    for (const auto& [lang, byId] : c.translations) {
      const auto it = byId.find(str(e, "id").toStdString());
      if (it == byId.end() || !it->is_object()) continue;
      fields[0].second << str(*it, "t");
      fields[2].second << str(*it, "s") << str(*it, "c");
      if (it->contains("e") && (*it)["e"].is_object())
        for (const auto& [id, rec] : (*it)["e"].items()) fields[2].second << str(rec, "t");
    }
    int score = 0;
    for (const QString& w : words) {
      int best = 0;
      for (const auto& [weight, list] : fields) {
        for (const QString& s : list) {
          if (s.toCaseFolded().contains(w)) best = std::max(best, weight);
        }
      }
      score += best;
    }
    if (score > 0) scored.push_back({score, &e});
  }
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return str(*a.second, "last_update_at") > str(*b.second, "last_update_at");
  });
  std::vector<const Json*> rows;
  for (const auto& s : scored) rows.push_back(s.second);
  return rowsOf(rows, lim);
}

Json eventsWith(const SampleContext& c, const char* listKey, const QString& value, int lim) {
  std::vector<const Json*> rows;
  for (const Json& e : c.events()) {
    if (hasText(e, listKey, value)) rows.push_back(&e);
  }
  sortByUpdate(rows);
  return rowsOf(rows, lim);
}

// Names by the number of events they appear in, then by followers, then by name.
Json popular(const SampleContext& c, const char* listKey, const char* outKey, int lim) {
  QHash<QString, std::pair<int, qint64>> counts;
  QStringList order;
  for (const Json& e : c.events()) {
    const qint64 followers = e.value("follower_count", 0);
    for (const QString& name : texts(e, listKey)) {
      if (!counts.contains(name)) order << name;
      auto& v = counts[name];
      v.first += 1;
      v.second += followers;
    }
  }
  std::sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
    const auto &x = counts[a], &y = counts[b];
    if (x.first != y.first) return x.first > y.first;
    if (x.second != y.second) return x.second > y.second;
    return a < b;
  });
  Json out = Json::array();
  for (const QString& name : order.mid(0, lim)) {
    out.push_back({{outKey, name.toStdString()}, {"events", counts[name].first}});
  }
  return out;
}

Json siteStats(const SampleContext& c) {
  const QDate today = kstDay(c.now());
  qint64 tracking = 0, fresh = 0;
  for (const Json& e : c.events()) {
    if (e.value("follower_count", 0) > 0) ++tracking;
  }
  for (const Json& t : c.entries()) {
    const QDateTime at = parseInstant(str(t, "created_at"));
    if (at.isValid() && kstDay(at) == today) ++fresh;
  }
  return {{"tracking", tracking}, {"new_entries_today", fresh}};
}

}  // namespace

void registerListProcedures(const Context& ctx) {
  fakebackend::FakeBackend& b = *ctx->backend;
  using fakebackend::Request;
  b.onRpc("event_ranking",
          [ctx](const Json& p, const Request&) { return ranking(*ctx, "live", p); });
  b.onRpc("event_ranking_period", [ctx](const Json& p, const Request&) {
    const QString period = textParam(p, "p_period").value_or(QString());
    if (period != "week" && period != "month" && period != "year") {
      throw fakebackend::RpcError{400, "22023", "unknown period: " + period, {}, {}};
    }
    return ranking(*ctx, period, p);
  });
  b.onRpc("recently_concluded", [ctx](const Json& p, const Request&) {
    auto rows = scoped(ctx->events(), textParam(p, "p_scope"), textParam(p, "p_country"));
    std::erase_if(rows, [](const Json* e) { return str(*e, "status") != "concluded"; });
    sortByUpdate(rows);
    return rowsOf(rows, limitParam(p, "lim", 12));
  });
  b.onRpc("on_this_day", [ctx](const Json& p, const Request&) { return onThisDay(*ctx, p); });
  b.onRpc("search_events", [ctx](const Json& p, const Request&) { return searchEvents(*ctx, p); });
  b.onRpc("events_by_person", [ctx](const Json& p, const Request&) {
    return eventsWith(*ctx, "people", textParam(p, "p_name").value_or(QString()),
                      limitParam(p, "lim", 60));
  });
  b.onRpc("events_by_tag", [ctx](const Json& p, const Request&) {
    return eventsWith(*ctx, "tags", textParam(p, "p_tag").value_or(QString()),
                      limitParam(p, "lim", 60));
  });
  b.onRpc("popular_people", [ctx](const Json& p, const Request&) {
    return popular(*ctx, "people", "name", limitParam(p, "lim", 24));
  });
  b.onRpc("popular_tags", [ctx](const Json& p, const Request&) {
    return popular(*ctx, "tags", "tag", limitParam(p, "lim", 24));
  });
  b.onRpc("site_stats", [ctx](const Json&, const Request&) { return siteStats(*ctx); });
}

}  // namespace devdata
