#include "host/desktop_url_launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include "platform/services/debug_log.h"

namespace host {

namespace {

// Whether anything takes web addresses. xdg-open hands one to the desktop's browser, else to
// $BROWSER or the first browser it finds, but reports success as soon as it starts, so a
// desktop without any would leave a sign-in waiting in silence.
bool browserAvailable() {
  static bool found = false;  // once seen, a browser stays
  if (found) return true;
  if (!qEnvironmentVariableIsEmpty("BROWSER")) return found = true;
  for (const char* name : {"x-www-browser", "www-browser", "firefox", "firefox-esr", "chromium",
                           "chromium-browser", "google-chrome", "epiphany", "konqueror", "falkon",
                           "qutebrowser", "lynx", "w3m", "links", "elinks"}) {
    if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) return found = true;
  }
  const QString settings = QStandardPaths::findExecutable(QStringLiteral("xdg-settings"));
  if (settings.isEmpty()) return true;  // nothing to ask: let xdg-open try
  QProcess ask;
  ask.start(settings, {QStringLiteral("get"), QStringLiteral("default-web-browser")});
  if (!ask.waitForFinished(2000)) return true;
  return found = ask.exitCode() == 0 && !ask.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

DesktopUrlLauncher::DesktopUrlLauncher(Opener opener) : opener_(std::move(opener)) {
  if (opener_) return;
  opener_ = [](const QUrl& url) {
    if (url.scheme() != QLatin1String("mailto") && !browserAvailable()) {
      services::debugLog(QStringLiteral("url launcher: no browser to open a web address"));
      return false;
    }
    return QDesktopServices::openUrl(url);
  };
}

bool DesktopUrlLauncher::isAllowed(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    return !url.host().isEmpty();
  }
  return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

bool DesktopUrlLauncher::openUrl(const QUrl& url, services::LaunchMode) {
  if (!isAllowed(url)) {
    services::debugLog(
        QStringLiteral("url launcher: refused a %1: address")
            .arg(url.scheme().isEmpty() ? QStringLiteral("schemeless") : url.scheme()));
    return false;
  }
  return opener_(url);
}

}  // namespace host
