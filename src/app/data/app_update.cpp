#include "app/data/app_update.h"

#include <QStringList>
#include <algorithm>

namespace data {
namespace {

QList<qint64> numbers(const QString& version) {
  qsizetype cut = version.size();
  for (QChar c : {QLatin1Char('+'), QLatin1Char('-')}) {
    const qsizetype at = version.indexOf(c);
    if (at >= 0) cut = std::min(cut, at);
  }
  QList<qint64> out;
  for (const QString& part : version.left(cut).split(QLatin1Char('.'))) {
    bool ok = false;
    const qint64 n = part.toLongLong(&ok, 10);
    out.append(ok ? n : 0);
  }
  return out;
}

}  // namespace

int AppUpdate::compare(const QString& a, const QString& b) {
  const QList<qint64> x = numbers(a), y = numbers(b);
  for (qsizetype i = 0; i < 3; ++i) {
    const qint64 p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
    if (p != q) return int(std::clamp<qint64>(p - q, -0x7fffffff, 0x7fffffff));
  }
  return 0;
}

}  // namespace data
