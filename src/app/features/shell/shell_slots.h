#pragma once
// Where the shell and the application object join later subsystems: tracking (badge, tab
// tap, guest merge), the refresh on return to the foreground, what's new, the update check,
// ads, the mini window and the tray. Each slot is a provider, empty by default (an empty
// slot does nothing, and the control it would serve is not shown). A subsystem fills a slot
// in the composition root (src/app/startup/slots.cpp) with an override of the provider; a
// slot that several subsystems feed is a list, and the root puts each contribution in it in
// a fixed order.
#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <vector>

#include "platform/state/state.h"

class QWidget;

namespace shell {

using ContainerAction = std::function<void(state::Container&)>;

// Tapping the tracking section, and after a guest merge: reload the tracked rows.
inline const auto trackingReloadSlot =
    state::provider([](state::Ref&) { return ContainerAction(); });
// After a sign-in: merge the guest tracking list (completes when merged; throws on failure).
using GuestMerge = std::function<QCoro::Task<void>(state::Container&)>;
inline const auto guestMergeSlot = state::provider([](state::Ref&) { return GuestMerge(); });
// Back in the foreground: each contribution refreshes what it owns (tracked rows, community
// status, ...), in the order given.
inline const auto foregroundRefreshSlot =
    state::provider([](state::Ref&) { return std::vector<ContainerAction>(); });
// Once after the first frame: show the pending what's-new cards over `shell`.
using ShowWhatsNew = std::function<QCoro::Task<void>(QWidget* shell, state::Container&)>;
inline const auto whatsNewSlot = state::provider([](state::Ref&) { return ShowWhatsNew(); });
// The new-version check, with a view of the window as its context.
using UpdateCheck = std::function<void(QWidget* context)>;
inline const auto updateCheckSlot = state::provider([](state::Ref&) { return UpdateCheck(); });
// On resume: the ads' own refresh (none on the desktop).
inline const auto adsResumeSlot =
    state::provider([](state::Ref&) { return std::function<void()>(); });
// The top menu's mini-window button; empty hides the button.
inline const auto openMiniSlot =
    state::provider([](state::Ref&) { return std::function<void()>(); });
// The mini window's root view, made once in the root view's container and shown alone while
// mini mode is on.
inline const auto miniWindowSlot =
    state::provider([](state::Ref&) { return std::function<QWidget*(state::Container&)>(); });
// The window's and the tray's events join the desktop while the root view lives: the root
// view holds what this returns and drops it when it goes.
using DesktopAttach = std::function<std::shared_ptr<void>()>;
inline const auto desktopAttachSlot = state::provider([](state::Ref&) { return DesktopAttach(); });
// The tray follows the language.
inline const auto trayRefreshSlot =
    state::provider([](state::Ref&) { return std::function<void()>(); });

// The number of tracked events with new records (the tracking badge); tracking overrides it.
inline const auto trackNewCountProvider = state::provider([](state::Ref&) { return 0; });
// True while the window has the mini shape.
inline const auto miniModeProvider = state::stateProvider<bool>(false);
// True while the user wants the mini window (the tray's check box, the settings switch).
inline const auto miniOnProvider = state::stateProvider<bool>(false);
// True while the window is shown and not minimised; the desktop layer keeps it.
inline const auto windowVisibleProvider = state::stateProvider<bool>(true);

}  // namespace shell
