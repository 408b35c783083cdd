/*
 * Passes the browsing screens' navigation on to the shared widgets' router and opens the sibling
 * page outside the app. Only the hook used by go() is kept here.
 */
#include "app/features/browse_controls/nav.h"

#include <QUrl>

#include "app/widgets/routes.h"
#include "app/widgets/url_open.h"
#include "build_settings.h"
#include "platform/router/router.h"

namespace browse {
namespace {
// A function-local static is created on first use, so it does not depend on start-up order.
std::function<void(const QString&)>& goHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}
}  // namespace

void push(const QString& location) { widgets::pushRoute(location); }

void go(const QString& location) {
  // The hook does not replace the router: it hears the location first, then the router, if set,
  // goes there.
  if (goHook()) goHook()(location);
  if (router::Router* r = widgets::currentRouter()) r->go(location);
}

// One router registry serves every screen: the shared components keep it.
void setRouter(router::Router* router) { widgets::setRouter(router); }
router::Router* currentRouter() { return widgets::currentRouter(); }
void setGoHook(std::function<void(const QString&)> hook) { goHook() = std::move(hook); }

void openSibling() { widgets::openExternal(QUrl(QString::fromUtf8(buildsettings::kSiblingUrl))); }

}  // namespace browse
