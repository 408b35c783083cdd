#pragma once
// The small decisions behind the mini window and the desktop notices, apart from any window
// or timer: sharing the window's height among its sections, comparing rankings, picking a
// big event, choosing the tracked events to announce, the daily digest, and which copy of
// the mini window's preferences wins.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "app/data/instant.h"
#include "app/desktop/mini/mini_prefs.h"

namespace desktop {

double miniFontSize(double scale);
double miniRowHeight(double fontSize);

struct MiniLinePlan {
  bool twoLines = false;  // every row may take a second line
  QList<MiniSection> sections;
};
// `available` maps a section key to its item count (missing: 0).
MiniLinePlan planMiniLines(const QHash<QString, int>& available, const QList<MiniSection>& sections,
                           double fontSize, double height);

struct RankEntry {
  QString id;
  int rank = 0;  // 1 for the first
};
using RankPlaces = QHash<QString, int>;  // event id -> place
enum class RankMove { up, down, fresh };

QHash<QString, RankMove> rankMoves(const std::optional<RankPlaces>& previous,
                                   const QList<RankEntry>& entries);
// Previous place minus current place, for events that moved.
QHash<QString, int> rankSteps(const std::optional<RankPlaces>& previous,
                              const QList<RankEntry>& entries);
// The first of the top three that was not ranked before; never on the first ranking.
std::optional<QString> bigEventId(const std::optional<RankPlaces>& previous,
                                  const QList<RankEntry>& entries);

struct TrackEntry {
  bool archived = false;
  QString id;
  int newCount = 0;
  bool notify = false;
};
using NoticeBaseline = QHash<QString, int>;  // event id -> new records accounted for
// The next baseline and the ids to announce now, in the entries' order. While `held`, a
// rise stays unannounced (and unrecorded) until notices are released.
std::pair<NoticeBaseline, QStringList> trackNotifyStep(
    const std::optional<NoticeBaseline>& baseline, bool held, const QList<TrackEntry>& entries);

// The local date of `time` as "2025-03-07" (the year unpadded).
QString dayKey(const QDateTime& time);
// Not yet given today (`lastDay`), and the local time of day is at or past `digestTime`.
bool digestDue(const QString& digestTime, const std::optional<QString>& lastDay,
               const QDateTime& now);

enum class MiniSyncPick { takeRemote, pushLocal, none };
// `remote` is the account's `popup` value as read (null when there is none).
MiniSyncPick pickMiniSync(bool hasLocal, const std::optional<data::Instant>& localAt,
                          const Json& remote);

}  // namespace desktop
