#pragma once
// Where the shell and the application object join later subsystems: tracking (badge,
// reload, guest merge), community, what's new, the update check and the mini window. Each
// subsystem fills its hook when it is built; an empty hook does nothing.
#include <QCoro/QCoroTask>
#include <functional>

#include "platform/state/state.h"

class QWidget;

namespace shell {

struct ShellHooks {
  // Tapping the tracking section: invalidate the tracked rows.
  std::function<void(state::Container&)> reloadTracking;
  // Back in the foreground: invalidate the tracked rows and the community status.
  std::function<void(state::Container&)> onForeground;
  // After a sign-in: merge the guest tracking list; true when a merge ran.
  std::function<QCoro::Task<bool>(state::Container&)> mergeGuest;
  // Once after the first frame: show the pending what's-new cards over `shell`.
  std::function<QCoro::Task<void>(QWidget* shell)> showWhatsNew;
  // The top menu's mini-window button.
  std::function<void()> openMini;
  // The new-version check, with a view of the window as its context.
  std::function<void(QWidget* context)> checkUpdate;
  // The resume hook of the ads notifier (no effect on the desktop).
  std::function<void()> adsResume;
  // The mini window's root view, shown alone while mini mode is on.
  std::function<QWidget*()> miniWindow;
};

ShellHooks& shellHooks();

// The number of tracked events with new records (the tracking badge).
inline const auto trackNewCountProvider = state::provider([](state::Ref&) { return 0; });
// True while the window has the mini shape.
inline const auto miniModeProvider = state::stateProvider<bool>(false);

}  // namespace shell
