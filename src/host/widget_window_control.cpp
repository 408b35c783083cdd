#include "host/widget_window_control.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/services/errors.h"

namespace host {

namespace {
services::ServiceError windowFailure(const QString& message) {
  return services::ServiceError(QStringLiteral("window"), message);
}
}  // namespace

WidgetWindowControl::WidgetWindowControl(QWidget* window) : window_(window) {
  if (window_) window_->installEventFilter(this);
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

void WidgetWindowControl::setBounds(const QRect& bounds) { window().setGeometry(bounds); }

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

void WidgetWindowControl::setFlag(Qt::WindowType flag, bool on) {
  QWidget& w = window();
  if (w.windowFlags().testFlag(flag) == on) return;
  const bool wasVisible = w.isVisible();
  w.setWindowFlag(flag, on);  // hides the window: show it again as it was
  if (wasVisible) w.show();
}

void WidgetWindowControl::setTitleBarStyle(services::TitleBarStyle style, bool) {
  // Linux window managers draw the title bar and its buttons as one frame.
  setFlag(Qt::FramelessWindowHint, style == services::TitleBarStyle::Hidden);
}

void WidgetWindowControl::setAsFrameless() { setFlag(Qt::FramelessWindowHint, true); }

void WidgetWindowControl::setAlwaysOnTop(bool onTop) { setFlag(Qt::WindowStaysOnTopHint, onTop); }

void WidgetWindowControl::setVisibleOnAllWorkspaces(bool visible, bool) {
  if (visible) throw windowFailure(QStringLiteral("all workspaces are not supported yet"));
}

void WidgetWindowControl::setOpacity(double opacity) {
  window().setWindowOpacity(std::clamp(opacity, 0.0, 1.0));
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

bool WidgetWindowControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::Close:
      if (preventClose_ && !destroying_) {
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
      notify([](auto& l) { l.onWindowMoved(); });
      break;
    case QEvent::Resize:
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
