/*
 * Reads and orders version texts, loads the backend's flags and keeps the day of the last update
 * question. compare works on the number lists that numbers makes. markAsked and askedToday both
 * take their text from today, so the stored day and the checked day are written alike.
 */
#include "app/data/app_update.h"

#include <QStringList>
#include <algorithm>

#include "app/data/local_time.h"
#include "platform/backend/client.h"
#include "platform/json/json.h"
#include "platform/prefs/store.h"

namespace data {
namespace {

// Cuts at the first "+" or "-", then reads the dotted parts: "1.2.0+7" is cut at 5 and gives 1, 2,
// 0. A part that is no number counts as 0.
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
    // Missing parts count as 0, so "1.2" equals "1.2.0"; a fourth number is ignored.
    const qint64 p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
    // Clamped before the cast: a difference too wide for int would otherwise lose its sign.
    if (p != q) return int(std::clamp<qint64>(p - q, -0x7fffffff, 0x7fffffff));
  }
  return 0;
}

QCoro::Task<QMap<QString, QString>> AppUpdate::flags(backend::Client& db) {
  using Flags = QMap<QString, QString>;
  Flags out;
  try {
    auto q = db.from(QStringLiteral("app_flags"));
    q.select(QStringLiteral("key,value"));
    const json::Json rows = co_await q.exec();
    if (!rows.is_array()) co_return Flags();
    for (const json::Json& row : rows) {
      if (!row.is_object()) co_return Flags();
      const auto key = row.find("key");
      const auto value = row.find("value");
      if (key == row.end() || !key->is_string()) co_return Flags();
      if (value != row.end() && !value->is_null() && !value->is_string()) co_return Flags();
      // For a repeated key the later row wins.
      out.insert(QString::fromStdString(key->get<std::string>()),
                 value == row.end() || value->is_null()
                     ? QString()
                     : QString::fromStdString(value->get<std::string>()));
    }
  } catch (...) {
    co_return Flags();
  }
  co_return out;
}

QString AppUpdate::today(const services::Clock& clock) {
  const QDate d = localNow(clock).date();
  return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

bool AppUpdate::askedToday(const prefs::Store& store, const services::Clock& clock) {
  // Tests equality only, as the unpadded days do not sort: "2025-10-1" comes before "2025-3-7".
  return store.getString(kLastAskKey) == today(clock);
}

QCoro::Task<void> AppUpdate::markAsked(prefs::Store& store, const services::Clock& clock) {
  return store.setString(kLastAskKey, today(clock));
}

}  // namespace data
