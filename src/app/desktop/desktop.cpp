/*
 * Switches one native window between its main and mini shapes and keeps the stored device record
 * and the published state in step with it. Mode changes from the tray, the close button and the
 * views become steps on one chain, queue_, so two never interleave at their awaits. Start-up calls
 * beforeRun to prepare the window and then afterRun to hand over the container and router; until
 * then settings come straight from the store. While the window is mini, its move and resize
 * reports are gathered by a timer and then saved.
 */
#include "app/desktop/desktop.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "app/data/mini_device.h"
#include "app/data/shared_future.h"
#include "app/desktop/desktop_style.h"
#include "app/desktop/error_text.h"
#include "app/desktop/mini/mini_prefs_store.h"
#include "app/desktop/window/mini_geometry.h"
#include "app/desktop/window/window_memory.h"
#include "app/features/shell/shell_slots.h"
#include "app/widgets/routes.h"
#include "platform/prefs/atomic_file.h"
#include "platform/router/router.h"
#include "platform/services/clock.h"
#include "platform/services/debug_log.h"
#include "platform/services/hotkeys.h"
#include "platform/services/screens.h"
#include "platform/state/consumer.h"
#include "platform/state/state.h"
#include "platform/ui/first_frame.h"

namespace desktop {
namespace {

QRectF toReal(const QRect& r) { return QRectF(r.x(), r.y(), r.width(), r.height()); }
// Rounds to the nearest pixel, where a plain cast would cut 99.6 down to 99.
QRect toWhole(const QRectF& r) {
  return QRect(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height()));
}

QRectF visibleArea(const services::Display& d) {
  const QPoint origin = d.visiblePosition.value_or(QPoint());
  const QSize size = d.visibleSize.value_or(d.size);
  return QRectF(origin.x(), origin.y(), size.width(), size.height());
}

// A window step that may fail without stopping the operation around it.
void tryStep(const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    services::debugLog(QStringLiteral("window: ") + errorText(std::current_exception()));
  }
}

// The step runs only while its desktop lives: a step queued behind a slow one can outlive it
// (the app quitting, a test ending).
QCoro::Task<void> runAfter(QPointer<Desktop> owner, data::SharedFuture<bool> before,
                           std::function<QCoro::Task<void>()> step, data::SharedFuture<bool> done,
                           QString errorPrefix) {
  // Waits for the previous step even if the desktop goes meanwhile; the owner is tested only after
  // the wait, just before the step would use it.
  co_await before;
  if (owner) {
    try {
      auto running = step();
      co_await std::move(running);
    } catch (...) {
      services::debugLog(errorPrefix + errorText(std::current_exception()));
    }
  }
  // Reached after a failure or a vanished desktop too; otherwise every later step on the chain
  // would wait for ever.
  done.complete(true);
}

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

}  // namespace

Desktop::Desktop(Services services) : services_(services) {
  // The futures start completed because nothing runs yet; the first queued step waits on queue_
  // and would hang on an open one.
  queue_.complete(true);
  checks_.complete(true);
  setUp_.complete(true);
  if (services_.notifications) services_.notifications->addListener(&noticeClicks_);
}

Desktop::~Desktop() {
  QObject::disconnect(pendingRoute_);
  if (services_.notifications) services_.notifications->removeListener(&noticeClicks_);
}

// Walks up the parents from w itself; the nearest one that is a Consumer decides, even when its
// container holds no desktop.
Desktop* Desktop::of(const QObject* w) {
  for (const QObject* o = w; o; o = o->parent()) {
    if (const auto* view = dynamic_cast<const state::Consumer*>(o)) {
      try {
        return view->container().read(desktopProvider);
      } catch (...) {
        return nullptr;  // the container has gone
      }
    }
  }
  return nullptr;
}

void Desktop::setWindowVisible(bool value) {
  // Repeated reports stop here, so listeners hear real changes only. A change before afterRun is
  // only kept in visible_, which afterRun then publishes.
  if (visible_ == value) return;
  visible_ = value;
  services::debugLog(value ? QStringLiteral("window visible: yes")
                           : QStringLiteral("window visible: no"));
  if (container_) container_->set(shell::windowVisibleProvider, value);
}

services::WindowControl& Desktop::win() const {
  // Throws instead of returning null. Window steps that may be skipped go through tryStep;
  // elsewhere the error ends the surrounding step, and the chain logs it.
  if (!services_.window) throw std::runtime_error("no window service");
  return *services_.window;
}

MiniPrefs Desktop::config() const {
  // The mini shape can be applied during beforeRun, before there is a container, so the same
  // preferences are then read from the store.
  if (container_) return container_->read(miniPrefsProvider);
  return MiniPrefsNotifier::readLocal(services_.store);
}

// The areas and identifiers are filled side by side and must stay the same length and order, since
// storeBounds uses an index into one to read the other. There is at least one area, even when the
// service is absent or fails, so placement code needs no case for an empty list.
Desktop::Screens Desktop::screens() const {
  try {
    const services::Screens* service = services_.screens;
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
    const QRectF fallback(0, 0, metrics::kFallbackScreenWidth, metrics::kFallbackScreenHeight);
    return Screens{{fallback}, {QString()}, fallback};
  }
}

QCoro::Task<void> Desktop::inTurn(data::SharedFuture<bool>& tail, Step step, QString errorPrefix) {
  // The old tail is taken before the new one replaces it. With steps A and B queued in that order,
  // B waits on A's future and a third step waits on B's. No await lies between, so no other caller
  // can slip in and take the same tail.
  const data::SharedFuture<bool> before = tail;
  data::SharedFuture<bool> done;
  tail = done;
  runAfter(this, before, std::move(step), done, std::move(errorPrefix));
  co_await done;
}

QCoro::Task<void> Desktop::updateDevice(DeviceChange change) {
  auto written = data::MiniDeviceStore::update(std::move(change), services_.store);
  co_await std::move(written);
}

void Desktop::show() {
  // Focus follows the show call, so a window that was hidden or behind others also comes to the
  // front for input.
  win().show();
  win().focus();
  setWindowVisible(true);
}

// Without a tray the window is minimised instead, so it is never out of reach.
void Desktop::hide() {
  const services::Tray* tray = services_.tray;
  if (tray && tray->isAvailable()) {
    win().hide();
  } else {
    win().minimize();
  }
  setWindowVisible(false);
}

void Desktop::applyWorkspaces(bool hideFullscreen) {
  tryStep([&] { win().setVisibleOnAllWorkspaces(true, !hideFullscreen); });
}

void Desktop::applyMiniShape() {
  const MiniPrefs cfg = config();
  const Screens list = screens();
  const data::MiniDevice device = data::MiniDeviceStore::read(services_.store);
  // The stored rectangle may belong to a screen that has since gone, so it is fitted to the
  // present screens before use.
  const QRect target = toWhole(fitMiniRect(device.rect(), list.all, list.primary));
  tryStep([&] { win().setTitleBarStyle(services::TitleBarStyle::Hidden, false); });
  tryStep([&] { win().setAsFrameless(); });
  // The minimum is lowered before the bounds are set; with the main window's 380 x 600 still in
  // force, a small mini rectangle could not take effect.
  tryStep([&] { win().setMinimumSize(QSize(int(kMiniMinWidth), int(kMiniMinHeight))); });
  tryStep([&] { win().setBounds(target); });
  tryStep([&] { win().setAlwaysOnTop(cfg.pinTop()); });
  applyWorkspaces(cfg.hideFullscreen());
  tryStep([&] { win().setOpacity(cfg.opacity()); });
}

// A write that throws leaves the window in its main shape, because nothing else has changed by
// then.
QCoro::Task<void> Desktop::enterMini() {
  if (inMini_) co_return;
  auto written = updateDevice(
      [](const data::MiniDevice& d) { return d.copyWith({.mode = QStringLiteral("mini")}); });
  co_await std::move(written);
  try {
    // Must be read before applyMiniShape, or leaveMini would later give the main window the mini
    // window's rectangle.
    mainRect_ = win().bounds();
  } catch (...) {
    // The earlier main bounds stay.
  }
  applyMiniShape();
  // Set only after the shape is applied: onBoundsChanged ignores reports while this is false, so
  // the main window's last moves are not saved as mini bounds.
  inMini_ = true;
  if (container_) container_->set(shell::miniModeProvider, true);
}

QCoro::Task<void> Desktop::leaveMini() {
  if (!inMini_) co_return;
  // Cleared before the first await, so a bounds timer firing during the write finds it false and
  // saves nothing.
  inMini_ = false;
  auto written = updateDevice(
      [](const data::MiniDevice& d) { return d.copyWith({.mode = QStringLiteral("main")}); });
  co_await std::move(written);
  // Drops a save still waiting, which would otherwise read the main window's bounds.
  boundsTimer_.reset();
  tryStep([&] { win().setOpacity(1.0); });
  tryStep([&] { win().setAlwaysOnTop(false); });
  tryStep([&] { win().setVisibleOnAllWorkspaces(false, false); });
  // Before the title bar returns: the window it brings is then made at a usable size at once,
  // not grown later by a resize that could land after the main bounds.
  tryStep([&] { win().setMinimumSize(QSize(kMinWidth, kMinHeight)); });
  tryStep([&] { win().setTitleBarStyle(services::TitleBarStyle::Normal, true); });
  const std::optional<QRect> main = mainRect_;
  // After a start in the mini shape no main bounds were recorded, so the window gets 480 x 860 in
  // the centre. Bounds under 380 x 600 are refused in the same way.
  if (main && main->width() >= kMinWidth && main->height() >= kMinHeight) {
    tryStep([&] { win().setBounds(*main); });
  } else {
    tryStep([&] { win().setSize(QSize(kWidth, kHeight)); });
    tryStep([&] { win().center(); });
  }
  if (container_) container_->set(shell::miniModeProvider, false);
}

// The switch is stored and published before the window changes. Turning it on in the mini shape
// skips the reshaping but still shows a hidden window. Turning it off in the main shape leaves the
// window alone and only updates the record, the provider and the tray.
QCoro::Task<void> Desktop::setMiniStep(bool on, bool showMain) {
  auto written = updateDevice([on](const data::MiniDevice& d) { return d.copyWith({.open = on}); });
  co_await std::move(written);
  if (container_) container_->set(shell::miniOnProvider, on);
  if (on) {
    auto entered = enterMini();
    co_await std::move(entered);
    show();
  } else if (inMini_) {
    auto left = leaveMini();
    co_await std::move(left);
    if (showMain) {
      show();
    } else {
      // The main shape is already restored here, so the window that is hidden is the main one and
      // the next show brings it back as such.
      hide();
    }
  }
  auto tray = refreshTray();
  co_await std::move(tray);
}

QCoro::Task<void> Desktop::closeMainStep() {
  if (inMini_) co_return;
  // The mini switch, not the present shape, decides: with it on, closing the main window brings
  // the mini window back.
  const bool wanted = container_ && container_->read(shell::miniOnProvider);
  if (wanted) {
    auto entered = enterMini();
    co_await std::move(entered);
    show();
  } else {
    hide();
  }
}

// Leaves the mini switch on. With mini on, opening the main window and then closing it therefore
// ends in the mini window again.
QCoro::Task<void> Desktop::openMainStep() {
  if (inMini_) {
    auto left = leaveMini();
    co_await std::move(left);
  }
  show();
}

QCoro::Task<void> Desktop::storeBounds(bool snapWanted) {
  try {
    QRect bounds = win().bounds();
    const Screens list = screens();
    bool snapped = false;
    if (snapWanted && config().snap()) {
      const QRectF edge = snapMiniRect(toReal(bounds), list.all);
      // Shifts under one pixel count as rounding: an edge at 100.4 against a window at 100 moves
      // nothing.
      if (std::abs(edge.left() - bounds.x()) >= 1 || std::abs(edge.top() - bounds.y()) >= 1) {
        bounds = toWhole(edge);
        win().setBounds(bounds);
        snapped = true;
      }
    }
    if (!inMini_) co_return;
    const std::optional<qsizetype> index = mostOverlap(toReal(bounds), list.all);
    // No overlap with any screen gives an empty identifier, and the bounds are still saved.
    const QString id = index && *index < list.ids.size() ? list.ids.at(*index) : QString();
    auto written = updateDevice([bounds, id](const data::MiniDevice& d) {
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

QCoro::Task<void> Desktop::beforeRun(QWidget* window) {
  window_ = window;
  // Saves a kill cut short leave temporaries; a start in the mini shape keeps no window
  // memory, so they go here whatever the shape.
  prefs::removeStaleTemporaries(windowStatePath());
  if (hasWindowService()) {
    // Must finish before the window memory is made, since it fills startMini_, which decides
    // whether the last main bounds are applied.
    auto prepared = beforeRun();
    co_await std::move(prepared);
    // The main shape opens where it was at the last quit; the mini shape keeps its own. After a
    // start in the mini shape the main window's bounds are still kept once it shows.
    if (window) {
      windowMemory_ = new WindowMemory(window, windowStatePath(), QSize(kWidth, kHeight),
                                       QSize(kMinWidth, kMinHeight), !startMini_);
    }
    co_return;
  }
  if (!window) co_return;
  window->setMinimumSize(kMinWidth, kMinHeight);
  windowMemory_ = new WindowMemory(window, windowStatePath(), QSize(kWidth, kHeight),
                                   QSize(kMinWidth, kMinHeight));
  window->setWindowTitle(QStringLiteral("Quillet"));
  plainWindow_ = window;
  // Installed before the show, so the filter sees the first Show event as well.
  window->installEventFilter(this);
  window->show();
}

bool Desktop::eventFilter(QObject* watched, QEvent* event) {
  // Only watches: the event goes on to the base class whatever was noted here. Minimising is
  // caught through WindowStateChange, as a minimised window can still answer isVisible with true.
  if (watched == plainWindow_) {
    switch (event->type()) {
      case QEvent::Hide:
        setWindowVisible(false);
        break;
      case QEvent::Show:
      case QEvent::WindowStateChange:
        setWindowVisible(plainWindow_->isVisible() && !plainWindow_->isMinimized());
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

QCoro::Task<void> Desktop::beforeRun() {
  const data::MiniDevice device = data::MiniDeviceStore::read(services_.store);
  startMini_ = device.startMini();
  startOpen_ = device.open();
  win().initialize();
  // With closes held back, the close button reaches onWindowClose, which picks the mini window or
  // hiding instead of ending the app.
  win().setPreventClose(true);
  services::WindowOptions options;
  options.size = QSize(kWidth, kHeight);
  options.center = true;
  options.minimumSize =
      startMini_ ? QSize(int(kMiniMinWidth), int(kMiniMinHeight)) : QSize(kMinWidth, kMinHeight);
  options.title = QStringLiteral("Quillet");
  // The callback may run after this desktop has gone, hence the guarded pointer. It catches its
  // own errors because no step of the chain surrounds it.
  auto applied = win().waitUntilReadyToShow(options, [self = QPointer<Desktop>(this)] {
    if (!self) return;
    try {
      if (self->startMini_) {
        self->applyMiniShape();
        self->inMini_ = true;
        // Start-up may have published already.
        if (self->container_) self->container_->set(shell::miniModeProvider, true);
      }
      self->show();
    } catch (...) {
      services::debugLog(QStringLiteral("desktop: ") + errorText(std::current_exception()));
    }
  });
  co_await std::move(applied);
}

void Desktop::afterRun(state::Container& container, router::Router& router) {
  container_ = &container;
  router_ = &router;
  // Publishes what start-up has settled so far. If the ready callback comes later, it finds
  // container_ set and publishes the mini mode itself.
  container.set(shell::miniModeProvider, inMini_);
  container.set(shell::miniOnProvider, startOpen_);
  container.set(shell::windowVisibleProvider, visible_);
  // The mini shape's bounds are not the main window's.
  if (WindowMemory* m = windowMemory_) {
    m->setPaused([c = &container] { return c->read(shell::miniModeProvider); });
  }
  data::SharedFuture<bool> done;
  // Replaces the completed future before the set-up starts, so whoever waits on setUp_ from here
  // on waits for this run.
  setUp_ = done;
  // Notices, hotkeys and the tray wait on the session bus and the X server: they start once
  // the window's first frame is drawn rather than hold it back.
  const QWindow* handle = window_ ? window_->windowHandle() : nullptr;
  // An exposed window no longer needs the delay, and neither does a run without one; both set up
  // at once.
  if (window_ && !(handle && handle->isExposed())) {
    ui::afterFirstFrame(window_, kSetUpLatestMs, [self = QPointer<Desktop>(this), done] {
      if (self) self->setUp(done);
    });
  } else {
    setUp(done);
  }
}

QCoro::Task<void> Desktop::setMini(bool on, bool showMain) {
  auto step = inTurn(
      queue_, [this, on, showMain] { return setMiniStep(on, showMain); },
      QStringLiteral("desktop: "));
  co_await std::move(step);
}

QCoro::Task<void> Desktop::closeMain() {
  auto step = inTurn(
      queue_, [this] { return closeMainStep(); }, QStringLiteral("desktop: "));
  co_await std::move(step);
}

QCoro::Task<void> Desktop::closeMini() {
  auto step = setMini(false);
  co_await std::move(step);
}

QCoro::Task<void> Desktop::closeWindow() {
  // Decided in turn: a second close while the first is still making the mini window is the
  // mini window's close, not a second close of the main window.
  auto step = inTurn(
      queue_, [this] { return inMini_ ? setMiniStep(false, false) : closeMainStep(); },
      QStringLiteral("desktop: "));
  co_await std::move(step);
}

QCoro::Task<void> Desktop::openMain() {
  auto step = inTurn(
      queue_, [this] { return openMainStep(); }, QStringLiteral("desktop: "));
  co_await std::move(step);
}

// A story asked for while the onboarding pages stand in front of it opens once the reader is
// through them (the latest one asked for).
void Desktop::openAfterOnboarding(router::Router& r, const QString& route) {
  // Dropping the earlier wait is what makes the latest story win; two live connections would push
  // both routes.
  QObject::disconnect(pendingRoute_);
  pendingRoute_ = QObject::connect(&r, &router::Router::locationChanged, this,
                                   [this, &r, route](const QString& now) {
                                     if (onboardingPage(now)) return;
                                     // Disconnected before the push, because the push changes the
                                     // location itself and would call this handler again.
                                     QObject::disconnect(pendingRoute_);
                                     r.push(route);
                                   });
}

QCoro::Task<void> Desktop::openEvent(QString id) {
  QPointer<Desktop> self(this);
  auto opened = openMain();
  co_await std::move(opened);
  if (!self || !router_) co_return;
  const QString route = widgets::eventRoute(id);
  router_->push(route);
  // Looks at where the router ended up after the push: if an onboarding page still stands there,
  // the route is kept for later.
  if (onboardingPage(router_->currentLocation())) openAfterOnboarding(*router_, route);
}

QCoro::Task<void> Desktop::openTracking() {
  QPointer<Desktop> self(this);
  auto opened = openMain();
  co_await std::move(opened);
  if (self && router_) router_->go(QStringLiteral("/tracking"));
}

// From the mini shape this opens the main window. A main window that is visible but not focused is
// brought forward, and only a focused one is closed.
QCoro::Task<void> Desktop::toggleWindow() {
  if (inMini_) {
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
  // A hidden mini window counts as off, so toggling shows it instead of switching it off: inMini_
  // true and visible_ false give setMini(true).
  auto step = setMini(!(inMini_ && visible_));
  co_await std::move(step);
}

void Desktop::togglePin() {
  if (!container_) return;
  MiniPrefsNotifier& prefs = container_->notifier(miniPrefsProvider);
  // Changes the preference alone and leaves the window untouched here.
  prefs.change(Json{{"pin_top", !container_->read(miniPrefsProvider).pinTop()}});
}

void Desktop::startDrag() {
  if (!inMini_) return;
  tryStep([&] { win().startDragging(); });
}

QCoro::Task<void> Desktop::setMiniOpacity(double value) {
  if (!inMini_) co_return;
  // The lower limit keeps the window from fading out of sight: 0 becomes 0.1. The preference is
  // not written.
  tryStep([&] { win().setOpacity(std::clamp(value, 0.1, 1.0)); });
}

QCoro::Task<void> Desktop::resetMiniBounds() {
  if (!inMini_) co_return;
  const Screens list = screens();
  tryStep([&] { win().setBounds(toWhole(defaultMiniRect(list.primary))); });
}

QCoro::Task<void> Desktop::quit() {
  QPointer<Desktop> self(this);
  // Stopped before the first await, so no check or bounds save can start while the preferences are
  // being flushed.
  checkTimer_.reset();
  firstCheck_.reset();
  boundsTimer_.reset();
  if (container_) {
    try {
      auto flushed = container_->notifier(miniPrefsProvider).flush();
      co_await std::move(flushed);
    } catch (...) {
      // Quitting goes on.
    }
  }
  // The desktop may be destroyed during an await, so it is tested again before members are used.
  if (!self) co_return;
  if (services::Hotkeys* hotkeys = services_.hotkeys) {
    try {
      auto dropped = hotkeys->unregisterAll();
      co_await std::move(dropped);
    } catch (...) {
      services::debugLog(QStringLiteral("window: ") + errorText(std::current_exception()));
    }
  }
  if (!self) co_return;
  // Has to precede destroy: with closes still held back, onWindowClose would treat the ending as a
  // click on the close button.
  win().setPreventClose(false);
  win().destroy();
}

void Desktop::onBoundsChanged(bool moved) {
  if (!inMini_ || !services_.clock) return;
  (moved ? moved_ : resized_) = true;
  // The timer is the desktop's own: it ends with it.
  boundsTimer_ = services_.clock->singleShot(kBoundsDelayMs, [this] {
    // A resize by the left or top edge moves the window too, so any resize in the burst rules out
    // snapping, which would shift the edge just placed.
    const bool snapWanted = moved_ && !resized_;
    moved_ = resized_ = false;
    if (!inMini_) return;
    storeBounds(snapWanted);
  });
}

QCoro::Task<void> Desktop::whenIdle() {
  // Takes the tail as it stands now; steps queued after this call are not waited for.
  const data::SharedFuture<bool> tail = queue_;
  co_await tail;
}

void DesktopListeners::attachDesktop(Desktop& desktop) {
  // Detaching first keeps a second attach from registering this listener twice or leaving it on
  // the former desktop's services.
  detachDesktop();
  desktop_ = &desktop;
  if (services::Tray* tray = desktop.services_.tray) tray->addListener(this);
  if (services::WindowControl* window = desktop.services_.window) window->addListener(this);
}

void DesktopListeners::detachDesktop() {
  if (!desktop_) return;
  if (services::Tray* tray = desktop_->services_.tray) tray->removeListener(this);
  if (services::WindowControl* window = desktop_->services_.window) window->removeListener(this);
  desktop_ = nullptr;
}

void DesktopListeners::onTrayMenuItemClick(const services::TrayMenuItem& item) {
  if (!desktop_) return;
  if (item.key == u"open") {
    desktop_->openMain();
  } else if (item.key == u"mini") {
    // The click asks for the opposite of the item's mark; an item without one counts as off, so
    // mini is switched on.
    desktop_->setMini(!item.checked.value_or(false));
  } else if (item.key == u"pin") {
    desktop_->togglePin();
  } else if (item.key == u"quit") {
    desktop_->quit();
  }
}

void DesktopListeners::onWindowClose() {
  if (!desktop_ || !desktop_->hasWindowService()) return;
  // Once quit has lifted the hold on closes, a close passes through without changing the window's
  // shape.
  if (!desktop_->win().isPreventClose()) return;
  services::debugLog(QStringLiteral("window: close asked"));
  desktop_->closeWindow();
}

void DesktopListeners::onWindowMinimize() {
  if (desktop_) desktop_->setWindowVisible(false);
}
void DesktopListeners::onWindowRestore() {
  if (desktop_) desktop_->setWindowVisible(true);
}
void DesktopListeners::onWindowMoved() {
  if (desktop_) desktop_->onBoundsChanged(true);
}
void DesktopListeners::onWindowResized() {
  if (desktop_) desktop_->onBoundsChanged(false);
}

}  // namespace desktop

#include "moc_desktop.cpp"
