/*
 * Stacks an event's details in one column for the share picture. Optional blocks bring their own
 * gap above them, so a missing status, flow or record list leaves no hole. Text colours come from
 * style functions that receive the theme tokens, because the body is built before the frame around
 * it is given its theme. A single quiet flag, worked out at the start, is passed to the pill, the
 * tagline and the date line so that they agree.
 */
#include "app/features/share/event_share_body.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/data/flow.h"
#include "app/features/share/share_style.h"
#include "app/l10n/l.h"
#include "app/widgets/date_line.h"
#include "app/widgets/dates.h"
#include "app/widgets/domain_pill.h"
#include "app/widgets/flow_graph.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/labels.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/tagline.h"

namespace share {
using namespace metrics;
namespace {

using widgets::Span;
using widgets::StyledText;

// The style is a function and not a finished value because its colours depend on tokens known only
// when the builder runs. Both are captured by copy to outlive this call. A maxLines of 0 leaves
// the widget's own options in place.
StyledText* text(const QString& t, std::function<ui::TextStyle(const core::Ql&)> style,
                 const char* name, int maxLines = 0) {
  auto* w = new StyledText;
  w->setObjectName(QString::fromLatin1(name));
  if (maxLines) w->setOptions({.maxLines = maxLines});
  w->setBuild([t, style](const core::Ql& ql) { return QList<Span>{{t, style(ql)}}; });
  return w;
}

class Hairline : public widgets::Themed<QWidget> {
 public:
  Hairline() {
    setObjectName(QStringLiteral("share-rule"));
    setFixedHeight(kRuleThickness);
  }

 protected:
  // Reads the line colour at paint time, so a theme set after construction still applies.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ql().line); }
};

}  // namespace

QWidget* buildEventShareBody(const data::EventItem& e, QDate today) {
  const l10n::L& l = l10n::L::of();
  // Either flag is enough to mute the event.
  const bool quiet = e.memorial || e.sensitive;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("event-share-body"));
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);

  QStringList parts;
  // A memorial event also gets the remembrance wording; one that is merely sensitive is muted
  // without it.
  if (e.memorial) parts << l.remember();
  auto* pill = new widgets::DomainPill(e.category, quiet, widgets::categoryLabel(l, e.category));
  auto* tagline = new widgets::Tagline(pill, {.status = e.status,
                                              .statusLabel = widgets::statusLabel(l, e.status),
                                              .parts = parts,
                                              .quiet = quiet});
  tagline->setObjectName(QStringLiteral("share-tagline"));
  c->addWidget(tagline);
  c->addSpacing(kTaglineToTitleGap);
  c->addWidget(text(
      widgets::keepAll(e.title),
      [](const core::Ql& ql) { return core::headStyle(kTitleSize, {.color = ql.ink}); },
      "share-title", 4));

  if (!e.current_status.isEmpty()) {
    c->addSpacing(kTitleToNowGap);
    // A concluded event presents its status text as the ending, any other event as what is
    // happening now.
    const bool concluded = e.status == QLatin1String("concluded");
    c->addWidget(text(
        concluded ? l.trackEnding() : l.nowWhat(),
        [](const core::Ql& ql) {
          return ui::TextStyle{.pixelSize = kNowLabelSize, .weight = 600, .color = ql.muted};
        },
        "share-now-label"));
    c->addSpacing(kNowLabelGap);
    c->addWidget(text(
        e.current_status,
        [](const core::Ql& ql) {
          return ui::TextStyle{.pixelSize = kNowSize, .weight = 600, .color = ql.ink};
        },
        "share-now", 5));
  }

  QList<QDate> dates;
  for (const data::TimelineEntry& r : e.timeline_entries) dates.append(r.occurred_on);
  // When no flow can be made, the date line and the graph are both left out, along with their
  // gaps.
  if (const std::optional<data::EventFlow> flow =
          data::flowOf(dates, e.status, today, e.started_on)) {
    c->addSpacing(kNowToDateLineGap);
    auto* line = new widgets::DateLine(
        flow,
        {.status = e.status, .large = true, .quiet = quiet, .showSpan = true, .today = today});
    line->setObjectName(QStringLiteral("share-date-line"));
    c->addWidget(line);
    // A single bin has no other period to be compared with, so the date line then stands alone.
    if (flow->bins.size() >= 2) {
      c->addSpacing(kDateLineToFlowGap);
      auto* graph = new widgets::FlowGraph(flow, false, kFlowGraphHeight);
      graph->setObjectName(QStringLiteral("share-flow"));
      c->addWidget(graph);
    }
  }

  const QList<data::TimelineEntry>& records = e.timeline_entries;
  if (!records.isEmpty()) {
    c->addSpacing(kRecordsGap);
    c->addWidget(new Hairline);
    // Walks back from the end of the list, so the newest record comes first when the list runs
    // from old to new. Five records give indexes 4 and 3; a single record gives 0, and then i
    // becomes -1 and the first test ends the loop. The index must be signed for that.
    for (qsizetype i = records.size() - 1; i >= 0 && i >= records.size() - 2; --i) {
      const data::TimelineEntry& r = records[i];
      c->addSpacing(kRecordGap);
      c->addWidget(text(
          widgets::formatEntryDate(l.localeName(), r.occurred_on, r.date_precision),
          [](const core::Ql& ql) {
            return ui::TextStyle{.pixelSize = kRecordDateSize, .color = ql.muted, .tabular = true};
          },
          "share-record-date"));
      c->addSpacing(kRecordDateGap);
      c->addWidget(text(
          widgets::keepAll(r.title),
          [](const core::Ql& ql) {
            return ui::TextStyle{.pixelSize = kRecordTitleSize, .weight = 700, .color = ql.ink};
          },
          "share-record-title", 2));
    }
  }

  c->addSpacing(kCountGap);
  // An event can arrive without its records and still carry a count, so entry_count is used when
  // the list is empty. Otherwise the list's own size is shown.
  const qint64 n = records.isEmpty() ? e.entry_count : records.size();
  c->addWidget(text(
      l.entriesCount(int(n)), [](const core::Ql& ql) { return core::metaStyle(ql); },
      "share-count"));
  return box;
}

}  // namespace share
