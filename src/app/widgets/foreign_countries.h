#pragma once
// The other countries of an event, named in the interface language: the first two codes
// other than the reader's own, joined by a middle dot.
#include <QString>
#include <QStringList>

namespace widgets {

QString foreignCountries(const QStringList& codes, const QString& myCountry, const QString& lang);

}  // namespace widgets
