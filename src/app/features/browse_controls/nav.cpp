#include "app/features/browse_controls/nav.h"

#include <QPointer>
#include <QUrl>

#include "app/widgets/routes.h"
#include "app/widgets/url_open.h"
#include "build_settings.h"
#include "platform/router/router.h"

namespace browse {
namespace {
QPointer<router::Router>& current() {
  static QPointer<router::Router> r;
  return r;
}
std::function<void(const QString&)>& goHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}
}  // namespace

void push(const QString& location) { widgets::pushRoute(location); }

void go(const QString& location) {
  if (goHook()) goHook()(location);
  if (router::Router* r = current()) r->go(location);
}

void setRouter(router::Router* router) { current() = router; }
router::Router* currentRouter() { return current(); }
void setGoHook(std::function<void(const QString&)> hook) { goHook() = std::move(hook); }

void openSibling() { widgets::openExternal(QUrl(QString::fromUtf8(buildsettings::kSiblingUrl))); }

}  // namespace browse
