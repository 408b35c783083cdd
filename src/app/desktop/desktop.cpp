#include "app/desktop/desktop.h"

#include <QPointer>
#include <QWidget>
#include <cmath>

#include "app/data/popup_device.h"
#include "app/data/shared_future.h"
#include "app/desktop/desktop_state.h"
#include "app/desktop/error_text.h"
#include "app/desktop/mini_geometry.h"
#include "app/desktop/popup_store.h"
#include "app/desktop/window_memory.h"
#include "app/features/shell/shell_slots.h"
#include "app/widgets/routes.h"
#include "platform/prefs/atomic_file.h"
#include "platform/router/router.h"
#include "platform/services/clock.h"
#include "platform/services/debug_log.h"
#include "platform/services/hotkeys.h"
#include "platform/services/screens.h"
#include "platform/state/state.h"

namespace desktop {
namespace {

// The main shape's size and place across starts (the plain preparation's).
QPointer<WindowMemory>& windowMemory() {
  static QPointer<WindowMemory> m;
  return m;
}

}  // namespace

namespace {

using Step = std::function<QCoro::Task<void>()>;

std::unique_ptr<Desktop::State>& current() {
  static std::unique_ptr<Desktop::State> s;
  return s;
}

QRectF toReal(const QRect& r) { return QRectF(r.x(), r.y(), r.width(), r.height()); }
QRect toWhole(const QRectF& r) {
  return QRect(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height()));
}

QRectF visibleArea(const services::Display& d) {
  const QPoint origin = d.visiblePosition.value_or(QPoint());
  const QSize size = d.visibleSize.value_or(d.size);
  return QRectF(origin.x(), origin.y(), size.width(), size.height());
}

}  // namespace

void VisibleFlag::set(bool value) {
  if (value_ == value) return;
  value_ = value;
  services::debugLog(value ? QStringLiteral("window visible: yes")
                           : QStringLiteral("window visible: no"));
  emit changed(value);
}

Desktop::State& Desktop::state() {
  if (!current()) current() = std::make_unique<State>();
  return *current();
}

void Desktop::install(Services services) {
  current() = std::make_unique<State>();
  current()->services = services;
  if (services.notifications) services.notifications->addListener(&current()->noticeClicks);
}
void Desktop::uninstall() { current().reset(); }
bool Desktop::installed() { return current() && current()->services.window; }

VisibleFlag& Desktop::windowVisible() { return state().windowVisible; }
bool Desktop::inMini() { return state().inMini; }

namespace {

Desktop::State& st() { return *current(); }

services::WindowControl& win() {
  services::WindowControl* w = st().services.window;
  if (!w) throw std::runtime_error("no window service");
  return *w;
}

// A window step that may fail without stopping the operation around it.
void tryStep(const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    services::debugLog(QStringLiteral("window: ") + errorText(std::current_exception()));
  }
}

QCoro::Task<void> runAfter(data::SharedFuture<bool> before, Step step,
                           data::SharedFuture<bool> done, QString errorPrefix) {
  co_await before;
  try {
    auto running = step();
    co_await std::move(running);
  } catch (...) {
    services::debugLog(errorPrefix + errorText(std::current_exception()));
  }
  done.complete(true);
}

// Mode changes one after the other; the caller's task ends with its step and never fails.
QCoro::Task<void> serial(Step step) {
  auto inTurn =
      detail::inTurn(&Desktop::State::queue, std::move(step), QStringLiteral("desktop: "));
  co_await std::move(inTurn);
}

PopupPrefs config() {
  if (st().container) return st().container->read(popupProvider);
  return PopupNotifier::readLocal(st().services.store);
}

template <class P, class V>
void publish(const P& provider, V value) {
  if (st().container) st().container->set(provider, value);
}

QCoro::Task<void> updateDevice(std::function<data::PopupDevice(const data::PopupDevice&)> change) {
  auto written = data::PopupDeviceStore::update(std::move(change), st().services.store);
  co_await std::move(written);
}

void show() {
  win().show();
  win().focus();
  st().windowVisible.set(true);
}

// Without a tray the window is minimised instead, so it is never out of reach.
void hide() {
  const services::Tray* tray = st().services.tray;
  if (tray && tray->isAvailable()) {
    win().hide();
  } else {
    win().minimize();
  }
  st().windowVisible.set(false);
}

void applyWorkspaces(bool hideFullscreen) {
  tryStep([&] { win().setVisibleOnAllWorkspaces(true, !hideFullscreen); });
}

void applyMiniShape() {
  const PopupPrefs cfg = config();
  const Desktop::Screens screens = Desktop::State::screens();
  const data::PopupDevice device = data::PopupDeviceStore::read(st().services.store);
  const QRect target = toWhole(fitMiniRect(device.rect(), screens.all, screens.primary));
  tryStep([] { win().setTitleBarStyle(services::TitleBarStyle::Hidden, false); });
  tryStep([] { win().setAsFrameless(); });
  tryStep([] { win().setMinimumSize(QSize(int(kMiniMinWidth), int(kMiniMinHeight))); });
  tryStep([&] { win().setBounds(target); });
  tryStep([&] { win().setAlwaysOnTop(cfg.pinTop()); });
  applyWorkspaces(cfg.hideFullscreen());
  tryStep([&] { win().setOpacity(cfg.opacity()); });
}

QCoro::Task<void> enterMini() {
  if (st().inMini) co_return;
  auto written = updateDevice(
      [](const data::PopupDevice& d) { return d.copyWith({.mode = QStringLiteral("mini")}); });
  co_await std::move(written);
  try {
    st().mainRect = win().bounds();
  } catch (...) {
    // The earlier main bounds stay.
  }
  applyMiniShape();
  st().inMini = true;
  publish(shell::miniModeProvider, true);
}

QCoro::Task<void> leaveMini() {
  if (!st().inMini) co_return;
  st().inMini = false;
  auto written = updateDevice(
      [](const data::PopupDevice& d) { return d.copyWith({.mode = QStringLiteral("main")}); });
  co_await std::move(written);
  st().boundsTimer.reset();
  tryStep([] { win().setOpacity(1.0); });
  tryStep([] { win().setAlwaysOnTop(false); });
  tryStep([] { win().setVisibleOnAllWorkspaces(false, false); });
  // Before the title bar returns: the window it brings is then made at a usable size at once,
  // not grown later by a resize that could land after the main bounds.
  tryStep([] { win().setMinimumSize(QSize(Desktop::kMinWidth, Desktop::kMinHeight)); });
  tryStep([] { win().setTitleBarStyle(services::TitleBarStyle::Normal, true); });
  const std::optional<QRect> main = st().mainRect;
  if (main && main->width() >= Desktop::kMinWidth && main->height() >= Desktop::kMinHeight) {
    tryStep([&] { win().setBounds(*main); });
  } else {
    tryStep([] { win().setSize(QSize(Desktop::kWidth, Desktop::kHeight)); });
    tryStep([] { win().center(); });
  }
  publish(shell::miniModeProvider, false);
}

QCoro::Task<void> setMiniStep(bool on, bool showMain) {
  auto written =
      updateDevice([on](const data::PopupDevice& d) { return d.copyWith({.open = on}); });
  co_await std::move(written);
  publish(shell::miniOnProvider, on);
  if (on) {
    auto entered = enterMini();
    co_await std::move(entered);
    show();
  } else if (st().inMini) {
    auto left = leaveMini();
    co_await std::move(left);
    if (showMain) {
      show();
    } else {
      hide();
    }
  }
  auto tray = Desktop::refreshTray();
  co_await std::move(tray);
}

QCoro::Task<void> closeMainStep() {
  if (st().inMini) co_return;
  const bool wanted = st().container && st().container->read(shell::miniOnProvider);
  if (wanted) {
    auto entered = enterMini();
    co_await std::move(entered);
    show();
  } else {
    hide();
  }
}

QCoro::Task<void> openMainStep() {
  if (st().inMini) {
    auto left = leaveMini();
    co_await std::move(left);
  }
  show();
}

QCoro::Task<void> storeBounds(bool snapWanted) {
  try {
    QRect bounds = win().bounds();
    const Desktop::Screens screens = Desktop::State::screens();
    bool snapped = false;
    if (snapWanted && config().snap()) {
      const QRectF edge = snapMiniRect(toReal(bounds), screens.all);
      if (std::abs(edge.left() - bounds.x()) >= 1 || std::abs(edge.top() - bounds.y()) >= 1) {
        bounds = toWhole(edge);
        win().setBounds(bounds);
        snapped = true;
      }
    }
    if (!st().inMini) co_return;
    const std::optional<qsizetype> index = mostOverlap(toReal(bounds), screens.all);
    const QString id = index && *index < screens.ids.size() ? screens.ids.at(*index) : QString();
    auto written = updateDevice([bounds, id](const data::PopupDevice& d) {
      return d.copyWith({.rect = toReal(bounds), .display = id});
    });
    co_await std::move(written);
    services::debugLog(QStringLiteral("window: mini at %1,%2 %3x%4%5")
                           .arg(bounds.x())
                           .arg(bounds.y())
                           .arg(bounds.width())
                           .arg(bounds.height())
                           .arg(snapped ? QStringLiteral(", snapped") : QString()));
  } catch (...) {
    services::debugLog(QStringLiteral("mini bounds: ") + errorText(std::current_exception()));
  }
}

}  // namespace

namespace detail {
Desktop::State* currentState() { return current().get(); }
Desktop::State* stateOf(quint64 generation) {
  Desktop::State* s = current().get();
  return s && s->generation == generation ? s : nullptr;
}
void logError(const QString& prefix) {
  services::debugLog(prefix + errorText(std::current_exception()));
}
QCoro::Task<void> inTurn(data::SharedFuture<bool> Desktop::State::*tail,
                         std::function<QCoro::Task<void>()> step, QString errorPrefix) {
  if (!current()) co_return;
  const data::SharedFuture<bool> before = st().*tail;
  data::SharedFuture<bool> done;
  st().*tail = done;
  runAfter(before, std::move(step), done, std::move(errorPrefix));
  co_await done;
}
void windowStep(const std::function<void()>& step) {
  if (!current() || !st().services.window) return;
  tryStep([&] { step(); });
}
services::WindowControl& window() { return win(); }
PopupPrefs popupConfig() { return config(); }
QCoro::Task<void> updateDeviceRecord(
    std::function<data::PopupDevice(const data::PopupDevice&)> change) {
  auto written = updateDevice(std::move(change));
  co_await std::move(written);
}
void applyWorkspaceStates(bool hideFullscreen) { applyWorkspaces(hideFullscreen); }
}  // namespace detail

Desktop::Screens Desktop::State::screens() {
  try {
    const services::Screens* service = st().services.screens;
    if (!service) throw std::runtime_error("no screen service");
    const services::Display primary = service->primaryDisplay();
    std::vector<services::Display> all = service->allDisplays();
    if (all.empty()) all.push_back(primary);
    Screens list;
    for (const services::Display& d : all) {
      list.all.push_back(visibleArea(d));
      list.ids.push_back(d.id);
    }
    list.primary = visibleArea(primary);
    return list;
  } catch (...) {
    services::debugLog(QStringLiteral("screens: ") + errorText(std::current_exception()));
    const QRectF fallback(0, 0, 1440, 860);
    return Screens{{fallback}, {QString()}, fallback};
  }
}

QCoro::Task<void> Desktop::beforeRun(QWidget* window) {
  // Saves a kill cut short leave temporaries; a start in the mini shape keeps no window
  // memory, so they go here whatever the shape.
  prefs::removeStaleTemporaries(windowStatePath());
  if (installed()) {
    auto prepared = beforeRun();
    co_await std::move(prepared);
    // The main shape opens where it was at the last quit; the mini shape keeps its own.
    if (window && !st().startMini) {
      windowMemory() = new WindowMemory(window, windowStatePath(), QSize(kWidth, kHeight),
                                        QSize(kMinWidth, kMinHeight));
    }
    co_return;
  }
  if (!window) co_return;
  window->setMinimumSize(kMinWidth, kMinHeight);
  windowMemory() = new WindowMemory(window, windowStatePath(), QSize(kWidth, kHeight),
                                    QSize(kMinWidth, kMinHeight));
  window->setWindowTitle(QStringLiteral("Quillet"));
  window->show();
}

QCoro::Task<void> Desktop::beforeRun() {
  State& s = state();
  const data::PopupDevice device = data::PopupDeviceStore::read(s.services.store);
  s.startMini = device.startMini();
  s.startOpen = device.open();
  win().initialize();
  win().setPreventClose(true);
  services::WindowOptions options;
  options.size = QSize(kWidth, kHeight);
  options.center = true;
  options.minimumSize =
      s.startMini ? QSize(int(kMiniMinWidth), int(kMiniMinHeight)) : QSize(kMinWidth, kMinHeight);
  options.title = QStringLiteral("Quillet");
  auto applied = win().waitUntilReadyToShow(options, [] {
    if (!current()) return;
    try {
      if (st().startMini) {
        applyMiniShape();
        st().inMini = true;
        publish(shell::miniModeProvider, true);  // start-up may have published already
      }
      show();
    } catch (...) {
      services::debugLog(QStringLiteral("desktop: ") + errorText(std::current_exception()));
    }
  });
  co_await std::move(applied);
}

void Desktop::afterRun(state::Container& container, router::Router& router) {
  State& s = state();
  s.container = &container;
  s.router = &router;
  container.set(shell::miniModeProvider, s.inMini);
  container.set(shell::miniOnProvider, s.startOpen);
  // The mini shape's bounds are not the main window's.
  if (WindowMemory* m = windowMemory()) {
    m->setPaused([c = &container] { return c->read(shell::miniModeProvider); });
  }
  detail::startSetUp();
}

QCoro::Task<void> Desktop::setMini(bool on, bool showMain) {
  auto step = serial([on, showMain] { return setMiniStep(on, showMain); });
  co_await std::move(step);
}

QCoro::Task<void> Desktop::closeMain() {
  auto step = serial([] { return closeMainStep(); });
  co_await std::move(step);
}

QCoro::Task<void> Desktop::closeMini() {
  auto step = setMini(false);
  co_await std::move(step);
}

QCoro::Task<void> Desktop::openMain() {
  auto step = serial([] { return openMainStep(); });
  co_await std::move(step);
}

namespace {

// The pages a first start leads through before anything else opens.
bool onboardingPage(const QString& location) {
  for (const char* page : {"/language", "/tour", "/login", "/new-password"}) {
    if (location == QLatin1String(page) || location.startsWith(QLatin1String(page) + u'/') ||
        location.startsWith(QLatin1String(page) + u'?')) {
      return true;
    }
  }
  return false;
}

// A story asked for while the onboarding pages stand in front of it opens once the reader is
// through them (the latest one asked for).
void openAfterOnboarding(router::Router& r, const QString& route) {
  QObject::disconnect(st().pendingRoute);
  st().pendingRoute = QObject::connect(&r, &router::Router::locationChanged, &r,
                                       [&r, route](const QString& now) {
                                         if (onboardingPage(now) || !current()) return;
                                         QObject::disconnect(st().pendingRoute);
                                         r.push(route);
                                       });
}

}  // namespace

QCoro::Task<void> Desktop::openEvent(QString id) {
  auto opened = openMain();
  co_await std::move(opened);
  router::Router* r = st().router;
  if (!r) co_return;
  const QString route = widgets::eventRoute(id);
  r->push(route);
  if (onboardingPage(r->currentLocation())) openAfterOnboarding(*r, route);
}

QCoro::Task<void> Desktop::openTracking() {
  auto opened = openMain();
  co_await std::move(opened);
  if (router::Router* r = st().router) r->go(QStringLiteral("/tracking"));
}

QCoro::Task<void> Desktop::toggleWindow() {
  if (st().inMini) {
    auto opened = openMain();
    co_await std::move(opened);
    co_return;
  }
  if (win().isVisible() && win().isFocused()) {
    auto closed = closeMain();
    co_await std::move(closed);
  } else {
    show();
  }
}

QCoro::Task<void> Desktop::toggleMini() {
  auto step = setMini(!(st().inMini && st().windowVisible.value()));
  co_await std::move(step);
}

void Desktop::togglePin() {
  if (!st().container) return;
  PopupNotifier& popup = st().container->notifier(popupProvider);
  popup.change(Json{{"pin_top", !st().container->read(popupProvider).pinTop()}});
}

void Desktop::startDrag() {
  if (!st().inMini) return;
  tryStep([] { win().startDragging(); });
}

QCoro::Task<void> Desktop::setMiniOpacity(double value) {
  if (!st().inMini) co_return;
  tryStep([value] { win().setOpacity(std::clamp(value, 0.1, 1.0)); });
}

QCoro::Task<void> Desktop::resetMiniBounds() {
  if (!st().inMini) co_return;
  const Screens screens = State::screens();
  tryStep([&] { win().setBounds(toWhole(defaultMiniRect(screens.primary))); });
}

QCoro::Task<void> Desktop::quit() {
  State& s = state();
  s.checkTimer.reset();
  s.firstCheck.reset();
  s.boundsTimer.reset();
  if (s.container) {
    try {
      auto flushed = s.container->notifier(popupProvider).flush();
      co_await std::move(flushed);
    } catch (...) {
      // Quitting goes on.
    }
  }
  if (services::Hotkeys* hotkeys = st().services.hotkeys) {
    try {
      auto dropped = hotkeys->unregisterAll();
      co_await std::move(dropped);
    } catch (...) {
      services::debugLog(QStringLiteral("window: ") + errorText(std::current_exception()));
    }
  }
  win().setPreventClose(false);
  win().destroy();
}

void Desktop::onBoundsChanged(bool moved) {
  State& s = state();
  if (!s.inMini || !s.services.clock) return;
  (moved ? s.moved : s.resized) = true;
  s.boundsTimer = s.services.clock->singleShot(kBoundsDelayMs, [] {
    if (!current()) return;
    const bool snapWanted = st().moved && !st().resized;
    st().moved = st().resized = false;
    if (!st().inMini) return;
    storeBounds(snapWanted);
  });
}

QCoro::Task<void> Desktop::whenIdle() {
  const data::SharedFuture<bool> tail = state().queue;
  co_await tail;
}

void DesktopListeners::attachDesktop() {
  Desktop::windowVisible();  // makes the state when start-up has not
  const Desktop::Services& s = st().services;
  if (s.tray) s.tray->addListener(this);
  if (s.window) s.window->addListener(this);
}

void DesktopListeners::detachDesktop() {
  if (!current()) return;
  const Desktop::Services& s = st().services;
  if (s.tray) s.tray->removeListener(this);
  if (s.window) s.window->removeListener(this);
}

void DesktopListeners::onTrayMenuItemClick(const services::TrayMenuItem& item) {
  if (item.key == u"open") {
    Desktop::openMain();
  } else if (item.key == u"mini") {
    Desktop::setMini(!item.checked.value_or(false));
  } else if (item.key == u"pin") {
    Desktop::togglePin();
  } else if (item.key == u"quit") {
    Desktop::quit();
  }
}

void DesktopListeners::onWindowClose() {
  if (!current() || !st().services.window || !st().services.window->isPreventClose()) return;
  if (st().inMini) {
    Desktop::setMini(false);
  } else {
    Desktop::closeMain();
  }
}

void DesktopListeners::onWindowMinimize() { Desktop::windowVisible().set(false); }
void DesktopListeners::onWindowRestore() { Desktop::windowVisible().set(true); }
void DesktopListeners::onWindowMoved() { Desktop::onBoundsChanged(true); }
void DesktopListeners::onWindowResized() { Desktop::onBoundsChanged(false); }

}  // namespace desktop
