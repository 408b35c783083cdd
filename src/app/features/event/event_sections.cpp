/*
 * Turns one event and its derived values into the widget trees of the page's sections. Each
 * builder stacks rows in a zero-spacing column, reads what is already derived, and leaves out
 * blocks with nothing to show. Text goes through one helper that keeps a style function instead of
 * a finished style, so colours come from the palette handed to the build. Callbacks copy the
 * functions or values they need, because the arguments hold references that may be gone by the
 * time of a tap. The check link has a place in both the latest and the timeline panel; the latter
 * uses its place only without a latest block.
 */
#include "app/features/event/event_sections.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/features/event/event_settings.h"
#include "app/features/event/event_style.h"
#include "app/features/event/glance_timeline.h"
#include "app/features/event/link_group.h"
#include "app/features/event/record_list.h"
#include "app/features/event/report_link.h"
#include "app/widgets/button.h"
#include "app/widgets/icon.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/labels.h"
#include "app/widgets/meta_line.h"
#include "app/widgets/panel.h"
#include "app/widgets/routes.h"
#include "app/widgets/sec_head.h"
#include "app/widgets/stat_strip.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_link.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/modal.h"
#include "platform/ui/tap_target.h"

namespace eventpage {
namespace {

using namespace metrics;

using widgets::Span;
using widgets::StyledText;

// A middle dot with a space on each side, as in "A · B".
const QString kSep = QStringLiteral(" \u00B7 ");

// Makes a one-span text whose style is worked out inside the build callback. The string and the
// style function are captured by value, so the caller's arguments need not outlive the call.
StyledText* text(const QString& t, std::function<ui::TextStyle(const core::Ql&)> style,
                 const char* name = nullptr, int maxLines = 0) {
  // A null name leaves the widget unnamed, and a line limit of 0 leaves the default options in
  // place.
  auto* w = new StyledText;
  if (name) w->setObjectName(QString::fromLatin1(name));
  if (maxLines) w->setOptions({.maxLines = maxLines});
  w->setBuild([t, style](const core::Ql& ql) { return QList<Span>{{t, style(ql)}}; });
  return w;
}

// Layout spacing is zero so that the explicit gaps between rows are the full distances, with
// nothing added by the platform style.
QVBoxLayout* column(QWidget* box, QMargins margins = {}) {
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(margins);
  c->setSpacing(0);
  return c;
}

// The key becomes the object name, which is how a panel can be found as a scroll target. Panels
// that nothing scrolls to pass null.
QWidget* panel(QWidget* child, const char* key, QMargins padding) {
  auto* p = new widgets::Panel(child, padding);
  if (key) p->setObjectName(QString::fromLatin1(key));
  return p;
}

// Gives a widget in every case: an unset callback and a callback that returns null both end in a
// placeholder of zero height, so callers can add the result without a test.
QWidget* checkPlace(const SectionArgs& a) {
  QWidget* link = a.checkLink ? a.checkLink() : nullptr;
  if (!link) {
    link = new QWidget;
    link->setFixedHeight(0);
  }
  // A name the link already carries is kept; only an unnamed link or the placeholder gets the
  // common one.
  if (link->objectName().isEmpty()) link->setObjectName(QStringLiteral("check-link"));
  return link;
}

// A compact outlined info icon.
class InfoButton : public widgets::Themed<ui::TapTarget> {
 public:
  explicit InfoButton(std::function<void()> onTap)
      : Themed(ui::TapTarget::Feedback::ring, nullptr) {
    setFixedSize(kInfoButtonSize, kInfoButtonSize);
    setCursor(Qt::PointingHandCursor);
    // The button is only a painted icon, so assistive tools need the role to be told that it can
    // be pressed.
    ui::setAccessibleRole(this, QAccessible::Button);
    setOnTap(std::move(onTap));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The icon is centred by its numbers: 6 of inset, 18 of icon and 6 again make the 30-pixel
    // square. The palette is asked for on each paint.
    widgets::paintIcon(p, QRectF(kInfoIconInset, kInfoIconInset, kInfoIconSize, kInfoIconSize),
                       QStringLiteral("info-small"), ql(), widgets::IconRole::muted);
  }
};

// Shows the first `count` records of the newest-first list. A count above the list's size is
// harmless, since mid() stops at the end.
RecordList* records(const SectionArgs& a, int count, bool marksMajor) {
  return new RecordList(a.values.newestFirst.mid(0, count), {.locale = a.l.localeName(),
                                                             .fresh = a.values.fresh,
                                                             .quiet = a.values.quiet,
                                                             .marksMajor = marksMajor});
}

// Lists up to three of the latest turning points, still oldest first. The glance panel calls this
// only when there are at least two.
QWidget* turningPoints(const SectionArgs& a) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("turning-points"));
  auto* c = column(box);
  c->addSpacing(kTurningPointsTopGap);
  c->addWidget(text(a.l.turningPoints(), [](const core::Ql& ql) {
    return ui::TextStyle{.pixelSize = kTurningPointsHeadSize, .weight = 800, .color = ql.ink};
  }));
  c->addSpacing(kTurningPointsHeadGap);
  const QList<data::TimelineEntry>& points = a.values.turningPoints;
  // Starts three from the end: 5 points start at index 2 and show the last three. With 2 points
  // the signed difference is -1, which is raised to 0.
  for (qsizetype i = std::max<qsizetype>(0, points.size() - 3); i < points.size(); ++i) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("turning-point"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, kTurningPointPaddingY, 0, kTurningPointPaddingY);
    h->setSpacing(kTurningPointGap);
    StyledText* day = text(data::dot(points[i].occurred_on), [](const core::Ql& ql) {
      return ui::TextStyle{.pixelSize = kTurningPointDaySize, .color = ql.muted, .tabular = true};
    });
    // The minimum width makes short dates take equal room, so the titles line up; the maximum
    // stops a long date from squeezing them. The title has the stretch and takes what is left.
    day->setMinimumWidth(kTurningPointDayMinWidth);
    day->setMaximumWidth(kTurningPointDayMaxWidth);
    day->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Keeps the date beside the title's first line when the title wraps.
    h->addWidget(day, 0, Qt::AlignTop);
    h->addWidget(text(
                     points[i].title,
                     [](const core::Ql& ql) {
                       return ui::TextStyle{.pixelSize = kTurningPointTitleSize,
                                            .lineHeight = 1.5,
                                            .color = ql.body};
                     },
                     "turning-point-title"),
                 1);
    c->addWidget(row);
  }
  return box;
}

}  // namespace

// Stacks meta line, title, translation note and current status. Each optional part adds its own
// gap first, so an absent part leaves no empty space.
QWidget* buildHead(const SectionArgs& a) {
  const data::EventItem& e = a.event;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("event-head"));
  auto* c = column(box, kHeadMargins);
  QStringList parts{widgets::categoryLabel(a.l, e.category), widgets::statusLabel(a.l, e.status)};
  if (e.memorial) parts << a.l.remember();
  auto* meta = new widgets::MetaLine(parts, std::nullopt, 2, true);
  meta->setObjectName(QStringLiteral("event-meta"));
  c->addWidget(meta);
  c->addSpacing(kMetaToTitleGap);
  StyledText* title = text(
      widgets::keepAll(e.title),
      [](const core::Ql& ql) { return core::headStyle(kTitleSize, {.color = ql.ink}); },
      "event-title");
  // Lets screen readers treat the title as a heading, which its font size alone does not tell
  // them.
  ui::setAccessibleRole(title, QAccessible::Heading);
  c->addWidget(title);
  if (e.translated) {
    c->addSpacing(kTitleToTranslatedGap);
    c->addWidget(text(
        a.l.aiTranslated(), [](const core::Ql& ql) { return core::metaStyle(ql); },
        "event-translated"));
  }
  // The label and the status text stand or fall together: without a status there is no label
  // either.
  if (!e.current_status.isEmpty()) {
    c->addSpacing(kTitleToNowGap);
    c->addWidget(
        text(a.values.concluded ? a.l.trackEnding() : a.l.nowWhat(), [](const core::Ql& ql) {
          return ui::TextStyle{.pixelSize = kNowLabelSize, .weight = 600, .color = ql.muted};
        }));
    c->addSpacing(kNowLabelToNowGap);
    c->addWidget(text(
        e.current_status,
        [](const core::Ql& ql) {
          return ui::TextStyle{.pixelSize = kNowSize,
                               .weight = 600,
                               .letterSpacing = kNowLetterSpacing,
                               .lineHeight = 1.55,
                               .color = ql.ink};
        },
        "event-now"));
  }
  return box;
}

// Shows the first `latestCount` rows without major marks, then the check link. It does not test
// `hasLatest` itself, so the caller has to, or the check link would be asked for in two panels.
QWidget* buildLatestPanel(const SectionArgs& a) {
  auto* box = new QWidget;
  auto* c = column(box);
  // Copies just the scroll function, not the argument struct. It is called without a test, so it
  // must be set; the key is the name the full timeline's panel carries.
  auto* all = new widgets::TextLink(a.l.allProgress(), [f = a.scrollTo] { f(kAllKey); },
                                    {.size = kPanelLinkSize, .color = core::Ql::of().muted});
  all->setObjectName(QStringLiteral("latest-all-link"));
  c->addWidget(new widgets::SecHead(a.l.latestProgress(), a.l.sortNewest(), all));
  c->addWidget(records(a, a.values.latestCount, false));
  c->addSpacing(kCheckLinkGap);
  c->addWidget(checkPlace(a), 0, Qt::AlignLeading);
  return panel(box, kLatestKey, kPanelPadding);
}

QWidget* buildGlancePanel(const SectionArgs& a) {
  const EventValues& v = a.values;
  auto* box = new QWidget;
  auto* c = column(box);
  c->addWidget(new widgets::SecHead(v.concluded ? a.l.eventAtGlanceDone() : a.l.eventAtGlance()));
  // An event without a flow gets neither the chart nor the gaps around it.
  if (v.flow) {
    c->addSpacing(kHeadToTimelineGap);
    c->addWidget(new GlanceTimeline(*v.flow, v.concluded));
    c->addSpacing(kTimelineToSummaryGap);
  }
  if (!a.event.summary.isEmpty())
    c->addWidget(text(
        a.event.summary,
        [](const core::Ql& ql) {
          return ui::TextStyle{.pixelSize = kSummarySize,
                               .letterSpacing = kSummaryLetterSpacing,
                               .lineHeight = 1.75,
                               .color = ql.body};
        },
        "event-summary"));
  c->addSpacing(kSummaryToFiguresGap);
  // Must follow the same flag as figures(), which fills the plain line for a quiet event and the
  // strip's items otherwise, never both.
  if (v.quiet) {
    c->addWidget(text(
        v.figuresLine,
        [](const core::Ql& ql) {
          return core::metaStyle(ql).withSize(kFiguresSize).withHeight(1.6);
        },
        "event-figures"));
  } else {
    auto* strip = new widgets::StatStrip(v.stats);
    strip->setObjectName(QStringLiteral("event-stats"));
    c->addWidget(strip);
  }
  if (!v.topSources.isEmpty()) {
    c->addSpacing(kFiguresToSourcesGap);
    c->addWidget(text(
        a.l.topSources() + QStringLiteral("  ") + v.topSources.join(kSep),
        [](const core::Ql& ql) { return core::metaStyle(ql).withHeight(1.6); }, "event-top-sources",
        2));
  }
  // A single turning point is not listed.
  if (v.turningPoints.size() >= 2) c->addWidget(turningPoints(a));
  return panel(box, nullptr, kPanelPadding);
}

// Shows every record, with major ones marked, under a header that carries the count and the help
// button.
QWidget* buildTimelinePanel(const SectionArgs& a) {
  auto* box = new QWidget;
  auto* c = column(box);
  auto* info = new InfoButton([box] { showConfidenceHelp(box); });
  info->setObjectName(QStringLiteral("confidence-info"));
  info->setToolTip(a.l.conf_confirmed());
  const qint64 n = a.event.timeline_entries.size();
  c->addWidget(
      new widgets::SecHead(a.l.allProgress(), a.l.sortNewest() + kSep + a.l.entriesCount(n), info));
  c->addWidget(records(a, int(n), true));
  // Takes the check link when there is no latest block, which is the case for 4 records or fewer.
  if (!a.values.hasLatest) {
    c->addSpacing(kCheckLinkGap);
    c->addWidget(checkPlace(a), 0, Qt::AlignLeading);
  }
  return panel(box, kAllKey, kPanelPadding);
}

// Shows topics, people and other names, each group only when it has entries. Whether a list is
// open is read once here, so a toggle shows its effect when the panel is built again. The
// translated case is not tested here; `hasLinks` covers it.
QWidget* buildLinkPanel(const SectionArgs& a) {
  const data::EventItem& e = a.event;
  const EventValues& v = a.values;
  auto* box = new QWidget;
  auto* c = column(box);
  // The full list decides whether the group exists, while the shortened or opened list supplies
  // its links.
  if (!e.tags.isEmpty()) {
    QList<QPair<QString, QString>> links;
    for (const QString& t : v.shownTopics) links.append({t, widgets::tagRoute(t)});
    auto* g = new LinkGroup({a.l.secTopics(), links, v.topicsMore, a.toggleTopics});
    g->setObjectName(QStringLiteral("event-topics"));
    c->addWidget(g);
  }
  if (!v.people.isEmpty()) {
    QList<QPair<QString, QString>> links;
    for (const QString& p : v.shownPeople) links.append({p, widgets::personRoute(p)});
    auto* g = new LinkGroup({a.l.secPeople(), links, v.peopleMore, a.togglePeople});
    g->setObjectName(QStringLiteral("event-people"));
    c->addWidget(g);
  }
  if (!e.aliases.isEmpty()) {
    // The link stays in both states: closed it tells how many names there are, open it offers to
    // fold them. The names themselves follow only when open.
    auto* more = new widgets::TextLink(
        a.aliasesOpen ? a.l.foldLess() : a.l.otherNames(e.aliases.size()), a.toggleAliases,
        {.size = kPanelLinkSize, .color = core::Ql::of().muted});
    more->setObjectName(QStringLiteral("event-aliases-more"));
    c->addWidget(more, 0, Qt::AlignLeading);
    if (a.aliasesOpen)
      c->addWidget(text(
          e.aliases.join(kSep),
          [](const core::Ql& ql) {
            return core::metaStyle(ql).withSize(kAliasesSize).withHeight(1.6);
          },
          "event-aliases"));
  }
  return panel(box, nullptr, kLinkPanelPadding);
}

QWidget* buildClosingNote(const data::EventItem& event, const l10n::L& l) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("event-closing"));
  auto* c = column(box, kClosingMargins);
  c->addWidget(text(l.aiDisclaimer(), [](const core::Ql& ql) {
    return ui::TextStyle{.pixelSize = kClosingTextSize, .lineHeight = 1.6, .color = ql.muted};
  }));
  // The address is composed now and captured by value, so a later tap does not touch the event or
  // the strings.
  const QUrl mail =
      reportMailto(QString::fromUtf8(kSupportEmail), l.reportError(), event.title, event.id);
  // Created with an empty handler because the real one needs the link itself as context, and that
  // pointer exists only after construction.
  auto* report = new widgets::TextLink(l.reportError(), {},
                                       {.size = kClosingTextSize, .color = core::Ql::of().muted});
  report->setOnTap([report, mail] { openReport(report, mail); });
  report->setObjectName(QStringLiteral("event-report"));
  c->addWidget(report, 0, Qt::AlignLeading);
  return box;
}

// Builds the help text and its button, then opens them as a dialog over `context`. The strings
// come from the current localisation, as no section arguments are at hand.
void showConfidenceHelp(QWidget* context) {
  const l10n::L& l = l10n::L::of();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("confidence-help"));
  auto* c = column(box, kHelpMargins);
  c->setSpacing(kHelpGap);
  c->addWidget(text(l.confidenceHelp(), [](const core::Ql& ql) {
    return ui::TextStyle{.pixelSize = kHelpTextSize, .lineHeight = 1.6, .color = ql.ink};
  }));
  // Dismisses by the same content widget that is handed to the dialog below.
  auto* ok =
      new widgets::Button(l.ok(), widgets::ButtonKind::text, [box] { ui::dismissModal(box); });
  ok->setObjectName(QStringLiteral("confidence-help-ok"));
  c->addWidget(ok, 0, Qt::AlignTrailing);
  // The widgets are passed as parameters, not captured: a coroutine copies its parameters into its
  // frame, whereas captures live in the temporary lambda and would dangle after the first
  // suspension. Nothing awaits the task, so the caller is not held up by the dialog.
  [](QWidget* parent, QWidget* content) -> QCoro::Task<void> {
    co_await ui::showDialog(parent, content);
  }(context, box);
}

}  // namespace eventpage
