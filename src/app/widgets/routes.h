#pragma once
// Every location the app builds from data: one place, one encoding, through router::Location.
// A "/", "?", "#" or "%" in a value stays inside its segment or query value.
#include <QString>

namespace widgets {

// "/event/" and the id as one path segment; with `comments`, the query that opens the page's
// comments there ("all": the whole list, else one comment's id).
QString eventRoute(const QString& id, const QString& comments = {});
// "/list/cat/" and the category key.
QString categoryRoute(const QString& key);
// "/tag/" and the tag.
QString tagRoute(const QString& tag);
// "/person/" and the name.
QString personRoute(const QString& name);

}  // namespace widgets
