/*
 * Shows one event, watched by id, as a stack of pages: content, spinner, retry box or a not-found
 * note. rebuild() picks the page for the current state and passes a new event to showContent(),
 * which compares what the blocks were built from with what they would be built from now and
 * replaces those that differ. Tracking changes and the "more" links go through showContent() too,
 * so unchanged blocks keep their state. The blocks are handed to EventBody, which owns and places
 * them. shownValue_ holds the event on display for taps, toggles and refreshes that come later.
 */
#include "app/features/event/event_screen.h"
#include "app/data/clock.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "app/core/navigation.h"
#include "app/data/inputs.h"
#include "app/data/providers.h"
#include "app/data/repo.h"
#include "app/features/ads/ad_slots.h"
#include "app/features/event/event_body.h"
#include "app/features/event/event_sections.h"
#include "app/features/event/event_slots.h"
#include "app/features/event/event_style.h"
#include "app/features/event/record_list.h"
#include "app/l10n/l.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/empty_note.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/icon.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/routes.h"
#include "app/widgets/spinner.h"
#include "app/widgets/themed.h"
#include "platform/router/router.h"
#include "platform/services/clock.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/reading_order.h"
#include "platform/ui/reduced_motion.h"
#include "platform/ui/tap_target.h"

namespace eventpage {
namespace {

using namespace metrics;

// The content scrolls even when it is short, so that pulling down refreshes it.
class EventScroll : public QScrollArea {
 public:
  EventScroll() {
    setObjectName(QStringLiteral("event-scroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    // The content is kept one pixel taller than the viewport: 600 gives at least 601, so there is
    // a scroll range even for short content. Setting it before the base call lets the base size
    // the content with the new minimum; afterwards the viewport is read again.
    if (widget()) widget()->setMinimumHeight(viewport()->height() + 1);
    QScrollArea::resizeEvent(e);
    if (widget()) widget()->setMinimumHeight(viewport()->height() + 1);
  }
};

// The app bar's share icon, in ink.
class ShareButton : public widgets::Themed<ui::TapTarget> {
 public:
  explicit ShareButton(std::function<void()> onTap)
      : Themed(ui::TapTarget::Feedback::ring, nullptr) {
    setObjectName(QStringLiteral("event-share"));
    setFixedSize(kShareButtonSize, kShareButtonSize);
    setCursor(Qt::PointingHandCursor);
    ui::setAccessibleRole(this, QAccessible::Button);
    setOnTap(std::move(onTap));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    widgets::paintIcon(p, QRectF(kShareIconInset, kShareIconInset, kShareIconSize, kShareIconSize),
                       QStringLiteral("share"), ql(), widgets::IconRole::ink);
  }
};

QWidget* emptyPlace(const char* name) {
  auto* w = new QWidget;
  w->setObjectName(QString::fromLatin1(name));
  w->setFixedHeight(0);
  return w;
}

QWidget* placeOr(QWidget* built, const char* name) {
  if (!built) return emptyPlace(name);
  // A name the block already carries wins; the default is for unnamed blocks.
  if (built->objectName().isEmpty()) built->setObjectName(QString::fromLatin1(name));
  return built;
}

}  // namespace

EventScreen::EventScreen(QString id, std::optional<QString> c, QWidget* parent,
                         state::Container* container)
    : state::ConsumerWidget(parent, container), id_(std::move(id)), c_(std::move(c)) {
  setObjectName(QStringLiteral("event-screen"));
  // Any "c" asks for the scroll, even "all", which names no comment to highlight.
  scrollPending_ = c_.has_value();

  auto* bar = new QWidget;
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(0, 0, kAppBarEndPadding, 0);
  barRow->setSpacing(0);
  barRow->addWidget(new widgets::AppBar({}, widgets::backAction(read(core::navigatorProvider))), 1);
  share_ = new ShareButton([this] {
    // The event is looked up at the time of the tap, so a later value is the one shared.
    const data::EventItem* e = shownValue_.valueOrNull();
    const ShareEvent share = read(shareEventSlot);
    if (e && share) share(this, *e);
  });
  share_->setToolTip(l10n::L::of().share());
  share_->hide();
  barRow->addWidget(share_);

  pages_ = new QStackedWidget;
  scroll_ = new EventScroll;
  body_ = new EventBody;
  scroll_->setWidget(body_);
  // This has to follow setWidget(), which turns automatic background filling on for the widget it
  // is given.
  body_->setAutoFillBackground(false);  // the frame paints the page colour
  pages_->addWidget(scroll_);
  spinner_ = new QWidget;
  spinner_->setObjectName(QStringLiteral("event-loading"));
  auto* spin = new QVBoxLayout(spinner_);
  spin->addStretch(1);
  spin->addWidget(new widgets::Spinner(kSpinnerSize), 0, Qt::AlignHCenter);
  spin->addStretch(1);
  pages_->addWidget(spinner_);
  pages_->setCurrentWidget(spinner_);

  bottom_ = new QWidget;
  bottom_->setObjectName(QStringLiteral("event-bottom"));
  new QVBoxLayout(bottom_);
  bottom_->layout()->setContentsMargins(0, 0, 0, 0);

  auto* scaffold = new widgets::QlScaffold(pages_, bar, bottom_, kScreenMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);

  pull_ = new ui::PullToRefresh(
      scroll_, [this] { return refresh(); }, *read(data::clockProvider));
  // The first build comes last because rebuild() uses share_, bottom_, pages_ and the other
  // widgets made above, whose pointers have no initial value.
  rebuildNow();
}

EventScreen::~EventScreen() = default;

std::optional<QString> EventScreen::highlightId() const {
  if (!c_ || *c_ == QLatin1String("all")) return std::nullopt;
  return c_;
}

QWidget* EventScreen::statePage() const { return pages_->currentWidget(); }

void EventScreen::setTracking(bool tracking, std::optional<data::Instant> since) {
  tracking_ = tracking;
  since_ = since;
  // Without an event yet, the two values simply wait in their fields until the first showContent()
  // derives from them.
  if (const data::EventItem* e = shownValue_.valueOrNull()) showContent(*e);
}

void EventScreen::listenEvent(QObject* owner, std::function<void(const data::EventItem&)> onEvent) {
  // Nothing is called at once. A block that registers while showContent() is building it still
  // gets that same event, since the listeners run at the end of the pass.
  eventListeners_.emplace_back(owner, std::move(onEvent));
}

SectionArgs EventScreen::sectionArgs(const data::EventItem& e, const EventValues& v) {
  QPointer<EventScreen> self(this);
  // The more links run inside their own tap: their panel is rebuilt after it.
  auto toggle = [self](bool OpenFlags::*flag) {
    return [self, flag] {
      if (!self) return;
      // The flag flips at once and the rebuild follows from the event loop, since rebuilding here
      // would replace the panel whose tap is still running. The self pointer turns both steps into
      // nothing once the page is gone.
      self->open_.*flag = !(self->open_.*flag);
      QTimer::singleShot(0, self, [self] {
        if (self) self->rebuildLinks();
      });
    };
  };
  return SectionArgs{
      .event = e,
      .values = v,
      .l = l10n::L::of(),
      .scrollTo =
          [self](const char* key) {
            if (self) self->scrollTo(key);
          },
      .checkLink = [self, &e]() -> QWidget* {
        if (!self) return nullptr;
        const PageBlock checkLink = self->read(checkLinkSlot);
        return checkLink ? checkLink(*self, e) : nullptr;
      },
      .toggleTopics = toggle(&OpenFlags::topics),
      .togglePeople = toggle(&OpenFlags::people),
      .toggleAliases = toggle(&OpenFlags::aliases),
      .aliasesOpen = open_.aliases,
  };
}

EventValues EventScreen::values(const data::EventItem& e) const {
  // The current day is worked out anew on each call, so derived values can change even when the
  // event does not.
  return deriveValues(e, tracking_, since_, open_, l10n::L::of(),
                      data::todayKst(data::nowOf(*container().read(data::clockProvider))));
}

QCoro::Task<void> EventScreen::refresh() {
  state::Container& c = container();
  const data::EventItem* e = shownValue_.valueOrNull();
  try {
    // The shown event's id is preferred because after a redirect it differs from id_, the id the
    // provider is still keyed by. The cache is dropped before the event is read again, and no
    // member is used after the wait.
    c.read(data::repoProvider)->forgetFlow(e ? e->id : id_);
    co_await c.refresh(data::eventProvider(id_));
  } catch (...) {
    // The page shows the retry box; the indicator stops either way.
  }
}

namespace {

bool isNotFound(std::exception_ptr error) {
  try {
    // The type of a stored exception can be tested only by throwing it again. A null pointer and
    // other exceptions both give false.
    if (error) std::rethrow_exception(error);
  } catch (const data::NotFound&) {
    return true;
  } catch (...) {
  }
  return false;
}

}  // namespace

bool EventScreen::focusNextPrevChild(bool next) {
  // The base class's focus order takes over when the reading order finds no widget to move to.
  return ui::focusInReadingOrder(this, next) || ConsumerWidget::focusNextPrevChild(next);
}

void EventScreen::rebuild() {
  const auto value = watch(data::eventProvider(id_));
  const data::EventItem* e = value.valueOrNull();
  share_->setVisible(e != nullptr && read(shareEventSlot));
  setBottomBanner(e && !e->memorial && !e->sensitive);
  if (e && e->id != id_) {
    // The repository followed a redirect: this page now stands for the new id.
    QTimer::singleShot(0, this, [this, next = e->id] { replaceMovedRoute(next); });
  }
  state::Container* c = &container();
  const QString id = id_;
  value.when(
      [&](const data::EventItem& event) {
        // Comparing addresses is enough to spot a new value: shownValue_ keeps the old event
        // alive, so a new one cannot turn up at the same address. A rebuild with the same event
        // leaves the blocks alone.
        if (shownValue_.valueOrNull() != &event) {
          shownValue_ = value;
          showContent(event);
        }
        // On the first value the body is still hidden behind the spinner, so its blocks are merely
        // queued; bringing this page to the front is what lets the body place them.
        pages_->setCurrentWidget(scroll_);
        if (scrollPending_) {
          // Cleared before the timer starts, so later values of the event do not scroll the page
          // again.
          scrollPending_ = false;
          commentsTimer_ = read(data::clockProvider)->singleShot(kCommentsDelayMs, [this] {
            // The asked-for comment when its row is there by now, else the comments block.
            const std::optional<QString> h = highlightId();
            // With "c" as 42 the row looked for is named "c-42"; with "all" there is no row and
            // the comments block is the target. The byte array must outlive the scrollTo() call,
            // which takes a bare pointer into it.
            const QByteArray row = h ? (QStringLiteral("c-") + *h).toUtf8() : QByteArray();
            QWidget* comments = body_->findChild<QWidget*>(QString::fromLatin1(kCommentsKey));
            const bool rowShown =
                h && comments && comments->findChild<QWidget*>(QString::fromUtf8(row));
            scrollTo(rowShown ? row.constData() : kCommentsKey);
          });
        }
        return 0;
      },
      [&](std::exception_ptr error) {
        // An id the service does not know is no connection trouble: trying again won't help.
        if (isNotFound(error)) {
          // The note is created on first need and then reused, as is the retry box below.
          if (!notFound_) {
            notFound_ = new widgets::EmptyNote(l10n::L::of().notRecordedYet());
            notFound_->setObjectName(QStringLiteral("event-not-found"));
            pages_->addWidget(notFound_);
          }
          pages_->setCurrentWidget(notFound_);
          return 0;
        }
        if (!error_) {
          // The container and a copy of the id are captured instead of the page, so a retry needs
          // nothing from this object.
          error_ = new widgets::ErrorRetry([c, id] { c->invalidate(data::eventProvider(id)); });
          pages_->addWidget(error_);
        }
        pages_->setCurrentWidget(error_);
        return 0;
      },
      [&] {
        pages_->setCurrentWidget(spinner_);
        return 0;
      });
}

// What the blocks were built from, kept to tell which blocks a new value changes.
struct EventScreen::Inputs {
  // A copy, so the comparison still has the old data once a newer event has replaced it.
  data::EventItem event;
  EventValues values;
  QString locale;
  std::optional<QString> highlight;
  bool aliasesOpen = false;
};

namespace {

using Inputs = EventScreen::Inputs;

// What each block is built from (records new since the reference time are not among them:
// the rows follow those in place). A block whose inputs are unchanged is handed back as it
// is, with what was typed, selected, opened or scrolled in it.
auto headInputs(const Inputs& i) {
  const data::EventItem& e = i.event;
  return std::tie(e.category, e.status, e.memorial, e.title, e.translated, e.current_status,
                  i.values.concluded, i.locale);
}
auto latestInputs(const Inputs& i) {
  const EventValues& v = i.values;
  // make_tuple copies because mid() returns a temporary, which std::tie cannot bind. With ten
  // records and latestCount 3, a change to the seventh leaves this panel alone but rebuilds the
  // full list.
  return std::make_tuple(v.hasLatest, v.newestFirst.mid(0, v.latestCount), v.quiet, i.locale,
                         i.event.id);
}
auto glanceInputs(const Inputs& i) {
  const EventValues& v = i.values;
  return std::tie(v.flow, v.concluded, i.event.summary, v.quiet, v.figuresLine, v.stats,
                  v.topSources, v.turningPoints, i.locale);
}
auto allInputs(const Inputs& i) {
  const EventValues& v = i.values;
  return std::tie(v.newestFirst, v.quiet, v.hasLatest, i.locale, i.event.id);
}
auto linkInputs(const Inputs& i) {
  const EventValues& v = i.values;
  const data::EventItem& e = i.event;
  return std::tie(v.hasLinks, e.tags, v.shownTopics, v.topicsMore, v.people, v.shownPeople,
                  v.peopleMore, e.aliases, i.aliasesOpen, i.locale);
}
auto closingInputs(const Inputs& i) { return std::tie(i.event.title, i.event.id, i.locale); }

void showFresh(QWidget* panel, const QSet<QString>& fresh) {
  if (!panel) return;
  // The cast rests on the name alone: a child named RecordList::kName must be a RecordList.
  if (auto* list = panel->findChild<QWidget*>(QString::fromLatin1(RecordList::kName)))
    static_cast<RecordList*>(list)->setFresh(fresh);
}

}  // namespace

void EventScreen::showContent(const data::EventItem& e) {
  // Replacing blocks can move the scroll position, so it is saved here and put back after
  // setBlocks(); the bar clamps it if the content became shorter.
  const int keep = scroll_->verticalScrollBar()->value();
  const l10n::L& l = l10n::L::of();
  auto now =
      std::make_unique<Inputs>(Inputs{e, values(e), l.localeName(), highlightId(), open_.aliases});
  const EventValues& v = now->values;
  const Inputs* before = inputs_.get();
  const auto changed = [&](auto inputsOf) {
    return !before || inputsOf(*before) != inputsOf(*now);
  };
  const bool sameEvent = before && before->event.id == e.id;
  SectionArgs a = sectionArgs(e, v);
  // Starting from the current blocks means a slot not assigned below hands the same widget back,
  // which the body then leaves in place.
  EventBlocks b = body_->blocks();
  if (changed(headInputs)) b.head = buildHead(a);
  if (!sameEvent) {
    // The slots' blocks stand for the event: a new value of it updates them from within.
    const PageBlock trackBlock = read(trackBlockSlot), seriesPanel = read(seriesPanelSlot);
    b.track = placeOr(trackBlock ? trackBlock(*this, e) : nullptr, "event-track");
    b.series = placeOr(seriesPanel ? seriesPanel(*this, e) : nullptr, "event-series");
  }
  if (changed(latestInputs)) b.latest = v.hasLatest ? buildLatestPanel(a) : nullptr;
  if (changed(glanceInputs)) b.glance = buildGlancePanel(a);
  if (!sameEvent || before->values.quiet != v.quiet) {
    const CausalPanel causalPanel = read(causalPanelSlot);
    // A quiet event has no block here at all, while an unfilled slot still leaves a zero-height
    // one.
    b.causal =
        v.quiet ? nullptr
                : placeOr(causalPanel ? causalPanel(container(), e.id) : nullptr, "event-causal");
  }
  if (changed(allInputs)) b.all = buildTimelinePanel(a);
  if (changed(linkInputs)) {
    b.links = v.hasLinks ? buildLinkPanel(a) : nullptr;
    if (b.links) b.links->setObjectName(QStringLiteral("event-links"));
  }
  if (!sameEvent || before->highlight != now->highlight) {
    const CommentsPanel commentsPanel = read(commentsPanelSlot);
    auto* comments = new QWidget;
    // The name goes on the wrapper, so scrolling to the comments finds a target even when no panel
    // was built inside it.
    comments->setObjectName(QString::fromLatin1(kCommentsKey));
    comments->setProperty("highlightId", highlightId() ? QVariant(*highlightId()) : QVariant());
    auto* commentsColumn = new QVBoxLayout(comments);
    commentsColumn->setContentsMargins(0, 0, 0, 0);
    if (commentsPanel) commentsColumn->addWidget(commentsPanel(container(), e.id, highlightId()));
    b.comments = comments;
  }
  // The ad depends on the quiet flag alone, so it stays when the page moves on to another event.
  if (!before || before->values.quiet != v.quiet)
    b.nativeAd =
        v.quiet ? nullptr : new ads::NativeAdSlot(container(), kNativeAdMargins, "event-native-ad");
  if (changed(closingInputs)) b.closing = buildClosingNote(e, l);
  // Rows kept follow the records now new in place.
  showFresh(b.latest, v.fresh);
  showFresh(b.all, v.fresh);
  // This frees the old inputs: `before` and changed() must not be used from here on. `v` stays
  // valid, as the object it refers to only changes owner.
  inputs_ = std::move(now);
  body_->setBlocks(b);
  scroll_->verticalScrollBar()->setValue(keep);
  std::erase_if(eventListeners_, [](const auto& l) { return l.first.isNull(); });
  // The loop runs over a copy because a listener may register another one, which could move the
  // vector's storage. Owners are tested again inside, since one callback may delete the next one's
  // owner.
  const auto listeners = eventListeners_;
  for (const auto& [owner, onEvent] : listeners)
    if (owner) onEvent(e);
}

void EventScreen::rebuildLinks() {
  if (const data::EventItem* e = shownValue_.valueOrNull()) showContent(*e);
}

void EventScreen::setBottomBanner(bool shown) {
  // The guarded pointer doubles as the state, so repeated calls with the same answer do nothing.
  // Deleting the banner also takes it out of the layout and resets the pointer.
  if (shown == bool(banner_)) return;
  if (!shown) {
    delete banner_;
    return;
  }
  auto* banner = new ads::AdBanner(container(), true);
  banner->setObjectName(QStringLiteral("event-banner"));
  bottom_->layout()->addWidget(banner);
  banner_ = banner;
}

void EventScreen::replaceMovedRoute(const QString& newId) {
  read(core::navigatorProvider)->replace(widgets::eventRoute(newId));
}

void EventScreen::scrollTo(const char* key) {
  QWidget* target = body_->findChild<QWidget*>(QString::fromLatin1(key));
  // A block still hidden while waiting for its place counts as absent.
  if (!target || !target->isVisibleTo(body_)) return;
  // Rows not yet built above the target would move it: they are built first.
  const int targetY = target->mapTo(body_, QPoint(0, 0)).y();
  bool built = false;
  for (QWidget* w : body_->findChildren<QWidget*>(QString::fromLatin1(RecordList::kName))) {
    auto* list = static_cast<RecordList*>(w);
    // Lists already complete, holding the target or starting below it are passed over.
    if (list->builtCount() == list->count() || list->isAncestorOf(target)) continue;
    if (list->mapTo(body_, QPoint(0, 0)).y() > targetY) continue;
    list->buildAll();
    built = true;
  }
  // New rows have only posted their layout requests so far. Delivering those and activating the
  // body's layout gives final positions, which is why the target is measured again below.
  if (built) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  if (QLayout* l = body_->layout()) l->activate();
  QScrollBar* bar = scroll_->verticalScrollBar();
  const int y = target->mapTo(body_, QPoint(0, 0)).y();
  // The alignment places a small part of the spare height above the target: at y 1000, 300 high in
  // a viewport of 800, the slack is 500 and the offset 1000 - 0.02 * 500 = 990. A target taller
  // than the viewport makes the slack negative, putting its top slightly out of view.
  const qreal slack = scroll_->viewport()->height() - target->height();
  const int to =
      std::clamp(int(std::lround(y - kScrollAlignment * slack)), bar->minimum(), bar->maximum());
  if (ui::reducedMotion()) {
    bar->setValue(to);
    return;
  }
  // No start value is set, so the movement begins at the bar's current position. The bar is the
  // parent, so the animation cannot outlive it.
  auto* move = new QPropertyAnimation(bar, "value", bar);
  move->setDuration(kScrollMs);
  move->setEasingCurve(QEasingCurve::OutCubic);
  move->setEndValue(to);
  move->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget* buildEventScreen(state::Container& container, const router::RouteState& state) {
  // The page is created without a parent, so the caller has to take it over.
  return new EventScreen(state.param(QStringLiteral("id")), state.query(QStringLiteral("c")),
                         nullptr, &container);
}

}  // namespace eventpage
