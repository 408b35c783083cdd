#pragma once
// The sections of the event page built from the event and its derived values: the head, the
// latest updates, the at-a-glance panel, the full timeline, the link panel and the closing
// note, with the confidence help dialog.
#include <QWidget>
#include <functional>

#include "app/data/models.h"
#include "app/features/event/event_values.h"
#include "app/l10n/l.h"

namespace eventpage {

// Object names of the three places the page scrolls to.
inline constexpr char kLatestKey[] = "event-latest";
inline constexpr char kAllKey[] = "event-all";
inline constexpr char kCommentsKey[] = "event-comments";

struct SectionArgs {
  const data::EventItem& event;
  const EventValues& values;
  const l10n::L& l;
  std::function<void(const char* key)> scrollTo;
  std::function<QWidget*()> checkLink;  // the check link's place
  std::function<void()> toggleTopics, togglePeople, toggleAliases;
  bool aliasesOpen = false;
};

QWidget* buildHead(const SectionArgs& a);
QWidget* buildLatestPanel(const SectionArgs& a);
QWidget* buildGlancePanel(const SectionArgs& a);
QWidget* buildTimelinePanel(const SectionArgs& a);
QWidget* buildLinkPanel(const SectionArgs& a);
QWidget* buildClosingNote(const data::EventItem& event, const l10n::L& l);

// The help about confidence marks: the text and an OK button.
void showConfidenceHelp(QWidget* context);

}  // namespace eventpage
