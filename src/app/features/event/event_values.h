#pragma once
// What the event page derives from the event on every build: one pure function of the
// event, the tracking flag, the reference time for new records and the three open lists.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/data/flow.h"
#include "app/data/models.h"
#include "app/l10n/l.h"
#include "app/widgets/stat_strip.h"

namespace eventpage {

struct OpenFlags {
  bool topics = false;
  bool people = false;
  bool aliases = false;
};

enum class SinceTarget { latest, all };

struct EventValues {
  bool quiet = false;
  bool tracking = false;
  bool concluded = false;
  std::optional<data::EventFlow> flow;
  QSet<QString> fresh;  // record ids new since `since`
  QList<data::TimelineEntry> newestFirst;
  int latestCount = 0;  // the latest rows: the first of newestFirst
  bool hasLatest = false;
  SinceTarget sinceTarget = SinceTarget::all;
  int confirmed = 0;
  int distinctSources = 0;
  QStringList topSources;
  QList<data::TimelineEntry> turningPoints;  // oldest first
  QStringList people;
  QStringList shownTopics;
  QStringList shownPeople;
  std::optional<QString> topicsMore;  // the more/less link's text, none without one
  std::optional<QString> peopleMore;
  bool hasLinks = false;
  // The figures: a plain line for a quiet event, else the strip's items.
  QString figuresLine;
  QList<widgets::StatItem> stats;
};

// Kind "start", "verdict" or "conclusion".
bool isMajor(const data::TimelineEntry& record);

// `today` (UTC+9) ends the flow of an ongoing event.
EventValues deriveValues(const data::EventItem& e, bool tracking,
                         std::optional<data::Instant> since, OpenFlags open, const l10n::L& l,
                         QDate today);

}  // namespace eventpage
