#pragma once
// Routes the shared components navigate to, and the one router they push them on.
#include <QString>
#include <QStringList>

class QWidget;
namespace router {
class Router;
}

namespace widgets {

// "/tag/" and the tag percent-encoded as a URI component.
QString tagRoute(const QString& tag);
// "/event/" and the id, encoded the same way.
QString eventRoute(const QString& id);

// The application object registers its router; taps push onto it. Without one (tests that
// do not navigate) a push only reaches the hook below.
void setRouter(router::Router* router);
router::Router* currentRouter();
// Every push also goes to this hook when set (tests).
void setPushHook(void (*hook)(const QString& location));
void pushRoute(const QString& location);

}  // namespace widgets
