#pragma once
// Locations the shared components navigate to.
#include <QString>

namespace widgets {

// "/tag/" and the tag percent-encoded as a URI component.
QString tagRoute(const QString& tag);
// "/event/" and the id, encoded the same way.
QString eventRoute(const QString& id);

}  // namespace widgets
