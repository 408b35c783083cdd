#include "host/widget_window_control.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "host/x11_workspaces.h"
#include "host/xcb_connection.h"
#include "platform/services/errors.h"

namespace host {

namespace {
services::ServiceError windowFailure(const QString& message) {
  return services::ServiceError(QStringLiteral("window"), message);
}

// How long the manager may take a mapped window before the waiting changes go ahead anyway,
// how long after it shows a report may still be stale, and how often held bounds are set again.
constexpr int kTransitLimitMs = 2000;
constexpr int kQuietMs = 1000;
constexpr int kReapplyLimit = 3;

QRect nativeRect(const QRect& r, const QWindow& handle) {
  const qreal ratio = handle.devicePixelRatio();
  if (ratio == 1.0) return r;
  return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
               qRound(r.height() * ratio));
}

struct Applying {
  explicit Applying(int& count) : n(count) { ++n; }
  ~Applying() { --n; }
  int& n;
};
}  // namespace

// One event filter, on the application: it sees the quit, the widget's events and those of its
// native window (a second filter on the widget reported each of its events twice).
WidgetWindowControl::WidgetWindowControl(QWidget* window) : window_(window) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  transitLimit_.setSingleShot(true);
  transitLimit_.setInterval(kTransitLimitMs);
  QObject::connect(&transitLimit_, &QTimer::timeout, this, [this] { endTransit(); });
  // The manager gives the focus a moment after it maps the window.
  focusCheck_.setInterval(50);
  QObject::connect(&focusCheck_, &QTimer::timeout, this, [this] {
    syncActivation();
    if (!window_ || window_->isActiveWindow() || ++focusTries_ > 40) focusCheck_.stop();
  });
  workspaceRetry_.setInterval(50);
  QObject::connect(&workspaceRetry_, &QTimer::timeout, this, [this] {
    if (!window_ || !window_->isVisible() || ++workspaceTries_ > 40) {
      workspaceRetry_.stop();
      return;
    }
    if (workspacesShown()) {
      workspaceRetry_.stop();
      return;
    }
    setOnAllWorkspaces(*window_, allWorkspaces_);
  });
}

WidgetWindowControl::~WidgetWindowControl() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

QWidget& WidgetWindowControl::window() const {
  if (!window_) throw windowFailure(QStringLiteral("the window is gone"));
  return *window_;
}

template <typename F>
void WidgetWindowControl::notify(F call) {
  const auto listeners = listeners_;
  for (services::WindowListener* listener : listeners) call(*listener);
}

void WidgetWindowControl::initialize() { window(); }

void WidgetWindowControl::setPreventClose(bool prevent) { preventClose_ = prevent; }

QCoro::Task<void> WidgetWindowControl::waitUntilReadyToShow(services::WindowOptions options,
                                                            std::function<void()> followUp) {
  QWidget& w = window();
  if (options.title) w.setWindowTitle(*options.title);
  if (options.minimumSize) w.setMinimumSize(*options.minimumSize);
  if (options.size) w.resize(*options.size);
  if (options.center) center();
  // The window exists from the start; the follow-up runs on the next turn, not awaited.
  if (followUp) QTimer::singleShot(0, this, std::move(followUp));
  co_return;
}

bool WidgetWindowControl::settling() const {
  return transit_ || flags_ || minimizeWanted_ || settleQueued_ || (holding() && !heldConfirmed_);
}

void WidgetWindowControl::show() {
  QWidget& w = window();
  minimizeWanted_ = false;
  if (!w.isVisible()) {
    applyFlags();  // hidden: they go on before it maps
    if (hiddenAt_ && w.geometry() != *hiddenAt_) {
      Applying applying(applying_);
      w.setGeometry(*hiddenAt_);
    }
  }
  hiddenAt_.reset();
  if (w.isMinimized()) w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
  w.show();
  w.raise();
}

// Bounds held for a flag change still to come would be dropped with the hide (a hidden window
// holds none): they go on the hidden window with the flags, and it maps there next time.
void WidgetWindowControl::hide() {
  QWidget& w = window();
  minimizeWanted_ = false;
  focusWanted_ = false;
  const std::optional<QRect> wanted = holding() ? held_ : std::nullopt;
  w.hide();
  applyFlags();
  if (wanted && w.geometry() != *wanted) {
    Applying applying(applying_);
    w.setGeometry(*wanted);
  }
  keepHidden();
}

void WidgetWindowControl::keepHidden() {
  if (window_ && !window_->isVisible()) hiddenAt_ = window_->geometry();
}

// A window the manager is still taking could miss the request: it waits for the flag changes.
void WidgetWindowControl::minimize() {
  QWidget& w = window();
  if (settling()) {
    minimizeWanted_ = true;
    return;
  }
  w.showMinimized();
}

// A flag change to come makes a new native window, which the manager maps without the focus:
// it is asked again once that one shows.
void WidgetWindowControl::focus() {
  QWidget& w = window();
  if (settling()) focusWanted_ = true;
  w.raise();
  w.activateWindow();
}

bool WidgetWindowControl::isVisible() const {
  return window().isVisible() && !window().isMinimized() && !minimizeWanted_;
}

bool WidgetWindowControl::isFocused() const {
  QWidget& w = window();
  syncActivation();
  return w.isActiveWindow();
}

// After a flag change has made a new native window, Qt can miss that the manager gave it the
// keyboard focus: it then has no active window, keys reach no control (Tab, a text field) and the
// window reads as unfocused. The server's focus is the truth; Qt is told of it.
void WidgetWindowControl::syncActivation() const {
  if (!window_ || !onX11() || !window_->isVisible() || window_->isActiveWindow()) return;
  const QWindow* handle = window_->windowHandle();
  if (handle && hasInputFocus(handle->winId())) QApplication::setActiveWindow(window_);
}

// Read and set by one measure, the client area: reading the frame and setting the client
// grew the window by its title bar on every round trip. Held bounds are what the window will
// have once the manager has placed it.
QRect WidgetWindowControl::bounds() const {
  QWidget& w = window();
  return holding() ? *held_ : w.geometry();
}

void WidgetWindowControl::setBounds(const QRect& bounds) { place(bounds); }

void WidgetWindowControl::setSize(const QSize& size) {
  if (mayAnswerStale()) {
    place(QRect(bounds().topLeft(), size));
  } else {
    window().resize(size);
    keepHidden();
  }
}

// Centred by the frame it has now: with a flag change to come (a title bar that returns) it is
// centred again once the manager has framed the window anew.
void WidgetWindowControl::center() {
  QWidget& w = window();
  if (flags_) centerWanted_ = true;
  const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  if (!screen) throw windowFailure(QStringLiteral("no screen"));
  if (!w.testAttribute(Qt::WA_WState_Created)) {
    // No frame yet: Qt places the frame by the position given.
    QRect frame = w.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    w.move(frame.topLeft());
    return;
  }
  const QRect client = w.geometry(), outer = w.frameGeometry();
  const QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                       outer.right() - client.right(), outer.bottom() - client.bottom());
  QRect target = bounds().marginsAdded(frame);
  target.moveCenter(screen->availableGeometry().center());
  const bool again = centerWanted_;
  place(target.marginsRemoved(frame));
  centerWanted_ = again;
}

void WidgetWindowControl::setMinimumSize(const QSize& size) { window().setMinimumSize(size); }

void WidgetWindowControl::setTitle(const QString& title) { window().setWindowTitle(title); }

// In transit, with a flag change to come (it maps the window again), and for a second after.
bool WidgetWindowControl::mayAnswerStale() const {
  return window_ && window_->isVisible() && (transit_ || flags_ || !quietAfter_.hasExpired());
}

bool WidgetWindowControl::holding() const { return held_ && mayAnswerStale(); }

void WidgetWindowControl::place(const QRect& bounds) {
  QWidget& w = window();
  centerWanted_ = false;
  // Out of the transit, bounds Qt believes the window has already are not asked for again, and
  // no answer would confirm them.
  if (!mayAnswerStale() || (!transit_ && !holding() && bounds == w.geometry())) {
    held_.reset();
    w.setGeometry(bounds);
    keepHidden();
    return;
  }
  // As the widget will have it, within its size limits, so that a report can match.
  held_ =
      QRect(bounds.topLeft(), bounds.size().expandedTo(w.minimumSize()).boundedTo(w.maximumSize()));
  heldTries_ = 0;
  heldConfirmed_ = false;
  if (flags_) return;  // the flag change maps the window there
  Applying applying(applying_);
  w.setGeometry(bounds);
}

// As the X server has the window now: Qt's geometry is only the last it asked for or heard of,
// and Qt does not pass on a report that repeats the one before.
bool WidgetWindowControl::heldShown() const {
  const QWindow* handle = window_->windowHandle();
  if (!handle) return window_->geometry() == *held_;
  const std::optional<QRect> shown = serverGeometry(handle->winId());
  return shown ? *shown == nativeRect(*held_, *handle) : handle->geometry() == *held_;
}

// Sets the held bounds again, on the native window too: after a stale report the widget may
// already read them while the window is elsewhere.
void WidgetWindowControl::reapplyHeld() {
  QWidget& w = *window_;
  ++heldTries_;
  Applying applying(applying_);
  w.setGeometry(*held_);
  if (QWindow* handle = w.windowHandle()) {
    if (handle->geometry() != *held_) handle->setGeometry(*held_);
    requestGeometry(handle->winId(), nativeRect(*held_, *handle));  // Qt may think it is there
  }
}

// After the manager's report, and once it has taken the window: the window where it was asked
// confirms the held bounds; elsewhere, they are set again, a few times at most (a manager that
// insists wins, and its place is reported). Confirmed, they stay held for the rest of the
// second: an older report that comes late is not the window's place.
void WidgetWindowControl::checkHeld() {
  if (!held_ || !window_ || transit_) return;
  if (!holding()) {
    held_.reset();
    return;
  }
  const QRect wanted = *held_;
  const QRect now = window_->geometry();
  if (heldConfirmed_ || heldShown()) {
    heldConfirmed_ = true;
    // Qt's own geometry follows the reports, the late ones too; the next flag change uses it.
    if (now != wanted) {
      Applying applying(applying_);
      window_->setGeometry(wanted);
    }
    return;
  }
  if (heldTries_ < kReapplyLimit) {
    reapplyHeld();
    return;
  }
  held_.reset();
  if (now.topLeft() != wanted.topLeft()) notify([](auto& l) { l.onWindowMoved(); });
  if (now.size() != wanted.size()) notify([](auto& l) { l.onWindowResized(); });
}

// Changing a flag makes Qt hide the window and map it again, without the hints it carried:
// put it back where it was, with its workspaces and opacity, and show it again. On X11 the
// change goes on the next turn, with the others asked in this one and the bounds asked with
// them (one new mapping, not one per change), or once the manager has taken the window.
void WidgetWindowControl::setFlag(Qt::WindowType flag, bool on) {
  QWidget& w = window();
  Qt::WindowFlags wanted = flags_.value_or(w.windowFlags());
  wanted.setFlag(flag, on);
  flags_ = wanted;
  if (!onX11()) {
    applyFlags();
  } else if (!transit_) {
    queue(settleQueued_, &WidgetWindowControl::settle);
  }
}

void WidgetWindowControl::applyFlags() {
  if (!flags_ || !window_) return;
  QWidget& w = *window_;
  const bool wasVisible = w.isVisible();
  const bool wasHeld = holding();
  const QRect where = bounds();
  const Qt::WindowFlags wanted = *std::exchange(flags_, std::nullopt);
  if (w.windowFlags() == wanted) {
    if (wasHeld && w.geometry() != where) place(where);  // the bounds that waited for it
    return;
  }
  // The window that goes had the focus: the one that replaces it takes it once shown.
  if (wasVisible && w.isActiveWindow()) focusWanted_ = true;
  {
    Applying applying(applying_);
    w.setWindowFlags(wanted);
    w.setGeometry(where);
    if (opacity_) w.setWindowOpacity(*opacity_);
    if (wasVisible) w.show();
    // Not yet mapped, the window carries them when the manager maps it, and asks again once
    // it shows (a manager that mapped it before the hints came would miss them).
    if (allWorkspaces_) applyWorkspaces();
    if (opacity_) w.setWindowOpacity(*opacity_);
  }
  // The window maps again where it was, or at the bounds asked for with the change; those stay
  // held until the server has the window there.
  if (wasVisible && wasHeld) {
    held_ = where;
    heldTries_ = 0;
    heldConfirmed_ = false;
  }
}

void WidgetWindowControl::beginTransit() {
  if (!onX11()) return;  // no manager to wait for
  transit_ = true;
  transitLimit_.start();
}

void WidgetWindowControl::endTransit() {
  transitLimit_.stop();
  if (!transit_) return;
  transit_ = false;
  quietAfter_ = QDeadlineTimer(kQuietMs);
  // Each time the window comes on screen (mapped again after a hide, or after a flag change),
  // the manager is asked again.
  if (allWorkspaces_ && window_) applyWorkspaces();
  if (std::exchange(focusWanted_, false) && window_ && window_->isVisible()) {
    window_->raise();
    window_->activateWindow();
    focusTries_ = 0;
    focusCheck_.start();
  }
  if (std::exchange(centerWanted_, false) && window_ && window_->isVisible()) center();
  // At once, before anything else moves the window (a drag once it shows).
  checkHeld();
  queue(settleQueued_, &WidgetWindowControl::settle);
}

// On a later turn, not inside the event that asked for it (a flag change hides the window
// whose exposure is being delivered).
void WidgetWindowControl::queue(bool& queued, void (WidgetWindowControl::*step)()) {
  if (queued) return;
  queued = true;
  QMetaObject::invokeMethod(
      this,
      [this, &queued, step] {
        queued = false;
        (this->*step)();
      },
      Qt::QueuedConnection);
}

// The changes that waited go ahead: the flags first (a new mapping, which the rest waits for
// again), then a minimise.
void WidgetWindowControl::settle() {
  if (!window_ || transit_) return;
  applyFlags();
  if (transit_) return;
  if (minimizeWanted_) {
    minimizeWanted_ = false;
    window_->showMinimized();
  }
}

// The manager may read a new window's hints before they come, or take a request while it is
// still mapping the window: ask, then ask again until the window shows the state (2 s at most).
void WidgetWindowControl::applyWorkspaces() {
  setOnAllWorkspaces(window(), allWorkspaces_);
  if (window().isVisible() && onX11()) {
    workspaceTries_ = 0;
    workspaceRetry_.start();
  }
}

bool WidgetWindowControl::workspacesShown() const {
  window().winId();
  const WorkspaceHints hints = readWorkspaceHints(window().windowHandle()->winId());
  const bool everywhere = hints.sticky || hints.desktop == 0xFFFFFFFFu;
  return everywhere == allWorkspaces_;
}

void WidgetWindowControl::setTitleBarStyle(services::TitleBarStyle style, bool) {
  // Linux window managers draw the title bar and its buttons as one frame.
  setFlag(Qt::FramelessWindowHint, style == services::TitleBarStyle::Hidden);
}

void WidgetWindowControl::setAsFrameless() { setFlag(Qt::FramelessWindowHint, true); }

void WidgetWindowControl::setAlwaysOnTop(bool onTop) { setFlag(Qt::WindowStaysOnTopHint, onTop); }

// Kept over full-screen applications has no X11 form: a focused full-screen window covers the
// kept-on-top ones anyway, so the second argument changes nothing.
void WidgetWindowControl::setVisibleOnAllWorkspaces(bool visible, bool) {
  window();
  if (!onX11()) {
    if (visible) throw windowFailure(QStringLiteral("all workspaces need an X11 window manager"));
    return;
  }
  if (!visible && !allWorkspaces_) return;
  allWorkspaces_ = visible;
  applyWorkspaces();
}

// The opacity shows only with a compositor; without one it is kept and reads back all the same.
// Qt only queues the property change; a fade's steps come from timers, after which Qt sends
// its queue only with the next X event: sent now, each step shows as it is set.
void WidgetWindowControl::setOpacity(double opacity) {
  opacity_ = std::clamp(opacity, 0.0, 1.0);
  window().setWindowOpacity(*opacity_);
  if (xcb_connection_t* c = xcb::connection()) xcb_flush(c);
}

void WidgetWindowControl::startDragging() {
  QWindow* handle = window().windowHandle();
  if (!handle || !handle->startSystemMove()) {
    throw windowFailure(QStringLiteral("the window manager refused the move"));
  }
}

void WidgetWindowControl::destroy() {
  destroying_ = true;
  window().close();
  QCoreApplication::quit();
}

void WidgetWindowControl::addListener(services::WindowListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void WidgetWindowControl::removeListener(services::WindowListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Moves and resizes of a window not on screen (Qt sends them as it shows one), those the
// service causes itself, and the manager's answers while it takes the window or while bounds
// are held are not the user's.
bool WidgetWindowControl::ownReport() const {
  return !window_->isVisible() || applying_ > 0 || transit_ || holding();
}

bool WidgetWindowControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance()) {
    if (event->type() == QEvent::Quit) quitting_ = true;
    return false;
  }
  if (!window_) return false;
  if (watched == window_) {
    if (event->type() == QEvent::Close) {
      // Not while the application quits (Ctrl+Q): it closes every window first, and a
      // refusal there would cancel the quit.
      if (preventClose_ && !destroying_ && !quitting_) {
        event->ignore();
        notify([](auto& l) { l.onWindowClose(); });
        return true;
      }
      return false;
    }
    onWidgetEvent(event);
    return false;
  }
  if (QWindow* handle = window_->windowHandle(); handle && watched == handle) {
    onHandleEvent(*handle, event);
  }
  return false;
}

void WidgetWindowControl::onWidgetEvent(QEvent* event) {
  QWidget& w = *window_;
  switch (event->type()) {
    case QEvent::Hide:
      transit_ = false;
      transitLimit_.stop();
      held_.reset();
      if (flags_ || minimizeWanted_) queue(settleQueued_, &WidgetWindowControl::settle);
      if (!applying_) away_ = true;
      break;
    case QEvent::Show:
      // The application's own show maps the window; a restore by the manager does not.
      if (!event->spontaneous() && !w.isMinimized()) beginTransit();
      if (!applying_ && away_ && !w.isMinimized()) {
        away_ = false;
        notify([](auto& l) { l.onWindowRestore(); });
      }
      break;
    case QEvent::WindowStateChange:
      if (w.isMinimized()) {
        // A minimised window is not exposed: nothing to wait for.
        transit_ = false;
        transitLimit_.stop();
        if (flags_) queue(settleQueued_, &WidgetWindowControl::settle);
        away_ = true;
        notify([](auto& l) { l.onWindowMinimize(); });
      } else if (away_ && w.isVisible()) {
        away_ = false;
        notify([](auto& l) { l.onWindowRestore(); });
      }
      break;
    case QEvent::Move:
      if (!ownReport()) notify([](auto& l) { l.onWindowMoved(); });
      break;
    case QEvent::Resize:
      if (!ownReport()) notify([](auto& l) { l.onWindowResized(); });
      break;
    case QEvent::WindowActivate:
      notify([](auto& l) { l.onWindowFocus(); });
      break;
    case QEvent::WindowDeactivate:
      notify([](auto& l) { l.onWindowBlur(); });
      break;
    default:
      break;
  }
}

// The native window's events: its exposure, and the manager's reports of its geometry (the
// widget hears of a report only when it changes the widget's own geometry).
void WidgetWindowControl::onHandleEvent(QWindow& handle, QEvent* event) {
  switch (event->type()) {
    case QEvent::Expose:
      // An exposure left from the window's earlier mapping may still come after a flag change
      // has hidden and shown it: the transit ends once the server has the window mapped again.
      if (transit_ && handle.isExposed() && isViewable(handle.winId())) endTransit();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      if (!held_ || !event->spontaneous()) break;
      // Once confirmed, a report of the window elsewhere than the server has it is a late one;
      // the server has it elsewhere too when the window was moved (a drag), which is reported.
      if (heldConfirmed_ && holding() && !heldShown()) {
        held_.reset();
        break;
      }
      queue(checkQueued_, &WidgetWindowControl::checkHeld);
      break;
    default:
      break;
  }
}

}  // namespace host
