#include "app/widgets/routes.h"

#include <QUrl>

namespace widgets {
namespace {

QString component(const QString& text) {
  // Letters, digits and - _ . ! ~ * ' ( ) stay; all else is UTF-8 in %XX form.
  return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()"));
}

}  // namespace

QString tagRoute(const QString& tag) { return QStringLiteral("/tag/") + component(tag); }
QString eventRoute(const QString& id) { return QStringLiteral("/event/") + component(id); }

}  // namespace widgets
