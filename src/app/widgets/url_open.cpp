#include "app/widgets/url_open.h"

#include "app/data/inputs.h"
#include "platform/services/registry.h"

namespace widgets {

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool openExternal(const QObject* from, const QUrl& url) {
  if (!isWebAddress(url)) return false;
  services::UrlLauncher* launcher = data::servicesOf(from).urlLauncher();
  return launcher && launcher->openUrl(url, services::LaunchMode::ExternalApplication);
}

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

}  // namespace widgets
