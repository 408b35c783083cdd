#include "app/widgets/routes.h"

#include "platform/router/location.h"

namespace widgets {

QString eventRoute(const QString& id) { return QStringLiteral("/event/") + router::encodeSegment(id); }
QString tagRoute(const QString& tag) { return QStringLiteral("/tag/") + router::encodeSegment(tag); }
QString personRoute(const QString& name) {
  return QStringLiteral("/person/") + router::encodeSegment(name);
}

}  // namespace widgets
