#include "host/desktop_url_launcher.h"

#include <QDesktopServices>

#include "platform/services/debug_log.h"

namespace host {

DesktopUrlLauncher::DesktopUrlLauncher(Opener opener) : opener_(std::move(opener)) {
  if (!opener_) opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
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
