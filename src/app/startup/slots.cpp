#include "app/startup/slots.h"

#include <QWidget>

#include "app/core/home_widgets.h"
#include "app/core/push.h"
#include "app/data/account.h"
#include "app/data/auth/auth.h"
#include "app/data/community/community.h"
#include "app/data/tracking/track_repo.h"
#include "app/desktop/desktop.h"
#include "app/desktop/mini/mini_window.h"
#include "app/features/ads/ad_slots.h"
#include "app/features/causal_panel/causal_panel.h"
#include "app/features/comments/event_comments.h"
#include "app/features/event/event_screen.h"
#include "app/features/event/event_slots.h"
#include "app/features/event_track/series_panel.h"
#include "app/features/event_track/track_block.h"
#include "app/features/settings/app_update_check.h"
#include "app/features/settings/desktop_controls.h"
#include "app/features/share/share.h"
#include "app/features/shell/shell_slots.h"
#include "app/features/whats_new/whats_new_after_update.h"
#include "app/l10n/l.h"
#include "platform/services/registry.h"
#include "platform/ui/message_area.h"

namespace startup {
namespace {

// Run together at sign-out, each within its time limit.
std::vector<data::SignOutHook> signOutHooks(state::Ref& ref) {
  prefs::Store* store = ref.read(data::prefsProvider);
  const data::AccountRepo account = ref.read(data::accountRepoProvider);
  services::ChannelRegistry* channels = &ref.read(data::servicesProvider)->channels();
  return {
      [] { return core::Push::unregister(); },
      [store, account, channels] {
        return core::HomeWidgets::forgetKey(*store, account, *channels);
      },
  };
}

void reloadTracking(state::Container& c) { c.invalidate(data::trackingProvider); }

void reloadCommunityStatus(state::Container& c) { c.invalidate(data::talkMeProvider); }

QWidget* commentsPanel(state::Container& c, const QString& eventId,
                       std::optional<QString> highlight) {
  return new comments::EventCommentsPanel(eventId, std::move(highlight), nullptr, &c);
}

QCoro::Task<void> mergeGuestTracking(state::Container& c) {
  const std::shared_ptr<data::TrackRepo> repo = c.read(data::trackRepoProvider);
  co_await repo->mergeIfNeeded();
}

// Back in the foreground, in this order: the tracked rows, then what later subsystems add.
std::vector<shell::ContainerAction> foregroundRefresh(state::Ref&) {
  return {
      reloadTracking,
      reloadCommunityStatus,
  };
}

// On resume the ads refresh their state (the shell's own resume slot for them).
std::function<void()> adsResume(state::Ref& ref) {
  state::Container* c = &ref.container();
  return [c] { c->notifier(ads::adsProvider).refresh(); };
}

// The new-version check over the shell's routed pages; it guards and logs by itself.
shell::UpdateCheck updateCheck(state::Ref& ref) {
  state::Container* c = &ref.container();
  return [c](QWidget* context) { settings::UpdateCheck::check(context, *c); };
}

// The desktop of this run, asked for at each call: it goes before the container does.
desktop::Desktop* desktopOf(state::Container* c) { return c->read(desktop::desktopProvider); }

// The window's and the tray's events go to the desktop while the root view holds this.
shell::DesktopAttach attachDesktop(state::Ref& ref) {
  state::Container* c = &ref.container();
  return [c]() -> std::shared_ptr<void> {
    desktop::Desktop* d = desktopOf(c);
    if (!d) return nullptr;
    auto* listeners = new desktop::DesktopListeners;
    listeners->attachDesktop(*d);
    return std::shared_ptr<void>(listeners, [](void* p) {
      auto* l = static_cast<desktop::DesktopListeners*>(p);
      l->detachDesktop();
      delete l;
    });
  };
}

void showLinkExpired() {
  ui::MessageArea* messenger = ui::rootMessenger();
  if (!messenger) return;
  messenger->hideMessage();
  messenger->show(l10n::L::of().errLinkExpired());
}

void showSessionExpired() {
  ui::MessageArea* messenger = ui::rootMessenger();
  if (!messenger) return;
  messenger->hideMessage();
  messenger->show(l10n::L::of().errSessionExpired());
}

// The share menu opens by the page's share button.
void shareEvent(QWidget* context, const data::EventItem& event) {
  auto* page = dynamic_cast<eventpage::EventScreen*>(context);
  share::startShareEvent(page && page->shareButton() ? page->shareButton() : context, event);
}

// The settings' desktop card: the stored alert choices and launch at login, and the mini
// window of the desktop layer.
settings::DesktopControls desktopControls(state::Ref& ref) {
  settings::DesktopControls controls = settings::storedDesktopControls(ref.container());
  state::Container* c = &ref.container();
  controls.setMini = [c](bool on) {
    if (desktop::Desktop* d = desktopOf(c)) d->setMini(on);
  };
  // With the desktop layer in place its own switches serve (they also start the checks);
  // the stored forms stay for a run without it.
  const desktop::Desktop* d = desktopOf(c);
  if (d && d->hasWindowService()) {
    // A switch used after the quit began finds no desktop and does nothing.
    const auto stored = controls;
    controls.notifyOn = [c, stored] {
      const desktop::Desktop* d = desktopOf(c);
      return d ? d->notifyOn() : stored.notifyOn();
    };
    controls.releaseNotifyOn = [c, stored] {
      const desktop::Desktop* d = desktopOf(c);
      return d ? d->releaseNotifyOn() : stored.releaseNotifyOn();
    };
    controls.setNotify = [c, stored](bool on) {
      desktop::Desktop* d = desktopOf(c);
      return d ? d->setNotify(on) : stored.setNotify(on);
    };
    controls.setReleaseNotify = [c, stored](bool on) {
      desktop::Desktop* d = desktopOf(c);
      return d ? d->setReleaseNotify(on) : stored.setReleaseNotify(on);
    };
    controls.launchAtStartupEnabled = [c, stored] {
      desktop::Desktop* d = desktopOf(c);
      return d ? d->launchAtStartupEnabled() : stored.launchAtStartupEnabled();
    };
    controls.setLaunchAtStartup = [c, stored](bool on) {
      desktop::Desktop* d = desktopOf(c);
      return d ? d->setLaunchAtStartup(on) : stored.setLaunchAtStartup(on);
    };
  }
  return controls;
}

}  // namespace

std::vector<state::Override> slotOverrides() {
  return {
      data::signOutHooksProvider.overrideWith(signOutHooks),
      data::linkExpiredNoticeProvider.overrideWithValue(showLinkExpired),
      data::sessionExpiredNoticeProvider.overrideWithValue(showSessionExpired),
      shell::whatsNewSlot.overrideWithValue(whatsnew::showPendingNews),
      shell::trayRefreshSlot.overrideWith([](state::Ref& ref) {
        state::Container* c = &ref.container();
        return std::function<void()>([c] {
          if (desktop::Desktop* d = desktopOf(c)) d->refreshTray();
        });
      }),
      shell::trackingReloadSlot.overrideWithValue(reloadTracking),
      shell::guestMergeSlot.overrideWithValue(mergeGuestTracking),
      shell::foregroundRefreshSlot.overrideWith(foregroundRefresh),
      shell::trackNewCountProvider.overrideWith(data::trackNewCount),
      shell::adsResumeSlot.overrideWith(adsResume),
      shell::updateCheckSlot.overrideWith(updateCheck),
      eventpage::causalPanelSlot.overrideWithValue(
          eventpage::CausalPanel(causalpanel::buildCausalPanel)),
      eventpage::shareEventSlot.overrideWithValue(eventpage::ShareEvent(shareEvent)),
      eventpage::trackBlockSlot.overrideWithValue(eventpage::PageBlock(eventpage::buildTrackBlock)),
      eventpage::checkLinkSlot.overrideWithValue(eventpage::PageBlock(eventpage::buildCheckLink)),
      eventpage::seriesPanelSlot.overrideWithValue(
          eventpage::PageBlock(eventpage::buildSeriesPanel)),
      eventpage::commentsPanelSlot.overrideWithValue(commentsPanel),
      settings::desktopControlsSlot.overrideWith(desktopControls),
      shell::openMiniSlot.overrideWith([](state::Ref& ref) {
        state::Container* c = &ref.container();
        return std::function<void()>([c] {
          if (desktop::Desktop* d = desktopOf(c)) d->setMini(true);
        });
      }),
      shell::miniWindowSlot.overrideWithValue(std::function<QWidget*(state::Container&)>(
          [](state::Container& c) -> QWidget* { return new desktop::MiniWindow(nullptr, &c); })),
      shell::desktopAttachSlot.overrideWith(attachDesktop),
  };
}

}  // namespace startup
