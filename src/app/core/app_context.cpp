/*
 * Holds one process-wide set of handles that can be swapped as a whole, and relays auth events
 * with a replay of the latest. The default hooks look the store up on each call, so they follow a
 * later swap.
 */
#include "app/core/app_context.h"

#include "app/data/whats_new.h"
#include "platform/prefs/store.h"
#include "platform/services/system_clock.h"

namespace core {
namespace {

AppContext& current() {
  static AppContext context;
  return context;
}

}  // namespace

void AuthEvents::attach(backend::Auth& auth) {
  connect(&auth, &backend::Auth::authStateChange, this,
          [this](backend::AuthChangeEvent e, const auto&) { publish(e); });
}

void AuthEvents::publish(backend::AuthChangeEvent e) {
  // Stored before the signal goes out, so a listener that subscribes from inside a handler still
  // gets this event by replay.
  last_ = e;
  emit event(e);
}

QMetaObject::Connection AuthEvents::subscribe(
    QObject* context, std::function<void(backend::AuthChangeEvent)> fn) {
  // The replay runs before subscribe returns, so whatever fn uses must be ready by then.
  if (last_) fn(*last_);
  return connect(this, &AuthEvents::event, context, std::move(fn));
}

AppContext& appContext() { return current(); }

AppContext setAppContext(AppContext context) {
  // Each hook is filled on its own, so a caller may replace just one.
  if (!context.whatsNew.markInstall || !context.whatsNew.tourPending) {
    const WhatsNewHooks defaults = defaultWhatsNewHooks();
    if (!context.whatsNew.markInstall) context.whatsNew.markInstall = defaults.markInstall;
    if (!context.whatsNew.tourPending) context.whatsNew.tourPending = defaults.tourPending;
  }
  return std::exchange(current(), std::move(context));
}

// This leaves the hooks empty, unlike setAppContext.
void resetAppContext() { current() = AppContext{}; }

services::Clock& appClock() {
  if (services::Clock* clock = current().clock) return *clock;
  static services::SystemClock system;
  return system;
}

WhatsNewHooks defaultWhatsNewHooks() {
  WhatsNewHooks hooks;
  hooks.markInstall = [](QString version, bool returning) -> QCoro::Task<void> {
    if (prefs::Store* store = appContext().prefs) {
      co_await data::WhatsNew::markInstall(*store, version, returning);
    }
  };
  hooks.tourPending = [] {
    prefs::Store* store = appContext().prefs;
    // Without a store the tour counts as pending.
    return !store || data::WhatsNew::tourPending(*store);
  };
  return hooks;
}

}  // namespace core
