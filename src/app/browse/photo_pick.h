#pragma once
// Built-in photos for a list of events: at most `limit`, none used twice, the same list
// always getting the same photos.
#include <QHash>
#include <QList>

#include "app/data/models.h"
#include "app/data/photos.h"

namespace browse {

QHash<QString, data::Photo> assignPhotos(const QList<data::EventItem>& events, int limit);
// The photos of the map in the order of the events that got them.
QList<data::Photo> photosInOrder(const QList<data::EventItem>& events,
                                 const QHash<QString, data::Photo>& map);

}  // namespace browse
