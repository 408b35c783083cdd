#pragma once
// The event's people, cleaned for the link panel.
#include <QStringList>

namespace eventpage {

// Trimmed, without empties and repeats, without a name that is one word of a longer name of
// the list; names holding Hangul first, each group in its order.
QStringList dedupePeople(const QStringList& names);

}  // namespace eventpage
