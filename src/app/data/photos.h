#pragma once
// The built-in category photos and the choice of those that fit one event.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {

struct Photo {
  QString asset;  // assets/photos/<category>_NN.jpg
  QString credit;
  QString sourceUrl;
  QString caption;
  std::optional<QString> onlyCountry;
  QStringList keywords;
};

// The table's photos of one category key, in table order (empty for unknown keys).
const QList<Photo>& categoryPhotos(const QString& category);
int photoCount();

bool photoRelevant(const QString& title, const QStringList& keywords);
QList<Photo> photoCandidates(const QString& category, const QStringList& countries, bool memorial,
                             bool sensitive, const QString& title);
// Same choice over any table, for checking the rules with keywords filled in.
QList<Photo> photoCandidatesIn(const QList<Photo>& table, const QString& category,
                               const QStringList& countries, bool memorial, bool sensitive,
                               const QString& title);

}  // namespace data
