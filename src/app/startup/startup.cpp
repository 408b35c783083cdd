#include "app/startup/startup.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "app/core/navigation.h"
#include "app/core/settings.h"
#include "app/core/theme_fonts.h"
#include "app/data/account.h"
#include "app/data/auth/auth_events.h"
#include "app/data/auth/link_dispatcher.h"
#include "app/data/inputs.h"
#include "app/data/whats_new.h"
#include "app/desktop/desktop.h"
#include "app/features/share/share_sheet.h"
#include "app/features/shell/quillet_app.h"
#include "app/startup/routes.h"
#include "app/startup/slots.h"
#include "platform/backend/auth.h"
#include "platform/backend/client.h"
#include "platform/prefs/store.h"
#include "platform/secrets/secret_storage.h"
#include "platform/services/debug_log.h"
#include "platform/services/registry.h"
#include "platform/services/system_clock.h"
#include "platform/ui/first_frame.h"

namespace startup {
namespace {

// A start that paints no window still stores the faces, this long after.
constexpr int kFacesLatestMs = 3000;

// Everything start-up makes, torn down in reverse order.
struct Runtime {
  std::unique_ptr<services::SystemClock> clock;
  std::unique_ptr<prefs::Store> store;
  std::unique_ptr<secrets::SecretStorage> sessionStorage;
  std::unique_ptr<backend::Client> client;
  std::shared_ptr<data::AuthEvents> authEvents;
  std::unique_ptr<backend::Auth> auth;
  std::unique_ptr<data::LinkDispatcher> links;
  std::unique_ptr<desktop::Desktop> desktop;
  std::unique_ptr<state::Container> container;
  state::Subscription contentSettings;
  QPointer<QWidget> app;
};

Runtime& runtime() {
  static Runtime r;
  return r;
}

// Views ask the container for the desktop each time, so none reaches the one dropped here.
void dropDesktop() {
  Runtime& rt = runtime();
  if (rt.container)
    rt.container->set(desktop::desktopProvider, static_cast<desktop::Desktop*>(nullptr));
  rt.desktop.reset();
}

QCoro::Task<void> recordInstall(prefs::Store& store, services::Registry& registry) {
  try {
    const bool returning = store.contains(QString::fromLatin1(core::kPrefLocale));
    QString version;
    if (!returning) {
      services::PackageInfo* info = registry.packageInfo();
      if (!info) co_return;
      version = info->version();
    }
    auto marked = data::WhatsNew::markInstall(store, version, returning);
    co_await std::move(marked);
  } catch (...) {
    // Start-up goes on without the marker.
  }
}

}  // namespace

QCoro::Task<void> startApp(services::HostContext host) {
  Runtime& rt = runtime();
  services::Registry& registry = *host.registry;
  services::Clock* clock = registry.clock();
  // The desktop host has no share sheet of its own: the app's menu stands in.
  if (!registry.share()) registry.setShare(std::make_shared<share::ShareSheet>());
  if (!clock) {
    rt.clock = std::make_unique<services::SystemClock>();
    clock = rt.clock.get();
  }

  rt.store = std::make_unique<prefs::Store>();
  rt.store->load();
  co_await recordInstall(*rt.store, registry);

  rt.sessionStorage = std::make_unique<secrets::SecretStorage>(*rt.store);
  rt.client = std::make_unique<backend::Client>(backend::Config::fromEnvironment(),
                                                rt.sessionStorage.get());
  rt.client->setClock(clock);
  rt.auth = std::make_unique<backend::Auth>(*rt.client, rt.sessionStorage.get(), *clock);
  // Attached before the kept session is restored, so later listeners hear of it.
  rt.authEvents = std::make_shared<data::AuthEvents>();
  rt.authEvents->attach(*rt.auth);
  co_await rt.sessionStorage->load(rt.auth->storageKeys());
  co_await rt.auth->initialize(2000);  // a slow refresh finishes in the background
  services::startupMark("session");
  // Sign-in and reset links go to the auth client, the others to the shell once it exists.
  rt.links = std::make_unique<data::LinkDispatcher>(*rt.auth, registry.appLinks());

  // One desktop over the host's window, screen, tray, hotkey and notification services.
  // Without a window service it only prepares the window.
  rt.desktop = std::make_unique<desktop::Desktop>(desktop::Desktop::Services{
      registry.windowControl(), registry.screens(), registry.tray(), registry.hotkeys(), clock,
      rt.store.get(), registry.notifications(), &registry.channels(), registry.packageInfo(),
      registry.urlLauncher()});
  // The host drops its services once the event loop ends: the desktop goes first.
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QObject::connect(app, &QCoreApplication::aboutToQuit, rt.desktop.get(), [] { dropDesktop(); });
  }
  auto prepared = rt.desktop->beforeRun(host.window);
  co_await std::move(prepared);

  std::vector<state::Override> overrides = {
      data::dbProvider.overrideWithValue(rt.client.get()),
      data::authClientProvider.overrideWithValue(rt.auth.get()),
      data::prefsProvider.overrideWithValue(rt.store.get()),
      data::clockProvider.overrideWithValue(clock),
      data::servicesProvider.overrideWithValue(&registry),
      desktop::desktopProvider.overrideWithValue(rt.desktop.get()),
      data::authEventsProvider.overrideWithValue(rt.authEvents),
      data::linkDispatcherProvider.overrideWithValue(rt.links.get()),
      core::routerProvider.overrideWith(
          [](state::Ref& ref) { return makeRouter(ref.container()); }),
  };
  for (state::Override& slot : slotOverrides()) overrides.push_back(std::move(slot));
  rt.container = std::make_unique<state::Container>(std::move(overrides));
  state::Container* c = rt.container.get();
  rt.contentSettings = c->listen(
      core::settingsProvider,
      [c](const core::AppSettings& s) {
        c->set(data::contentSettingsProvider, data::ContentSettings{s.contentLang(), s.country()});
      },
      true);
  if (host.window) {
    if (!host.window->layout()) {
      auto* column = new QVBoxLayout(host.window);
      column->setContentsMargins(0, 0, 0, 0);
    }
    core::loadAppFonts();  // before the first text style names the bundled family
    services::startupMark("fonts");
    ui::afterFirstFrame(host.window, kFacesLatestMs, [] { core::storeAppFontsForNextStart(); });
    rt.app = new shell::QuilletApp(host.window, c);
    host.window->layout()->addWidget(rt.app);
    services::startupMark("shell");
  }

  if (rt.desktop) rt.desktop->afterRun(*c, *c->read(core::routerProvider));

  // Neither ping is awaited; their failures are dropped.
  data::AccountRepo account = c->read(data::accountRepoProvider);
  if (!account.userId().isEmpty()) {
    if (services::PackageInfo* info = registry.packageInfo()) {
      account.touchSeen(info->version() + QLatin1Char('+') + info->buildNumber());
    }
  }
  const auto country = rt.store->getString(QString::fromLatin1(core::kPrefCountry));
  account.pingCountry(country ? *country : core::deviceCountry());
}

void launchApp(const services::HostContext& host) {
  [](services::HostContext copy) -> QCoro::Task<void> {
    try {
      co_await startApp(copy);
    } catch (const std::exception& e) {
      services::debugLog(QStringLiteral("startup: ") + QString::fromUtf8(e.what()));
      QCoreApplication::exit(1);
    }
  }(host);
}

state::Container* appContainer() { return runtime().container.get(); }

void stopApp() {
  Runtime& rt = runtime();
  delete rt.app.data();
  dropDesktop();
  rt.contentSettings.close();
  rt.container.reset();
  rt.links.reset();
  rt.authEvents.reset();
  rt.auth.reset();
  rt.client.reset();
  rt.sessionStorage.reset();
  rt.store.reset();
  rt.clock.reset();
}

}  // namespace startup
