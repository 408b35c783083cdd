#pragma once
// A live ranking that changes over time, for trying the mini window's marks and notices by
// hand: step 0 is the sample ranking; each later step shuffles neighbours of the top 12, adds
// to the new-entry counts and brings one event from outside the top 12 into the top 3.
#include <QStringList>
#include <nlohmann/json.hpp>

namespace devdata {

// `rows` are the sample ranking's rows ({event_id, new_entries, ...}); `newcomers` are event
// ids outside its first 12 rows, taken in turn.
nlohmann::ordered_json movingRankingRows(const nlohmann::ordered_json& rows,
                                         const QStringList& newcomers, qint64 step);

// The sample ranking's rows past the 12th, then the other events' ids in table order.
QStringList rankingNewcomers(const nlohmann::ordered_json& rows,
                             const nlohmann::ordered_json& events);

}  // namespace devdata
