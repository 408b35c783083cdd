/*
 * Runs the event page's tracking and its update check as coroutines on one object owned by the
 * page. Tracking changes are shown first and sent afterwards, and the earlier state comes back if
 * sending fails. A check asks for a refresh, polls on a repeating timer until the refresh time is
 * recent enough or the ticks run out, then reloads the event and reports what was added. The page
 * can close during any wait, so a QPointer is tested before members are used again.
 */
#include "app/features/event_track/track_controller.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/data/auth/auth.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"
#include "app/data/providers.h"
#include "app/data/tracking/track_repo.h"
#include "app/features/event/event_screen.h"
#include "app/features/event_track/event_track_style.h"
#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/toast.h"
#include "platform/services/clock.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/modal.h"

namespace eventpage {
using namespace trackmetrics;
namespace {

// The constructor sets this object name and of() searches by it, which is what keeps one
// controller per page.
constexpr char kControllerName[] = "event-track-controller";

// The state shown while the request to start is still under way; toggleTrack() replaces it with
// the stored one.
data::TrackState optimisticStart(data::Instant now) {
  data::TrackState s;
  s.tracking = true;
  s.lastSeenAt = now;
  s.notify = true;
  return s;
}

// Dismissing leaves needLogin() without an answer, while the login button closes the dialog with
// one. needLogin() tests only whether an answer exists, not its value.
QWidget* loginDialogContent(const l10n::L& l) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("login-dialog"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(kDialogPaddingX, kDialogPaddingTop, kDialogPaddingX,
                          kDialogPaddingBottom);
  col->setSpacing(kDialogGap);
  auto* body = new widgets::StyledText;
  body->setBuild([t = l.loginToFollow()](const core::Ql& ql) {
    return QList<widgets::Span>{
        {t, ui::TextStyle{.pixelSize = kDialogTextSize, .lineHeight = 1.5, .color = ql.ink}}};
  });
  col->addWidget(body);
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* cancel =
      new widgets::Button(l.cancel(), widgets::ButtonKind::text, [box] { ui::dismissModal(box); });
  cancel->setObjectName(QStringLiteral("login-cancel"));
  auto* go = new widgets::Button(l.goLogin(), widgets::ButtonKind::filled,
                                 [box] { ui::closeModal(box, true); });
  go->setObjectName(QStringLiteral("login-go"));
  actions->addWidget(cancel);
  actions->addWidget(go);
  col->addLayout(actions);
  return box;
}

}  // namespace

TrackController& TrackController::of(EventScreen& page) {
  if (auto* found = page.findChild<TrackController*>(QString::fromLatin1(kControllerName),
                                                     Qt::FindDirectChildrenOnly))
    return *found;
  auto* made = new TrackController(page);
  made->loadTrack();  // runs on; its end redraws the blocks
  return *made;
}

TrackController::TrackController(EventScreen& page) : QObject(&page), page_(&page), id_(page.id()) {
  setObjectName(QString::fromLatin1(kControllerName));
  state::Container& c = page.container();
  repo_ = c.read(data::trackRepoProvider);
  signedIn_ = c.read(data::authProvider).user.has_value();
  QPointer<TrackController> self(this);
  auth_ = c.listen(data::authProvider, [self](const data::AuthState& next) {
    // Only a change between signed in and signed out matters; other updates of the auth state are
    // ignored.
    if (!self || next.user.has_value() == self->signedIn_) return;
    self->signedIn_ = next.user.has_value();
    // The blocks switch between the guest note and the notification link at once, before the state
    // has been read again.
    emit self->changed();
    self->loadTrack();  // runs on
  });
}

// Defined here because the header only declares the timer's type, and destroying poll_ needs the
// full one.
TrackController::~TrackController() = default;

void TrackController::publish() {
  // The page is told before the signal goes out, so that slots asking the page find the new
  // values. An unknown state counts as not tracking.
  page_->setTracking(state_ && state_->tracking, since_);
  emit changed();
}

void TrackController::setState(data::TrackState state) {
  state_ = std::move(state);
  publish();
}

QCoro::Task<void> TrackController::loadTrack() {
  QPointer<TrackController> self(this);
  const QString id = id_;
  // The coroutine holds its own share of the repository and its own id, so markSeen() can finish
  // even if the page closes meanwhile.
  const std::shared_ptr<data::TrackRepo> repo = repo_;
  state::Container& c = page_->container();
  try {
    QCoro::Task<data::TrackState> read = c.refresh(data::trackStateProvider(id));
    const data::TrackState s = co_await std::move(read);
    if (!self) co_return;
    state_ = s;
    // Set only while empty. markSeen() below records this visit, so a later load, such as the one
    // after signing in, could bring this visit's time and empty the list of new records.
    if (!since_) since_ = s.lastSeenAt;
    publish();
    if (s.tracking) {
      QCoro::Task<void> seen = repo->markSeen(id);
      co_await std::move(seen);
    }
  } catch (...) {
    // Without a state the button would stay in its loading look, so a failed first load counts as
    // not tracked. A state already known is kept, also when only markSeen() failed.
    if (self && !self->state_) {
      self->state_ = data::TrackState::notTracked();
      self->publish();
    }
  }
}

QCoro::Task<void> TrackController::toggleTrack() {
  if (busy_) co_return;
  QPointer<TrackController> self(this);
  QPointer<EventScreen> page(page_);
  const QString id = id_;
  const std::shared_ptr<data::TrackRepo> repo = repo_;
  // Kept for the rollback. An unknown state counts as not tracked, so the toggle starts tracking.
  const data::TrackState prev = state_.value_or(data::TrackState::notTracked());
  const bool starting = !prev.tracking;
  busy_ = true;
  if (starting) {
    const data::Instant now = data::nowOf(*page_->container().read(data::clockProvider));
    // Records from before this moment are not new to someone who starts tracking now.
    since_ = now;
    state_ = optimisticStart(now);
  } else {
    state_ = data::TrackState::notTracked();
  }
  // Shows the new state and the busy button before the first wait.
  publish();
  const l10n::L& l = l10n::L::of();
  try {
    if (starting) {
      QCoro::Task<void> added = repo->add(id);
      co_await std::move(added);
      if (page) widgets::toast(page, l.trackAdded());
    } else {
      QCoro::Task<void> removed = repo->remove(id);
      co_await std::move(removed);
      if (page) widgets::toast(page, l.trackStopped());
    }
    // The stored state replaces the guess made above.
    QCoro::Task<data::TrackState> read = repo->state(id);
    const data::TrackState s = co_await std::move(read);
    if (self) self->state_ = s;
  } catch (const data::TrackFailure& f) {
    if (self) {
      self->state_ = prev;
      widgets::toast(self->page_, f.code() == u"too_many" ? l.trackTooMany() : l.errGeneric());
    }
  } catch (...) {
    if (self) {
      self->state_ = prev;
      widgets::toast(self->page_, l.errNetwork());
    }
  }
  // Success and failure both end here, so busy_ is cleared either way and the final or restored
  // state is shown.
  if (!self) co_return;
  busy_ = false;
  publish();
}

QCoro::Task<void> TrackController::setNotify(bool on) {
  if (!state_) co_return;
  QPointer<TrackController> self(this);
  const data::TrackState prev = *state_;
  // Shown before it is sent; a success needs no second publish, a failure puts back `prev`.
  state_ = prev.copyWith(on);
  publish();
  try {
    QCoro::Task<void> sent = repo_->setNotify(id_, on);
    co_await std::move(sent);
  } catch (...) {
    if (!self) co_return;
    self->state_ = prev;
    self->publish();
    widgets::toast(self->page_, l10n::L::of().errNetwork());
  }
}

QCoro::Task<void> TrackController::needLogin() {
  QPointer<EventScreen> page(page_);
  QWidget* content = loginDialogContent(l10n::L::of());
  QCoro::Task<std::optional<QVariant>> shown = ui::showDialog(page, content);
  const std::optional<QVariant> answer = co_await std::move(shown);
  if (!page || !answer) co_return;
  page->container().read(core::navigatorProvider)->push(QStringLiteral("/login"));
}

// The event is taken by value because the coroutine outlasts the caller's copy.
QCoro::Task<void> TrackController::checkLatest(data::EventItem event) {
  if (checking_) co_return;
  state::Container& c = page_->container();
  if (!c.read(data::authProvider).user) {
    needLogin();  // runs on
    co_return;
  }
  QPointer<TrackController> self(this);
  // Set before the first wait, so a second tap is refused while the request is under way.
  checking_ = true;
  emit changed();
  baseline_ = event.entry_count;
  checkStart_ = data::nowOf(*c.read(data::clockProvider));
  const std::shared_ptr<data::Repo> repo = c.read(data::repoProvider);
  QCoro::Task<QString> asked = repo->requestRefresh(event.id);
  const QString answer = co_await std::move(asked);
  if (!self) co_return;
  // An accepted request leaves checking_ on; from here the polls end the check. Any other answer
  // ends it below with a message.
  if (answer == u"accepted") {
    ticks_ = 0;
    poll_ = c.read(data::clockProvider)->repeating(kPollMs, [self] {
      if (self) self->tick();
    });
    co_return;
  }
  checking_ = false;
  emit changed();
  const l10n::L& l = l10n::L::of();
  widgets::toast(page_, answer == u"cooldown"         ? l.cooldown()
                        : answer == u"login_required" ? l.errSessionExpired()
                                                      : l.errGeneric());
}

void TrackController::tick() {
  ++ticks_;
  pollOnce();  // runs on; the page's controller outlives it or it stops at once
}

QCoro::Task<void> TrackController::pollOnce() {
  QPointer<TrackController> self(this);
  // Copied because the timer does not wait for a slow read, and later ticks may raise ticks_
  // meanwhile.
  const int tick = ticks_;
  const std::shared_ptr<data::Repo> repo = page_->container().read(data::repoProvider);
  bool refreshed = false;
  try {
    QCoro::Task<std::optional<data::Instant>> read = repo->refreshedAt(id_);
    const std::optional<data::Instant> at = co_await std::move(read);
    // An empty poll_ means that another poll has already finished the check, so a late answer is
    // dropped.
    if (!self || !self->poll_) co_return;
    // The slack allows for clocks that differ a little. For a check begun at 12:00:00, a refresh
    // stamped 11:59:57 counts and one stamped 11:59:50 does not.
    refreshed = at && *at > checkStart_ - std::chrono::seconds(kRefreshedSlackSeconds);
  } catch (...) {
    if (!self || !self->poll_) co_return;
    // A failed read is simply tried again on the next tick; at the last tick the check ends
    // without a message.
    if (tick >= kMaxTicks) self->endCheck();
    co_return;
  }
  // 75 ticks of 4000 ms give up after about 300 seconds, and even then the event is reloaded once.
  if (!refreshed && tick < kMaxTicks) co_return;
  QCoro::Task<void> finished = finishCheck(refreshed);
  co_await std::move(finished);
}

QCoro::Task<void> TrackController::finishCheck(bool refreshed) {
  QPointer<TrackController> self(this);
  // Stops the timer and, through the test in pollOnce(), turns away reads still under way.
  poll_.reset();
  state::Container& c = page_->container();
  c.read(data::repoProvider)->forgetFlow(id_);
  try {
    QCoro::Task<data::EventItem> reload = c.refresh(data::eventProvider(id_));
    const data::EventItem now = co_await std::move(reload);
    if (!self) co_return;
    // With a baseline of 10 and 12 entries now, 2 new ones are announced. With none added, the
    // message depends on whether a refresh was seen.
    const qint64 added = now.entry_count - baseline_;
    checking_ = false;
    emit changed();
    const l10n::L& l = l10n::L::of();
    widgets::toast(page_, added >= 1  ? l.checkedNew(int(added))
                          : refreshed ? l.checkedSummary()
                                      : l.checkedNoNew());
  } catch (...) {
    if (self) self->endCheck();
  }
}

// Ends a check without a message, for the failure paths of polling and reloading.
void TrackController::endCheck() {
  poll_.reset();
  checking_ = false;
  emit changed();
}

}  // namespace eventpage

#include "moc_track_controller.cpp"
