// The tray service offscreen: what a menu item reports, a rebuild from inside a click, and
// the click on the icon.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPointer>

#include "host/qt_tray.h"
#include "qstring_print.h"
#include "spin.h"

namespace host {
namespace {

using services::TrayMenuItem;
using Kind = TrayMenuItem::Kind;

// Stores a copy of the clicked item first and then runs the optional callback, so the click is on
// record even when the callback replaces the menu it came from.
struct TrayClicks final : services::TrayListener {
  void onTrayMenuItemClick(const TrayMenuItem& item) override {
    items.push_back(item);
    if (then) then(item);
  }
  std::vector<TrayMenuItem> items;
  std::function<void(const TrayMenuItem&)> then;
};

// Matches the whole label and gives nullptr when no action has it.
QAction* actionNamed(QMenu* menu, const QString& label) {
  for (QAction* a : menu->actions()) {
    if (a->text() == label) return a;
  }
  return nullptr;
}

// The order matters to the tests: the separator is looked up at index 2. Only "mini" carries a
// tick value, the other items have none.
std::vector<TrayMenuItem> sampleMenu(bool miniTicked) {
  return {{"open", Kind::Normal, "Open Quillet", std::nullopt, true},
          {"mini", Kind::CheckBox, "Mini window", miniTicked, true},
          {"", Kind::Separator, "", std::nullopt, true},
          {"version", Kind::Normal, "Version 1.0.0", std::nullopt, false},
          {"quit", Kind::Normal, "Quit", std::nullopt, true}};
}

TEST(TrayTest, ACheckBoxReportsTheTickItShowedBeforeTheClick) {
  for (const bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "ticked" : "not ticked");
    QtTray tray;
    TrayClicks clicks;
    tray.addListener(&clicks);
    tray.setContextMenu(sampleMenu(ticked));
    QAction* mini = actionNamed(tray.menu(), "Mini window");
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->isCheckable());
    EXPECT_EQ(mini->isChecked(), ticked);
    mini->trigger();  // Qt flips the tick before it reports the click
    ASSERT_EQ(clicks.items.size(), 1u);
    EXPECT_EQ(clicks.items[0].key, "mini");
    // With ticked = true, the action is already unticked when the report comes, yet the item must
    // say true: the listener gets the state the user saw and decides on the new one itself.
    EXPECT_EQ(clicks.items[0].checked, ticked);
    EXPECT_FALSE(actionNamed(tray.menu(), "Version 1.0.0")->isEnabled());
    EXPECT_TRUE(tray.menu()->actions().at(2)->isSeparator());
    tray.removeListener(&clicks);
    actionNamed(tray.menu(), "Open Quillet")->trigger();
    // The count stays at 1, so the second click did not reach the removed listener.
    EXPECT_EQ(clicks.items.size(), 1u);
  }
}

TEST(TrayTest, AnItemsActionMayRebuildTheMenu) {
  QtTray tray;
  TrayClicks clicks;
  tray.addListener(&clicks);
  tray.setContextMenu(sampleMenu(false));
  // Becomes null once the menu is deleted, which lets the test see the deletion without touching
  // freed memory.
  QPointer<QMenu> old = tray.menu();
  // As the app does: "mini" switches the shape, which rebuilds the menu with the new tick.
  clicks.then = [&](const TrayMenuItem& item) { tray.setContextMenu(sampleMenu(!*item.checked)); };
  // The menu is replaced while its own action is still reporting the click. Deleting it on the
  // spot would destroy the sender in the middle of its signal, so it must live until control is
  // back in the event loop.
  actionNamed(old, "Mini window")->trigger();
  ASSERT_EQ(clicks.items.size(), 1u);
  ASSERT_NE(tray.menu(), old.data());
  EXPECT_TRUE(actionNamed(tray.menu(), "Mini window")->isChecked());
  // The icon has to be given the new menu too, or the desktop would go on opening the old one.
  EXPECT_EQ(tray.systemIcon()->contextMenu(), tray.menu());
  ASSERT_TRUE(testsupport::spinUntil([&] { return old.isNull(); }));  // gone later, not leaked
  // Without the callback the second click leaves the menu alone and only records the tick, which
  // the rebuild had set to true.
  clicks.then = nullptr;
  actionNamed(tray.menu(), "Mini window")->trigger();
  ASSERT_EQ(clicks.items.size(), 2u);
  EXPECT_EQ(clicks.items[1].checked, true);
}

TEST(TrayTest, ALeftClickOnTheIconOpensTheMenu) {
  QtTray tray;
  QImage image(18, 18, QImage::Format_ARGB32);
  image.fill(Qt::black);
  tray.setIcon(QIcon(QPixmap::fromImage(image)), true, 18);
  tray.setContextMenu(sampleMenu(false));
  QSystemTrayIcon* icon = tray.systemIcon();
  ASSERT_NE(icon, nullptr);
  struct Case {
    QSystemTrayIcon::ActivationReason reason;
    bool opens;
  };
  // The right click is the desktop's own (it shows the context menu itself).
  const Case cases[] = {{QSystemTrayIcon::DoubleClick, false},
                        {QSystemTrayIcon::MiddleClick, false},
                        {QSystemTrayIcon::Trigger, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.reason));
    // Emitting the signal directly stands in for the desktop's click, so no real tray is needed.
    emit icon->activated(c.reason);
    EXPECT_EQ(tray.menu()->isVisible(), c.opens);
    // Hidden again so that a menu opened by one case cannot pass for the result of the next.
    tray.menu()->hide();
  }
}

}  // namespace
}  // namespace host
