/*
 * Computes the ranking for a step from the sample rows alone and keeps nothing between calls, so
 * step 7 needs no steps 1 to 6. Adjacent swaps come first, then new counts, then one inserted
 * newcomer. Both functions share one cutoff, so newcomer ids are drawn from beyond the compared
 * places.
 */
#include "procedures/moving_ranking.h"

#include <QSet>
#include <algorithm>
#include <random>

#include "procedures/sample_rows.h"

namespace devdata {

namespace {
constexpr int kCompared = 12;  // the mini window compares this many places
}

nlohmann::ordered_json movingRankingRows(const nlohmann::ordered_json& rows,
                                         const QStringList& newcomers, qint64 step) {
  if (step <= 0 || !rows.is_array()) return rows;
  std::vector<nlohmann::ordered_json> out(rows.begin(), rows.end());
  const int top = std::min<int>(kCompared, int(out.size()));
  // The same step gives the same ranking, whoever asks.
  std::mt19937 shuffle{quint32(step)};
  for (int i = 0; i < 3 && top > 1; ++i) {
    // The index stays within 0..top-2, so its right neighbour is still among the compared places.
    const int at = int(shuffle() % quint32(top - 1));
    std::swap(out[size_t(at)], out[size_t(at) + 1]);
  }
  for (size_t i = 0; i < out.size(); ++i) {
    const qint64 base = out[i].value("new_entries", qint64(0));
    // At step 2 the first three rows gain 2, 4 and 1.
    out[i]["new_entries"] = base + (step * qint64(i % 3 + 1)) % 5;
  }
  if (!newcomers.isEmpty()) {
    // Step 1 takes the first id, and the list wraps round at its end.
    const QString id = newcomers[int((step - 1) % newcomers.size())];
    nlohmann::ordered_json row{{"event_id", id.toStdString()}, {"new_entries", 3 + step % 4}};
    out.insert(out.begin() + std::min<qint64>(step % 3, qint64(out.size())), std::move(row));
  }
  return nlohmann::ordered_json(out);
}

QStringList rankingNewcomers(const nlohmann::ordered_json& rows,
                             const nlohmann::ordered_json& events) {
  QStringList out;
  QSet<QString> ranked;
  int place = 0;
  for (const auto& r : rows) {
    const QString id = str(r, "event_id");
    if (place++ < kCompared) {
      ranked.insert(id);
    } else {
      out << id;
    }
  }
  for (const auto& e : events) {
    const QString id = str(e, "id");
    if (!ranked.contains(id) && !out.contains(id)) out << id;
  }
  return out;
}

}  // namespace devdata
