#pragma once
// The one world app tests build: the in-process backend (empty event tables and a translate
// function that knows nothing, unless asked otherwise), a client for it, a fresh preference
// store, a registry of platform services, a clock, a navigator that records where the app
// asked to go (and passes it on to a router when the test gives one), and the provider
// container that holds them all. Views get that container (or a parent view in it); a widget
// tested alone goes into view() to reach it. Stopped in reverse order.
#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "app/core/navigation.h"
#include "app/core/theme.h"
#include "app/data/inputs.h"
#include "app/l10n/lookup.h"
#include "capturing_share.h"
#include "fake_backend.h"
#include "platform/backend/auth.h"
#include "platform/backend/client.h"
#include "platform/intl/locale.h"
#include "platform/prefs/store.h"
#include "platform/router/router.h"
#include "platform/services/registry.h"
#include "platform/services/system_clock.h"
#include "quiet.h"
#include "spin.h"

namespace testsupport {

// A clock whose "now" stays where the test puts it, with real timers.
class PinnedClock final : public services::Clock {
 public:
  explicit PinnedClock(qint64 micros = 1'772'593'200'000'000) : micros_(micros) {}
  void setNowMicros(qint64 micros) { micros_ = micros; }
  qint64 nowMicros() const override { return micros_; }
  std::unique_ptr<services::Timer> singleShot(int ms, std::function<void()> fn) override {
    return timers_.singleShot(ms, std::move(fn));
  }
  std::unique_ptr<services::Timer> repeating(int ms, std::function<void()> fn) override {
    return timers_.repeating(ms, std::move(fn));
  }

 private:
  qint64 micros_;
  services::SystemClock timers_;
};

// Records go, push, replace and pop; passes each on to `router` when there is one.
class RecordingNavigator final : public core::Navigator {
 public:
  void go(const QString& location) override {
    gone.append(location);
    if (router) router->go(location);
  }
  QCoro::Task<QVariant> push(const QString& location) override {
    pushed.append(location);
    if (router) return router->push(location);
    return done();
  }
  void replace(const QString& location) override {
    replaced.append(location);
    if (router) router->replace(location);
  }
  void pop(QVariant result) override {
    ++pops;
    if (router) router->pop(std::move(result));
  }
  // Without a router a page counts as pushed over another, so its back button shows.
  bool canPop() const override { return router ? router->canPop() : true; }

  QStringList pushed, gone, replaced;
  int pops = 0;
  router::Router* router = nullptr;

 private:
  static QCoro::Task<QVariant> done() { co_return QVariant(); }
};

// A view that only holds a world's container, for widgets a test makes on their own: inside it
// they reach that world's navigator, clock and services.
class WorldView final : public state::ConsumerWidget {
 public:
  using ConsumerWidget::ConsumerWidget;

 protected:
  void rebuild() override {}
};

struct HarnessOptions {
  services::Clock* clock = nullptr;  // default: a PinnedClock
  data::ContentSettings content{QStringLiteral("ko"), QStringLiteral("KR")};
  const char* catalog = "en";
  bool eventTables = true;                 // empty event tables and an empty translate answer
  bool recordNavigation = true;            // false: the navigator acts on the router alone
  std::vector<state::Override> overrides;  // after the shared objects': these win
  // Where the client keeps its session (none: not kept), made over the harness's store.
  std::function<backend::SessionStorage*(prefs::Store&)> sessionStorage;
};

struct AppHarness {
  void startHarness(services::Clock* clock = nullptr) {
    HarnessOptions options;
    options.clock = clock;
    startHarness(std::move(options));
  }

  void startHarness(HarnessOptions options) {
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(options.catalog)));
    core::Ql::setCurrent(core::Ql::build(core::AppTheme::light));
    fake = std::make_unique<fakebackend::FakeBackend>();
    fake->listen();
    if (options.eventTables) {
      fake->addEventTables();
      fake->onFunction("translate", [](const fakebackend::Request&) {
        return std::pair<int, nlohmann::ordered_json>{200, nlohmann::ordered_json::object()};
      });
    }
    services.setShare(share);
    store = std::make_unique<prefs::Store>(dir.filePath("prefs.json"));
    store->load();
    backend::SessionStorage* sessions =
        options.sessionStorage ? options.sessionStorage(*store) : nullptr;
    backend::Config config;
    config.url = fake->url();
    config.anonKey = "anon";
    if (sessions) config.sessionKey = backend::Config::authStorageKey(config.url);
    client = std::make_unique<backend::Client>(config, sessions);
    clock = options.clock ? options.clock : &pinned;
    auth = std::make_unique<backend::Auth>(*client, sessions, *clock);
    navigator = std::make_shared<RecordingNavigator>();
    recordNavigation = options.recordNavigation;
    container = makeContainer(std::move(options.overrides));
    container->set(data::contentSettingsProvider, options.content);
  }

  // A container over the harness's shared objects, `extra` winning (a test that needs a
  // second one, for example per running version, makes it here).
  std::unique_ptr<state::Container> makeContainer(std::vector<state::Override> extra = {}) {
    std::vector<state::Override> overrides = {
        data::dbProvider.overrideWithValue(client.get()),
        data::authClientProvider.overrideWithValue(auth.get()),
        data::prefsProvider.overrideWithValue(store.get()),
        data::clockProvider.overrideWithValue(clock),
        data::servicesProvider.overrideWithValue(&services),
        core::routerProvider.overrideWith([this](state::Ref&) {
          if (!router) throw state::StateError("harness: no router");
          return router;
        }),
    };
    if (recordNavigation) overrides.push_back(core::navigatorProvider.overrideWithValue(navigator));
    for (state::Override& o : extra) overrides.push_back(std::move(o));
    return std::make_unique<state::Container>(std::move(overrides));
  }

  // A router over `config`; navigation goes to it from now on. Its widget is the window.
  router::Router& useRouter(router::Config config) {
    router = std::make_shared<router::Router>(std::move(config));
    navigator->router = router.get();
    return *router;
  }

  // A route's page builder that builds in the harness's world.
  router::PageBuilder inWorld(QWidget* (*build)(state::Container&, const router::RouteState&)) {
    return [this, build](const router::RouteState& s) { return build(*container, s); };
  }

  // A shown view in the harness's world to put a widget under test into (made at the first
  // call); a widget shown in it is visible, whatever its size.
  QWidget* view() {
    if (!worldView) {
      worldView = std::make_unique<WorldView>(nullptr, container.get());
      worldView->resize(1600, 1600);
      worldView->show();
    }
    return worldView.get();
  }

  // Ends what the test started, in reverse order; safe to call twice.
  void stopHarness() {
    QApplication::closeAllWindows();
    settleWithin(3000);  // coroutines still running finish while their objects live
    if (navigator) navigator->router = nullptr;
    router.reset();
    worldView.reset();
    container.reset();
    core::Ql::clearCurrent();
  }

  QStringList& pushed() { return navigator->pushed; }
  QStringList& gone() { return navigator->gone; }

  QTemporaryDir dir;
  std::unique_ptr<fakebackend::FakeBackend> fake;
  std::unique_ptr<backend::Client> client;
  std::unique_ptr<backend::Auth> auth;
  std::unique_ptr<prefs::Store> store;
  services::Registry services;
  std::shared_ptr<CapturingShare> share = std::make_shared<CapturingShare>();
  PinnedClock pinned;
  services::Clock* clock = nullptr;
  std::shared_ptr<RecordingNavigator> navigator;
  std::shared_ptr<router::Router> router;
  bool recordNavigation = true;
  std::unique_ptr<state::Container> container;
  std::unique_ptr<WorldView> worldView;
};

}  // namespace testsupport
