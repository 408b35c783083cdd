#pragma once
// The frame around the eight sections: the top menu when the window is wide, the tab bar
// and the more sheet when it is narrow; and the reactions that need the shell: deep links,
// what's new, the guest merge after a sign-in and the refresh on return to the foreground.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>

#include "app/features/shell/deep_links.h"
#include "platform/state/state.h"

namespace router {
class ShellNavigator;
}
namespace data {
class LinkDispatcher;
}

namespace shell {

class AppTabBar;
class AppTopMenu;

class HomeShell : public state::ConsumerWidget {
  Q_OBJECT
 public:
  static constexpr int kWideMinWidth = 768;

  HomeShell(router::ShellNavigator& shell, QWidget* content, state::Container* container = nullptr,
            QWidget* parent = nullptr);
  ~HomeShell() override;

  bool isWide() const { return width() >= kWideMinWidth; }
  AppTopMenu* topMenu() const { return topMenu_; }
  AppTabBar* tabBar() const { return tabBar_; }
  // The banner slot of the current shape (below the page when wide, above the tab bar
  // when compact); hidden on the tracking, about and settings branches.
  QWidget* adBanner(bool wide) const { return wide ? bannerWide_ : bannerCompact_; }

  // A section from the menu, the app mark or the more sheet; the current one returns to
  // its first page.
  void tap(int index);
  // A link of the app's scheme: routed once; the same route within 3 s is dropped.
  void openLink(const QUrl& uri);
  QCoro::Task<void> openMore();

 protected:
  void rebuild() override;
  void resizeEvent(QResizeEvent*) override;
  // Tab follows reading order: the top menu, the page, the tab bar. Qt's own chain puts
  // whatever a page builds later after both bars.
  bool focusNextPrevChild(bool next) override;

 private:
  void goBranch(int index);
  void onAuthChanged(bool hadValue, bool wasSignedIn, bool signedIn);
  QCoro::Task<void> mergeGuest();

  router::ShellNavigator& shell_;
  AppTopMenu* topMenu_;
  AppTabBar* tabBar_;
  QWidget* bannerWide_;
  QWidget* bannerCompact_;
  void placeBanners();
  QWidget* content_;
  LinkRepeatGuard repeats_;
  QPointer<data::LinkDispatcher> links_;
};

}  // namespace shell
