// The shell with the composition root's slots and a desktop over fake window services: the
// top menu's mini-window button turns the window into the mini shape, which stands in for
// the routed pages until the main shape returns where the router left it.
#include <gtest/gtest.h>

#include <QStackedWidget>

#include "app/desktop/desktop.h"
#include "app/features/shell/quillet_app.h"
#include "app/features/shell/shell_button.h"
#include "app/startup/slots.h"
#include "fake_desktop_services.h"
#include "platform/ui/modal.h"
#include "settle.h"
#include "shell_fixture.h"
#include "task_run.h"

using testsupport::settled;

using namespace testshell;
using desktop::Desktop;

namespace {

TEST(MiniShape, TopMenuButtonSwapsTheShellAndKeepsTheLocation) {
  ShellFixture f({.guest = true}, true, startup::slotOverrides());
  testsupport::FakeWindowControl window;
  testsupport::FakeScreens screens;
  testsupport::FakeTray tray;
  testsupport::runTask(f.store->setString("quillet.popup.device.v1", R"({"v":1,"mode":"main"})"));
  Desktop desktop({&window, &screens, &tray, nullptr, &f.clock, f.store.get()});
  f.container->set(desktop::desktopProvider, &desktop);
  testsupport::runTask(desktop.beforeRun());
  ASSERT_TRUE(spinUntil([&] { return window.visible; }));
  auto router = f.container->read(core::routerProvider);
  desktop.afterRun(*f.container, *router);

  auto* app = new shell::QuilletApp(&f.window, f.container.get());
  f.window.layout()->addWidget(app);
  f.window.resize(1000, 700);
  f.window.show();
  router->go("/ranking");
  settled();
  auto* stack = app->findChild<QStackedWidget*>();
  ASSERT_NE(stack, nullptr);
  auto* button = app->findChild<shell::ShellButton*>("menu-mini");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());

  window.steps.clear();
  button->activate();
  testsupport::runTask(desktop.whenIdle());
  EXPECT_TRUE(desktop.inMini());
  EXPECT_TRUE(window.steps.contains("frameless"));
  EXPECT_TRUE(f.container->read(shell::miniModeProvider));
  settled();
  QWidget* mini = app->findChild<QWidget*>("mini-window");
  ASSERT_NE(mini, nullptr);
  EXPECT_EQ(stack->currentWidget(), mini);
  EXPECT_TRUE(mini->isVisible());
  EXPECT_FALSE(router->widget()->isVisible());

  testsupport::runTask(desktop.openMain());
  settled();
  EXPECT_FALSE(f.container->read(shell::miniModeProvider));
  EXPECT_EQ(stack->currentWidget(), router->widget());
  EXPECT_EQ(router->currentLocation(), "/ranking");
  EXPECT_TRUE(app->findChild<shell::ShellButton*>("menu-mini")->isVisible());

  delete app;  // its desktop listeners go with it
  EXPECT_TRUE(window.listeners.empty());
  EXPECT_TRUE(tray.listeners.empty());
}

// A dialog asked for while the window has the mini shape (the new-version dialog of a first
// start) opens in the main shape, not squeezed into the corner window; with no dialog the
// mini shape stays.
TEST(MiniShape, ADialogOpensInTheMainShape) {
  ShellFixture f({.guest = true}, true, startup::slotOverrides());
  // The country was asked already: its question is a dialog of its own and would stand in
  // for the one this test opens.
  f.store->setString("country", "KR");
  f.store->setBool("country_asked", true);
  testsupport::FakeWindowControl window;
  testsupport::FakeScreens screens;
  testsupport::FakeTray tray;
  Desktop desktop({&window, &screens, &tray, nullptr, &f.clock, f.store.get()});
  f.container->set(desktop::desktopProvider, &desktop);
  testsupport::runTask(desktop.beforeRun());  // a fresh device: the mini shape
  ASSERT_TRUE(spinUntil([&] { return window.visible; }));
  auto router = f.container->read(core::routerProvider);
  desktop.afterRun(*f.container, *router);
  auto* app = new shell::QuilletApp(&f.window, f.container.get());
  f.window.layout()->addWidget(app);
  f.window.resize(320, 560);
  f.window.show();
  QWidget* mini = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    mini = app->findChild<QWidget*>("mini-window");
    return mini && mini->isVisible();
  }));
  ASSERT_TRUE(desktop.inMini());

  auto* plain = new QWidget(&f.window);  // a child that is no dialog changes nothing
  plain->show();
  testsupport::settled();  // the watcher's check of the new child has run
  testsupport::runTask(desktop.whenIdle());
  EXPECT_TRUE(desktop.inMini());

  auto* content = new QWidget;
  auto shown = ui::showDialog(mini, content);
  ASSERT_TRUE(spinUntil([&] { return !desktop.inMini(); }));
  testsupport::runTask(desktop.whenIdle());
  ASSERT_TRUE(spinUntil([&] { return content->isVisible(); }));
  EXPECT_FALSE(f.container->read(shell::miniModeProvider));
  EXPECT_TRUE(window.steps.contains("title bar normal")) << window.steps.join(u' ').toStdString();
  EXPECT_TRUE(content->isVisible());
  EXPECT_TRUE(ui::modalHostOf(content));

  ui::dismissModal(content);
  delete plain;
  delete app;
}

}  // namespace
