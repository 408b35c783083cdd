#pragma once
// The one way the app reads and changes tracked events. Signed in, every operation is a
// remote procedure; as a guest the list is the device's guest store and the backend only
// describes the stored events. After a change the repository invalidates the providers that
// read tracked events, so every view shows the refetched list.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "app/data/inputs.h"
#include "app/data/tracking/notify_prefs.h"
#include "app/data/tracking/track_local.h"
#include "app/data/tracking/track_models.h"

namespace data {

// Thin, stateless access to the backend client.
class TrackApi {
 public:
  explicit TrackApi(backend::Client* db) : db_(db) {}
  QCoro::Task<Json> rpc(QString name, Json params = nullptr) const;
  // A procedure without a result: it ran only when answered with no body at all.
  QCoro::Task<void> rpcWithoutResult(QString name, Json params) const;
  bool signedIn() const;
  // Old id -> new id of merged events, for ids of the id's shape (none asked: no request).
  QCoro::Task<QHash<QString, QString>> redirects(QStringList ids) const;

 private:
  backend::Client* db_;
};

// The arguments of a preference change; each one left out keeps the stored value.
struct NotifyPrefsChange {
  std::optional<QString> mode;
  std::optional<QString> digestTime;
  std::optional<bool> quietOn;
  std::optional<QString> quietStart;
  std::optional<QString> quietEnd;
  std::optional<QString> tz;
};

class TrackRepo {
 public:
  // `local` keeps a guest's list on this device; `lang` gives the language key sent as p_lang;
  // `changed(widgets)` invalidates the providers of tracked events (and, with widgets,
  // publishes the home-screen content).
  TrackRepo(TrackApi api, TrackLocal local, std::function<QString()> lang,
            std::function<void(bool)> changed);

  QCoro::Task<std::vector<TrackRow>> list();
  bool signedIn() const { return api_.signedIn(); }
  // The signed-in account's rows in `lang` as the backend answers them, without the guest
  // merge that list() may make first: what the desktop's background checks compare.
  QCoro::Task<std::vector<TrackRow>> accountRows(QString lang);
  QCoro::Task<TrackState> state(QString eventId);
  QCoro::Task<void> add(QString eventId);
  QCoro::Task<void> remove(QString eventId);
  QCoro::Task<void> markSeen(QString eventId);
  QCoro::Task<void> markAllSeen();
  QCoro::Task<void> setNotify(QString eventId, bool on);
  QCoro::Task<void> setArchived(QString eventId, bool on);
  QCoro::Task<TrackState> setScope(QString eventId, QString scope);
  // Never fails: any failure gives an empty list.
  QCoro::Task<std::vector<SeriesNewsItem>> seriesNews(QString eventId, Instant since);
  QCoro::Task<QHash<QString, TrackSeries>> mySeries();
  // True when a guest list was merged into the account (and the store emptied).
  QCoro::Task<bool> mergeIfNeeded();

  QCoro::Task<NotifyPrefs> notifyPrefs();
  QCoro::Task<NotifyPrefs> setNotifyPrefs(NotifyPrefsChange change);

  // The first result code named in a backend error's message, in the backend's order.
  static std::optional<QString> resultCodeIn(const QString& message);
  // Awaits `call`; a backend error naming a result code becomes TrackFailure, every other
  // failure passes unchanged.
  static QCoro::Task<Json> guarded(std::function<QCoro::Task<Json>()> call);

 private:
  QCoro::Task<Json> rpc(QString name, Json params = nullptr) const;
  QCoro::Task<std::vector<TrackRow>> summary(const GuestItems& store) const;
  QCoro::Task<void> setSwitch(QString proc, QString eventId, bool on, bool widgets);

  TrackApi api_;
  TrackLocal local_;
  std::function<QString()> lang_;
  std::function<void(bool)> changed_;
};

// The guest state of a stored entry.
TrackState guestState(const GuestEntry& entry);
// The rows of a my_tracking / track_summary answer; a malformed row fails them all.
std::vector<TrackRow> trackRowsOf(const Json& answer);

extern const state::Provider<std::shared_ptr<TrackRepo>> trackRepoProvider;
extern const state::FutureProvider<std::vector<TrackRow>> trackingProvider;
extern const state::FutureProvider<QHash<QString, TrackSeries>> trackSeriesProvider;
extern const state::Family<QString, state::FutureProvider<TrackState>> trackStateProvider;
extern const state::FutureProvider<NotifyPrefs> notifyPrefsProvider;
// The tracked events with new records, archived ones included: the build of the shell's
// tracking badge. 0 before the first list; the last count while the list reloads.
int trackNewCount(state::Ref& ref);

}  // namespace data
