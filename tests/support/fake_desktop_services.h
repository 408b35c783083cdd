/*
 * Keeps the desktop in memory behind the window, screen, tray, hotkey and notification interfaces.
 * Code under test calls the overrides, which consult the failure switches and update public
 * fields; the test reads those fields and sends events back through report() or click(). Listeners
 * are raw pointers the fakes do not own, so one must be removed before it is destroyed if events
 * may still follow.
 */
#pragma once
// Fakes of the window, screen and tray services: they keep what was asked of them as lines
// ("bounds 10,20 320x560", "opacity 0.5", "hide"), can be told to fail an operation, and let
// a test report window events as the host would. Each one's `onStep` sees what it was asked
// as it happens, so a test can put the calls of several services in one order.
#include <QCoro/QCoroTimer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/services/errors.h"
#include "platform/services/hotkeys.h"
#include "platform/services/notifications.h"
#include "platform/services/screens.h"
#include "platform/services/tray.h"
#include "platform/services/window_control.h"

namespace testsupport {

// Operations that change state call step() first, so one told to fail throws with the fields as
// they were. Hiding or minimizing clears visible but leaves focused alone.
class FakeWindowControl final : public services::WindowControl {
 public:
  void initialize() override { step("initialize"); }
  void setPreventClose(bool prevent) override {
    step("prevent close " + QString::number(prevent));
    preventClose = prevent;
  }
  bool isPreventClose() const override { return preventClose; }
  QCoro::Task<void> waitUntilReadyToShow(services::WindowOptions options,
                                         std::function<void()> followUp) override {
    // Both sizes are read without a check, so the caller must set them; only the title may be left
    // out.
    step(QStringLiteral("options %1x%2 min %3x%4 %5")
             .arg(options.size->width())
             .arg(options.size->height())
             .arg(options.minimumSize->width())
             .arg(options.minimumSize->height())
             .arg(options.title.value_or(QString())));
    // Runs from the event loop after this task has already finished, so a test has to let the loop
    // turn before it sees the effects.
    if (followUp) QTimer::singleShot(0, std::move(followUp));
    co_return;
  }
  void show() override {
    step("show");
    visible = true;
  }
  void hide() override {
    step("hide");
    visible = false;
  }
  void minimize() override {
    step("minimize");
    visible = false;
  }
  void focus() override {
    step("focus");
    focused = true;
  }
  bool isVisible() const override { return visible; }
  bool isFocused() const override { return focused; }
  QRect bounds() const override {
    // Reading is not recorded as a step, so this failure is matched here, by the exact text "read
    // bounds".
    if (failing.contains("read bounds")) throw services::ServiceError("window", "read bounds");
    return rect;
  }
  void setBounds(const QRect& r) override {
    step(QStringLiteral("bounds %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
    rect = r;
  }
  void setSize(const QSize& s) override {
    step(QStringLiteral("size %1x%2").arg(s.width()).arg(s.height()));
    // Keeps the top-left corner: the default rect resized to 320x560 stays at 100,100.
    rect.setSize(s);
  }
  // Recorded only; rect keeps its position, so bounds() does not report a centred window.
  void center() override { step("center"); }
  void setMinimumSize(const QSize& s) override {
    step(QStringLiteral("minimum %1x%2").arg(s.width()).arg(s.height()));
  }
  void setTitle(const QString& title) override { step("title " + title); }
  void setTitleBarStyle(services::TitleBarStyle style, bool buttons) override {
    step(style == services::TitleBarStyle::Hidden ? "title bar hidden" : "title bar normal");
  }
  void setAsFrameless() override { step("frameless"); }
  void setAlwaysOnTop(bool onTop) override { step("on top " + QString::number(onTop)); }
  void setVisibleOnAllWorkspaces(bool visible, bool fullScreen) override {
    step(QStringLiteral("all workspaces %1 %2").arg(visible).arg(fullScreen));
  }
  void setOpacity(double opacity) override { step("opacity " + QString::number(opacity)); }
  void startDragging() override { step("drag"); }
  void destroy() override { step("destroy"); }
  void addListener(services::WindowListener* l) override { listeners.push_back(l); }
  void removeListener(services::WindowListener* l) override {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
  }

  // As the host reports them.
  template <class F>
  void report(F call) {
    // Walks a copy so that a listener may add or remove listeners while being called. One removed
    // during the pass is still called in it, so it must still be alive.
    for (services::WindowListener* l : std::vector(listeners)) call(*l);
  }

  QStringList steps;
  QSet<QString> failing;  // operations that throw, by the first word(s) of their line
  std::function<void(const QString&)> onStep;  // sees each step as it is taken
  bool preventClose = false, visible = false, focused = false;
  QRect rect{100, 100, 480, 860};
  std::vector<services::WindowListener*> listeners;

 private:
  void step(const QString& line) {
    for (const QString& f : failing) {
      // Matches by prefix: "on top" fails both "on top 0" and "on top 1", while "on top 1" fails
      // only the switch to on. A failed line is neither kept nor passed to onStep.
      if (line.startsWith(f)) throw services::ServiceError("window", line);
    }
    steps << line;
    // The caller updates its field after this returns, so during "show" the callback still sees
    // visible as false.
    if (onStep) onStep(line);
  }
};

class FakeScreens final : public services::Screens {
 public:
  services::Display primaryDisplay() const override {
    if (fail) throw services::ServiceError("screens", "no displays");
    return primary;
  }
  std::vector<services::Display> allDisplays() const override {
    if (fail) throw services::ServiceError("screens", "no displays");
    return all;
  }
  services::Display primary{"eDP-1", QSize(1440, 900), QPoint(0, 25), QSize(1440, 860)};
  // A copy made at construction: a test that changes primary later must change this list too if
  // the two are to agree.
  std::vector<services::Display> all{primary};
  bool fail = false;
};

class FakeTray final : public services::Tray {
 public:
  bool isAvailable() const override { return available; }
  void setIcon(const QIcon& icon, bool, int size) override {
    if (fail) throw services::ServiceError("tray", "no icon");
    iconSize = size;
    // Starts out true, so it also tells that no icon has been set yet.
    iconMissing = icon.isNull();
    if (onStep) onStep("tray icon");
  }
  void setToolTip(const QString& text) override { toolTip = text; }
  void setContextMenu(const std::vector<services::TrayMenuItem>& items) override {
    menu = items;
    // Counts every rebuild, so a test can notice one even when the items come out the same.
    ++menus;
    if (onStep) onStep("tray menu");
  }
  void addListener(services::TrayListener* l) override { listeners.push_back(l); }
  void removeListener(services::TrayListener* l) override {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
  }
  // The item is passed on as given and is not looked up in menu.
  void click(const services::TrayMenuItem& item) {
    for (services::TrayListener* l : std::vector(listeners)) l->onTrayMenuItemClick(item);
  }
  std::function<void(const QString&)> onStep;
  bool available = true, fail = false, iconMissing = true;
  int iconSize = 0, menus = 0;
  QString toolTip;
  std::vector<services::TrayMenuItem> menu;
  std::vector<services::TrayListener*> listeners;
};

// Registrations as lines ("register 0x7000a ctrl cmd shift"); a key listed in `refused`
// fails as one another program holds.
class FakeHotkeys final : public services::Hotkeys {
 public:
  bool isAvailable() const override { return true; }
  QCoro::Task<void> registerHotKey(services::HotKey key, std::function<void()> onKeyDown) override {
    const QString line = lineOf(key);
    // Entries in refused are bare key lines without the word "register". The exception is held in
    // the task and reaches whoever awaits it.
    if (refused.contains(line)) throw services::ServiceError("hotkey", line + " is taken");
    if (onStep) onStep("register " + line);
    registered << line;
    ids << key.identifier;
    // actions[i] belongs to the key in registered[i], and unregisterAll() empties both. It leaves
    // ids alone, so identifiers pile up across registrations.
    actions.push_back(std::move(onKeyDown));
    co_return;
  }
  QCoro::Task<void> unregisterAll() override {
    // Counted before the failure check, so failed attempts count too; a failure leaves the
    // registrations in place.
    ++unregistered;
    if (failUnregister) throw services::ServiceError("hotkey", "cannot unregister");
    if (onStep) onStep("unregister all");
    registered.clear();
    actions.clear();
    co_return;
  }
  static QString lineOf(const services::HotKey& key) {
    // The key code is written in hex without padding, and the modifiers follow in a fixed order,
    // so a combination has one spelling: 0x7000a with Shift and Control gives "0x7000a ctrl
    // shift".
    QString line = QStringLiteral("0x%1").arg(key.physicalKey, 0, 16);
    if (key.modifiers & services::HotKey::Control) line += " ctrl";
    if (key.modifiers & services::HotKey::Command) line += " cmd";
    if (key.modifiers & services::HotKey::Option) line += " alt";
    if (key.modifiers & services::HotKey::Shift) line += " shift";
    return line;
  }
  std::function<void(const QString&)> onStep;
  QStringList registered, ids;
  QSet<QString> refused;
  std::vector<std::function<void()>> actions;
  int unregistered = 0;
  bool failUnregister = false;
};

// Keeps the notices it was asked to show; a test clicks one as the desktop would report it.
class FakeNotifications final : public services::Notifications {
 public:
  QCoro::Task<void> setup(QString name) override {
    // Without a delay the task never suspends, so the set-up is over by the time the caller gets
    // the task back.
    if (setupDelayMs > 0) {
      auto slept = QCoro::sleepFor(std::chrono::milliseconds(setupDelayMs));
      co_await std::move(slept);
    }
    if (failSetup) throw services::ServiceError("notifications", "no server");
    // Set only after the delay and the failure check, so it stays unchanged while the set-up is
    // pending or when it fails.
    appName = name;
    if (onStep) onStep("notifier " + name);
  }
  QCoro::Task<void> show(services::Notice notice) override {
    // With failAfter at 2, two notices are kept and the third throws. A failed one is not added,
    // so later ones fail as well; 0 fails the first and a negative value turns this off.
    if (failAfter >= 0 && int(shown.size()) >= failAfter) {
      throw services::ServiceError("notifications", "not shown");
    }
    shown.push_back(notice);
    co_return;
  }
  void addListener(services::NotificationListener* l) override { listeners.push_back(l); }
  void removeListener(services::NotificationListener* l) override {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
  }
  // The id is not checked against shown, so a test can also report a click on a notice this object
  // never showed.
  void click(const QString& id) {
    for (services::NotificationListener* l : std::vector(listeners)) l->onNotificationClick(id);
  }
  // "title | body" of each notice shown.
  QStringList lines() const {
    QStringList out;
    for (const services::Notice& n : shown) out << n.title + " | " + n.body;
    return out;
  }
  std::function<void(const QString&)> onStep;
  int setupDelayMs = 0;  // the server answers the set-up this late (lateness is the subject)
  QString appName;
  std::vector<services::Notice> shown;
  std::vector<services::NotificationListener*> listeners;
  bool failSetup = false;
  int failAfter = -1;  // from this many notices on, showing fails
};

}  // namespace testsupport
