/*
 * Places the page content between the two navigation bars and keeps bars and banners in step with
 * the app's state. Control runs in a circle: a tap, a link or a choice in the More sheet asks a
 * navigator, a change of the shell's index schedules rebuild(), and rebuild() hands the new state
 * to both bars. The coroutines hold a QPointer to the shell, since it may be destroyed while they
 * wait.
 */
#include "app/features/shell/home_shell.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/core/settings.h"
#include "app/data/auth/auth.h"
#include "app/data/auth/link_dispatcher.h"
#include "app/features/ads/ad_slots.h"
#include "app/features/shell/app_tab_bar.h"
#include "app/features/shell/app_top_menu.h"
#include "app/features/shell/more_sheet.h"
#include "app/features/shell/shell_slots.h"
#include "app/l10n/l.h"
#include "platform/router/router.h"
#include "platform/services/clock.h"

namespace shell {

HomeShell::HomeShell(router::ShellNavigator& shell, QWidget* content, state::Container* container,
                     QWidget* parent)
    : ConsumerWidget(parent, container), shell_(shell) {
  setObjectName(QStringLiteral("home-shell"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  topMenu_ = new AppTopMenu(this);
  tabBar_ = new AppTabBar(this);
  content_ = content;
  column->addWidget(topMenu_);
  column->addWidget(content, 1);
  bannerCompact_ = new ads::AdBanner(false, this);
  bannerWide_ = new ads::AdBanner(true, this);
  column->addWidget(bannerCompact_);
  column->addWidget(tabBar_);
  column->addWidget(bannerWide_);

  topMenu_->onTap = [this](int i) { tap(i); };
  // Settings is branch 7, just past the menu's own entries 0 to 6.
  topMenu_->onSettings = [this] { goBranch(7); };
  topMenu_->onCountry = [this] {
    read(core::navigatorProvider)->push(QStringLiteral("/settings/country"));
  };
  // Read once, so the button's presence is settled when the shell is built.
  const auto openMini = read(openMiniSlot);
  topMenu_->onMini = openMini;
  topMenu_->setMiniShown(bool(openMini));
  tabBar_->onTap = [this](int position) {
    // Cells 0 to 3 stand for the branches of the same number; the fifth opens the sheet instead.
    if (position < 4) {
      tap(position);
    } else {
      openMore();
    }
  };
  connect(&shell_, &router::ShellNavigator::currentIndexChanged, this,
          [this] { scheduleRebuild(); });

  // Back in the foreground: shown or un-minimised after it was hidden or minimised.
  listen(windowVisibleProvider, [this, away = !read(windowVisibleProvider)](bool shown) mutable {
    // The lambda keeps the previous state in its own `away`, hence mutable. Going from shown to
    // hidden to shown refreshes once; shown twice in a row does nothing.
    const bool resumed = away && shown;
    away = !shown;
    if (!resumed) return;
    for (const ContainerAction& refresh : read(foregroundRefreshSlot)) refresh(this->container());
  });
  listen(
      data::authProvider,
      [this](const std::optional<data::AuthState>& prev, const data::AuthState& next) {
        const bool was = prev && prev->user.has_value(), now = next.user.has_value();
        onAuthChanged(prev.has_value(), was, now);
      },
      true);
  // The zero timer waits for the event loop, so the constructor has finished by then. With `this`
  // as context the call is dropped if the shell is gone first.
  QTimer::singleShot(0, this, [this] {
    if (const ShowWhatsNew show = read(whatsNewSlot)) show(this, this->container());
  });
  // Links other than sign-in callbacks; those that came before the shell arrive now.
  if (data::LinkDispatcher* links = read(data::linkDispatcherProvider)) {
    links_ = links;
    QPointer<HomeShell> self(this);
    links->onAppLink([self](const QUrl& link) {
      if (self) self->openLink(link);
    });
  }
  rebuildNow();
}

HomeShell::~HomeShell() {
  // Replaces the handler with an empty one, so the dispatcher no longer holds a callback meant for
  // this shell.
  if (links_) links_->onAppLink({});
}

void HomeShell::rebuild() {
  const l10n::L& l = l10n::L::of(this);
  // The value is not used here; watching it makes a change of content language rebuild the shell.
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
  // Comes before setTexts(), because setCountry() does not refit the menu itself and the fit()
  // that ends setTexts() then counts the new code's width.
  topMenu_->setCountry(country);
  topMenu_->setTexts(l.appName(), l.country(), l.deskMini(), l.miniBtn(), l.tabSettings());

  tabBar_->setItems(tabItems(l, count), [&l](int n) { return l.trackNewN(n); });
  // Branches 4 to 7 have no cell of their own and light the last one: index 6 becomes 4.
  tabBar_->setIndex(qMin(current, 4));
  placeBanners();
}

void HomeShell::placeBanners() {
  const int current = shell_.currentIndex();
  // Branches 3, 6 and 7 show neither banner; elsewhere the current width picks one of the two.
  const bool allowed = current != 3 && current != 6 && current != 7;
  bannerWide_->setVisible(allowed && isWide());
  bannerCompact_->setVisible(allowed && !isWide());
}

void HomeShell::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  // rebuild() fills both bars, the hidden one too, so a change between wide and narrow only has to
  // swap what is visible.
  if (topMenu_->isVisible() != isWide()) {
    topMenu_->setVisible(isWide());
    tabBar_->setVisible(!isWide());
    placeBanners();
  }
}

// Makes Tab go through the top menu, the content and the tab bar in that order, whatever order the
// widgets were created in. Within a part the window's focus chain decides, and the banners are
// left out.
bool HomeShell::focusNextPrevChild(bool next) {
  QList<QWidget*> order;
  for (QWidget* part :
       {static_cast<QWidget*>(topMenu_), content_, static_cast<QWidget*>(tabBar_)}) {
    if (!part->isVisible()) continue;
    for (QWidget* w = window()->nextInFocusChain(); w != window(); w = w->nextInFocusChain()) {
      if (part->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
          w->isVisible() && !w->focusProxy()) {
        order << w;
      }
    }
  }
  const qsizetype at = order.indexOf(QApplication::focusWidget());
  // Qt's own step is used when nothing can take the focus, or when the focus is inside the shell
  // on a widget that is not in the list. With the focus elsewhere or nowhere, Tab enters at the
  // first widget and Backtab at the last.
  if (order.isEmpty() ||
      (at < 0 && QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget()))) {
    return ConsumerWidget::focusNextPrevChild(next);
  }
  const qsizetype n = order.size();
  // Adding n - 1 steps back without going negative: with 5 widgets, back from 0 is (0 + 4) % 5 =
  // 4, and forward from 4 is 5 % 5 = 0.
  const qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
  order[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void HomeShell::goBranch(int index) { shell_.goBranch(index, index == shell_.currentIndex()); }

void HomeShell::tap(int index) {
  // The tracking list is reloaded on every tap on branch 3, even when that branch is already
  // current.
  if (index == 3) {
    if (const ContainerAction reload = read(trackingReloadSlot)) reload(container());
  }
  goBranch(index);
}

QCoro::Task<void> HomeShell::openMore() {
  QPointer<HomeShell> self(this);
  const std::optional<int> chosen = co_await showMoreSheet(this, shell_.currentIndex());
  // The choice goes through tap(), so branch 3 reloads from the sheet as it does from the bars. A
  // sheet closed without a choice changes nothing.
  if (self && chosen) self->tap(*chosen);
}

void HomeShell::openLink(const QUrl& uri) {
  const std::optional<QString> route = widgetRoute(uri);
  if (!route) return;
  // Repeats are judged by route, not by link: "open/following" and then "open/tracking" within 3
  // seconds opens the page once.
  if (!repeats_.accept(*route, read(data::clockProvider)->nowMicros())) return;
  core::Navigator& nav = *read(core::navigatorProvider);
  if (isPushedRoute(*route)) {
    nav.push(*route);
  } else {
    nav.go(*route);
  }
}

void HomeShell::onAuthChanged(bool hadValue, bool wasSignedIn, bool signedIn) {
  // Changes that leave the reader signed in or out as before are ignored. The first value has
  // nothing before it, so a reader already signed in at the start is merged as well.
  if (hadValue && wasSignedIn == signedIn) return;
  if (signedIn) mergeGuest();
}

QCoro::Task<void> HomeShell::mergeGuest() {
  const GuestMerge merge = read(guestMergeSlot);
  if (!merge) co_return;
  QPointer<HomeShell> self(this);
  state::Container* c = &container();
  try {
    auto merged = merge(*c);
    co_await std::move(merged);
  } catch (...) {
    co_return;  // the guest list stays on the device for the next sign-in
  }
  if (!self) co_return;
  // Reached only after a merge that did not throw, so the reload comes after the guest list has
  // been handed over.
  if (const ContainerAction reload = read(trackingReloadSlot)) reload(*c);
}

}  // namespace shell

#include "moc_home_shell.cpp"
