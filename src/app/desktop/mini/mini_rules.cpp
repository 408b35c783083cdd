/*
 * Works out what the mini window shows and which notices go out, keeping no state between calls:
 * the earlier ranking, the notice baseline and the last digest day come in as arguments. An absent
 * earlier ranking or baseline means a first look, so nothing is reported as moved or fresh and
 * nothing is announced. Line planning goes from the wished lines through the items at hand to what
 * fits the height.
 */
#include "app/desktop/mini/mini_rules.h"

#include <algorithm>

#include "app/data/mini_device.h"
#include "app/data/quiet_hours.h"
#include "app/desktop/mini/mini_style.h"
#include "platform/intl/local_zone.h"

namespace desktop {

using namespace mini::metrics;

namespace {

// A section without lines costs nothing, not even its head, so dropping a section's last line
// frees the head's height too.
double planCost(const QList<MiniSection>& plan, double row) {
  double cost = 0;
  for (const MiniSection& s : plan) {
    if (s.lines >= 1) cost += s.lines * row + kSectionHeadHeight;
  }
  return cost;
}

QDateTime local(const QDateTime& time) { return time.toTimeZone(intl::localZone()); }

}  // namespace

double miniFontSize(double scale) { return kRowTextSize * scale; }
double miniRowHeight(double fontSize) { return 1.4 * fontSize + kRowPaddingHeight; }

MiniLinePlan planMiniLines(const QHash<QString, int>& available, const QList<MiniSection>& sections,
                           double fontSize, double height) {
  const double row = miniRowHeight(fontSize);
  QList<MiniSection> plan;
  for (const MiniSection& s : sections) {
    const int n = std::min(s.lines, available.value(s.key, 0));
    if (n > 0) plan.push_back({s.key, n});
  }
  // Takes one line at a time from the longest section, the earlier one on a tie, and leaves each
  // at least one: 5 and 3 lines shrink through 4 and 3, 3 and 3, 2 and 3 to 2 and 2.
  while (planCost(plan, row) > height) {
    qsizetype most = -1;
    for (qsizetype i = 0; i < plan.size(); ++i) {
      if (plan[i].lines > 1 && (most < 0 || plan[i].lines > plan[most].lines)) most = i;
    }
    if (most < 0) break;
    --plan[most].lines;
  }
  // Still too tall here means that each section is down to one line, so whole sections go from the
  // end. The last one left stays even if it does not fit.
  while (planCost(plan, row) > height) {
    const auto shown =
        std::count_if(plan.begin(), plan.end(), [](const MiniSection& s) { return s.lines > 0; });
    if (shown < 2) break;
    for (qsizetype i = plan.size() - 1; i >= 0; --i) {
      if (plan[i].lines > 0) {
        plan[i].lines = 0;
        break;
      }
    }
  }
  MiniLinePlan result;
  int total = 0;
  for (const MiniSection& s : plan) {
    if (s.lines <= 0) continue;
    total += s.lines;
    result.sections.push_back(s);
  }
  // Either every row may take a second line or none may: 1.1 font sizes more per row must fit on
  // top of the final plan.
  result.twoLines = total >= 1 && planCost(plan, row) + total * 1.1 * fontSize <= height;
  return result;
}

QHash<QString, RankMove> rankMoves(const std::optional<RankPlaces>& previous,
                                   const QList<RankEntry>& entries) {
  QHash<QString, RankMove> moves;
  if (!previous) return moves;
  for (const RankEntry& e : entries) {
    const auto it = previous->constFind(e.id);
    if (it == previous->cend()) {
      moves.insert(e.id, RankMove::fresh);
    } else if (*it > e.rank) {
      moves.insert(e.id, RankMove::up);
    } else if (*it < e.rank) {
      moves.insert(e.id, RankMove::down);
    }
  }
  return moves;
}

QHash<QString, int> rankSteps(const std::optional<RankPlaces>& previous,
                              const QList<RankEntry>& entries) {
  QHash<QString, int> steps;
  if (!previous) return steps;
  for (const RankEntry& e : entries) {
    const auto it = previous->constFind(e.id);
    // A smaller place is a better one, so going from 5 to 2 gives 3 and from 2 to 5 gives -3.
    if (it != previous->cend() && *it != e.rank) steps.insert(e.id, *it - e.rank);
  }
  return steps;
}

std::optional<QString> bigEventId(const std::optional<RankPlaces>& previous,
                                  const QList<RankEntry>& entries) {
  if (!previous) return std::nullopt;
  // Takes the first three by list order, not by their rank field, so the entries must come sorted.
  for (qsizetype i = 0; i < std::min<qsizetype>(3, entries.size()); ++i) {
    if (!previous->contains(entries[i].id)) return entries[i].id;
  }
  return std::nullopt;
}

std::pair<NoticeBaseline, QStringList> trackNotifyStep(
    const std::optional<NoticeBaseline>& baseline, bool held, const QList<TrackEntry>& entries) {
  // Holds only the ids in `entries`: an event that drops out and comes back is unknown again, and
  // its count is taken over silently.
  NoticeBaseline next;
  QStringList announce;
  for (const TrackEntry& e : entries) {
    const bool known = baseline && baseline->contains(e.id);
    if (!known || !e.notify || e.archived) {
      next.insert(e.id, e.newCount);
      continue;
    }
    const int before = baseline->value(e.id);
    if (e.newCount > before) {
      if (held) {
        // Keeping the old count saves the rise for later: with 4 known and 7 now, 4 stays while
        // held, and the first step after release still sees 7 above 4.
        next.insert(e.id, before);
      } else {
        announce.push_back(e.id);
        next.insert(e.id, e.newCount);
      }
    } else {
      next.insert(e.id, e.newCount);
    }
  }
  return {next, announce};
}

QString dayKey(const QDateTime& time) {
  const QDate date = local(time).date();
  return QStringLiteral("%1-%2-%3")
      .arg(date.year())
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

bool digestDue(const QString& digestTime, const std::optional<QString>& lastDay,
               const QDateTime& now) {
  if (lastDay == dayKey(now)) return false;
  const QTime t = local(now).time();
  return t.hour() * 60 + t.minute() >= data::minsOf(digestTime);
}

MiniSyncPick pickMiniSync(bool hasLocal, const std::optional<data::Instant>& localAt,
                          const Json& remote) {
  std::optional<data::Instant> remoteAt;
  bool counts = false;
  if (remote.is_object()) {
    const auto v = remote.find("v");
    counts = v != remote.end() && data::isVersionOne(*v);
    const auto at = remote.find("at");
    if (counts && at != remote.end() && at->is_string()) {
      remoteAt = parseMiniTime(QString::fromStdString(at->get<std::string>()));
    }
  }
  const bool localTimed = hasLocal && localAt.has_value();
  // A timed remote copy beats a local one that is absent or untimed. Between two timed copies the
  // later wins, and equal times move nothing.
  if (remoteAt && (!localTimed || *remoteAt > *localAt)) return MiniSyncPick::takeRemote;
  if (!localTimed) return MiniSyncPick::none;
  if (remoteAt && !(*localAt > *remoteAt)) return MiniSyncPick::none;
  return MiniSyncPick::pushLocal;
}

}  // namespace desktop
