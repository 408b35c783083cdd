/*
 * Wires the shell's providers to objects that a test owns, so it drives the app by setting state
 * and reads the result back as a location, a branch or a widget. Auth and badge pass through two
 * test providers that the container's overrides watch, so a new value reaches a running shell. The
 * constructor installs process-wide state, the current catalog and the app context among it, so
 * fixtures must follow one another, not overlap. The router is built at its first use, after
 * whatever the test has set up by then.
 */
#pragma once
// A router and shell in a window, over a fresh store, a fake clock, an empty service
// registry and the English catalog. The auth state and the tracking badge are test-set.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "app/core/app_context.h"
#include "app/core/routes.h"
#include "app/data/inputs.h"
#include "app/features/shell/home_shell.h"
#include "app/features/shell/shell_hooks.h"
#include "app/l10n/l.h"
#include "app/l10n/lookup.h"
#include "platform/backend/client.h"
#include "platform/prefs/store.h"
#include "platform/services/registry.h"
#include "platform/services/testing/fake_clock.h"
#include "spin.h"

namespace testshell {

using testsupport::spinUntil;

inline const auto testAuth = state::stateProvider<core::RouteAuth>(core::RouteAuth{});
inline const auto testBadge = state::stateProvider<int>(0);

// The branch screens read data; in these tests nothing answers, so their loads fail fast.
inline backend::Client* offlineClient() {
  static backend::Client client(backend::Config{.url = "http://127.0.0.1:9", .anonKey = "k"});
  return &client;
}

template <class T>
T* find(QWidget* root, const QString& name) {
  return root->findChild<T*>(name);
}

class ShellFixture {
 public:
  explicit ShellFixture(core::RouteAuth auth = {.guest = true}, bool language = true)
      : store(dir.filePath("prefs.json")),
        container({core::routeAuthProvider.overrideWith(
                       [](state::Ref& r) { return r.watch(testAuth); }),
                   shell::trackNewCountProvider.overrideWith(
                       [](state::Ref& r) { return r.watch(testBadge); }),
                   data::prefsProvider.overrideWithValue(&store),
                   data::dbProvider.overrideWithValue(offlineClient())}) {
    store.load();
    container.makeDefault();  // the branch screens find their container this way
    // Without a stored language the redirect rules send the first location to /language.
    if (language) store.setString("locale", "en");
    l10n::L::setCurrent(l10n::lookupL(intl::Locale{"en", {}, {}}));
    core::AppContext context;
    context.prefs = &store;
    context.clock = &clock;
    context.registry = &registry;
    // Reads the member at each call, so a test may change tourPending after construction.
    context.whatsNew.tourPending = [this] { return tourPending; };
    core::setAppContext(context);
    container.set(testAuth, auth);
    window.setLayout(new QVBoxLayout);
    window.layout()->setContentsMargins(0, 0, 0, 0);
  }
  ~ShellFixture() {
    // Hooks and context are process-wide. The context points at members that are destroyed after
    // this body, so it has to be dropped here.
    shell::shellHooks() = {};
    core::resetAppContext();
  }

  router::Router& router() {
    // Later calls return the same router. The starting width of 500 is below 768, so a test begins
    // in the tab bar layout until it resizes the window.
    if (!router_) {
      router_ = container.read(core::routerProvider);
      window.layout()->addWidget(router_->widget());
      window.resize(500, 800);
      window.show();
    }
    return *router_;
  }
  shell::HomeShell* homeShell() { return find<shell::HomeShell>(router().widget(), "home-shell"); }
  int branch() { return router().shell()->currentIndex(); }
  // The second round handles events that the first one queued.
  void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }
  QString at() {
    settle();
    return router().currentLocation();
  }

  bool tourPending = false;
  // Must stay above store, whose path is built from it. The store in turn stands above container,
  // which holds a pointer to it and so is destroyed first.
  QTemporaryDir dir;
  prefs::Store store;
  services::FakeClock clock;
  services::Registry registry;
  state::Container container;
  QWidget window;

 private:
  std::shared_ptr<router::Router> router_;
};

}  // namespace testshell
