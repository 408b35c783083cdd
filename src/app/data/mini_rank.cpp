/*
 * Cuts the live ranking to its first rows and finds out which of their events are solemn. The
 * provider awaits the ranking, then passes its ids to solemnEventIds(), which asks the events
 * table once for all ids that can be looked up. A failed flag read is absorbed, while a failed
 * ranking is passed on.
 */
#include "app/data/mini_rank.h"

#include "app/data/inputs.h"
#include "app/data/providers.h"
#include "app/data/scope.h"
#include "platform/backend/client.h"

namespace data {

QCoro::Task<QSet<QString>> solemnEventIds(backend::Client& db, QStringList ids) {
  QSet<QString> solemn;
  QStringList valid;
  for (const QString& id : ids) {
    if (isEventId(id)) {
      // A repeated id is asked for once.
      if (!valid.contains(id)) valid.append(id);
    } else {
      solemn.insert(id);
    }
  }
  // Nothing is left to look up, so no query is sent.
  if (valid.isEmpty()) co_return solemn;
  auto query = db.from(QStringLiteral("events"));
  query.select(QStringLiteral("id,memorial,sensitive")).in(QStringLiteral("id"), valid);
  auto reading = query.exec();
  const Json rows = co_await std::move(reading);
  if (!rows.is_array()) throw std::runtime_error("events: not a list");
  const auto flag = [](const Json& row, const char* key) {
    const auto it = row.find(key);
    // A missing, null or non-boolean flag counts as false, and a valid id without a row stays out
    // of the set.
    return it != row.end() && it->is_boolean() && it->get<bool>();
  };
  for (const Json& row : rows) {
    if (!row.is_object()) continue;
    const auto id = row.find("id");
    if (id == row.end() || !id->is_string()) continue;
    if (flag(row, "memorial") || flag(row, "sensitive"))
      solemn.insert(QString::fromStdString(id->get<std::string>()));
  }
  co_return solemn;
}

const state::FutureProvider<MiniRanks> miniRankProvider =
    state::FutureProvider<MiniRanks>([](state::Ref& ref) -> QCoro::Task<MiniRanks> {
      backend::Client* db = ref.read(dbProvider);
      auto ranking = ref.future(homeRankingProvider);
      const QList<RankItem> all = co_await std::move(ranking);
      MiniRanks out;
      out.ranks = all.mid(0, MiniRanks::kRows);
      if (out.ranks.isEmpty()) co_return out;
      QStringList ids;
      for (const RankItem& r : out.ranks) ids.append(r.event_id);
      try {
        auto reading = solemnEventIds(*db, ids);
        out.solemn = co_await std::move(reading);
      } catch (...) {
        // Unknown flags: nothing ranked is highlighted, marked or announced.
        out.solemn = QSet<QString>(ids.begin(), ids.end());
      }
      co_return out;
    }).autoDispose();

}  // namespace data
