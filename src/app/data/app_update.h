#pragma once
// The order of version texts (three numbers before any "+" or "-" suffix), and the data the
// new-version check reads and keeps: the backend's flags and the day it last asked.
#include <qcoro/qcorotask.h>

#include <QMap>
#include <QString>

namespace backend {
class Client;
}
namespace prefs {
class Store;
}
namespace services {
class Clock;
}

namespace data {

class AppUpdate {
 public:
  AppUpdate() = delete;
  // Negative when a is older, 0 when the first three numbers match, positive when newer:
  // the difference of the first differing numbers.
  static int compare(const QString& a, const QString& b);

  // Every row of the flags table as key -> value (null values as ""). Any failure, or a
  // key or value that is not text, gives an empty map: no dialog, nothing logged.
  static QCoro::Task<QMap<QString, QString>> flags(backend::Client& db);
  // The local day as "2025-3-7": the clock seen in the device's zone.
  static QString today(const services::Clock& clock);
  static bool askedToday(const prefs::Store& store, const services::Clock& clock);
  static QCoro::Task<void> markAsked(prefs::Store& store, const services::Clock& clock);

  static inline const QString kLastAskKey = QStringLiteral("update_last_ask");
  static inline const QString kLatestKey = QStringLiteral("mac_latest_version");
  static inline const QString kUrlKey = QStringLiteral("mac_download_url");
};

}  // namespace data
