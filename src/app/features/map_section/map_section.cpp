/*
 * Shows the causal maps as a section that is rebuilt from its state: a tap or a choice changes a
 * few fields, changed() asks for a rebuild, and rebuild() takes down the old blocks and builds
 * either the full map or the map around one centre. The board is the exception; it is kept and
 * given new arguments. Views are costly to make, so they are remembered by the inputs they came
 * from, and large full views are made on a worker. Wishes (center_, selected_) are held apart from
 * what the present maps allow (centre_, selection_), which each rebuild works out anew. Scrolling
 * waits until the new blocks are laid out.
 */
#include "app/features/map_section/map_section.h"

#include <QApplication>
#include <QEvent>
#include <QFuture>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>

#include "app/core/navigation.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"
#include "app/data/tracking/track_models.h"
#include "app/data/tracking/track_repo.h"
#include "app/features/causal_map/map_board.h"
#include "app/features/causal_map/map_detail.h"
#include "app/features/map_section/cz_ghost_button.h"
#include "app/features/map_section/map_head.h"
#include "app/features/map_section/map_section_style.h"
#include "app/features/map_section/map_share.h"
#include "app/features/map_section/side_scroll.h"
#include "app/l10n/l.h"
#include "app/widgets/cz_draw.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/panel.h"
#include "app/widgets/routes.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_link.h"
#include "app/widgets/toast.h"
#include "platform/prefs/store.h"
#include "platform/services/debug_log.h"
#include "platform/services/error_text.h"
#include "platform/services/work_pool.h"

namespace mapsection {
using namespace metrics;
namespace {

using data::CzFilter;
using data::CzPeriod;
using widgets::Span;

// Share of the free height left above the title: a view of 800 and a title of 50 leave 750 free,
// so it stops 15 below the top.
constexpr double kAlignTop = 0.02;

int periodDaysOf(CzPeriod p) { return data::periodDays(p); }

// The write of the preference runs on; a failure stays unreported.
QCoro::Task<void> storeCoreOnly(prefs::Store* store, bool value) {
  try {
    // The store is held as a plain pointer, so it must outlive the write.
    QCoro::Task<void> write = store->setBool(QString::fromLatin1(kCoreOnlyKey), value);
    co_await std::move(write);
  } catch (...) {
  }
}

// Moves the bar to `to` (clamped) over `ms` (at once when 0).
void scrollTo(QScrollBar* bar, int to, int ms) {
  // Clamped before the comparison, so a target beyond the end counts as reached when the bar
  // already stands there, and no animation is started for nothing.
  to = std::clamp(to, bar->minimum(), bar->maximum());
  if (ms <= 0 || bar->value() == to) {
    bar->setValue(to);
    return;
  }
  // The bar is the animation's parent, so the two go together if the page closes midway; otherwise
  // the animation deletes itself when it stops.
  auto* anim = new QVariantAnimation(bar);
  anim->setStartValue(bar->value());
  anim->setEndValue(to);
  anim->setDuration(ms);
  anim->setEasingCurve(QEasingCurve::OutCubic);
  QObject::connect(anim, &QVariantAnimation::valueChanged, bar,
                   [bar](const QVariant& v) { bar->setValue(v.toInt()); });
  anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// Scrolls every scroll area around `target` so that it shows `alignment` of the free
// height below the top edge, over `ms` (at once when 0).
void revealAt(QWidget* target, double alignment, int ms) {
  for (QWidget* w = target->parentWidget(); w; w = w->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(w);
    // Skips an area whose content does not hold the target, for which mapTo would have no valid
    // ancestor to map to.
    if (!area || !area->widget() || !area->widget()->isAncestorOf(target)) continue;
    QScrollBar* bar = area->verticalScrollBar();
    const int y = target->mapTo(area->widget(), QPoint(0, 0)).y();
    const int free = area->viewport()->height() - target->height();
    // With the target at y 600, a height of 50, a view of 800 and an alignment of 0.02, the bar
    // goes to 600 - 15 = 585.
    scrollTo(bar, int(y - alignment * free), ms);
  }
}

// Scrolls every scroll area around `target` by the least that shows it whole (its top
// when it is taller than the view), over `ms`.
void revealWhole(QWidget* target, int ms) {
  for (QWidget* w = target->parentWidget(); w; w = w->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(w);
    if (!area || !area->widget() || !area->widget()->isAncestorOf(target)) continue;
    QScrollBar* bar = area->verticalScrollBar();
    const int top = target->mapTo(area->widget(), QPoint(0, 0)).y();
    const int view = area->viewport()->height();
    int to = bar->value();
    // The bottom edge is tested first and the top edge second, so the top wins when both can't
    // fit. With the bar at 100 and a view of 500, a target at 550 that is 200 high moves the bar
    // to 250; one 600 high would ask for 650, past its own top, and is held at 550.
    if (top + target->height() > to + view) to = top + target->height() - view;
    if (top < to) to = top;
    if (to != bar->value()) scrollTo(bar, to, ms);
  }
}

}  // namespace

// The floor can exceed the room there is; the board is then wider than its scroll area and is
// moved sideways.
double fullBoardWidth(double content, bool wide) {
  return std::max(content, wide ? kBoardMinWidthWide : kBoardMinWidthNarrow);
}

// Sets up the parts that last as long as the section: the panel, the column for the blocks, and
// the scroll area that holds the board. The stored core-only choice is read first, because the
// build at the end already depends on it.
HomeLeadSlot::HomeLeadSlot(QWidget* parent, state::Container* container)
    : Themed(parent, container) {
  setObjectName(QStringLiteral("cz-section"));
  if (prefs::Store* store = read(data::prefsProvider))
    coreOnly_ = store->getBool(QString::fromLatin1(kCoreOnlyKey)).value_or(false);

  inner_ = new QWidget;
  col_ = new QVBoxLayout(inner_);
  col_->setContentsMargins(0, kPaddingYNarrow, 0, kPaddingYNarrow);
  col_->setSpacing(0);
  // Watched for changes of width, on which the board's width and the insets rest.
  inner_->installEventFilter(this);
  panel_ = new widgets::Panel(inner_, QMargins(0, 0, 0, 0));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(panel_);

  boardContent_ = new QWidget;
  // Keeps the board's columns in the same order in a right-to-left layout as well.
  boardContent_->setLayoutDirection(Qt::LeftToRight);
  auto* content = new QVBoxLayout(boardContent_);
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);
  // Holds the content at the size its layout asks for, so it may be wider than the view and not be
  // squeezed into it.
  content->setSizeConstraint(QLayout::SetFixedSize);
  boardScroll_ = new SideScroll(boardContent_);
  boardScroll_->setObjectName(QStringLiteral("cz-board-scroll"));
  boardWrap_ = new QWidget(inner_);
  auto* wrap = new QHBoxLayout(boardWrap_);
  wrap->setContentsMargins(0, 0, 0, 0);
  wrap->addWidget(boardScroll_);
  boardWrap_->hide();

  // The stale reload runs once, after the first frame; it reads the maps without watching.
  QTimer::singleShot(0, this, [this] {
    const auto maps = this->read(data::causalMapsProvider);
    const data::CausalMapsPtr* value = maps.valueOrNull();
    if (value && *value && (*value)->stale(data::nowOf(*this->read(data::clockProvider))))
      this->container().invalidate(data::causalMapsProvider);
  });
  rebuildNow();
}

HomeLeadSlot::~HomeLeadSlot() = default;

// An override from a tap wins over the loaded list: with the list still lacking the event and an
// override of true, the answer is true until toggleTrack removes the override.
bool HomeLeadSlot::isTracked(const QString& id) const {
  const auto it = trackOverride_.constFind(id);
  if (it != trackOverride_.constEnd()) return *it;
  return trackedIds_.contains(id);
}

// The board outlives the builds that don't show it, so callers get it only while it is part of the
// page.
causalmap::CzMapBoard* HomeLeadSlot::board() const { return boardShown_ ? board_ : nullptr; }
QScrollArea* HomeLeadSlot::boardScroll() const { return boardShown_ ? boardScroll_ : nullptr; }

double HomeLeadSlot::contentWidth() const {
  // Before the first layout pass the inner widget has no width, and the section's own width less
  // the panel's margins stands in, never below 0.
  return inner_->width() > 0 ? inner_->width() : std::max(0, width() - kPanelMarginsX);
}

void HomeLeadSlot::showEvent(QShowEvent* event) {
  Themed::showEvent(event);
  // The section can be shown in another window than before, so the resize filter moves along with
  // it.
  if (window_ != window()) {
    if (window_) window_->removeEventFilter(this);
    window_ = window();
    if (window_ != this) window_->installEventFilter(this);
  }
  // The first build ran in the constructor, when window() could still be the section itself; the
  // wide or narrow choice is checked again here.
  if ((window()->width() >= kWideFromWindowWidth) != wide_) changed();
}

bool HomeLeadSlot::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == inner_ || watched == window_) && event->type() == QEvent::Resize) {
    const bool wide = window()->width() >= kWideFromWindowWidth;
    // Rebuilds for a new width only. A rebuild changes the inner widget's height and so causes a
    // resize of its own; without this test each build could ask for the next.
    if (wide != wide_ || contentWidth() != builtWidth_) changed();
  }
  return Themed::eventFilter(watched, event);
}

void HomeLeadSlot::themeChanged() {
  Themed::themeChanged();
  // Some colours, such as that of the share link, are read once while building, so repainting
  // alone would keep the old ones.
  changed();
}

void HomeLeadSlot::changed() {
  // The count lets bringIntoView notice that something changed after it was called.
  ++changes_;
  scheduleRebuild();
}

// ---------------------------------------------------------------------------------------
// Memoized views

data::MapViewPtr HomeLeadSlot::fullFor(const data::MapGraphPtr& graph) {
  const bool all = !coreOnly_;
  // A remembered view counts only when graph, key-event choice and field all match. Graphs are
  // compared by pointer, so reloaded maps with new graph objects get new views.
  if (full_.view && full_.graph == graph && full_.all == all && full_.filter == filter_)
    return full_.view;
  if (graph->edges.size() < kViewAsideFrom) {
    ++fullBuilds_;
    // Disowns a worker still running for an earlier choice; its result will find no pending entry
    // and be dropped.
    pendingFull_.reset();
    full_.view = data::viewOf(*graph, filter_, all);
    full_.graph = graph;
    full_.all = all;
    full_.filter = filter_;
    return full_.view;
  }
  // The same view is already being made, so rebuilds for other reasons in the meantime don't start
  // a second job.
  if (pendingFull_ && pendingFull_->graph == graph && pendingFull_->all == all &&
      pendingFull_->filter == filter_)
    return nullptr;
  // Making the view of a large graph takes long enough to freeze the window. Crosses: the
  // graph (immutable once built, held by the job's own reference) and two plain values in;
  // the new view (plain data no one else holds yet) out. No text or widget is touched there.
  ++fullBuilds_;
  // The number tells jobs for the same inputs apart: choosing A, then B, then A again starts jobs
  // 1, 2 and 3, and only the result of 3 is taken.
  const quint64 job = ++fullJobs_;
  pendingFull_ = PendingFull{graph, all, filter_, job};
  const data::CzFilter filter = filter_;
  // The job captures the graph and plain values but not the section. The continuation is bound to
  // the section, so it runs on the section's thread and is dropped if the section is gone.
  QtConcurrent::run(services::workPool(), [graph, filter, all] {
    return data::viewOf(*graph, filter, all);
  }).then(this, [this, job](data::MapViewPtr view) {
    // A later change of period, field or key events asked for another view meanwhile.
    if (!pendingFull_ || pendingFull_->job != job) return;
    // The key is copied from the pending entry and not from the current fields, so the entry may
    // be cleared only after that. The rebuild asked for next then finds this view in full_.
    full_.view = std::move(view);
    full_.graph = std::move(pendingFull_->graph);
    full_.all = pendingFull_->all;
    full_.filter = pendingFull_->filter;
    pendingFull_.reset();
    changed();
  });
  // Null means "not yet": buildFull shows the head alone and stops there.
  return nullptr;
}

data::MapViewPtr HomeLeadSlot::aroundFor(const data::MapGraphPtr& graph, const QString& centre) {
  // Remembered by graph, centre and the show-all choice. The period is no part of the key, as it
  // changes only which links count as near.
  if (!around_.view || around_.graph != graph || around_.centre != centre ||
      around_.showAll != showAll_) {
    ++aroundBuilds_;
    around_.view = data::aroundView(*graph, centre, showAll_);
    around_.graph = graph;
    around_.centre = centre;
    around_.showAll = showAll_;
  }
  return around_.view;
}

causalmap::KeySet HomeLeadSlot::nearFor(const data::MapViewPtr& view, int days) {
  // Keyed by the view's pointer and the number of days, so a new focus period remakes this set
  // while the view around the centre is kept.
  if (near_.view != view || near_.days != days) {
    ++nearBuilds_;
    near_.near = causalmap::keySet(view->near(days));
    near_.view = view;
    near_.days = days;
  }
  return near_.near;
}

// ---------------------------------------------------------------------------------------
// Building

void HomeLeadSlot::clearBlocks() {
  // A focused control that hides hands the focus on, and the page would scroll to the next
  // one; the focus leaves quietly and comes back to the new control of the same key.
  refocus_.clear();
  if (QWidget* f = QApplication::focusWidget(); f && inner_->isAncestorOf(f)) {
    refocus_ = f->objectName();
    f->clearFocus();
  }
  while (QLayoutItem* item = col_->takeAt(0)) delete item;
  // Deleting the layout items above left the widgets alive. They lose their parent here so that
  // the search by name in rebuild() can't find an old control that still waits for deletion. The
  // board's wrapper is not in this list and so survives.
  for (QWidget* block : std::as_const(blocks_)) {
    block->hide();
    block->setParent(nullptr);
    block->deleteLater();  // a tap may still be running inside it
  }
  blocks_.clear();
  // These point at blocks that are going away, so they are emptied until the new build sets them
  // again.
  boardShown_ = false;
  stack_ = nullptr;
  detail_ = nullptr;
  title_ = nullptr;
}

void HomeLeadSlot::addBlock(QWidget* block, int above) {
  if (above > 0) col_->addSpacing(above);
  // The board's wrapper is left out because clearBlocks would delete it together with the board.
  if (block != boardWrap_) blocks_ << block;
  col_->addWidget(block);
}

QWidget* HomeLeadSlot::inset(QWidget* child) const { return insetBlock(child, inset_); }

// Runs in a fixed order: take the data, work out the layout class, take down the old blocks, then
// settle centre and selection and build. Watching both providers makes a change in the maps or in
// the tracked list lead back here.
void HomeLeadSlot::rebuild() {
  ++builds_;
  const auto mapsValue = watch(data::causalMapsProvider);
  const auto tracking = watch(data::trackingProvider);
  const data::CausalMapsPtr* mapsPtr = mapsValue.valueOrNull();
  const data::CausalMapsPtr fresh = mapsPtr ? *mapsPtr : nullptr;
  // The maps come as none on any failure: a reload that fails leaves the map, its centre
  // and its selection on screen and says so beside it.
  if (fresh) {
    maps_ = fresh;
    refreshFailed_ = false;
  } else if (maps_ && !mapsValue.isLoading()) {
    // Counts as a failure only when older maps are on screen and nothing is loading. During a
    // reload the flag keeps its last value, so the note doesn't flicker.
    refreshFailed_ = true;
  }
  wide_ = window()->width() >= kWideFromWindowWidth;
  inset_ = wide_ ? kInsetWide : kInsetNarrow;
  // Remembered for eventFilter, which compares later widths with the one this build used.
  builtWidth_ = contentWidth();
  trackedIds_.clear();
  if (const auto* rows = tracking.valueOrNull())
    for (const data::TrackRow& r : *rows) trackedIds_.insert(r.eventId);

  clearBlocks();
  shown_.reset();
  centre_.reset();
  selection_.reset();
  if (!maps_) {
    boardWrap_->hide();
    panel_->hide();
    // Without maps the section takes no height at all. The two calls below undo this once maps
    // arrive, since setFixedHeight pins both the minimum and the maximum.
    setFixedHeight(0);
    return;
  }
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  panel_->show();
  col_->setContentsMargins(0, wide_ ? kPaddingYWide : kPaddingYNarrow, 0,
                           wide_ ? kPaddingYWide : kPaddingYNarrow);

  // The wished centre takes effect only if the maps still hold it as an event and not as an
  // indicator. center_ itself stays, so a centre missing from one load returns with a later one
  // that has it.
  if (center_) {
    for (const data::MapNode& n : maps_->full()->nodes)
      if (n.id == *center_ && !n.indicator) centre_ = center_;
  }
  QWidget* fields = fieldTabs(filter_, wide_, [this](CzFilter f) { setFilter(f); });
  if (refreshFailed_) addBlock(inset(failedNote()), 0);
  if (centre_)
    buildFocus(*maps_, *centre_, fields);
  else
    buildFull(*maps_, fields);
  // Neither the narrow stack, the empty-map note nor a view still being made places the board, so
  // it is hidden but kept.
  if (!boardShown_) boardWrap_->hide();
  col_->addStretch(1);
  // The wish is spent by this build even when there is no detail panel to show, so it can't move
  // the page at some later rebuild.
  if (std::exchange(revealDetail_, false) && detail_) bringIntoView(detail_);
  if (!refocus_.isEmpty()) {
    // The new controls show at the end of this turn; the focus can land only then.
    QPointer<QWidget> again = inner_->findChild<QWidget*>(refocus_);
    QTimer::singleShot(0, this, [again] {
      if (again && again->isVisible()) again->setFocus(Qt::OtherFocusReason);
    });
  }
}

QWidget* HomeLeadSlot::failedNote() {
  const l10n::L& l = l10n::L::of();
  auto* note = new QWidget;
  note->setObjectName(QStringLiteral("cz-refresh-failed"));
  auto* row = new widgets::FlowBox(kFailedGapX, kFailedGapY);
  auto* text = textOf([t = l.errNetwork()](const core::Ql& ql) {
    return QList<Span>{{t, {.pixelSize = kNoteTextSize, .lineHeight = 1.5, .color = ql.muted}}};
  });
  row->addWidget(text);
  widgets::TextLinkStyle style;
  style.size = kLinkTextSize;
  style.bold = true;
  // The tap needs only the container: invalidating the provider makes the watch in rebuild() do
  // the rest.
  state::Container* c = &container();
  auto* retry = new widgets::TextLink(
      l.retry(), [c] { c->invalidate(data::causalMapsProvider); }, style);
  retry->setObjectName(QStringLiteral("cz-refresh-retry"));
  row->addWidget(retry);
  auto* box = new QVBoxLayout(note);
  box->setContentsMargins(0, 0, 0, kFailedBottom);
  box->addWidget(row);
  return note;
}

QWidget* HomeLeadSlot::actionsRow(QWidget* toggle, QWidget* link) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("cz-actions"));
  auto* box = new QHBoxLayout(row);
  box->setContentsMargins(inset_, 0, inset_, 0);
  box->setSpacing(kActionsGap);
  box->addStretch(1);
  // `toggle` may be null, `link` must not be. The stretch before them pushes both to the end of
  // the row.
  if (toggle) box->addWidget(toggle);
  box->addWidget(link);
  return row;
}

QWidget* HomeLeadSlot::shareLink(data::MapViewPtr view, QString caption, causalmap::KeySet near) {
  widgets::TextLinkStyle style;
  style.size = kLinkTextSize;
  style.color = ql().muted;
  auto* link = new widgets::TextLink(l10n::L::of().shareMap(), {}, style);
  link->setObjectName(QStringLiteral("cz-share"));
  QPointer<QWidget> anchor(link);
  MapShare share{std::move(view), selection_, std::move(caption), std::move(near)};
  // Set after construction because the handler needs the link itself as its anchor. It shares the
  // view, selection and caption of the build that made it; a change brings a new link with new
  // values.
  link->setOnTap([anchor, share] {
    if (anchor) startShareMap(anchor, share);
  });
  return link;
}

// Expects selection_ to be settled already, as it goes into the board's arguments. The first call
// creates the board; later ones hand it new arguments, so it stays in place while the blocks
// around it are replaced.
void HomeLeadSlot::placeBoard(const data::MapViewPtr& view, double width, causalmap::KeySet near,
                              CzFilter filter, bool levels) {
  causalmap::BoardArgs args;
  args.view = view;
  args.selected = selection_;
  args.onTap = [this](const QString& id) { press(id); };
  args.width = width;
  args.near = std::move(near);
  args.filter = filter;
  args.onPlaced = [this] { showFirstCards(); };  // a large board places its cards later
  args.clock = read(data::clockProvider);
  auto* content = static_cast<QVBoxLayout*>(boardContent_->layout());
  // The titles are cheap and follow the view and width; the board is kept.
  QWidget* titles = levels ? static_cast<QWidget*>(new causalmap::CzLevelTitles(view, width))
                           : new causalmap::CzSideTitles(view, width);
  if (!board_) {
    board_ = new causalmap::CzMapBoard(std::move(args));
    content->addWidget(titles);
    content->addSpacing(kTitlesToBoardGap);
    content->addWidget(board_);
  } else {
    board_->setArgs(std::move(args));
    // replaceWidget returns the layout item of the old titles, which must be deleted here; the
    // widget itself is hidden and deleted later.
    delete content->replaceWidget(titles_, titles);
    titles_->hide();
    titles_->deleteLater();
  }
  titles_ = titles;
  // Only another view moves the board to its first cards. A rebuild for the same view, such as
  // after a selection, leaves the reader's sideways position alone.
  if (std::exchange(placedView_, view) != view) {
    services::debugLog(QStringLiteral("map: board of %1 cards, %2 links")
                           .arg(view->nodes().size())
                           .arg(view->edges().size()));
    showFirstCards();
  }
  // The content takes its new size before the scroll area is told to ask for its own again.
  boardContent_->adjustSize();
  boardWrap_->layout()->setContentsMargins(inset_, 0, inset_, 0);
  boardScroll_->updateGeometry();
  boardWrap_->show();
  boardShown_ = true;
  addBlock(boardWrap_);
}

void HomeLeadSlot::addDetail(const data::MapViewPtr& view) {
  const data::MapNode* node = selection_ ? view->byId(*selection_) : nullptr;
  // With nothing selected, or a selection this view lacks, detail_ keeps the null set by
  // clearBlocks.
  if (!node) return;
  // The callbacks take a copy of the id, since `node` points into the view and a tap may come
  // after the view was replaced.
  const QString id = node->id;
  causalmap::DetailArgs a;
  a.node = *node;
  a.view = view;
  a.wide = wide_;
  a.tracked = isTracked(id);
  a.busy = trackBusy_.contains(id);
  a.isCenter = view->center() == id;
  // isTracked is asked again at the time of the tap, so the callback acts on the state of that
  // moment and not on the one at building.
  a.onTrack = [this, id] { toggleTrack(id, isTracked(id)); };
  a.onOpen = [this, id] { openEvent(id); };
  a.onCenter = [this, id] { enter(id); };
  a.onPick = [this](const QString& other) { pick(other); };
  detail_ = new causalmap::CzDetailPanel(std::move(a));
  addBlock(inset(detail_));
}

void HomeLeadSlot::buildFull(const data::CausalMaps& maps, QWidget* fields) {
  const l10n::L& l = l10n::L::of();
  const CzPeriod chosen = period();
  const data::MapGraphPtr graph = maps.of(chosen);
  const data::MapViewPtr view = fullFor(graph);
  shown_ = view;
  // selected_ is the wish and selection_ what this view can show. An id the view lacks is ignored
  // for this build but not forgotten.
  if (view && selected_ && view->byId(*selected_)) selection_ = selected_;

  title_ = mapsection::titleRow(wide_, helpOpen_, [this] { toggleHelp(); });
  QWidget* periods = periodTabs(fullPeriods(maps.hasToday(), chosen), chosen, wide_,
                                [this](CzPeriod p) { setPeriod(p); });
  addBlock(mapHead(title_, periods, fields, wide_, inset_));
  if (!view) return;  // made on a worker: the rest comes with it

  if (helpOpen_) {
    QStringList paragraphs{l.czHeadDesc()};
    paragraphs << (wide_ ? l.czMapHint() : l.czMapHint() + QLatin1Char(' ') + l.czSwipeHint());
    // Holds plain pointers to the graph and the view; full_ keeps both alive while this view is
    // the current one.
    FullBasis basis{chosen,    graph.get(),     view.get(),
                    coreOnly_, maps.hasToday(), data::nowOf(*read(data::clockProvider))};
    auto* line = new widgets::SpanParagraph(
        [basis, &l](const core::Ql& ql) { return fullBasisSpans(ql, l, basis); });
    addBlock(
        inset(helpBox(paragraphs, line, false, [this] { widgets::czOpen(this, policyUrl()); })),
        kHelpGap);
  }

  // An empty view gets a note with ways out in place of the actions, the board and the detail
  // panel.
  if (view->edges().empty()) {
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("cz-thin"));
    auto* col = new QVBoxLayout(note);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(kThinGap);
    const QString thin = chosen == CzPeriod::day    ? l.czThinDay()
                         : chosen == CzPeriod::week ? l.czThin7()
                                                    : l.czThin30();
    auto* text = textOf([thin, why = widgets::keepAll(l.czThinWhy())](const core::Ql& ql) {
      const ui::TextStyle s{.pixelSize = kThinTextSize, .lineHeight = 1.7, .color = ql.body};
      return QList<Span>{{thin, s.withWeight(700).withColor(ql.ink)}, {QLatin1Char(' ') + why, s}};
    });
    text->setObjectName(QStringLiteral("cz-thin-text"));
    text->setMaximumWidth(kThinTextMaxWidth);
    // In a row beside a stretch: a column would ask the text's height for the column's
    // full width, past the cap, and cut its last line.
    auto* capped = new QHBoxLayout;
    capped->setContentsMargins(0, 0, 0, 0);
    capped->setSpacing(0);
    capped->addWidget(text, 1);
    capped->addStretch(0);
    col->addLayout(capped);
    auto* buttons = new widgets::FlowBox(kThinButtonGapX, kThinButtonGapY);
    // Offers the next longer period: day leads to week, week to month, and the month has nowhere
    // further to go.
    if (chosen != CzPeriod::month) {
      const bool day = chosen == CzPeriod::day;
      auto* see = new CzGhostButton(day ? l.czSee7() : l.czSee30(), [this, day] {
        setPeriod(day ? CzPeriod::week : CzPeriod::month);
      });
      see->setObjectName(QStringLiteral("cz-see-period"));
      buttons->addWidget(see);
    }
    if (filter_ != CzFilter::all) {
      auto* all = new CzGhostButton(l.czSeeAllFields(), [this] { showAllFields(); });
      all->setObjectName(QStringLiteral("cz-see-all-fields"));
      buttons->addWidget(all);
    }
    // For the month with all fields neither button applies. The empty box has no parent yet, so it
    // must be deleted here.
    if (!buttons->items().isEmpty())
      col->addWidget(buttons);
    else
      delete buttons;
    addBlock(inset(note), kThinNoteGap);
    col_->addSpacing(kThinNoteBottom);
    return;
  }

  QWidget* toggle = nullptr;
  if (!graph->hidden.empty()) {
    widgets::TextLinkStyle style;
    style.size = kLinkTextSize;
    style.bold = true;
    auto* link = new widgets::TextLink(
        coreOnly_ ? l.czMoreOpen(qint64(graph->hidden.size())) : l.czMoreClose(),
        [this] { setCore(!coreOnly_); }, style);
    link->setObjectName(QStringLiteral("cz-core"));
    toggle = link;
  }
  addBlock(actionsRow(toggle, shareLink(view, periodLabel(l, chosen), nullptr)),
           wide_ ? kActionsGapWide : kActionsGapNarrow);
  col_->addSpacing(wide_ ? kFullBoardGapWide : kBoardGapNarrow);
  // The inset counts on both sides: a content width of 1000 with an inset of 20 asks for 960,
  // unless the floor is higher.
  const double w = fullBoardWidth(contentWidth() - 2 * inset_, wide_);
  // The field is passed as `all` because fullFor has already cut the view to the chosen field.
  // buildFocus passes the real one, since aroundFor makes its view without regard to it.
  placeBoard(view, w, nullptr, CzFilter::all, false);
  addDetail(view);
}

void HomeLeadSlot::buildFocus(const data::CausalMaps& maps, const QString& centre,
                              QWidget* fields) {
  const l10n::L& l = l10n::L::of();
  // Uses the full graph whatever the period, so a shorter focus period takes no card off the map;
  // it changes just the set of near links.
  const data::MapViewPtr view = aroundFor(maps.full(), centre);
  shown_ = view;
  const causalmap::KeySet near = nearFor(view, periodDaysOf(focusPeriod_));
  if (selected_ && view->byId(*selected_)) selection_ = selected_;
  const data::MapNode* centreNode = view->centerNode();

  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // The arrow points to the side where reading starts, so it turns round in a right-to-left
  // layout.
  auto* back = new CzGhostButton(
      l.czBackFull(), [this] { leave(); }, kBackButtonHeight, std::nullopt,
      rtl ? QStringLiteral("\u2192") : QStringLiteral("\u2190"));
  back->setObjectName(QStringLiteral("cz-back"));
  auto* backRow = new QWidget;
  auto* backBox = new QHBoxLayout(backRow);
  backBox->setContentsMargins(inset_, 0, inset_, 0);
  backBox->addWidget(back);
  backBox->addStretch(1);
  addBlock(backRow);
  col_->addSpacing(kBackToTitleGap);

  title_ = mapsection::titleRow(wide_, helpOpen_, [this] { toggleHelp(); });
  QWidget* periods = periodTabs({CzPeriod::day, CzPeriod::week, CzPeriod::month}, focusPeriod_,
                                wide_, [this](CzPeriod p) { setFocusPeriod(p); });
  addBlock(mapHead(title_, periods, fields, wide_, inset_));

  if (helpOpen_) {
    FocusBasis basis;
    basis.centre = centreNode;
    basis.period = focusPeriod_;
    // A null set counts as 0 near links.
    basis.inside = near ? int(near->size()) : 0;
    basis.total = int(view->edges().size());
    basis.onCentre = [this, centre] { openEvent(centre); };
    auto* line = new widgets::SpanParagraph(
        [basis, &l](const core::Ql& ql) { return focusBasisSpans(ql, l, basis); });
    addBlock(inset(helpBox({l.czHeadFocus(), l.czMapHint()}, line, true,
                           [this] { widgets::czOpen(this, policyUrl()); })),
             kHelpGap);
  }

  QWidget* toggle = nullptr;
  // Showing everything can leave nothing hidden, so the second test keeps the link there; without
  // it the reader could not fold the map again.
  if (view->hidden() > 0 || showAll_) {
    widgets::TextLinkStyle style;
    style.size = kLinkTextSize;
    style.bold = true;
    auto* link = new widgets::TextLink(
        showAll_ ? l.czHiddenClose() : l.czHiddenOpen(view->hidden()), [this] { toggleShowAll(); },
        style);
    link->setObjectName(QStringLiteral("cz-hidden"));
    toggle = link;
  }
  const QString caption =
      l.czLvCenter() + QLatin1Char(' ') + (centreNode ? centreNode->title : QString());
  addBlock(actionsRow(toggle, shareLink(view, caption, near)),
           wide_ ? kActionsGapWide : kActionsGapNarrow);
  col_->addSpacing(wide_ ? kFocusBoardGapWide : kBoardGapNarrow);

  // A wide window gets the board with level titles, a narrow one a stack of cards that needs no
  // sideways scrolling area.
  if (wide_) {
    placeBoard(view, std::max(contentWidth() - 2 * inset_, kBoardMinWidthWide), near, filter_,
               true);
  } else {
    causalmap::StackArgs args;
    args.view = view;
    args.selected = selection_;
    args.onTap = [this](const QString& id) { press(id); };
    args.near = near;
    args.filter = filter_;
    stack_ = new causalmap::CzMapStack(std::move(args));
    addBlock(inset(stack_));
  }

  // The detail panel goes first; the note about an empty surrounding appears only when nothing is
  // selected.
  if (selection_) {
    addDetail(view);
  } else if (view->edges().empty()) {
    auto* note = textOf([t = widgets::keepAll(l.czNoAround())](const core::Ql& ql) {
      return QList<Span>{{t, {.pixelSize = kNoteTextSize, .lineHeight = 1.6, .color = ql.muted}}};
    });
    note->setObjectName(QStringLiteral("cz-no-around"));
    addBlock(inset(note), kNoAroundGap);
  }
}

// ---------------------------------------------------------------------------------------
// Actions

void HomeLeadSlot::press(const QString& id) {
  // A tap can name a card that a newer view no longer has; such a tap does nothing.
  if (!shown_ || !shown_->byId(id)) return;
  const data::MapNode* node = shown_->byId(id);
  // The first tap on a card selects it. A second tap on the same card opens the event, or, for an
  // indicator, which has no page to open, takes the selection back.
  if (selected_ != id) {
    selected_ = id;
    revealDetail_ = true;
    services::debugLog(QStringLiteral("map: card selected"));
  } else if (node->indicator) {
    selected_.reset();
  } else {
    openEvent(id);
    return;
  }
  changed();
}

// Show-all and the selection belonged to the previous view, so a new centre starts without them.
// The field and the focus period are kept.
void HomeLeadSlot::enter(const QString& id) {
  center_ = id;
  selected_.reset();
  showAll_ = false;
  changed();
  toTop();
}

void HomeLeadSlot::leave() {
  center_.reset();
  selected_.reset();
  showAll_ = false;
  changed();
  toTop();
}

// Starts on two turns of the event loop, and the section may be destroyed before either, so both
// steps test the guarded pointer.
void HomeLeadSlot::toTop() {
  QPointer<HomeLeadSlot> self(this);
  // After the next frame: the new blocks are laid out by then.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    QTimer::singleShot(0, self, [self] {
      if (!self) return;
      if (self->boardShown_)
        self->boardScroll_->horizontalScrollBar()->setValue(self->firstCardsScroll());
      if (self->title_) revealAt(self->title_, kAlignTop, int(widgets::czMotion().count()));
    });
  });
}

void HomeLeadSlot::bringIntoView(QWidget* target) {
  QPointer<QWidget> shown(target);
  // After the next frame: the new blocks are laid out by then. A change meanwhile (another
  // tap, a toggle) leaves the page where the reader has it.
  const int change = changes_;
  QTimer::singleShot(0, this, [this, shown, change] {
    QTimer::singleShot(0, this, [this, shown, change] {
      if (shown && shown->isVisible() && change == changes_)
        revealWhole(shown, int(widgets::czMotion().count()));
    });
  });
}

int HomeLeadSlot::firstCardsScroll() const {
  // The columns can start far apart in height (each sits by the cards it links to): a
  // narrow window showing the left of the board may show no card at all.
  const std::optional<QPoint> first = board_ ? board_->firstCard() : std::nullopt;
  // Without a board, or before it has placed a card, the left edge is the answer.
  if (!first) return 0;
  const QPoint at = board_->mapTo(boardScroll_->widget(), *first);
  // Puts the card's point in the middle of the view: at x 700 in a view of 400 the bar goes to
  // 500. At x 100 the result is -100, which the bar's lower limit turns into the left edge.
  return at.x() - boardScroll_->viewport()->width() / 2;
}

void HomeLeadSlot::showFirstCards() {
  // After the next frame: the board's scroll area has its width by then. Another view
  // meanwhile has its own turn.
  const data::MapView* view = placedView_.get();
  QTimer::singleShot(0, this, [this, view] {
    QTimer::singleShot(0, this, [this, view] {
      if (placedView_.get() != view || !boardShown_) return;
      QScrollBar* bar = boardScroll_->horizontalScrollBar();
      bar->setValue(std::clamp(firstCardsScroll(), bar->minimum(), bar->maximum()));
      // Where a check of the running app can tap a card (once the board has its cards).
      if (const std::optional<QPoint> first = board_->firstCard(); first && !board_->measuring()) {
        const QPoint at = board_->mapTo(window(), *first);
        services::debugLog(
            QStringLiteral("map: first card at %1,%2 in the window").arg(at.x()).arg(at.y()));
      }
    });
  });
}

void HomeLeadSlot::openEvent(const QString& id) {
  read(core::navigatorProvider)->push(widgets::eventRoute(id));
}

// Shows the new state at once and lets the repository follow. The id comes by value, since the
// coroutine runs on after the caller's string may be gone. After every wait the section may have
// been destroyed, hence the test of `self` before it is touched; the container must outlive the
// call.
QCoro::Task<void> HomeLeadSlot::toggleTrack(QString id, bool tracked) {
  // One request per event at a time, so a second tap can't send the opposite change while the
  // first is under way.
  if (trackBusy_.contains(id)) co_return;
  const l10n::L& l = l10n::L::of();
  QPointer<HomeLeadSlot> self(this);
  state::Container* c = &container();
  trackBusy_.insert(id);
  trackOverride_[id] = !tracked;
  changed();
  try {
    const std::shared_ptr<data::TrackRepo> repo = c->read(data::trackRepoProvider);
    if (tracked) {
      QCoro::Task<void> call = repo->remove(id);
      co_await std::move(call);
      if (self) widgets::toast(self, l.trackStopped());
    } else {
      QCoro::Task<void> call = repo->add(id);
      co_await std::move(call);
      if (self) widgets::toast(self, l.trackAdded());
    }
    try {
      // The list is loaded again before the override goes. The other way round, an event just
      // added would fall back to "not tracked" until the list arrived.
      auto reload = c->refresh(data::trackingProvider);
      co_await std::move(reload);
      if (self) {
        self->trackOverride_.remove(id);
        self->changed();
      }
    } catch (...) {
      // The override stays: the list could not tell the state.
    }
  } catch (const data::TrackFailure& failure) {
    // The change was refused: dropping the override returns the button to what the list says, and
    // the message follows.
    if (self) {
      self->trackOverride_.remove(id);
      self->changed();
      widgets::toast(
          self, failure.code() == QLatin1String("too_many") ? l.trackTooMany() : l.errGeneric());
    }
  } catch (...) {
    if (self) {
      // Any other exception from the repository ends here, with the same step back and the message
      // for a network error.
      self->trackOverride_.remove(id);
      self->changed();
      widgets::toast(self, l.errNetwork());
    }
  }
  // Reached after success and after either failure, so the event does not stay blocked.
  if (self) {
    self->trackBusy_.remove(id);
    self->changed();
  }
}

void HomeLeadSlot::setCore(bool value) {
  coreOnly_ = value;
  selected_.reset();
  changed();
  // Stored after the screen was told to change and without waiting, so a slow write doesn't hold
  // up the map. Without a store the choice lasts as long as the section.
  if (prefs::Store* store = read(data::prefsProvider)) storeCoreOnly(store, value);
}

void HomeLeadSlot::setPeriod(CzPeriod p) {
  period_ = p;
  selected_.reset();
  changed();
}

void HomeLeadSlot::setFocusPeriod(CzPeriod p) {
  // Unlike setPeriod this keeps the selection, because the view around the centre has the same
  // cards for every period.
  focusPeriod_ = p;
  changed();
}

void HomeLeadSlot::setFilter(CzFilter f) {
  filter_ = f;
  // On the full map the field decides which cards there are, so the selection is dropped. Around a
  // centre it does not change the view, and the selection can stay.
  if (!centre_) selected_.reset();
  changed();
}

void HomeLeadSlot::showAllFields() {
  // Leaves selected_ alone; buildFull shows it only if the wider view has it.
  filter_ = CzFilter::all;
  changed();
}

void HomeLeadSlot::toggleHelp() {
  helpOpen_ = !helpOpen_;
  changed();
}

void HomeLeadSlot::toggleShowAll() {
  // The flag is part of the key in aroundFor, so the next build makes the view anew.
  showAll_ = !showAll_;
  selected_.reset();
  changed();
}

void HomeLeadSlot::pick(const QString& id) {
  // Unlike press, choosing the id that is already selected does not open its page. An id missing
  // from the view simply gives no panel at the next build.
  selected_ = id;
  revealDetail_ = true;
  changed();
}

}  // namespace mapsection
