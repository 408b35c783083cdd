// Offscreen pictures of the shell for a person to look at: set QUILLET_SHOT_DIR to get them.
#include <QDir>
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/features/shell/app_tab_bar.h"
#include "app/features/shell/quillet_app.h"
#include "app/features/shell/tab_cell.h"
#include "shell_fixture.h"

using namespace testshell;

namespace {

TEST(Screenshots, ShellInEveryLookAndInArabic) {
  const QString dir = qEnvironmentVariable("QUILLET_SHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "QUILLET_SHOT_DIR not set";
  QDir().mkpath(dir);
  struct Shot {
    const char* name;
    core::AppTheme theme;
    const char* lang;
  };
  const Shot shots[] = {{"light", core::AppTheme::light, "en"},
                        {"gray", core::AppTheme::gray, "en"},
                        {"dark", core::AppTheme::dark, "en"},
                        {"arabic", core::AppTheme::light, "ar"}};
  for (const Shot& s : shots) {
    ShellFixture f;
    f.container->set(testBadge, 7);
    core::AppSettings settings;
    settings.theme = s.theme;
    settings.locale = intl::Locale{s.lang, {}, {}};
    settings.countryOverride = "KR";
    shell::applySettings(settings);
    f.router().go("/ranking");
    for (int width : {1280, 500}) {
      f.window.resize(width, 640);
      f.settle();
      f.window.grab().save(QStringLiteral("%1/shell-%2-%3.png").arg(dir, s.name).arg(width));
    }
    f.homeShell()->tabBar()->cell(4)->activate();
    f.settle();
    f.window.grab().save(QStringLiteral("%1/more-%2.png").arg(dir, s.name));
  }
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
