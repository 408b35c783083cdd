#pragma once
// Desktop's state and the steps its operations share; for the desktop's own files only.
#include <QHash>
#include <functional>
#include <memory>
#include <optional>

#include "app/data/mini_device.h"
#include "app/data/shared_future.h"
#include "app/desktop/desktop.h"
#include "app/desktop/mini/mini_prefs.h"
#include "platform/services/notifications.h"
#include "platform/services/timer.h"
#include "platform/state/state.h"

namespace desktop {

// Runs the action of a clicked notice this process showed.
class NoticeClicks final : public services::NotificationListener {
 public:
  void onNotificationClick(const QString& id) override;
};

struct Desktop::State {
  // Tells one install from the next, even at the same address.
  const quint64 generation = nextGeneration();
  Services services;
  VisibleFlag windowVisible;
  data::SharedFuture<bool> queue;   // the tail of the chain of mode changes
  data::SharedFuture<bool> checks;  // the tail of the chain of notice checks
  data::SharedFuture<bool> setUp;   // afterRun's set-up has finished
  state::Container* container = nullptr;
  router::Router* router = nullptr;
  QMetaObject::Connection pendingRoute;  // a story that waits for the onboarding to end
  std::unique_ptr<services::Timer> checkTimer, firstCheck;
  bool startMini = false, startOpen = true, inMini = false;
  std::optional<QRect> mainRect;
  std::unique_ptr<services::Timer> boundsTimer;
  bool moved = false, resized = false;
  state::Subscription prefsListener;
  NoticeClicks noticeClicks;
  QHash<QString, std::function<void()>> noticeActions;  // notice id -> its click

  State() {
    queue.complete(true);
    checks.complete(true);
    setUp.complete(true);
  }
  ~State() {
    QObject::disconnect(pendingRoute);
    if (services.notifications) services.notifications->removeListener(&noticeClicks);
  }
  static Screens screens();

 private:
  static quint64 nextGeneration() {
    static quint64 n = 0;
    return ++n;
  }
};

namespace detail {
Desktop::State* currentState();  // none before install or after uninstall
// The installed state when it is still the one of `generation`: a step that awaited can
// outlive the install it started under (the app quitting, a test ending).
Desktop::State* stateOf(quint64 generation);
// Writes the caught error to the debug log after `prefix`.
void logError(const QString& prefix);
// Runs `step` after every step queued before it on the same chain (`tail`); an error is
// logged after `errorPrefix` and never breaks the chain, and the returned task never fails.
QCoro::Task<void> inTurn(data::SharedFuture<bool> Desktop::State::*tail,
                         std::function<QCoro::Task<void>()> step, QString errorPrefix);
// A window step through the service: an error is logged "window: " and goes no further.
void windowStep(const std::function<void()>& step);
services::WindowControl& window();
MiniPrefs miniConfig();
QCoro::Task<void> updateDeviceRecord(
    std::function<data::MiniDevice(const data::MiniDevice&)> change);
void applyWorkspaceStates(bool hideFullscreen);
void startSetUp();  // afterRun's set-up, not waited for
}  // namespace detail

}  // namespace desktop
