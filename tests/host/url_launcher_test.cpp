/*
 * Checks which addresses the launcher hands on to the desktop and what it reports back. A fake
 * opener passed to the constructor takes the place of the real one and notes what it gets, so
 * nothing is opened, while a log sink collects the refusals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/desktop_url_launcher.h"
#include "platform/services/debug_log.h"

namespace host {
namespace {

TEST(DesktopUrlLauncherTest, OpensOnlyWebAndMailAddresses) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/a?b=c", true},
      {"HTTP://Example.org", true},
      {"mailto:support@quillet.example.org?subject=%5BReport%5D", true},
      {"https://", false},
      {"http:///path-only", false},
      {"mailto:", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"quillet://open/ranking", false},
      {"ftp://example.org/file", false},
      {"example.org", false},
      {"", false},
  };
  std::vector<QUrl> opened;
  // Always reports success, so a false from openUrl in this test is the launcher's own refusal.
  DesktopUrlLauncher launcher([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  QStringList log;
  const auto previous = services::setLogSink([&](const QString& line) { log << line; });
  for (const Case& c : cases) {
    opened.clear();
    const QUrl url(QString::fromLatin1(c.url));
    EXPECT_EQ(launcher.openUrl(url, services::LaunchMode::InAppBrowserView), c.opened) << c.url;
    // A refused address must not reach the opener at all; the return value alone would not show
    // that.
    EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.url;
  }
  services::setLogSink(previous);
  // Refusals name the scheme only, never the address.
  for (const QString& line : log) {
    EXPECT_TRUE(line.startsWith(QStringLiteral("url launcher: refused"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("passwd")));
  }
}

TEST(DesktopUrlLauncherTest, ReportsWhenNoProgramTookTheAddress) {
  // The address is one the launcher accepts, so the false result comes from the opener and must be
  // passed on.
  DesktopUrlLauncher launcher([](const QUrl&) { return false; });
  EXPECT_FALSE(launcher.openUrl(QUrl(QStringLiteral("https://example.org")),
                                services::LaunchMode::ExternalApplication));
}

}  // namespace
}  // namespace host
