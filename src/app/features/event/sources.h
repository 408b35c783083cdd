#pragma once
// How a record's source is named and opened.
#include <QString>
#include <QUrl>

#include "app/data/models.h"

namespace eventpage {

// The publisher; else the URL's host without its first "www."; else the URL as it stands.
QString sourceLabel(const data::Source& source);
// Of type "archive", on a web-archive host, or with an archive copy.
bool isArchived(const data::Source& source);
// What a tap opens: the archive copy when there is one, else the URL; only http(s).
std::optional<QUrl> sourceTarget(const data::Source& source);
// Hands the target to the browser of the world `from` is in; false when there is none.
bool openSource(const QObject* from, const data::Source& source);

}  // namespace eventpage
