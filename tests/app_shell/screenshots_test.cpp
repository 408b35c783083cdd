// The shell in every look and in Arabic, wide and narrow, and its more sheet, paints
// something, and every icon it names has a drawing; with QUILLET_SHOT_DIR set the grabs are
// kept for a look by eye.
#include <gtest/gtest.h>
#include <QDir>

#include <QGuiApplication>

#include "app/features/shell/app_tab_bar.h"
#include "app/features/shell/quillet_app.h"
#include "app/features/shell/tab_cell.h"
#include "grab.h"
#include "platform/services/debug_log.h"
#include "settle.h"
#include "shell_fixture.h"

using testsupport::settled;

using namespace testshell;

namespace {

TEST(Screenshots, ShellInEveryLookAndInArabic) {
  struct Shot {
    const char* name;
    core::AppTheme theme;
    const char* lang;
  };
  const Shot shots[] = {{"light", core::AppTheme::light, "en"},
                        {"gray", core::AppTheme::gray, "en"},
                        {"dark", core::AppTheme::dark, "en"},
                        {"arabic", core::AppTheme::light, "ar"}};
  QStringList missing;
  const services::LogSink before = services::setLogSink([&missing](const QString& line) {
    if (line.startsWith(QLatin1String("icon: "))) missing << line;
  });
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
      settled();
      EXPECT_TRUE(testsupport::grabShowsSomething(
          &f.window, QStringLiteral("shell-%1-%2").arg(s.name).arg(width)));
    }
    f.homeShell()->tabBar()->cell(4)->activate();
    settled();
    EXPECT_TRUE(testsupport::grabShowsSomething(&f.window, QStringLiteral("more-") + s.name));
  }
  services::setLogSink(before);
  EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
