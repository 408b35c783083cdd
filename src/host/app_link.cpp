/*
 * Picks the app's own links out of text and program arguments, and shortens one for the log.
 */
#include "host/app_link.h"

#include <QCryptographicHash>

namespace host {

std::optional<QUrl> parseAppLink(const QString& text) {
  if (text.size() > 8192) return std::nullopt;
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String(kAppScheme)) return std::nullopt;
  return url;
}

std::optional<QUrl> appLinkFromArguments(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (auto link = parseAppLink(argument)) return link;
  }
  return std::nullopt;
}

QString describeLink(const QUrl& link) {
  // Sixteen hex digits are the first 8 bytes of the hash: enough to match equal links across log
  // lines.
  const QByteArray digest =
      QCryptographicHash::hash(link.toEncoded(), QCryptographicHash::Sha256).toHex().left(16);
  return QStringLiteral("%1://%2 (%3)")
      .arg(link.scheme(), link.host(), QString::fromLatin1(digest));
}

}  // namespace host
