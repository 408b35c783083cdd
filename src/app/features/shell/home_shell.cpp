#include "app/features/shell/home_shell.h"

#include <QTimer>
#include <QVBoxLayout>

#include "app/core/app_context.h"
#include "app/core/routes.h"
#include "app/core/settings.h"
#include "app/features/shell/app_lifecycle.h"
#include "app/features/shell/app_tab_bar.h"
#include "app/features/shell/app_top_menu.h"
#include "app/features/shell/more_sheet.h"
#include "app/features/shell/shell_hooks.h"
#include "app/l10n/l.h"
#include "platform/router/router.h"
#include "platform/services/clock.h"
#include "platform/services/registry.h"

namespace shell {

HomeShell::HomeShell(router::ShellNavigator& shell, QWidget* content,
                     state::Container* container, QWidget* parent)
    : ConsumerWidget(parent, container), shell_(shell) {
  setObjectName(QStringLiteral("home-shell"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  topMenu_ = new AppTopMenu(this);
  tabBar_ = new AppTabBar(this);
  column->addWidget(topMenu_);
  column->addWidget(content, 1);
  column->addWidget(tabBar_);

  topMenu_->onTap = [this](int i) { tap(i); };
  topMenu_->onSettings = [this] { goBranch(7); };
  topMenu_->onCountry = [this] {
    if (router::Router* r = router()) r->push(QStringLiteral("/settings/country"));
  };
  topMenu_->onMini = [] {
    if (const auto& open = shellHooks().openMini) open();
  };
  tabBar_->onTap = [this](int position) {
    if (position < 4) {
      tap(position);
    } else {
      openMore();
    }
  };
  connect(&shell_, &router::ShellNavigator::currentIndexChanged, this,
          [this] { scheduleRebuild(); });

  connect(AppLifecycle::instance(), &AppLifecycle::resumed, this, [this] {
    if (const auto& hook = shellHooks().onForeground) hook(this->container());
  });
  listen(core::routeAuthProvider,
         [this](const std::optional<core::RouteAuth>& prev, const core::RouteAuth& next) {
           onAuthChanged(prev.has_value(), prev && prev->signedIn, next.signedIn);
         },
         true);
  QTimer::singleShot(0, this, [this] {
    if (const auto& hook = shellHooks().showWhatsNew) hook(this);
  });
  if (services::Registry* registry = core::appContext().registry) {
    services::AppLinks& links = registry->appLinks();
    connect(&links, &services::AppLinks::linkReceived, this, &HomeShell::openLink);
    if (const auto initial = links.initialLink()) {
      QTimer::singleShot(0, this, [this, link = *initial] { openLink(link); });
    }
  }
  rebuildNow();
}

HomeShell::~HomeShell() = default;

router::Router* HomeShell::router() const {
  return qobject_cast<router::Router*>(shell_.parent());
}

void HomeShell::rebuild() {
  const l10n::L& l = l10n::L::of(this);
  watch(core::settingsProvider, [](const core::AppSettings& s) { return s.contentLang(); });
  const QString country =
      watch(core::settingsProvider, [](const core::AppSettings& s) { return s.country(); });
  const int count = watch(trackNewCountProvider);
  const int current = shell_.currentIndex();

  topMenu_->setVisible(isWide());
  tabBar_->setVisible(!isWide());

  topMenu_->setItems(menuItems(l, count));
  topMenu_->setIndex(current);
  topMenu_->setSettingsActive(current == 7);
  topMenu_->setCountry(country);
  topMenu_->setTexts(l.appName(), l.country(), l.deskMini(), l.miniBtn(), l.tabSettings());

  tabBar_->setItems(tabItems(l, count), [&l](int n) { return l.trackNewN(n); });
  tabBar_->setIndex(qMin(current, 4));
}

void HomeShell::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  if (topMenu_->isVisible() != isWide()) {
    topMenu_->setVisible(isWide());
    tabBar_->setVisible(!isWide());
  }
}

void HomeShell::goBranch(int index) {
  shell_.goBranch(index, index == shell_.currentIndex());
}

void HomeShell::tap(int index) {
  if (index == 3) {
    if (const auto& hook = shellHooks().reloadTracking) hook(container());
  }
  goBranch(index);
}

QCoro::Task<void> HomeShell::openMore() {
  QPointer<HomeShell> self(this);
  const std::optional<int> chosen = co_await showMoreSheet(this, shell_.currentIndex());
  if (self && chosen) self->tap(*chosen);
}

void HomeShell::openLink(const QUrl& uri) {
  const std::optional<QString> route = widgetRoute(uri);
  if (!route) return;
  if (!links_.accept(*route, core::appClock().nowMicros())) return;
  router::Router* r = router();
  if (!r) return;
  if (isPushedRoute(*route)) {
    r->push(*route);
  } else {
    r->go(*route);
  }
}

void HomeShell::onAuthChanged(bool hadValue, bool wasSignedIn, bool signedIn) {
  if (hadValue && wasSignedIn == signedIn) return;
  if (signedIn) mergeGuest();
}

QCoro::Task<void> HomeShell::mergeGuest() {
  const auto hook = shellHooks().mergeGuest;
  if (!hook) co_return;
  QPointer<HomeShell> self(this);
  state::Container* c = &container();
  try {
    co_await hook(*c);
  } catch (...) {
    co_return;  // the guest list stays on the device for the next sign-in
  }
  if (!self) co_return;
  if (const auto& reload = shellHooks().reloadTracking) reload(*c);
}

ShellHooks& shellHooks() {
  static ShellHooks hooks;
  return hooks;
}

}  // namespace shell
