/*
 * The constructor starts the harness with overridden providers, then seeds the store and the auth
 * state, but builds no router. The first call of router() does that and shows the window, and
 * homeShell(), branch() and at() all go through it. A test can therefore still change the store or
 * the providers between construction and that first call.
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

#include "app/core/navigation.h"
#include "app/data/auth/link_dispatcher.h"
#include "app/data/inputs.h"
#include "app/features/shell/home_shell.h"
#include "app/features/shell/shell_slots.h"
#include "app/l10n/l.h"
#include "app/l10n/lookup.h"
#include "app/startup/routes.h"
#include "app_harness.h"
#include "fake_clock.h"
#include "find.h"
#include "platform/backend/client.h"
#include "platform/prefs/store.h"
#include "platform/services/registry.h"
#include "settle.h"
#include "spin.h"

using testsupport::settled;

namespace testshell {

using testsupport::spinUntil;

// The fixture's overrides watch these two, so a test drives sign-in state and badge count with
// container->set() instead of real data.
inline const auto testAuth = state::stateProvider<startup::RouteAuth>(startup::RouteAuth{});
inline const auto testBadge = state::stateProvider<int>(0);

template <class T>
T* find(QWidget* root, const QString& name) {
  return testsupport::childOf<T>(root, name);
}

class ShellFixture : public testsupport::AppHarness {
 public:
  // `slotFills`: what the test puts in the shell's slots.
  explicit ShellFixture(startup::RouteAuth routeAuth = {.guest = true}, bool language = true,
                        std::vector<state::Override> slotFills = {}) {
    testsupport::HarnessOptions options;
    options.clock = &clock;
    options.recordNavigation = false;
    // These lambdas run when a provider is read, not here. The last one captures this because
    // links is still null until startHarness() has returned.
    options.overrides = {
        startup::routeAuthProvider.overrideWith([](state::Ref& r) { return r.watch(testAuth); }),
        shell::trackNewCountProvider.overrideWith([](state::Ref& r) { return r.watch(testBadge); }),
        core::routerProvider.overrideWith(
            [](state::Ref& r) { return startup::makeRouter(r.container()); }),
        data::linkDispatcherProvider.overrideWith([this](state::Ref&) { return links.get(); }),
    };
    options.overrides.insert(options.overrides.end(), slotFills.begin(), slotFills.end());
    // Called from the body, once the members exist, because the options hold a pointer to clock.
    startHarness(std::move(options));
    store->setBool("tour.seen", true);
    if (language) store->setString("locale", "en");
    links = std::make_unique<data::LinkDispatcher>(*auth, services.appLinks());
    container->set(testAuth, routeAuth);
    window.setLayout(new QVBoxLayout);
    window.layout()->setContentsMargins(0, 0, 0, 0);
  }
  // Only direct children are listed: deleting a page also deletes its descendants, so a recursive
  // list would be left with dangling pointers.
  ~ShellFixture() {
    // The pages go before the container they read.
    for (QWidget* w : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      delete w;
    // The fixture's share of the router is dropped while the container that made it still runs.
    router_.reset();
    stopHarness();
  }

  // Builds on the first call only; later calls return the same router and leave the window's size
  // alone.
  router::Router& router() {
    if (!router_) {
      router_ = container->read(core::routerProvider);
      window.layout()->addWidget(router_->widget());
      window.resize(500, 800);
      window.show();
    }
    return *router_;
  }
  shell::HomeShell* homeShell() { return find<shell::HomeShell>(router().widget(), "home-shell"); }
  int branch() { return router().shell()->currentIndex(); }
  // Settles first, so that a navigation still under way can finish before the location is read.
  QString at() {
    settled();
    return router().currentLocation();
  }

  services::FakeClock clock;
  std::unique_ptr<data::LinkDispatcher> links;
  QWidget window;

 private:
  std::shared_ptr<router::Router> router_;
};

}  // namespace testshell
