#pragma once
// The one gateway to event data: reads events and lists from the backend and merges the
// display language's translations into what it returns.
#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

#include "app/data/inputs.h"
#include "app/data/instant.h"
#include "app/data/list_rows.h"
#include "app/data/models.h"
#include "app/data/scope.h"
#include "app/data/shared_future.h"
#include "platform/backend/client.h"

namespace data {

struct NotFound : std::runtime_error {
  NotFound() : std::runtime_error("event not found") {}
};

using Translations = QHash<QString, Json>;  // event id -> {t, s, c, e}

struct FeedOptions {
  std::optional<QString> category;
  bool live = false;
  int offset = 0;
};

class Repo {
 public:
  // The event columns, and the detail selection with the timeline.
  static const QString kEventColumns;
  static const QString kEventDetail;

  Repo(backend::Client& db, std::function<ContentSettings()> settings);

  QCoro::Task<EventItem> event(QString id);
  QCoro::Task<QList<EventItem>> byIds(QStringList ids);
  // "accepted", "cooldown", "login_required" or "error"; never fails.
  QCoro::Task<QString> requestRefresh(QString id);
  QCoro::Task<std::optional<Instant>> refreshedAt(QString id);
  void forgetFlow(const QString& id);

  // Lists.
  QCoro::Task<QList<RankItem>> ranking(RankPeriod period = RankPeriod::live,
                                       std::optional<Scope> scope = std::nullopt);
  QCoro::Task<QList<EventItem>> feed(int limit, std::optional<Scope> scope,
                                     FeedOptions options = {});
  // Category key -> events, in the order categories first appear.
  QCoro::Task<QList<QPair<QString, QList<EventItem>>>> byCategory(int limit,
                                                                  std::optional<Scope> scope);
  QCoro::Task<QList<EventItem>> concluded(int limit, std::optional<Scope> scope, int offset = 0);
  QCoro::Task<QList<EventItem>> classics(int limit, std::optional<Scope> scope, int offset = 0);
  QCoro::Task<QList<OnThisDay>> onThisDay(std::optional<Scope> scope);
  QCoro::Task<QList<EventItem>> byPerson(QString name);
  QCoro::Task<QList<EventItem>> byTag(QString tag);
  QCoro::Task<QStringList> popular(QString procedure);
  QCoro::Task<SiteStats> siteStats();
  QCoro::Task<QList<EventItem>> search(QString text);
  QCoro::Task<QStringList> recentQueries();
  // Record days per event id; ids the backend has no row for are absent.
  QCoro::Task<QHash<QString, QList<QDate>>> flowDates(QStringList ids);

  // Translation: the protocol behind every list and the event page.
  QCoro::Task<Translations> translate(QStringList ids, bool full = false);
  QCoro::Task<Translations> requestTranslation(QString lang, QStringList ids, bool full = false);
  QCoro::Task<QList<EventItem>> tr(QList<EventItem> events);
  backend::Query& scoped(backend::Query& query, std::optional<Scope> scope) const;

  ContentSettings st() const { return settings_(); }
  backend::Client& db() const { return db_; }
  int inFlightCount() const { return int(inFlight_.size()); }

 private:
  QCoro::Task<std::optional<Json>> detailRow(QString id);
  // The first `max` rows at most: an answer may hold more than was asked for.
  QCoro::Task<QList<EventItem>> eventRows(QCoro::Task<json::Document> rows, qsizetype max);
  QCoro::Task<void> runChunk(QString lang, QStringList chunk,
                             QList<SharedFuture<std::optional<Json>>> pending);

  backend::Client& db_;
  std::function<ContentSettings()> settings_;
  QHash<QString, SharedFuture<std::optional<Json>>> inFlight_;  // "lang|id"
  QHash<QString, QList<QDate>> flowCache_;
};

QString flowKey(const QStringList& ids);

}  // namespace data
