#include "app/widgets/routes.h"

#include <QPointer>
#include <QUrl>

#include "platform/router/router.h"

namespace widgets {
namespace {

QPointer<router::Router>& current() {
  static QPointer<router::Router> r;
  return r;
}
void (*pushHook)(const QString&) = nullptr;

QString component(const QString& text) {
  // Letters, digits and - _ . ! ~ * ' ( ) stay; all else is UTF-8 in %XX form.
  return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()"));
}

}  // namespace

QString tagRoute(const QString& tag) { return QStringLiteral("/tag/") + component(tag); }
QString eventRoute(const QString& id) { return QStringLiteral("/event/") + component(id); }

void setRouter(router::Router* r) { current() = r; }
router::Router* currentRouter() { return current(); }
void setPushHook(void (*hook)(const QString&)) { pushHook = hook; }

void pushRoute(const QString& location) {
  if (pushHook) pushHook(location);
  if (router::Router* r = current()) r->push(location);
}

}  // namespace widgets
