/*
 * Computes everything the page shows from the event in a single pass of steps, without keeping
 * state between calls. The order matters: fresh records are gathered before the latest count is
 * sized by them, and the flow, confirmed count and source count are set before the figures are
 * written from them. Records are expected oldest first, since they are reversed or copied in order
 * but not sorted.
 */
#include "app/features/event/event_values.h"

#include <QHash>
#include <algorithm>

#include "app/data/span_text.h"
#include "app/features/event/people.h"
#include "app/features/event/sources.h"

namespace eventpage {
namespace {

// The latest block grows with the number of fresh records, but only between these two bounds.
constexpr int kLatestMin = 3;
constexpr int kLatestMax = 12;
constexpr int kTopSources = 3;
constexpr int kShownTopics = 3;
constexpr int kShownPeople = 5;

const QString kFigureSep = QStringLiteral(" \u00B7 ");

// Labels by how many sources carry them, most first; ties in order of first appearance.
void countSources(const data::EventItem& e, EventValues& v) {
  // The hash has no order of its own, so this list remembers when each label first appeared.
  QStringList order;
  QHash<QString, int> counts;
  for (const data::TimelineEntry& r : e.timeline_entries)
    for (const data::Source& s : r.sources) {
      const QString label = sourceLabel(s);
      // The test has to come before the increment, which inserts the label.
      if (!counts.contains(label)) order << label;
      ++counts[label];
    }
  // Counted before the list is cut to the top three.
  v.distinctSources = int(order.size());
  // Stability keeps the order of appearance for equal counts: A, B, B, C becomes B, A, C.
  std::stable_sort(order.begin(), order.end(), [&counts](const QString& a, const QString& b) {
    return counts.value(a) > counts.value(b);
  });
  v.topSources = order.mid(0, kTopSources);
}

// Fills either the plain line or the strip's items, depending on `quiet`. The period is added only
// when there is a flow.
void figures(const data::EventItem& e, EventValues& v, const l10n::L& l) {
  const qint64 records = e.timeline_entries.size();
  if (v.quiet) {
    QStringList parts{l.entriesCount(records), l.confirmedN(v.confirmed),
                      l.sourcesN(v.distinctSources)};
    if (v.flow) {
      const QString first = data::dot(v.flow->firstDay);
      // Records that all fall on one day give a single date instead of a range from that day to
      // itself.
      parts << (v.flow->firstDay == v.flow->lastDay
                    ? first
                    : first + QStringLiteral(" ~ ") + data::dot(v.flow->lastDay));
    }
    v.figuresLine = parts.join(kFigureSep);
    return;
  }
  v.stats = {{l.statRecords(), QString::number(records)},
             {l.conf_confirmed(), QString::number(v.confirmed)},
             {l.sourcesLabel(), QString::number(v.distinctSources)}};
  if (v.flow) v.stats.append({l.statPeriod(), data::spanText(l, v.flow->spanDays)});
}

}  // namespace

bool isMajor(const data::TimelineEntry& r) {
  return r.kind == QLatin1String("start") || r.kind == QLatin1String("verdict") ||
         r.kind == QLatin1String("conclusion");
}

EventValues deriveValues(const data::EventItem& e, bool tracking,
                         std::optional<data::Instant> since, OpenFlags open, const l10n::L& l,
                         QDate today) {
  EventValues v;
  const QList<data::TimelineEntry>& records = e.timeline_entries;
  v.quiet = e.memorial || e.sensitive;
  v.tracking = tracking;
  v.concluded = e.status == QLatin1String("concluded");

  QList<QDate> days;
  days.reserve(records.size());
  for (const data::TimelineEntry& r : records) days << r.occurred_on;
  v.flow = data::flowOf(days, e.status, today, e.started_on);

  // Without tracking or a reference time nothing counts as fresh and the set stays empty.
  if (tracking && since)
    for (const data::TimelineEntry& r : records)
      if (r.isFreshSince(*since)) v.fresh.insert(r.id);

  v.newestFirst = QList<data::TimelineEntry>(records.rbegin(), records.rend());
  // 0 fresh records give 3 rows, 7 give 7 and 20 give 12. The next line then limits this to the
  // records there are, so an event with 2 records gets 2.
  const int k = std::clamp(int(v.fresh.size()), kLatestMin, kLatestMax);
  v.latestCount = std::min(k, int(records.size()));
  v.hasLatest = records.size() > 4;
  v.sinceTarget = v.hasLatest ? SinceTarget::latest : SinceTarget::all;

  for (const data::TimelineEntry& r : records) {
    if (r.confidence == QLatin1String("confirmed")) ++v.confirmed;
    if (isMajor(r)) v.turningPoints << r;
  }
  countSources(e, v);

  // Shortening and the "more" count both work on the list after duplicates are merged.
  v.people = dedupePeople(e.people);
  v.shownTopics = open.topics ? e.tags : e.tags.mid(0, kShownTopics);
  v.shownPeople = open.people ? v.people : v.people.mid(0, kShownPeople);
  // Exactly 3 topics need no link; 5 give one that announces 2 more. The test ignores the open
  // flag, so an opened list can be folded again.
  if (e.tags.size() >= kShownTopics + 1)
    v.topicsMore = open.topics ? l.foldLess() : l.moreTopics(e.tags.size() - kShownTopics);
  if (v.people.size() >= kShownPeople + 1)
    v.peopleMore = open.people ? l.foldLess() : l.morePeople(v.people.size() - kShownPeople);
  // A translated event gets no link panel, whatever lists it has.
  v.hasLinks = !e.translated && (!e.tags.isEmpty() || !v.people.isEmpty() || !e.aliases.isEmpty());
  figures(e, v, l);
  return v;
}

}  // namespace eventpage
