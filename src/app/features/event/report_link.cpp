#include "app/features/event/report_link.h"

#include "app/data/inputs.h"
#include "platform/services/registry.h"

namespace eventpage {
namespace {

// Letters, digits and - _ . ! ~ * ' ( ) stay; all else is UTF-8 in %XX form.
QByteArray component(const QString& text) { return QUrl::toPercentEncoding(text, "!*'()"); }

}  // namespace

QUrl reportMailto(const QString& address, const QString& label, const QString& title,
                  const QString& eventId) {
  const QString subject = QLatin1Char('[') + label + QStringLiteral("] ") + title;
  const QString body = QStringLiteral("event: ") + eventId + QStringLiteral("\n\n");
  // The address is a build setting; "@" and "+" stay as they are.
  const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address, "@+") +
                             "?subject=" + component(subject) + "&body=" + component(body);
  return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void openReport(const QUrl& mailto) {
  if (services::UrlLauncher* launcher = data::platformServices().urlLauncher())
    launcher->openUrl(mailto, services::LaunchMode::PlatformDefault);
}

}  // namespace eventpage
