// Desktop notices: new records in tracked events, a new release, a big event. Each notice's
// click opens its place through Desktop; checks run one after another.
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>

#include "app/core/settings.h"
#include "app/data/app_update.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"
#include "app/data/local_time.h"
#include "app/data/tracking/notify_prefs.h"
#include "app/data/tracking/track_repo.h"
#include "app/desktop/desktop.h"
#include "app/desktop/error_text.h"
#include "app/desktop/mini/mini_rules.h"
#include "app/l10n/l.h"
#include "build_settings.h"
#include "platform/prefs/store.h"
#include "platform/services/debug_log.h"
#include "platform/services/notifications.h"
#include "platform/services/package_info.h"
#include "platform/services/url_launcher.h"

namespace desktop {
namespace {

// These texts name values already stored on users' machines. Renaming one makes the old value read
// as absent, which for the two switches means on.
const QString kNotifyKey = QStringLiteral("desk_notify");
const QString kReleaseNotifyKey = QStringLiteral("desk_release_notify");
const QString kReleaseCheckedKey = QStringLiteral("desk_release_checked");
const QString kReleaseNotifiedKey = QStringLiteral("desk_release_notified");
const QString kBaselineKey = QStringLiteral("desk_track_base");
const QString kDigestDayKey = QStringLiteral("desk_digest_day");
constexpr qint64 kReleaseEveryMs = 6LL * 3600 * 1000;
const QString kSeparator = QStringLiteral(" · ");

// Call it only from inside a catch block: it takes its message from the exception being handled at
// that moment.
void logError(const QString& prefix) {
  services::debugLog(prefix + errorText(std::current_exception()));
}

// Number entries, truncated to integers; anything unreadable is no baseline.
std::optional<NoticeBaseline> readBaseline(prefs::Store& store) {
  // Having no baseline differs from having an empty one: a missing text or one that is not a JSON
  // object gives nullopt, while "{}" gives a baseline without entries. For example {"a": 3.7, "b":
  // "x"} gives a = 3 and drops b.
  const std::optional<QString> text = store.getString(kBaselineKey);
  if (!text) return std::nullopt;
  const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
  if (!doc.isObject()) return std::nullopt;
  NoticeBaseline baseline;
  const QJsonObject object = doc.object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.value().isDouble()) baseline.insert(it.key(), int(it.value().toDouble()));
  }
  return baseline;
}

// The counterpart of readBaseline. An empty baseline is written as "{}" and so comes back as
// empty, not as absent.
QString baselineText(const NoticeBaseline& baseline) {
  QJsonObject object;
  for (auto it = baseline.begin(); it != baseline.end(); ++it) object.insert(it.key(), it.value());
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Only web addresses are opened; anything else (an empty text too) gives the download page.
QUrl downloadAddress(const QMap<QString, QString>& flags) {
  // The scheme and host are both checked because a text can parse as a URL without having either.
  // "example/file", for instance, is a valid relative address with no scheme, so it falls through
  // to the built-in page.
  const QUrl url(flags.value(data::AppUpdate::kUrlKey).trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https")) {
    return url;
  }
  return QUrl(QString::fromUtf8(buildsettings::kDownloadUrl));
}

}  // namespace

prefs::Store& Desktop::store() const {
  if (!services_.store) throw std::runtime_error("no preference store");
  return *services_.store;
}

// Shows a notice whose click runs `onClick`, in place of the last one of its `kind`; throws
// when it cannot be shown.
QCoro::Task<void> Desktop::showNotice(QString kind, QString title, QString body,
                                      std::function<void()> onClick) {
  if (!services_.notifications) throw std::runtime_error("no notification service");
  services::Notice notice;
  notice.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  notice.title = std::move(title);
  notice.body = std::move(body);
  notice.silent = false;
  notice.kind = std::move(kind);
  // Registered before the notice is shown, so a click that arrives while show() is still awaited
  // already finds its action.
  noticeActions_.insert(notice.id, std::move(onClick));
  auto shown = services_.notifications->show(notice);
  co_await std::move(shown);
}

void Desktop::NoticeClicks::onNotificationClick(const QString& id) {
  // Taking the action removes it before it runs. A second click with the same id, or an id that is
  // not in the map, yields an empty function and does nothing.
  const std::function<void()> action = d_.noticeActions_.take(id);
  if (action) action();
}

// Runs in turn on the checks' chain, which runs a step only while the desktop lives; the
// backend's answers can outlast it, hence the look after each.
QCoro::Task<void> Desktop::trackedEventsStep() {
  // Read when the step's turn comes, not when it was queued, so switching notices off also stops a
  // check that is still waiting.
  if (!notifyOn() || !container_) co_return;
  // This coroutine keeps its own share of the repository, so the object stays alive across the
  // awaits below even if the container lets go of it.
  const std::shared_ptr<data::TrackRepo> repo = container_->read(data::trackRepoProvider);
  if (!repo->signedIn()) co_return;
  QPointer<Desktop> self(this);
  try {
    const QString lang = container_->read(core::settingsProvider).contentLang();
    auto asked = repo->accountRows(lang);
    const std::vector<data::TrackRow> rows = co_await std::move(asked);
    if (!self || !container_) co_return;

    // Failing to read the preferences does not end the check: the error is logged and the
    // default-constructed preferences apply.
    data::NotifyPrefs prefs;
    try {
      auto read = repo->notifyPrefs();
      prefs = co_await std::move(read);
    } catch (...) {
      logError(QStringLiteral("notify prefs: "));
    }
    if (!self) co_return;
    const QDateTime now = data::localNow(*services_.clock);
    const bool daily = prefs.mode == u"daily";
    // In daily mode notices are held until the digest is due, judged by the digest time and the
    // day stored last. In other modes they are held during quiet hours.
    const bool held = daily ? !digestDue(prefs.digestTime, store().getString(kDigestDayKey), now)
                            : prefs.quietNow(now);
    QList<TrackEntry> entries;
    for (const data::TrackRow& r : rows) {
      entries.push_back({r.archived, r.eventId, r.newCount, r.notify});
    }
    const auto [baseline, announce] = trackNotifyStep(readBaseline(store()), held, entries);
    // Stored before any notice is shown: if showing one then fails, the next check starts from the
    // new baseline and not from the old one.
    auto storedBase = store().setString(kBaselineKey, baselineText(baseline));
    co_await std::move(storedBase);
    if (!self) co_return;
    // The day is recorded even when there is nothing to announce, as this stands before the early
    // return. The next digestDue call therefore sees today's key.
    if (daily && !held) {
      auto storedDay = store().setString(kDigestDayKey, dayKey(now));
      co_await std::move(storedDay);
      if (!self) co_return;
    }
    if (announce.isEmpty()) co_return;

    std::vector<data::TrackRow> chosen;
    for (const data::TrackRow& r : rows) {
      if (announce.contains(r.eventId)) chosen.push_back(r);
    }
    const l10n::L& l = l10n::L::of();
    const qsizetype n = qsizetype(chosen.size());
    // One event gets its own notice in either mode. Two or three get one each outside daily mode,
    // while two in a daily digest, or four in any mode, go into the summary.
    if (n == 1 || (!daily && n <= 3)) {
      for (const data::TrackRow& r : chosen) {
        QString body = l.trackNewN(r.newCount);
        const QString latest = r.latestTitle.value_or(QString()).trimmed();
        if (!latest.isEmpty()) body += kSeparator + latest;
        // The click can come long after this coroutine has finished and its rows are gone, so the
        // action holds its own copy of the id. The id is also part of the kind, so a notice
        // replaces only an earlier one about the same event.
        const QString id = r.eventId;
        auto shown =
            showNotice(QStringLiteral("track:") + id, r.title, body, [this, id] { openEvent(id); });
        co_await std::move(shown);
        if (!self) co_return;
      }
    } else {
      // The total covers all chosen events while the body names at most three. New counts of 2, 1,
      // 4 and 3 give a total of 10 and the first three titles.
      int total = 0;
      QStringList titles;
      for (const data::TrackRow& r : chosen) {
        total += r.newCount;
        if (titles.size() < 3) titles << r.title;
      }
      auto shown = showNotice(QStringLiteral("track-summary"),
                              l.miniTracking() + kSeparator + l.trackNewN(total),
                              titles.join(kSeparator), [this] { openTracking(); });
      co_await std::move(shown);
    }
  } catch (...) {
    logError(QStringLiteral("desk updates: "));
  }
}

// Forcing skips only the six-hour interval. The user's switch still applies, and a version already
// noted is still not announced again.
QCoro::Task<void> Desktop::releaseStep(bool force) {
  if (!releaseNotifyOn()) co_return;
  const qint64 nowMs = services_.clock->nowMicros() / 1000;
  // With no stored time the last check counts as 0, the epoch, so a first run goes on. The
  // comparison is strict: five hours after the last check it returns, at exactly six it proceeds.
  if (!force && nowMs - store().getInt(kReleaseCheckedKey).value_or(0) < kReleaseEveryMs) {
    co_return;
  }
  QPointer<Desktop> self(this);
  // The time is stored before the backend is asked, so a failed request also uses up the interval
  // and unforced checks wait for the next one.
  auto checked = store().setInt(kReleaseCheckedKey, nowMs);
  co_await std::move(checked);
  if (!self) co_return;
  try {
    if (!container_) throw std::runtime_error("no backend client");
    backend::Client* db = container_->read(data::dbProvider);
    auto asked = data::AppUpdate::flags(*db);
    const QMap<QString, QString> flags = co_await std::move(asked);
    if (!self) co_return;
    const QString latest = flags.value(data::AppUpdate::kLatestKey);
    if (latest.isEmpty()) co_return;
    if (!services_.packageInfo) throw std::runtime_error("no package information");
    if (data::AppUpdate::compare(latest, services_.packageInfo->version()) <= 0) co_return;
    // The version is noted before its notice is shown, so each new version gets one attempt.
    // Comparing with the noted text lets a later release through.
    if (store().getString(kReleaseNotifiedKey) == latest) co_return;
    auto noted = store().setString(kReleaseNotifiedKey, latest);
    co_await std::move(noted);
    if (!self) co_return;
    const l10n::L& l = l10n::L::of();
    const QUrl address = downloadAddress(flags);
    auto shown = showNotice(
        QStringLiteral("release"), l.deskReleaseTitle(),
        l.deskReleaseBody() + QStringLiteral(" (") + latest + u')', [this, address] {
          if (services_.urlLauncher) {
            services_.urlLauncher->openUrl(address, services::LaunchMode::ExternalApplication);
          }
        });
    co_await std::move(shown);
  } catch (...) {
    logError(QStringLiteral("desk release: "));
  }
}

// Without a store, or before the user has chosen, notices count as on. The release switch below
// follows the same rule.
bool Desktop::notifyOn() const {
  return !services_.store || services_.store->getBool(kNotifyKey).value_or(true);
}

bool Desktop::releaseNotifyOn() const {
  return !services_.store || services_.store->getBool(kReleaseNotifyKey).value_or(true);
}

// Checks one after another: two that overlapped could announce one rise twice.
QCoro::Task<void> Desktop::checkUpdates() {
  // A QCoro task starts at once and runs on when its handle is dropped, so the release step joins
  // the chain ahead of the tracked events without being awaited here.
  checkRelease();
  auto checked = inTurn(
      checks_, [this] { return trackedEventsStep(); }, QStringLiteral("desk updates: "));
  co_await std::move(checked);
}

QCoro::Task<void> Desktop::checkRelease(bool force) {
  auto checked = inTurn(
      checks_, [this, force] { return releaseStep(force); }, QStringLiteral("desk updates: "));
  co_await std::move(checked);
}

// Failures end in the log, so callers may drop the task. The fixed kind means a newer big event
// takes the place of the last one.
QCoro::Task<void> Desktop::notifyBigEvent(QString eventId, QString title) {
  try {
    auto shown = showNotice(QStringLiteral("big-event"), l10n::L::of().miniNewBig(), title,
                            [this, eventId] { openEvent(eventId); });
    co_await std::move(shown);
  } catch (...) {
    logError(QStringLiteral("mini notify: "));
  }
}

QCoro::Task<void> Desktop::setNotify(bool on) {
  QPointer<Desktop> self(this);
  auto stored = store().setBool(kNotifyKey, on);
  co_await std::move(stored);
  // Runs after the value is stored, because the step reads the switch again. Switching off needs
  // no action here, since the steps return early by themselves. A failed write reaches the caller
  // through the task.
  if (on && self) self->checkUpdates();
}

QCoro::Task<void> Desktop::setReleaseNotify(bool on) {
  QPointer<Desktop> self(this);
  auto stored = store().setBool(kReleaseNotifyKey, on);
  co_await std::move(stored);
  // Forced, as otherwise a check made within the last six hours would leave switching on without
  // effect until the interval had passed.
  if (on && self) self->checkRelease(true);
}

}  // namespace desktop
