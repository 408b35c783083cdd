#pragma once
// What the settings screen's desktop section drives: the alert switches, launch at login and
// the mini window. The composition root fills the slot from the desktop layer; the default
// keeps the two alert choices in the preference store and asks the host's login-item channel
// about launch at login, with no mini window.
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

#include "platform/state/state.h"

namespace settings {

struct DesktopControls {
  std::function<bool()> notifyOn;         // update alerts; true when never set
  std::function<bool()> releaseNotifyOn;  // new-version alerts; true when never set
  std::function<QCoro::Task<void>(bool)> setNotify;
  std::function<QCoro::Task<void>(bool)> setReleaseNotify;
  std::function<QCoro::Task<bool>()> launchAtStartupEnabled;  // false when the host fails
  std::function<QCoro::Task<bool>(bool)> setLaunchAtStartup;  // true when it took effect
  std::function<void(bool)> setMini;                          // not awaited by the switch
};

// The preference-store and login-item forms over `container`'s store and host channels.
DesktopControls storedDesktopControls(state::Container& container);

inline const auto desktopControlsSlot =
    state::provider([](state::Ref& ref) { return storedDesktopControls(ref.container()); });

}  // namespace settings
