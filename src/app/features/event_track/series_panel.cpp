/*
 * Builds the part of the event page that shows an event's series, and keeps it in step with the
 * series provider and the tracking state. rebuild() takes a new provider answer into laid_ and
 * diagram_; draw() then replaces the old widgets with ones made from those two, the picked key,
 * the expanded flag and the news counts. Row and expand taps change that state and redraw, while a
 * scope choice goes through the controller, whose changed signal also runs draw(). A draw that
 * shows a series ends in loadNews(), which asks again only when its key changes, so the redraw it
 * causes does not loop.
 */
#include "app/features/event_track/series_panel.h"
#include "app/data/clock.h"
#include "app/features/event_track/event_track_style.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/data/causal.h"
#include "app/data/series_provider.h"
#include "app/data/tracking/track_local.h"
#include "app/data/tracking/track_repo.h"
#include "app/features/event/event_screen.h"
#include "app/features/event_track/series_tree.h"
#include "app/features/event_track/track_controller.h"
#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "app/widgets/cz_draw.h"
#include "app/widgets/cz_link_text.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/labels.h"
#include "app/widgets/panel.h"
#include "app/widgets/routes.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/toast.h"
#include "platform/router/location.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/tap_target.h"

namespace eventpage {
using namespace trackmetrics;
namespace {

using widgets::Span;
using widgets::StyledText;

// The callback receives the palette when the text is built, so callers capture their strings by
// value and take colours from ql inside it. Captured references would dangle, because the callback
// outlives the code that created it. A null name leaves the object name unset, and maxLines 0
// leaves the text options alone.
StyledText* panelText(std::function<QList<Span>(const core::Ql&)> build, const char* name = nullptr,
                      int maxLines = 0) {
  auto* t = new StyledText;
  if (name) t->setObjectName(QString::fromLatin1(name));
  if (maxLines) t->setOptions({.maxLines = maxLines});
  t->setBuild(std::move(build));
  return t;
}

// Tabular figures give all digits the same width, which keeps dates and counts from shifting as
// their numbers change.
ui::TextStyle smallMuted(const core::Ql& ql) {
  return ui::TextStyle{.pixelSize = kSmallTextSize, .color = ql.muted, .tabular = true};
}

void pushEvent(const QObject* from, const QString& id) {
  core::navigatorOf(from).push(widgets::eventRoute(id));
}

// alpha runs from 0 (clear) to 1 (opaque); only the alpha of the palette's ink is replaced.
QColor inkAt(const core::Ql& ql, qreal alpha) {
  QColor c = ql.ink;
  c.setAlphaF(alpha);
  return c;
}

class Hairline : public widgets::Themed<QWidget> {
 public:
  Hairline() { setFixedHeight(kHairlineThickness); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ql().line); }
};

// The picked twig's card: a faint ink tint over the surface, a hairline of ink at 9 %.
class SeriesCard : public widgets::Themed<QWidget> {
 public:
  // The twig is only borrowed during construction: seriesBlock() passes an element of a local
  // list. Whatever a callback needs later, such as the title, a source's url or the id, is
  // therefore copied into its capture.
  SeriesCard(const data::SeriesTwig& twig) {
    setObjectName(QStringLiteral("series-card"));
    const l10n::L& l = l10n::L::of();
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(kCardPaddingX, kCardPaddingY, kCardPaddingX, kCardPaddingY);
    c->setSpacing(kCardGap);
    c->addWidget(panelText(
        [derived = l.seriesDerived(),
         rest = QStringLiteral("  \u00B7  ") + widgets::statusLabel(l, twig.status) +
                QStringLiteral("  \u00B7  ") + data::dotDay(twig.date)](const core::Ql& ql) {
          return QList<Span>{{derived, smallMuted(ql).withWeight(800).withColor(ql.ink)},
                             {rest, smallMuted(ql)}};
        }));
    auto* title = panelText(
        [t = widgets::keepAll(twig.title)](const core::Ql& ql) {
          return QList<Span>{
              {t, ui::TextStyle{.pixelSize = kCardTitleSize, .weight = 800, .color = ql.ink}}};
        },
        "series-card-title");
    ui::setAccessibleRole(title, QAccessible::Heading);
    c->addWidget(title);
    // A note that merely repeats the title is left out, as is an empty one.
    if (!twig.note.isEmpty() && twig.note != twig.title)
      c->addWidget(panelText(
          [t = widgets::keepAll(twig.note)](const core::Ql& ql) {
            return QList<Span>{
                {t,
                 ui::TextStyle{.pixelSize = kCardNoteSize, .lineHeight = 1.5, .color = ql.body}}};
          },
          "series-card-note"));
    // At most three sources are shown: of five, the first three appear, and an empty list adds
    // neither a row nor a hairline. mid() returns a temporary list that ends with the loop, so the
    // link below copies the url instead of keeping src.
    for (const data::SeriesSrc& src : twig.sources.mid(0, 3)) {
      c->addWidget(new Hairline);
      auto* row = new QHBoxLayout;
      QString evidence = l.czEvidence();
      // The leading spaces belong to the day, so a source with no date leaves no gap behind the
      // evidence label.
      QString day = src.on.isEmpty() ? QString() : QStringLiteral("   ") + data::dotDay(src.on);
      row->addWidget(
          panelText([evidence, day](const core::Ql& ql) {
            return QList<Span>{{evidence, smallMuted(ql).withWeight(800)}, {day, smallMuted(ql)}};
          }),
          1);
      auto* link = new widgets::CzLinkText(
          src.publisher.isEmpty() ? l.czSource() : src.publisher,
          [this, url = src.url] { widgets::czOpen(this, url); }, kCardSourceSize, std::nullopt, 700,
          1);
      link->setObjectName(QStringLiteral("series-source"));
      row->addWidget(link, 0, Qt::AlignTrailing);
      c->addLayout(row);
    }
    // The current twig is the event whose page is already open, so it gets a note where the others
    // get a link to their own page.
    if (twig.current) {
      c->addWidget(panelText(
          [t = l.seriesCurrentNote()](const core::Ql& ql) {
            return QList<Span>{
                {t, ui::TextStyle{.pixelSize = kCardCurrentNoteSize, .color = ql.muted}}};
          },
          "series-current-note"));
    } else {
      auto* go = new widgets::CzLinkText(
          l.czGoRecord(), [this, id = twig.id] { pushEvent(this, id); }, kCardLinkSize,
          std::nullopt, 700, 2);
      go->setObjectName(QStringLiteral("series-go"));
      c->addWidget(go, 0, Qt::AlignLeading);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const core::Ql q = ql();
    QColor fill = q.surface;
    const QColor tint = inkAt(q, 0.03);
    // Mixes 3 % ink into the surface by hand and gives an opaque colour. The channels of tint are
    // not scaled by its alpha, so the weight is applied just once here: a surface channel of 1.0
    // with an ink channel of 0.1 gives 0.97 + 0.003 = 0.973.
    fill = QColor::fromRgbF(fill.redF() * (1 - 0.03) + tint.redF() * 0.03,
                            fill.greenF() * (1 - 0.03) + tint.greenF() * 0.03,
                            fill.blueF() * (1 - 0.03) + tint.blueF() * 0.03);
    p.setBrush(fill);
    p.setPen(QPen(inkAt(q, 0.09), kCardBorderWidth));
    // A stroke is centred on its path. Moving the rectangle in by half a pixel keeps a one pixel
    // border inside the widget: at a width of 100 the path runs from 0.5 to 99.5 and the stroke
    // covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardCornerRadius,
                      kCardCornerRadius);
  }
};

// One pill per option; the current one filled with ink.
class ScopePill : public widgets::Themed<ui::TapTarget> {
 public:
  // current is fixed for the life of the pill. It picks the weight and the text colour here and
  // the fill in paintEvent(), and these must agree: the current label uses the background colour
  // and is readable only on the ink fill.
  ScopePill(const QString& value, const QString& label, bool current, std::function<void()> onTap)
      : Themed(ui::TapTarget::Feedback::ring, nullptr), current_(current) {
    setObjectName(QStringLiteral("scope-") + value);
    ui::setAccessibleRole(this, QAccessible::Button);
    setAccessibleName(label);
    setSelected(current);
    setMinimumHeight(kScopePillMinHeight);
    setOnTap(std::move(onTap));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kScopePillPaddingX, 0, kScopePillPaddingX, 0);
    row->addWidget(panelText([label, current](const core::Ql& ql) {
                     return QList<Span>{{label, ui::TextStyle{.pixelSize = kScopePillTextSize,
                                                              .weight = current ? 700 : 500,
                                                              .color = current ? ql.bg : ql.ink}}};
                   }),
                   0, Qt::AlignVCenter);
  }

 protected:
  // The fill goes down first and the base class paints last, so what the base draws stays visible
  // on a filled pill. A corner radius of half the height makes the ends round: 32 high gives 16.
  void paintEvent(QPaintEvent* e) override {
    if (current_) {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(ql().ink);
      p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
    Themed::paintEvent(e);
  }

 private:
  bool current_;
};

// Holds no choice of its own. A tap only reports the option's value; the filled pill moves when
// the panel redraws and builds a new group with the new scope. A value that matches no option
// leaves all pills unfilled.
class ScopePills : public widgets::Themed<QWidget> {
 public:
  ScopePills(const QString& label, const QString& value,
             const std::vector<std::pair<QString, QString>>& options,
             std::function<void(const QString&)> onChanged) {
    setObjectName(QStringLiteral("scope-pills"));
    setAccessibleName(label);
    ui::setAccessibleRole(this, QAccessible::Grouping);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kScopePillsPadding, kScopePillsPadding, kScopePillsPadding,
                            kScopePillsPadding);
    row->setSpacing(0);
    // The option is copied into the handler because the options list is a temporary at the call
    // site and is gone before the first tap.
    for (const auto& [option, text] : options)
      row->addWidget(new ScopePill(option, text, option == value,
                                   [onChanged, picked = option] { onChanged(picked); }));
    // Maximum keeps the group from growing wider than its pills need, so the outline hugs them.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ql().surface);
    p.setPen(QPen(inkAt(ql(), 0.09), kScopePillsBorderWidth));
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }
};

}  // namespace

// The column has to be installed before rebuildNow(), since draw() puts its content into layout().
// Passing this as the connection's context ends the connection when the panel is destroyed.
EventSeriesPanel::EventSeriesPanel(EventScreen& page, QString eventId)
    : state::ConsumerWidget(nullptr, &page.container()),
      eventId_(std::move(eventId)),
      controller_(&TrackController::of(page)) {
  setObjectName(QStringLiteral("event-series"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  connect(controller_, &TrackController::changed, this, [this] { draw(); });
  rebuildNow();
}

// controller_ is a QPointer, so once the controller is gone this gives nullopt, the same answer as
// when there is no state. Callers treat both as not tracking.
std::optional<data::TrackState> EventSeriesPanel::track() const {
  return controller_ ? controller_->state() : std::nullopt;
}

// Runs when the watched provider has something new. The diagram is derived from the answer and is
// costlier than the widgets, so it is computed here and reused by every draw().
void EventSeriesPanel::rebuild() {
  const auto value = watch(data::eventSeriesProvider(eventId_));
  const std::optional<data::SeriesData>* now = value.valueOrNull();
  // This compares addresses, not contents. Two nulls, as while the first answer is still pending,
  // count as unchanged; going from an answer back to none does count as a change and drops the
  // diagram.
  if (now != laid_.valueOrNull()) {
    laid_ = value;
    diagram_.reset();
    // Three separate cases end without a diagram: no answer yet, an answer that holds no data, and
    // data with no series. The last can still show the background note and related events.
    if (now && *now && (*now)->series) {
      diagram_ = data::seriesDiagram(*(*now)->series, eventId_);
      ++layouts_;
    }
  }
  draw();
}

// Replaces the whole content instead of updating it, so no widget pointer may be kept across a
// call. What must survive a redraw belongs in the panel's fields.
void EventSeriesPanel::draw() {
  // A part of the old content may be running its tap handler: it goes once that returns.
  if (content_) {
    content_->hide();
    // Detaching also takes the old content out of the panel's layout at once, so it takes no room
    // beside the new one while it waits for deletion.
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = new QWidget;
  auto* c = new QVBoxLayout(content_);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);
  layout()->addWidget(content_);
  const std::optional<data::SeriesData>* value = laid_.valueOrNull();
  // Without data the panel keeps an empty content widget, which the next draw() replaces like any
  // other.
  if (!value || !*value) return;
  const data::SeriesData& data = **value;
  const l10n::L& l = l10n::L::of();
  if (data.series && diagram_) c->addWidget(seriesBlock(*data.series));
  if (data.background) {
    auto* note = panelText(
        [t = widgets::keepAll(l.seriesBackground())](const core::Ql& ql) {
          return QList<Span>{
              {t, ui::TextStyle{.pixelSize = kNoteSize, .lineHeight = 1.5, .color = ql.muted}}};
        },
        "series-background");
    note->setContentsMargins(kNotePaddingX, kNotePaddingTop, kNotePaddingX, kNotePaddingBottom);
    c->addWidget(note);
  }
  if (!data.related.isEmpty()) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("series-related"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(kRelatedPaddingX, kRelatedPaddingTop, kRelatedPaddingX,
                               kRelatedPaddingBottom);
    column->setSpacing(kRelatedGap);
    column->addWidget(panelText([t = l.seriesRelated()](const core::Ql& ql) {
      return QList<Span>{
          {t, ui::TextStyle{.pixelSize = kRelatedTitleSize, .weight = 800, .color = ql.ink}}};
    }));
    auto* line = new widgets::FlowBox(kRelatedLineGapX, kRelatedLineGapY);
    // Only the first kMaxRelated entries are shown: of six related events, four get an item.
    for (const data::SeriesRelated& r : data.related.mid(0, kMaxRelated)) {
      auto* item = new QWidget;
      item->setObjectName(QStringLiteral("related-") + r.id);
      auto* row = new QHBoxLayout(item);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(kRelatedItemGap);
      row->addWidget(new widgets::CzLinkText(
          r.title, [this, id = r.id] { pushEvent(this, id); }, kRelatedLinkSize, std::nullopt, 400,
          1));
      if (!r.startedOn.isEmpty())
        row->addWidget(panelText([d = data::dotDay(r.startedOn)](const core::Ql& ql) {
          return QList<Span>{{d, smallMuted(ql)}};
        }));
      line->addWidget(item);
    }
    column->addWidget(line);
    c->addWidget(box);
  }
  // This comes last because loadNews() may itself lead to another draw(), which would replace
  // content_ while it was still being filled.
  if (data.series && diagram_) loadNews();
}

// The caller must have checked that diagram_ is set, as it is dereferenced without a test. The
// returned panel has no place in the page until the caller adds it to a layout.
QWidget* EventSeriesPanel::seriesBlock(const data::EventSeries& series) {
  const l10n::L& l = l10n::L::of();
  const data::SeriesDiagram& d = *diagram_;
  auto* box = new QWidget;
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);

  auto* head = new QHBoxLayout;
  auto* title = panelText([t = l.seriesTitle()](const core::Ql& ql) {
    return QList<Span>{{t, core::headStyle(kPanelTitleSize, {.color = ql.ink})}};
  });
  ui::setAccessibleRole(title, QAccessible::Heading);
  head->addWidget(title, 1);
  head->addWidget(panelText([t = l.seriesCount(int(series.items.size()))](const core::Ql& ql) {
                    return QList<Span>{{t, smallMuted(ql)}};
                  }),
                  0, Qt::AlignTrailing | Qt::AlignVCenter);
  c->addLayout(head);
  c->addSpacing(kTitleToOriginGap);

  // The root event has no earlier record to point at, so it gets a lead sentence. Any other event
  // gets a line with the root's date, if known, and a link to the root.
  if (series.rootId == eventId_) {
    c->addWidget(panelText(
        [t = widgets::keepAll(l.seriesRootLead())](const core::Ql& ql) {
          return QList<Span>{
              {t,
               ui::TextStyle{.pixelSize = kOriginLeadSize, .lineHeight = 1.5, .color = ql.body}}};
        },
        "series-origin"));
  } else {
    auto* line = new widgets::FlowBox(kOriginGapX, kOriginGapY);
    line->setObjectName(QStringLiteral("series-origin"));
    line->addWidget(
        panelText([t = series.origin ? l.seriesOrigin() : l.seriesFirstRec()](const core::Ql& ql) {
          return QList<Span>{{t, smallMuted(ql)}};
        }));
    if (!series.rootStartedOn.isEmpty())
      line->addWidget(panelText([t = data::dotDay(series.rootStartedOn)](const core::Ql& ql) {
        return QList<Span>{{t, smallMuted(ql).withWeight(800).withColor(ql.ink)}};
      }));
    // With origin set, the link shows the name of the series; otherwise it shows the title of the
    // root record. The target is rootId in both cases.
    auto* root = new widgets::CzLinkText(
        series.origin ? series.name : series.rootTitle,
        [this, id = series.rootId] { pushEvent(this, id); }, kRootLinkSize, std::nullopt, 700, 2);
    root->setObjectName(QStringLiteral("series-root-link"));
    line->addWidget(root);
    c->addWidget(line);
  }
  c->addSpacing(kOriginToTreeGap);

  // The tree, left to right whatever the reading direction.
  const QList<data::SeriesRow> visible = d.visible(expanded_, news_);
  auto* tree = new QWidget;
  tree->setObjectName(QStringLiteral("series-tree"));
  tree->setLayoutDirection(Qt::LeftToRight);
  ui::setAccessibleRole(tree, QAccessible::Grouping);
  tree->setAccessibleName(
      l.seriesTreeLabel(series.origin ? series.name : series.rootTitle, d.twigCount));
  auto* rows = new QVBoxLayout(tree);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // The handlers below hold a QPointer, so a tap that arrives after the panel has gone does
  // nothing.
  QPointer<EventSeriesPanel> self(this);
  // first and last follow the position in the visible list, not in the full diagram, so the trunk
  // ends at the last row on screen also when rows are folded. The same key serves for the
  // selection and for the news count.
  for (qsizetype i = 0; i < visible.size(); ++i) {
    const QString key = data::rowKey(visible[i]);
    rows->addWidget(new SeriesRowView({.row = visible[i],
                                       .first = i == 0,
                                       .last = i == visible.size() - 1,
                                       .ongoing = d.ongoing,
                                       .solemn = series.solemn,
                                       .selected = selected_ == key,
                                       .newCount = news_.value(key, 0),
                                       .onTap = [self, key] {
                                         if (self) self->select(key);
                                       }}));
  }
  c->addWidget(tree);

  // The collapsed size is worked out even when the tree is expanded, because it decides whether
  // the button is needed and what number it shows. With 12 rows of which 7 stay when collapsed,
  // the button offers 5 more. The foldedCount test keeps the button in the expanded state, so the
  // tree can be folded again.
  const int collapsed = int(d.visible(false, news_).size());
  if (collapsed < d.rows.size() || (expanded_ && d.foldedCount > 0)) {
    auto* more = new widgets::Button(
        expanded_ ? l.czBranchLess() : l.czBranchMore(int(d.rows.size()) - collapsed),
        widgets::ButtonKind::outlined, [self] {
          if (self) self->setExpanded(!self->expanded_);
        });
    more->setObjectName(QStringLiteral("series-more"));
    more->setProperty("expanded", expanded_);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(kMoreIndent, kMoreTopGap, 0, 0);
    row->addWidget(more, 0, Qt::AlignLeading);
    row->addStretch(1);
    c->addLayout(row);
  }

  c->addSpacing(kTreeToCardGap);
  // picked points into visible, which must stay alive and unchanged until the card is built. Only
  // visible rows are searched: if the picked twig is folded away the hint appears instead, but
  // selected_ is kept, so the card returns when the tree is expanded.
  const data::SeriesTwig* picked = nullptr;
  for (const data::SeriesRow& row : visible)
    if (const auto* twig = std::get_if<data::SeriesTwig>(&row); twig && selected_ == twig->key)
      picked = twig;
  if (picked) {
    auto* card = new SeriesCard(*picked);
    c->addWidget(card);
    // The card appears away from the row that was tapped, so assistive technology is told about it
    // explicitly.
    QAccessibleEvent changed(card, QAccessible::Alert);
    QAccessible::updateAccessibility(&changed);
  } else {
    c->addWidget(panelText(
        [t = widgets::keepAll(l.czBranchHint())](const core::Ql& ql) {
          return QList<Span>{{t, ui::TextStyle{.pixelSize = kHintSize, .color = ql.muted}}};
        },
        "series-hint"));
  }

  const std::optional<data::TrackState> t = track();
  if (t && t->tracking) {
    c->addSpacing(kCardToScopeGap);
    c->addWidget(scopeBlock(series, *t));
  }
  auto* panel = new widgets::Panel(
      box, QMargins(kPanelPaddingX, kPanelPaddingY, kPanelPaddingX, kPanelPaddingY));
  panel->setObjectName(QStringLiteral("series-panel"));
  return panel;
}

// Called only while the event is tracked. The news line under the pills appears only when the
// scope is the whole series.
QWidget* EventSeriesPanel::scopeBlock(const data::EventSeries& series, const data::TrackState& t) {
  const l10n::L& l = l10n::L::of();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("series-scope"));
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(kScopeGap);
  c->addWidget(new Hairline);
  auto* line = new widgets::FlowBox(kScopeLineGapX, kScopeLineGapY);
  line->addWidget(panelText([t = l.scopeTitle()](const core::Ql& ql) {
    return QList<Span>{
        {t, ui::TextStyle{.pixelSize = kScopeTitleSize, .weight = 800, .color = ql.ink}}};
  }));
  QPointer<EventSeriesPanel> self(this);
  line->addWidget(new ScopePills(
      l.scopeTitle(), t.scope,
      {{QStringLiteral("event"), l.scopeEvent()}, {QStringLiteral("series"), l.scopeSeries()}},
      [self](const QString& value) {
        if (self) self->choose(value);  // runs on
      }));
  c->addWidget(line);
  if (t.wholeSeries()) {
    // Adds up the counts of all events: 2 for one and 1 for another give 3. A total of 0 shows the
    // explanatory note, anything above it the count with the link that marks it seen.
    int total = 0;
    for (int n : news_) total += n;
    if (total < 1) {
      c->addWidget(panelText(
          [s = widgets::keepAll(l.scopeSeriesNote())](const core::Ql& ql) {
            return QList<Span>{{s, ui::TextStyle{.pixelSize = kScopeNoteSize, .color = ql.muted}}};
          },
          "scope-note"));
    } else {
      auto* row = new QHBoxLayout;
      row->addWidget(
          panelText(
              [s = widgets::keepAll(l.scopeSeriesNew(total)),
               solemn = series.solemn](const core::Ql& ql) {
                return QList<Span>{{s, ui::TextStyle{.pixelSize = kScopeNoteSize,
                                                     .weight = 800,
                                                     .color = solemn ? ql.ink : ql.gold}}};
              },
              "scope-new"),
          1);
      auto* seen = new widgets::CzLinkText(
          l.scopeSeen(),
          [self] {
            if (self) self->confirm();  // runs on
          },
          kScopeNoteSize, std::nullopt, 700, 1);
      seen->setObjectName(QStringLiteral("scope-seen"));
      row->addWidget(seen, 0, Qt::AlignTrailing);
      c->addLayout(row);
    }
  }
  return box;
}

// Toggles: tapping the picked row again clears the choice, and tapping another row moves it there,
// so at most one card is open.
void EventSeriesPanel::select(const QString& key) {
  selected_ = selected_ == key ? std::nullopt : std::optional<QString>(key);
  draw();
}

void EventSeriesPanel::setExpanded(bool on) {
  expanded_ = on;
  draw();
}

// Called from each draw() that shows a series, so it must return early when nothing relevant
// changed. newsKey_ names the request the counts belong to and is empty when the whole series is
// not tracked.
void EventSeriesPanel::loadNews() {
  const std::optional<data::SeriesData>* value = laid_.valueOrNull();
  if (!value || !*value || !(*value)->series) return;
  const data::EventSeries& series = *(*value)->series;
  const std::optional<data::TrackState> t = track();
  const bool whole = t && t->tracking && t->wholeSeries();
  // The follow time is part of the key, so unfollowing and following again at another time asks
  // for fresh counts even though the series is the same.
  const QString key =
      whole ? series.id + u'|' + (t->followedAt ? t->followedAt->toIsoString() : QString())
            : QString();
  if (key == newsKey_) return;
  // Stored before the request starts, so draws that happen while it is pending find the same key
  // and do not start a second one.
  newsKey_ = key;
  if (key.isEmpty()) {
    if (!news_.isEmpty()) {
      news_ = {};
      // Deferred to the event loop because this runs inside draw(). That next draw() finds the
      // empty key already stored and stops there.
      QTimer::singleShot(0, this, [this] { draw(); });
    }
    return;
  }
  // The starting point for counting is the first one known: the time this series was marked seen,
  // then the follow time, then the last visit, and otherwise the present moment. t can be
  // dereferenced because a key that is not empty requires a track state.
  data::Instant since = data::nowOf(*container().read(data::clockProvider));
  if (auto seen = container().read(data::trackLocalProvider).seriesSeen(series.id))
    since = *seen;
  else if (t->followedAt)
    since = *t->followedAt;
  else if (t->lastSeenAt)
    since = *t->lastSeenAt;
  const std::shared_ptr<data::TrackRepo> repo = container().read(data::trackRepoProvider);
  QPointer<EventSeriesPanel> self(this);
  // The lambda captures nothing and takes everything as parameters. Parameters are copied into the
  // coroutine's frame and survive suspension, whereas captures would die with the lambda object at
  // the end of this statement.
  [](QPointer<EventSeriesPanel> self, std::shared_ptr<data::TrackRepo> repo, QString eventId,
     data::Instant since, QString key) -> QCoro::Task<void> {
    QCoro::Task<std::vector<data::SeriesNewsItem>> asked = repo->seriesNews(eventId, since);
    const std::vector<data::SeriesNewsItem> items = co_await std::move(asked);
    // The panel may be gone by now, or the scope or series may have changed during the wait; an
    // answer for an older key is dropped.
    if (!self || self->newsKey_ != key) co_return;
    QHash<QString, int> next;
    // The prefix has to match what data::rowKey() gives for a twig, since seriesBlock() looks the
    // counts up by row key. If an event id occurs twice, the later count replaces the earlier one.
    for (const data::SeriesNewsItem& item : items)
      next.insert(QStringLiteral("d:") + item.eventId, item.n);
    self->news_ = next;
    self->draw();
  }(self, repo, eventId_, since, key);
}

// Shows the new scope at once and sends it afterwards. The call does nothing if the event is not
// tracked, the scope is already chosen or an earlier choice is still running.
QCoro::Task<void> EventSeriesPanel::choose(QString value) {
  const std::optional<data::TrackState> t = track();
  if (!t || !t->tracking || t->scope == value || busy_) co_return;
  const std::optional<data::SeriesData>* data = laid_.valueOrNull();
  // Copied before the first wait, because laid_ can be replaced, or the panel destroyed, while the
  // request runs.
  const QString seriesId = data && *data && (*data)->series ? (*data)->series->id : QString();
  QPointer<EventSeriesPanel> self(this);
  // The coroutine can outlive the panel, so what it needs after a wait is held in its own frame:
  // the controller pointer, the repository, the local store and the earlier state. A failure can
  // thus be rolled back in the controller even when the panel has closed.
  QPointer<TrackController> controller = controller_;
  const data::TrackState before = *t;
  busy_ = true;
  controller->setState(before.copyWith(std::nullopt, value));
  const std::shared_ptr<data::TrackRepo> repo = container().read(data::trackRepoProvider);
  const data::TrackLocal local = container().read(data::trackLocalProvider);
  try {
    QCoro::Task<data::TrackState> set = repo->setScope(eventId_, value);
    co_await std::move(set);
    if (value == u"series") {
      QCoro::Task<void> seen = local.markSeriesSeen(seriesId);
      co_await std::move(seen);
    }
  } catch (...) {
    // Puts the earlier state back, which returns the pills to the old scope. The toast needs a
    // live panel, the rollback does not.
    if (controller) controller->setState(before);
    if (self) widgets::toast(self, l10n::L::of().errNetwork());
  }
  if (self) self->busy_ = false;
}

// Clears the counts only after the mark has been stored. newsKey_ stays as it is, so the draw() at
// the end finds the same key and does not ask for the news again.
QCoro::Task<void> EventSeriesPanel::confirm() {
  const std::optional<data::SeriesData>* data = laid_.valueOrNull();
  if (!data || !*data || !(*data)->series) co_return;
  QPointer<EventSeriesPanel> self(this);
  const data::TrackLocal local = container().read(data::trackLocalProvider);
  QCoro::Task<void> seen = local.markSeriesSeen((*data)->series->id);
  co_await std::move(seen);
  if (!self) co_return;
  self->news_ = {};
  self->draw();
}

// Only the id is taken from event; the panel gets everything else from the series provider.
QWidget* buildSeriesPanel(EventScreen& page, const data::EventItem& event) {
  return new EventSeriesPanel(page, event.id);
}

}  // namespace eventpage
