#include "app/features/event/report_link.h"

#include "app/data/inputs.h"
#include "platform/services/registry.h"

namespace eventpage {
namespace {

// Letters, digits and - _ . ! ~ * ' ( ) stay; all else is UTF-8 in %XX form.
QByteArray component(const QString& text) { return QUrl::toPercentEncoding(text, "!*'()"); }

}  // namespace

QUrl mailtoWith(const QString& address, const QString& subject,
                const std::optional<QString>& body) {
  // The address is a build setting; "@" and "+" stay as they are.
  QByteArray encoded =
      "mailto:" + QUrl::toPercentEncoding(address, "@+") + "?subject=" + component(subject);
  if (body) encoded += "&body=" + component(*body);
  return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QUrl reportMailto(const QString& address, const QString& label, const QString& title,
                  const QString& eventId) {
  const QString subject = QLatin1Char('[') + label + QStringLiteral("] ") + title;
  return mailtoWith(address, subject, QStringLiteral("event: ") + eventId + QStringLiteral("\n\n"));
}

void openReport(const QUrl& mailto) {
  if (services::UrlLauncher* launcher = data::platformServices().urlLauncher())
    launcher->openUrl(mailto, services::LaunchMode::PlatformDefault);
}

}  // namespace eventpage
