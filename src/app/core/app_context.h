#pragma once
// The process-wide handles start-up makes once: the preference store, the backend client
// with its auth client, the service registry and the provider container. Code that runs
// outside a provider build (static operations, start-up steps) reaches them here; tests set
// their own and reset them.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/backend/auth.h"

namespace backend {
class Client;
}
namespace prefs {
class Store;
}
namespace services {
class Clock;
class Registry;
}  // namespace services
namespace state {
class Container;
}

namespace core {

// Replays the latest auth event to a new listener, so a notifier made after start-up still
// learns of the session found at start.
class AuthEvents : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void attach(backend::Auth& auth);
  void publish(backend::AuthChangeEvent event);
  std::optional<backend::AuthChangeEvent> last() const { return last_; }
  // Calls fn with the latest event (when there was one), then with every later one, for as
  // long as `context` lives.
  QMetaObject::Connection subscribe(QObject* context,
                                    std::function<void(backend::AuthChangeEvent)> fn);

 signals:
  void event(backend::AuthChangeEvent event);

 private:
  std::optional<backend::AuthChangeEvent> last_;
};

// What start-up records for what's new and what the router asks about the tour. The
// what's-new data owns the real operations; these defaults keep the same markers.
struct WhatsNewHooks {
  std::function<QCoro::Task<void>(QString version, bool returning)> markInstall;
  std::function<bool()> tourPending;
};

struct AppContext {
  prefs::Store* prefs = nullptr;
  backend::Client* db = nullptr;
  backend::Auth* auth = nullptr;
  AuthEvents* authEvents = nullptr;
  services::Registry* registry = nullptr;
  services::Clock* clock = nullptr;  // never null once start-up ran
  state::Container* container = nullptr;
  WhatsNewHooks whatsNew;
};

// The current handles (all null before start-up).
AppContext& appContext();
// Replaces them; missing hooks get the defaults. Returns the previous handles.
AppContext setAppContext(AppContext context);
void resetAppContext();

// The clock of the context, else the system clock.
services::Clock& appClock();

// The default what's-new hooks over the preference store.
WhatsNewHooks defaultWhatsNewHooks();

}  // namespace core
