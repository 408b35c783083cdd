#pragma once
// What's-new and tour cards from the backend, and the two markers kept on the device.
#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "app/data/inputs.h"
#include "app/data/whats_new_items.h"

namespace data {

// The markers "whats_new.seen" (a version) and "tour.seen" (a flag).
class WhatsNew {
 public:
  WhatsNew() = delete;
  static QCoro::Task<void> markInstall(prefs::Store& store, QString version, bool returning);
  static QCoro::Task<void> markSeen(prefs::Store& store, QString version);
  static QCoro::Task<void> markTourSeen(prefs::Store& store);
  static bool pending(const prefs::Store& store, const QString& version);
  static bool tourPending(const prefs::Store& store);
};

class WhatsNewApi {
 public:
  WhatsNewApi(backend::Client* db, QString version) : db_(db), version_(std::move(version)) {}

  QCoro::Task<Json> rows(QString version) const;
  QCoro::Task<Json> tourRows() const;
  QCoro::Task<QStringList> versions() const;
  QString currentVersion() const { return version_; }

 private:
  backend::Client* db_;
  QString version_;  // the application's version, without the build number
};

// Built with the app's version from the build settings.
extern const state::Provider<WhatsNewApi> whatsNewApiProvider;
extern const state::FutureProvider<QList<WhatsNewItem>> tourProvider;
extern const state::FutureProvider<QList<WhatsNewItem>> whatsNewPendingProvider;
extern const state::FutureProvider<QList<WhatsNewItem>> whatsNewLatestProvider;

}  // namespace data
