/*
 * Brings the app up in a fixed order and takes it down again. startApp opens the store, builds the
 * backend client and sign-in on top of it, then the state container, and last the widgets; the
 * parts live in one Runtime, and the app context carries plain pointers to them. launchApp starts
 * this without waiting and ends the process with code 1 on a standard exception. stopApp releases
 * the parts from the widgets down to the clock.
 */
#include "app/core/startup.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/core/app_context.h"
#include "app/core/desktop_stub.h"
#include "app/core/routes.h"
#include "app/core/settings.h"
#include "app/data/auth/link_dispatcher.h"
#include "app/data/inputs.h"
#include "app/features/shell/quillet_app.h"
#include "platform/backend/auth.h"
#include "platform/backend/client.h"
#include "platform/prefs/store.h"
#include "platform/services/debug_log.h"
#include "app/core/secret_storage.h"
#include "app/core/theme_fonts.h"
#include "platform/services/registry.h"
#include "platform/services/system_clock.h"

namespace core {
namespace {

// Everything start-up makes, torn down in reverse order.
struct Runtime {
  // Stays null when the host's registry supplies a clock; that one belongs to the host.
  std::unique_ptr<services::SystemClock> clock;
  std::unique_ptr<prefs::Store> store;
  std::unique_ptr<SecretStorage> sessionStorage;
  std::unique_ptr<backend::Client> client;
  std::unique_ptr<AuthEvents> authEvents;
  std::unique_ptr<backend::Auth> auth;
  std::unique_ptr<data::LinkDispatcher> links;
  std::unique_ptr<state::Container> container;
  state::Subscription contentSettings;
  // The host window is the widget's parent and may delete it first; the QPointer then reads null,
  // so stopApp does not delete it twice.
  QPointer<QWidget> app;
};

Runtime& runtime() {
  static Runtime r;
  return r;
}

using Json = nlohmann::ordered_json;

// Not awaited by start-up; every failure is dropped.
QCoro::Task<void> touchSeen(backend::Client* db, services::PackageInfo* info) {
  try {
    if (!info) co_return;
    const QString version = info->version() + QLatin1Char('+') + info->buildNumber();
    Json params = Json::object();
    params["p_version"] = version.toStdString();
    const QString name = QStringLiteral("touch_seen");
    co_await db->rpc(name, std::move(params));
  } catch (...) {
  }
}

QCoro::Task<void> pingCountry(backend::Client* db, QString cc) {
  try {
    Json params = Json::object();
    params["cc"] = cc.toStdString();
    const QString name = QStringLiteral("ping_country");
    co_await db->rpc(name, std::move(params));
  } catch (...) {
  }
}

QCoro::Task<void> recordInstall(prefs::Store& store, services::Registry* registry) {
  try {
    // A stored language marks a returning user. This has to be read before the interface runs,
    // where a new user may choose one.
    const bool returning = store.contains(QString::fromLatin1(kPrefLocale));
    QString version;
    if (!returning) {
      services::PackageInfo* info = registry ? registry->packageInfo() : nullptr;
      // Only a new install needs the version, so missing package info stops the marker there,
      // while a returning user is marked with an empty version.
      if (!info) co_return;
      version = info->version();
    }
    if (const auto& mark = appContext().whatsNew.markInstall) co_await mark(version, returning);
  } catch (...) {
    // Start-up goes on without the marker.
  }
}

}  // namespace

QCoro::Task<void> startApp(services::HostContext host) {
  Runtime& rt = runtime();
  services::Registry* registry = host.registry;
  services::Clock* clock = registry ? registry->clock() : nullptr;
  if (!clock) {
    rt.clock = std::make_unique<services::SystemClock>();
    clock = rt.clock.get();
  }

  rt.store = std::make_unique<prefs::Store>();
  rt.store->load();
  // Starts from the existing context so that its other members, such as the whatsNew hooks,
  // survive; recordInstall uses one of them right after.
  AppContext context = appContext();
  context.prefs = rt.store.get();
  context.registry = registry;
  context.clock = clock;
  setAppContext(context);

  co_await recordInstall(*rt.store, registry);

  rt.sessionStorage = std::make_unique<SecretStorage>(*rt.store);
  rt.client = std::make_unique<backend::Client>(backend::Config::fromEnvironment(),
                                                rt.sessionStorage.get());
  rt.authEvents = std::make_unique<AuthEvents>();
  rt.auth = std::make_unique<backend::Auth>(*rt.client, rt.sessionStorage.get(), *clock);
  rt.authEvents->attach(*rt.auth);
  appContext().db = rt.client.get();
  appContext().auth = rt.auth.get();
  appContext().authEvents = rt.authEvents.get();
  // The keys to load come from the auth client, so it is built before the storage is filled, and
  // initialize follows once that is done.
  co_await rt.sessionStorage->load(rt.auth->storageKeys());
  co_await rt.auth->initialize(2000);  // a slow refresh finishes in the background
  // Sign-in and reset links go to the auth client; the shell takes the others itself.
  rt.links = std::make_unique<data::LinkDispatcher>(*rt.auth, registry->appLinks());
  rt.links->onAppLink([](const QUrl&) {});

  co_await Desktop::beforeRun(host.window);

  rt.container = std::make_unique<state::Container>(std::vector<state::Override>{
      data::dbProvider.overrideWithValue(rt.client.get()),
      data::prefsProvider.overrideWithValue(rt.store.get())});
  rt.container->makeDefault();
  appContext().container = rt.container.get();
  state::Container* c = rt.container.get();
  // Content requests need only language and country, so these are copied from the settings into
  // their own provider. The callback holds a plain container pointer, which is why stopApp closes
  // the subscription before resetting the container.
  rt.contentSettings = c->listen(
      settingsProvider,
      [c](const AppSettings& s) {
        c->set(data::contentSettingsProvider, data::ContentSettings{s.contentLang(), s.country()});
      },
      true);
  if (host.window) {
    // A layout the host has already set is kept, and the app is added to it.
    if (!host.window->layout()) {
      auto* column = new QVBoxLayout(host.window);
      column->setContentsMargins(0, 0, 0, 0);
    }
    loadAppFonts();  // before the first text style names the bundled family
    rt.app = new shell::QuilletApp(host.window, c);
    host.window->layout()->addWidget(rt.app);
  }

  Desktop::afterRun(*c, *c->read(routerProvider));

  backend::Client* db = rt.client.get();
  if (!db->currentUserId().isEmpty()) {
    touchSeen(db, registry ? registry->packageInfo() : nullptr);
  }
  // The stored choice wins over the device's country. This ping goes out signed in or not, unlike
  // touchSeen above.
  const auto country = rt.store->getString(QString::fromLatin1(kPrefCountry));
  QString cc = country ? *country : deviceCountry();
  pingCountry(db, cc);
}

void launchApp(const services::HostContext& host) {
  // The coroutine takes its own copy of the host context, since the caller's reference may be gone
  // when it resumes. Nobody awaits the task, so the failure has to be handled inside it.
  [](services::HostContext copy) -> QCoro::Task<void> {
    try {
      co_await startApp(copy);
    } catch (const std::exception& e) {
      services::debugLog(QStringLiteral("startup: ") + QString::fromUtf8(e.what()));
      QCoreApplication::exit(1);
    }
  }(host);
}

void stopApp() {
  Runtime& rt = runtime();
  // The widget goes first because it was given the container, which must still exist while it is
  // destroyed.
  delete rt.app.data();
  rt.contentSettings.close();
  rt.container.reset();
  rt.links.reset();
  // Users go before what they use: auth refers to the client and the session storage, the client
  // to that storage, and the storage to the store.
  rt.auth.reset();
  rt.authEvents.reset();
  rt.client.reset();
  rt.sessionStorage.reset();
  rt.store.reset();
  rt.clock.reset();
  // The context still holds plain pointers to the objects just destroyed, so it is cleared here
  // too.
  resetAppContext();
}

}  // namespace core
