#pragma once
// The mini window's ranking: the first rows of the live ranking, and which of them are about
// memorial or sensitive events (solemn), so that nothing marks, beeps or announces those.
#include <qcoro/qcorotask.h>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "app/data/list_rows.h"
#include "platform/state/state.h"

namespace backend {
class Client;
}

namespace data {

struct MiniRanks {
  static constexpr int kRows = 12;  // kept for comparing, so a climb from 11 or 12 is a move
  QList<RankItem> ranks;
  QSet<QString> solemn;  // event ids
};

// The ids among `ids` whose event is memorial or sensitive, from the `events` table. An id
// that is not an event id cannot be checked and counts as solemn. Throws when the read fails.
QCoro::Task<QSet<QString>> solemnEventIds(backend::Client& db, QStringList ids);

// Follows homeRankingProvider; when the flags cannot be read every ranked event is solemn.
extern const state::FutureProvider<MiniRanks> miniRankProvider;

}  // namespace data
