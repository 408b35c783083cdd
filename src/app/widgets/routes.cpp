/*
 * Builds location strings by passing raw path segments to router::Location, so callers must not
 * encode values beforehand.
 */
#include "app/widgets/routes.h"

#include "platform/router/location.h"

namespace widgets {

QString eventRoute(const QString& id, const QString& comments) {
  QList<router::QueryItem> query;
  // Empty comments add no query item; "all" adds c with the value "all".
  if (!comments.isEmpty()) query.append({QStringLiteral("c"), comments});
  return router::Location({QStringLiteral("event"), id}, std::move(query)).toString();
}

QString categoryRoute(const QString& key) {
  return router::Location({QStringLiteral("list"), QStringLiteral("cat"), key}).toString();
}

QString tagRoute(const QString& tag) {
  return router::Location({QStringLiteral("tag"), tag}).toString();
}

QString personRoute(const QString& name) {
  return router::Location({QStringLiteral("person"), name}).toString();
}

}  // namespace widgets
