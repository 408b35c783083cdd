#pragma once
// Every location the app builds from data: one place, one encoding of the data's segment.
#include <QString>

namespace widgets {

// "/event/" and the id as one path segment.
QString eventRoute(const QString& id);
// "/tag/" and the tag as one path segment: a "/", "?", "#" or "%" in it stays inside it.
QString tagRoute(const QString& tag);
// "/person/" and the name, the same way.
QString personRoute(const QString& name);

}  // namespace widgets
