/*
 * Shows one event's causal analysis as a panel and keeps it in step with data, theme, width and
 * taps. rebuild reads the providers, decides whether there is a panel at all and remakes the
 * diagram when its inputs change. render then turns the diagram and the view state, such as the
 * selected key and the open folds, into widgets. Tap handlers change that state and call render,
 * which replaces the content but keeps the timeline while timelineShape_ still matches. clear
 * takes the widgets away yet leaves the diagram, so code that may run afterwards has to check
 * frame_ first.
 */
#include "app/features/causal_panel/causal_panel.h"
#include "app/data/inputs.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/data/clock.h"
#include "app/data/flow.h"
#include "app/data/providers.h"
#include "app/features/causal_panel/branch_rows.h"
#include "app/features/causal_panel/causal_panel_style.h"
#include "app/features/causal_panel/footer_text.h"
#include "app/features/causal_panel/link_card.h"
#include "app/features/causal_panel/panel_text.h"
#include "app/features/event/event_settings.h"
#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "app/widgets/cz_draw.h"
#include "app/widgets/cz_link_text.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/panel.h"
#include "platform/ui/accessibility.h"

namespace causalpanel {
using namespace metrics;
namespace {

using widgets::Span;

ui::TextStyle panelMeta(const core::Ql& ql) {
  return {.pixelSize = kMetaTextSize, .lineHeight = 1.5, .color = ql.muted};
}

QString supportAddress() { return QString::fromUtf8(eventpage::kSupportEmail); }

// Takes over the arrow by making it a child of the entry. Assistive tools get only the label,
// since the arrow is hidden from them.
QWidget* legendEntry(LegendArrow* arrow, const QString& label, QWidget* parent) {
  auto* entry = new QWidget(parent);
  auto* row = new QHBoxLayout(entry);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kLegendEntryGap);
  arrow->setParent(entry);
  ui::setAccessibleHidden(arrow);
  row->addWidget(arrow, 0, Qt::AlignVCenter);
  row->addWidget(styledText(
      [label](const core::Ql& ql) {
        return QList<Span>{{label, panelMeta(ql)}};
      },
      entry));
  entry->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  return entry;
}

// Wraps a child so that it gets margins of its own inside a column that has none. The wrapper
// becomes the child's parent and therefore its owner.
QWidget* gapped(QWidget* child, QMargins margins, QWidget* parent, Qt::Alignment align = {}) {
  auto* host = new QWidget(parent);
  auto* box = new QVBoxLayout(host);
  box->setContentsMargins(margins);
  box->setSpacing(0);
  child->setParent(host);
  box->addWidget(child, 0, align);
  return host;
}

// The section of differing views: a top rule, then the fold and the views while open.
class ViewsSection : public widgets::Themed<QWidget> {
 public:
  // The section does not hold the open state. The fold calls onToggle, the panel flips its flag,
  // and render builds a new section with the new value.
  ViewsSection(const std::vector<data::CzView>& views, bool open, std::function<void()> onToggle,
               QWidget* parent)
      : Themed(parent) {
    setObjectName(QStringLiteral("cz-views"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, kViewsTopPadding, 0, 0);
    col->setSpacing(0);
    col->addWidget(new Fold(l10n::L::of().czTwoViews(), open, std::move(onToggle), this), 0,
                   Qt::AlignLeading);
    if (!open) return;
    for (const data::CzView& v : views) {
      auto* item = new QWidget(this);
      item->setObjectName(QStringLiteral("cz-view"));
      auto* row = new QHBoxLayout(item);
      row->setContentsMargins(kViewPaddingStart, kViewPaddingTop, 0, kViewPaddingBottom);
      row->setSpacing(0);
      auto* bullet = styledText(
          [](const core::Ql& ql) {
            return QList<Span>{
                {QStringLiteral("•  "),
                 {.pixelSize = kViewTextSize, .lineHeight = 1.7, .color = ql.muted}}};
          },
          item);
      ui::setAccessibleHidden(bullet);
      row->addWidget(bullet, 0, Qt::AlignTop);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(0);
      texts->addWidget(styledText(
          [t = widgets::keepAll(v.text)](const core::Ql& ql) {
            return QList<Span>{{t,
                                {.pixelSize = kViewTextSize,
                                 .letterSpacing = -0.1,
                                 .lineHeight = 1.7,
                                 .color = ql.body}}};
          },
          item));
      // Only the first piece of evidence is credited, and only if it names a publisher. The link
      // lives inside item, so the captured pointer stays valid for as long as the link can be
      // tapped.
      if (!v.evidence.empty() && !v.evidence.front().publisher.isEmpty())
        texts->addWidget(new widgets::CzLinkText(
                             v.evidence.front().publisher,
                             [item, url = v.evidence.front().url] { widgets::czOpen(item, url); },
                             kViewSourceSize, core::Ql::of(parent).ink, 700, 1, item),
                         0, Qt::AlignLeading);
      row->addLayout(texts, 1);
      col->addWidget(item);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRectF(0, kViewsRuleY, width(), kViewsRuleThickness), ql().line);
  }
};

}  // namespace

// Without an incoming cause the left side would stay empty, so one side is used however wide the
// window is. The limits are inclusive: a scale of 1.3 still allows two sides, 1.31 does not.
bool twoSidedLayout(bool hasIncoming, int windowWidth, qreal contentWidth, double scale) {
  return hasIncoming && windowWidth >= kTwoSidedFromWindowWidth &&
         contentWidth >= kTwoSidedFromContentWidth && scale <= 1.3;
}

// An empty result means that the event gets no panel. Memorial and sensitive events, accidents and
// crimes are ruled out before any day is looked at, so their records make no difference.
std::optional<RecordDays> causalDays(const data::EventItem& e, QDate today) {
  if (e.memorial || e.sensitive) return std::nullopt;
  if (e.category == QLatin1String("accident") || e.category == QLatin1String("crime"))
    return std::nullopt;
  QList<QDate> days;
  days.reserve(e.timeline_entries.size());
  for (const data::TimelineEntry& r : e.timeline_entries) days << r.occurred_on;
  const std::optional<data::EventFlow> flow = data::flowOf(days, e.status, today, e.started_on);
  if (!flow) return std::nullopt;
  return RecordDays{isoDay(flow->firstDay), isoDay(flow->lastDay)};
}

LegendArrow::LegendArrow(QColor color, qreal width, bool head, QSize box, QWidget* parent)
    : QWidget(parent), color_(std::move(color)), width_(width), head_(head) {
  setFixedSize(box);
}

void LegendArrow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal y = height() / 2.0;
  // The line stops short of the right edge to leave room for the head; otherwise its blunt end
  // would show around the tip. A sample without a head uses the full width.
  const qreal end = head_ ? width() - kLegendArrowHeadRoom : width();
  QPen pen(color_, width_);
  // The default square cap would lengthen the line by half its width at each end, for example by
  // 1.5 for a width of 3.
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  p.drawLine(QPointF(0, y), QPointF(end, y));
  if (head_)
    widgets::czHead(p, QPointF(width() + kLegendArrowHeadOverhang, y), QPointF(1, 0), color_,
                    kLegendArrowHeadLength, kLegendArrowHeadWidth);
}

// root_ has to exist before the first rebuild, because render adds the frame to it.
EventCausalPanel::EventCausalPanel(QString eventId, QWidget* parent, state::Container* container)
    : Themed(parent, container), id_(std::move(eventId)) {
  setObjectName(QStringLiteral("cz-panel"));
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  rebuildNow();
}

// Without a frame these four report no size at all, so a panel with nothing to show takes no room
// in the surrounding layout.
QSize EventCausalPanel::sizeHint() const { return frame_ ? QWidget::sizeHint() : QSize(0, 0); }
QSize EventCausalPanel::minimumSizeHint() const {
  return frame_ ? QWidget::minimumSizeHint() : QSize(0, 0);
}
bool EventCausalPanel::hasHeightForWidth() const { return frame_ && QWidget::hasHeightForWidth(); }
int EventCausalPanel::heightForWidth(int w) const {
  return frame_ ? QWidget::heightForWidth(w) : 0;
}

// content_, timeline_ and the rows all live inside the frame, so their pointers are dropped
// together with it. Deletion is deferred, and updateGeometry makes the parent layout ask for the
// size again, which is now zero.
void EventCausalPanel::clear() {
  if (frame_) {
    frame_->hide();
    frame_->setParent(nullptr);
    frame_->deleteLater();
  }
  frame_ = content_ = timeline_ = nullptr;
  column_ = nullptr;
  rows_.clear();
  timelineShape_.clear();
  updateGeometry();
}

void EventCausalPanel::rebuild() {
  const auto causal = watch(data::eventCausalProvider(id_));
  const auto event = watch(data::eventProvider(id_));
  const std::optional<data::Causal>* analysis = causal.valueOrNull();
  const data::EventItem* e = event.valueOrNull();
  const std::optional<RecordDays> days =
      e ? causalDays(*e, data::todayKst(data::nowOf(*read(data::clockProvider)))) : std::nullopt;
  // There are three ways to have no panel: the analysis has no value yet, it has loaded but is
  // empty, or causalDays gave no days.
  if (!analysis || !*analysis || !days) {
    clear();
    return;
  }
  // Holds the event fields that go into the diagram, for example
  // "Title|2024-03-05|2024-04-01|ongoing". The id is left out because it is fixed for the panel. A
  // new field passed to causalDiagram belongs here too, or its changes would go unseen.
  const QString key = e->title + QLatin1Char('|') + days->first + QLatin1Char('|') + days->last +
                      QLatin1Char('|') + e->status;
  // The analyses are compared by address, not by content, so an equal analysis at another address
  // also leads to a new diagram.
  if (causal.valueOrNull() != lastCausal_.valueOrNull() || key != lastKey_ || !diagram_) {
    lastCausal_ = causal;
    lastKey_ = key;
    diagram_ = causalDiagram(**analysis, days->first, days->last, id_, e->status, e->title);
    ++diagramBuilds_;
    // A new diagram can have the same row keys but other titles or dates, so the old timeline must
    // not be taken for a match.
    timelineShape_.clear();
  }
  // These count every link, folded ones included, and feed the timeline's accessible name.
  causes_ = int((*analysis)->causes.size());
  effects_ = int((*analysis)->effects.size());
  views_ = (*analysis)->views;
  madeOn_ = madeOn(**analysis);
  render();
}

// The content width leaves out the card's side on both edges: a panel 800 wide with sides of 16 is
// judged by 768.
bool EventCausalPanel::computeTwoSided() const {
  if (!diagram_) return false;
  const QWidget* top = window();
  return twoSidedLayout(diagram_->hasIncoming(), top ? top->width() : width(),
                        width() - 2 * kCardSide, widgets::czScale(this));
}

void EventCausalPanel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Rebuilds only when the width crosses between one and two sides; other changes are left to the
  // layouts. The frame check matters because diagram_ outlives clear, and render would otherwise
  // bring back a panel that was taken away.
  if (frame_ && computeTwoSided() != twoSided_) render();
}

void EventCausalPanel::themeChanged() {
  // Emptying the shape makes the next render build the timeline anew instead of keeping the one
  // made under the old theme.
  timelineShape_.clear();
  if (frame_) render();
}

// Returns the timeline without a parent; render puts it into content_. The rows must come from the
// current diagram, since ongoing is read from there.
QWidget* EventCausalPanel::buildTimeline(const std::vector<BranchRow>& rows) {
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("cz-timeline"));
  host->setLayoutDirection(Qt::LeftToRight);
  ui::setAccessibleRole(host, QAccessible::Grouping);
  host->setAccessibleName(l10n::L::of().czTreeLabel(causes_, effects_));
  auto* col = new QVBoxLayout(host);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  rows_.clear();
  for (size_t i = 0; i < rows.size(); ++i) {
    // First and last refer to the visible rows, not to the whole diagram, so the trunk ends at the
    // last row shown even when later twigs are folded. A lone row is both.
    const RowArgs args{.first = i == 0,
                       .last = i + 1 == rows.size(),
                       .ongoing = diagram_->ongoing,
                       .twoSided = twoSided_};
    // Copied for the tap handler, which outlives the list of rows passed in.
    const QString key = rows[i].key;
    auto* row = new BranchRowView(
        rows[i], args, selected_ == key, [this, key] { tapRow(key); }, host);
    col->addWidget(row);
    rows_.append(row);
  }
  return host;
}

// The order of the steps counts: focus is noted before old widgets go, a reusable timeline is
// taken out before the sweep, and the new widgets are shown before focus returns.
void EventCausalPanel::render() {
  if (!diagram_) return;
  const l10n::L& l = l10n::L::of();
  twoSided_ = computeTwoSided();
  const std::vector<BranchRow> rows = diagram_->visible(showAll_);
  // The shape is the number of sides and the visible keys in order, such as "2|c:a|first|c:b".
  // Selection is left out on purpose, as it can change without new rows.
  QString shape = twoSided_ ? QStringLiteral("2") : QStringLiteral("1");
  for (const BranchRow& r : rows) shape += QLatin1Char('|') + r.key;

  // Keep the keyboard where it was across the rebuild.
  QString focusName;
  // Only the object name is kept, since the widget itself may be replaced below. Focus outside the
  // content is left alone.
  if (QWidget* f = focusWidget(); f && content_ && content_->isAncestorOf(f))
    focusName = f->objectName();

  if (!frame_) {
    content_ = new QWidget;
    frame_ = new widgets::Panel(
        content_, QMargins(kPanelPaddingX, kPanelPaddingY, kPanelPaddingX, kPanelPaddingY), this);
    root_->addWidget(frame_);
    frame_->show();  // now, not at the next turn, so the size is right at once
    timelineShape_.clear();
  }
  // The timeline stays while its rows stay, so a selection fades in place.
  QWidget* keptTimeline = shape == timelineShape_ ? timeline_ : nullptr;
  if (keptTimeline) {
    // Taken out of content_ so that the sweep of its direct children below does not delete it.
    keptTimeline->setParent(nullptr);
    for (const QPointer<BranchRowView>& r : rows_)
      if (r) r->setSelected(selected_ == r->key());
  }
  // A widget can have only one layout, so the old one must go before a new one is set. This frees
  // the layout and its spacings but not the widgets, which are swept next.
  delete column_;
  const QList<QWidget*> old = content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Out of the tree at once, freed later: a control may be inside its own tap handler.
  for (QWidget* w : old) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
  column_ = new QVBoxLayout(content_);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);

  // Header: title and the AI tag, pushed apart; the tag wraps under a title it cannot
  // stand beside.
  auto* header = new widgets::FlowBox(kHeaderGapX, kHeaderGapY, content_);
  header->setSpread(true);
  auto* title = styledText(
      [t = l.czEventTitle()](const core::Ql& ql) {
        return QList<Span>{{t, core::headStyle(kTitleSize, {.color = ql.ink})}};
      },
      header);
  title->setObjectName(QStringLiteral("cz-title"));
  ui::setAccessibleRole(title, QAccessible::Heading);
  header->addWidget(title);
  header->addWidget(styledText(
      [t = l.czAiTag()](const core::Ql& ql) {
        return QList<Span>{{t, panelMeta(ql)}};
      },
      header));
  header->setObjectName(QStringLiteral("cz-header"));
  column_->addWidget(header);

  // Legend.
  column_->addSpacing(kHeaderToLegendGap);
  const core::Ql q = ql();
  auto* legend = new widgets::FlowBox(kLegendGapX, kLegendGapY, content_);
  legend->setObjectName(QStringLiteral("cz-legend"));
  // The legend arrows store their colours when made, so a new theme reaches them only through
  // another render, which themeChanged asks for.
  legend->addWidget(legendEntry(new LegendArrow(q.dom(u"politics").text, kLegendArrowWidth, true,
                                                {kLegendArrowBoxWidth, kLegendArrowBoxHeight}),
                                l.czCauses(), legend));
  legend->addWidget(legendEntry(new LegendArrow(q.dom(u"economy").text, kLegendArrowWidth, true,
                                                {kLegendArrowBoxWidth, kLegendArrowBoxHeight}),
                                l.czEffects(), legend));
  legend->addWidget(legendEntry(new LegendArrow(q.ink, kLegendWidthSampleWidth, false,
                                                {kLegendSampleBoxWidth, kLegendArrowBoxHeight}),
                                l.czLgWidth(), legend));
  column_->addWidget(legend);

  // Timeline.
  column_->addSpacing(kLegendToTimelineGap);
  timeline_ = keptTimeline ? keptTimeline : buildTimeline(rows);
  timeline_->setParent(content_);
  timelineShape_ = shape;
  column_->addWidget(timeline_);
  // Changing a widget's parent hides it, so a kept timeline has to be shown again as well.
  timeline_->show();

  // Fold button.
  if (diagram_->hidden >= 1) {
    widgets::ButtonStyle st;
    st.padding = QMarginsF(kMorePaddingX, kMorePaddingY, kMorePaddingX, kMorePaddingY);
    st.minHeight = kMoreMinHeight;
    st.minWidth = 0;
    st.radius = kMoreCornerRadius;
    st.outlinedLabel = {.pixelSize = kMoreTextSize, .weight = 600};
    const QString label = showAll_ ? l.czBranchLess() : l.czBranchMore(diagram_->hidden);
    auto* more = new widgets::Button(
        label, widgets::ButtonKind::outlined, [this] { toggleShowAll(); }, {}, 1, nullptr, st);
    more->setObjectName(QStringLiteral("cz-more"));
    ui::setAccessibleExpanded(more, showAll_);
    more->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    column_->addWidget(
        gapped(more, QMargins(kMoreIndent, kMoreTopGap, 0, 0), content_, Qt::AlignLeading));
  }

  // The card of the selected twig, else the hint.
  const BranchRow* chosen = nullptr;
  // Only visible rows are searched. If the selected twig gets folded away the hint takes the
  // card's place, but selected_ is kept, so the card returns when the twig does.
  if (selected_)
    for (const BranchRow& r : rows)
      if (r.key == *selected_ && r.twig()) chosen = &r;
  if (chosen) {
    auto* card = new LinkCard(
        *chosen->twig(), chosen->date, bodyOpen_, [this] { toggleBody(); }, content_);
    column_->addWidget(card);
    // Qt has no live regions: tell assistive tools the card is new.
    QAccessibleEvent changed(card, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  } else {
    auto* hint = styledText(
        [t = widgets::keepAll(l.czBranchHint())](const core::Ql& ql) {
          return QList<Span>{{t, panelMeta(ql)}};
        },
        content_);
    hint->setObjectName(QStringLiteral("cz-hint"));
    hint->setPadding(QMarginsF(0, kHintTopPadding, 0, 0));
    column_->addWidget(hint);
  }

  // A single view has nothing to differ from, so the section needs at least two.
  if (views_.size() >= 2)
    column_->addWidget(new ViewsSection(
        views_, viewsOpen_, [this] { toggleViews(); }, content_));

  // Footer.
  const QString address = supportAddress();
  const QString foot = l.czBranchFoot(data::dotDay(madeOn_), address);
  auto* footer = new FooterText(
      footerPieces(foot, address), address, [this] { openReportMail(); }, content_);
  column_->addSpacing(kBeforeFooterGap);
  column_->addWidget(footer);

  // Children added to a visible parent would otherwise appear only at a later turn of the event
  // loop, and focus takes effect at once only on a visible widget.
  for (QWidget* w : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->show();
  if (!focusName.isEmpty())
    if (QWidget* again = content_->findChild<QWidget*>(focusName)) again->setFocus();
  updateGeometry();
}

// Tapping the selected row again clears the selection; tapping another moves it. The body is
// closed either way, so the next card starts folded.
void EventCausalPanel::tapRow(const QString& key) {
  selected_ = selected_ == key ? std::nullopt : std::optional<QString>(key);
  bodyOpen_ = false;
  render();
}

// If twigs are folded this changes the visible keys, so render sees another shape and builds a new
// timeline.
void EventCausalPanel::toggleShowAll() {
  showAll_ = !showAll_;
  render();
}

void EventCausalPanel::toggleViews() {
  viewsOpen_ = !viewsOpen_;
  render();
}

// The rows stay the same here, so the timeline is kept and only the parts around it are rebuilt.
void EventCausalPanel::toggleBody() {
  bodyOpen_ = !bodyOpen_;
  render();
}

void EventCausalPanel::openReportMail() {
  // Full encoding keeps spaces and non-ASCII characters of the mail link percent-encoded in the
  // string that is opened.
  widgets::czOpen(this, reportLinkMail(supportAddress()).toString(QUrl::FullyEncoded));
}

// The panel is made without a parent, so the caller has to place it in one or delete it.
QWidget* buildCausalPanel(state::Container& container, const QString& eventId) {
  return new EventCausalPanel(eventId, nullptr, &container);
}

}  // namespace causalpanel
