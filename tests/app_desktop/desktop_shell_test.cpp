// The desktop inside the shell, with the composition root's slots: a language chosen through
// the settings reaches the tray by the shell's tray-refresh slot.
#include <gtest/gtest.h>

#include "app/core/settings.h"
#include "app/desktop/desktop.h"
#include "app/features/shell/quillet_app.h"
#include "app/l10n/lookup.h"
#include "app/startup/slots.h"
#include "fake_desktop_services.h"
#include "shell_fixture.h"
#include "task_run.h"

namespace {

using desktop::Desktop;
using testsupport::runTask;
using testsupport::spinUntil;

// Keeps the labels in menu order. An entry without a label gives "", which is why the expected
// lists hold an empty string before the quit entry.
QStringList labelsOf(const testsupport::FakeTray& tray) {
  QStringList out;
  for (const services::TrayMenuItem& item : tray.menu) out << item.label;
  return out;
}

TEST(DesktopTrayInTheShell, ALanguageChosenInTheSettingsRebuildsTheMenu) {
  testshell::ShellFixture f({.guest = true}, true, startup::slotOverrides());
  testsupport::FakeWindowControl window;
  testsupport::FakeScreens screens;
  testsupport::FakeTray tray;
  // Stored before the desktop starts, because the start picks its shape from this record; without
  // it a fresh device would start in the mini shape.
  runTask(f.store->setString("quillet.popup.device.v1", R"({"v":1,"mode":"main"})"));
  Desktop desktop({&window, &screens, &tray, nullptr, &f.clock, f.store.get()});
  f.container->set(desktop::desktopProvider, &desktop);
  runTask(desktop.beforeRun());
  ASSERT_TRUE(spinUntil([&] { return window.visible; }));
  desktop.afterRun(*f.container, *f.container->read(core::routerProvider));
  runTask(desktop.whenSetUp());
  auto* app = new shell::QuilletApp(&f.window, f.container.get());
  f.window.layout()->addWidget(app);
  EXPECT_EQ(labelsOf(tray), (QStringList{"Open", "Live mini window", "Keep on top", "", "Quit"}));

  // Counted before the change, so the wait below ends on a rebuild and not on the menu that is
  // already there.
  const int menus = tray.menus;
  runTask(f.container->notifier(core::settingsProvider).setLocale(intl::Locale::parse("de")));
  ASSERT_TRUE(spinUntil([&] { return tray.menus > menus; }));
  const std::unique_ptr<l10n::L> de = l10n::lookupL(intl::Locale::parse("de"));
  EXPECT_EQ(labelsOf(tray),
            (QStringList{de->deskOpen(), de->deskMini(), de->miniPin(), "", de->deskQuit()}));
  EXPECT_EQ(tray.toolTip, de->appName());
  // Guards the comparison above: if the German text were the same as the English, an unchanged
  // menu would pass it.
  EXPECT_NE(de->deskOpen(), "Open");

  // Locals die in reverse order, so the desktop would go before the fixture whose window owns the
  // app; deleting the app here ends it while the desktop still exists.
  delete app;
}

}  // namespace
