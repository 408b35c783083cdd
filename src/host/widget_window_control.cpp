#include "host/widget_window_control.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "host/x11_workspaces.h"
#include "platform/services/errors.h"

namespace host {

namespace {
services::ServiceError windowFailure(const QString& message) {
  return services::ServiceError(QStringLiteral("window"), message);
}
}  // namespace

WidgetWindowControl::WidgetWindowControl(QWidget* window) : window_(window) {
  if (window_) window_->installEventFilter(this);
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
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
  if (window_) window_->removeEventFilter(this);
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

void WidgetWindowControl::show() {
  QWidget& w = window();
  if (w.isMinimized()) w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
  w.show();
  w.raise();
}

void WidgetWindowControl::hide() { window().hide(); }

void WidgetWindowControl::minimize() { window().showMinimized(); }

void WidgetWindowControl::focus() {
  window().raise();
  window().activateWindow();
}

bool WidgetWindowControl::isVisible() const {
  return window().isVisible() && !window().isMinimized();
}

bool WidgetWindowControl::isFocused() const { return window().isActiveWindow(); }

// Read and set by one measure, the client area: reading the frame and setting the client
// grew the window by its title bar on every round trip.
QRect WidgetWindowControl::bounds() const { return window().geometry(); }

void WidgetWindowControl::setBounds(const QRect& bounds) {
  QWidget& w = window();
  w.setGeometry(bounds);
  if (handle_ && handle_ == w.windowHandle() && w.isVisible() && !handleShown_) {
    pendingBounds_ = bounds;
    pendingTries_ = 0;
  }
}

void WidgetWindowControl::setSize(const QSize& size) { window().resize(size); }

void WidgetWindowControl::center() {
  QWidget& w = window();
  const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  if (!screen) throw windowFailure(QStringLiteral("no screen"));
  QRect frame = w.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  w.move(frame.topLeft());
}

void WidgetWindowControl::setMinimumSize(const QSize& size) { window().setMinimumSize(size); }

void WidgetWindowControl::setTitle(const QString& title) { window().setWindowTitle(title); }

// Changing a flag re-creates the native window, hidden and without the hints the old one
// carried: put it back where it was, with its workspaces and opacity, and show it again.
void WidgetWindowControl::setFlag(Qt::WindowType flag, bool on) {
  QWidget& w = window();
  if (w.windowFlags().testFlag(flag) == on) return;
  const bool wasVisible = w.isVisible();
  const QRect place = w.geometry();
  ++holdingReports_;
  struct Release {
    int& n;
    ~Release() { --n; }
  } release{holdingReports_};
  w.setWindowFlag(flag, on);
  w.setGeometry(place);
  placed_ = place;
  if (opacity_) w.setWindowOpacity(*opacity_);
  if (wasVisible) w.show();
  // On the new native window; not yet mapped, it carries them when the manager maps it, and
  // asks again once it shows (a manager that mapped it before the hints came would miss them).
  if (allWorkspaces_) applyWorkspaces();
  watchHandle();
  handleShown_ = false;  // Qt may keep the QWindow and re-create only its native window
  pendingBounds_.reset();
  if (opacity_) w.setWindowOpacity(*opacity_);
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

void WidgetWindowControl::watchHandle() {
  QWindow* handle = window().windowHandle();
  if (!handle || handle == handle_) return;
  handle_ = handle;
  handleShown_ = false;
  handle->installEventFilter(this);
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
  watchHandle();
}

// The opacity shows only with a compositor; without one it is kept and reads back all the same.
void WidgetWindowControl::setOpacity(double opacity) {
  opacity_ = std::clamp(opacity, 0.0, 1.0);
  window().setWindowOpacity(*opacity_);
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

// Sets the pending bounds again until the manager's reports agree with them (a few times at
// most: a manager that insists wins).
void WidgetWindowControl::settlePending() {
  if (!pendingBounds_ || !window_ || !handleShown_) return;
  if (window_->geometry() == *pendingBounds_ || pendingTries_ >= 3) {
    pendingBounds_.reset();
    return;
  }
  ++pendingTries_;
  placed_ = *pendingBounds_;
  window_->setGeometry(*pendingBounds_);
}

bool WidgetWindowControl::ownChange() const {
  return holdingReports_ > 0 || pendingBounds_ || (placed_ && window_->geometry() == *placed_);
}

bool WidgetWindowControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance()) {
    if (event->type() == QEvent::Quit) quitting_ = true;
    return false;
  }
  if (watched == handle_ && watched != window_) {
    // Each time the window comes on screen (mapped again after a hide, or a new native
    // window), the manager is asked again.
    if (event->type() == QEvent::Expose) {
      if (!handle_->isExposed()) {
        handleShown_ = false;
      } else if (!handleShown_) {
        handleShown_ = true;
        if (allWorkspaces_ && window_) applyWorkspaces();
        settlePending();
      }
    }
    return false;
  }
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::Close:
      // Not while the application quits (Ctrl+Q): it closes every window first, and a
      // refusal there would cancel the quit.
      if (preventClose_ && !destroying_ && !quitting_) {
        event->ignore();
        notify([](auto& l) { l.onWindowClose(); });
        return true;
      }
      break;
    case QEvent::Hide:
      away_ = true;
      break;
    case QEvent::Show:
      if (away_ && !window_->isMinimized()) {
        away_ = false;
        notify([](auto& l) { l.onWindowRestore(); });
      }
      break;
    case QEvent::WindowStateChange:
      if (window_->isMinimized()) {
        away_ = true;
        notify([](auto& l) { l.onWindowMinimize(); });
      } else if (away_ && window_->isVisible()) {
        away_ = false;
        notify([](auto& l) { l.onWindowRestore(); });
      }
      break;
    case QEvent::Move:
      settlePending();
      if (ownChange()) break;
      notify([](auto& l) { l.onWindowMoved(); });
      break;
    case QEvent::Resize:
      settlePending();
      if (ownChange()) break;
      notify([](auto& l) { l.onWindowResized(); });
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
  return false;
}

}  // namespace host
