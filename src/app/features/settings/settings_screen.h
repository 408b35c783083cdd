#pragma once
// "/settings": the account, the desktop app's behaviour, the display settings and what
// there is to know about the app, each section a card of rows leading to its page.
#include <QCoro/QCoroTask>
#include <optional>

#include "app/features/settings/desktop_controls.h"
#include "platform/router/route.h"
#include "platform/state/state.h"

class QVBoxLayout;

namespace widgets {
class Switch;
}

namespace settings {

// The desktop card: alerts, notification settings, tracked count, mini window, its
// shortcuts, launch at login and the quick-open shortcut. The two alert switches are read
// once; launch at login stays off and disabled until the host answers.
class DesktopSection : public state::ConsumerWidget {
 public:
  explicit DesktopSection(QWidget* parent = nullptr, state::Container* container = nullptr);

  std::optional<bool> autostart() const { return autostart_; }

 protected:
  void rebuild() override;

 private:
  QCoro::Task<void> askAutostart();
  QCoro::Task<void> setNotify(bool on);
  QCoro::Task<void> setRelease(bool on);
  QCoro::Task<void> setAutostart(bool on);

  DesktopControls controls_;
  bool notify_ = true;
  bool release_ = true;
  std::optional<bool> autostart_;
  QVBoxLayout* holder_;
  QWidget* card_ = nullptr;
};

class SettingsScreen : public state::ConsumerWidget {
 public:
  explicit SettingsScreen(QWidget* parent = nullptr, state::Container* container = nullptr);

  // The shown name of a sign-in provider: Google, Apple and Kakao by name, anything else
  // as it is, none as "".
  static QString providerName(const std::optional<QString>& provider);
  // Asks, then deletes the account: a toast and "/login" on success, the failure's message
  // on failure; nothing when cancelled or dismissed.
  QCoro::Task<void> confirmDelete();
  QCoro::Task<void> signOut();

 protected:
  void rebuild() override;

 private:
  QWidget* accountCard();
  QWidget* displayCard();
  QWidget* aboutCard();
  void showBusinessInfo();

  QVBoxLayout* holder_;
  QWidget* top_ = nullptr;
  QWidget* bottom_ = nullptr;
  DesktopSection* desktop_;
};

QWidget* buildSettingsScreen(state::Container& container, const router::RouteState& state);

}  // namespace settings
