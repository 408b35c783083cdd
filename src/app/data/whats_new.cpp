/*
 * Decides whether release cards and the tour are due, and loads both in the reader's language. Two
 * stored markers record what was seen: the pending checks read them and the mark methods write
 * them. The providers fetch rows through WhatsNewApi and hand them to whatsNewFromRows. They treat
 * trouble differently: the pending list swallows errors, the tour has a time limit, and the latest
 * list falls back to an older version.
 */
#include "app/data/whats_new.h"

#include <algorithm>

#include "app/data/app_update.h"
#include "app/data/time_limit.h"
#include "build_settings.h"

namespace data {
namespace {

// Devices hold values under these names; after a rename the old marker is not found, and the
// pending checks answer true again.
const QString kSeenKey = QStringLiteral("whats_new.seen");
const QString kTourKey = QStringLiteral("tour.seen");
constexpr int kTourLimitMs = 6000;

// The builder calls change q in place, so a caller can add filters to the result, as rows does.
// The highest pos comes first and rows without one come last.
backend::Query cards(backend::Client* db, const QString& kind) {
  auto q = db->from("whats_new");
  q.select("pos,title,body,image_url")
      .eq("kind", kind)
      .eq("published", true)
      .order("pos", {.ascending = false, .nullsLast = true});
  return q;
}

QString contentLang(state::Ref& ref) { return ref.read(contentSettingsProvider).lang; }

}  // namespace

// A new install stores its own version, so the cards of the release it starts with are not
// pending. A returning reader only gets the tour flag; without a version marker, this release
// still counts as pending.
QCoro::Task<void> WhatsNew::markInstall(prefs::Store& store, QString version, bool returning) {
  if (returning) {
    if (store.getBool(kTourKey) != true) co_await store.setBool(kTourKey, true);
  } else if (!store.contains(kSeenKey) && !version.isEmpty()) {
    co_await store.setString(kSeenKey, versionOnly(version));
  }
}

QCoro::Task<void> WhatsNew::markSeen(prefs::Store& store, QString version) {
  return store.setString(kSeenKey, versionOnly(version));
}

QCoro::Task<void> WhatsNew::markTourSeen(prefs::Store& store) {
  return store.setBool(kTourKey, true);
}

// No marker counts as pending. The build number is cut off first, so going from 1.4.2+17 to
// 1.4.2+18 compares 1.4.2 with itself and shows nothing.
bool WhatsNew::pending(const prefs::Store& store, const QString& version) {
  const auto seen = store.getString(kSeenKey);
  return !seen || AppUpdate::compare(versionOnly(version), *seen) > 0;
}

bool WhatsNew::tourPending(const prefs::Store& store) { return store.getBool(kTourKey) != true; }

QCoro::Task<Json> WhatsNewApi::rows(QString version) const {
  auto q = cards(db_, QStringLiteral("update"));
  q.eq("version", version);
  return q.exec();
}

QCoro::Task<Json> WhatsNewApi::tourRows() const {
  return cards(db_, QStringLiteral("onboarding")).exec();
}

QCoro::Task<QStringList> WhatsNewApi::versions() const {
  auto q = db_->from("whats_new");
  q.select("version").eq("kind", "update").eq("published", true);
  const Json rows = co_await q.exec();
  json::requireArray(rows, "whats_new");
  QStringList out;
  for (const Json& row : rows) {
    const QString v = json::requiredText(row, "version");
    // Each card is a row of its own, so a version with three cards comes back three times.
    if (!out.contains(v)) out.append(v);
  }
  co_return out;
}

const state::Provider<WhatsNewApi> whatsNewApiProvider = state::provider([](state::Ref& ref) {
  return WhatsNewApi(ref.read(dbProvider), versionOnly(QString::fromUtf8(buildsettings::kVersion)));
});

const state::FutureProvider<QList<WhatsNewItem>> tourProvider =
    state::FutureProvider<QList<WhatsNewItem>>([](state::Ref& ref)
                                                   -> QCoro::Task<QList<WhatsNewItem>> {
      const QString lang =
          ref.watch(contentSettingsProvider, [](const ContentSettings& s) { return s.lang; });
      const WhatsNewApi api = ref.read(whatsNewApiProvider);
      services::Clock& clock = *ref.read(clockProvider);
      // No rows within the limit gives an empty tour instead of a wait without end.
      const std::optional<Json> rows = co_await withTimeLimit(api.tourRows(), kTourLimitMs, clock);
      co_return rows ? whatsNewFromRows(*rows, lang) : QList<WhatsNewItem>{};
    }).autoDispose();

const state::FutureProvider<QList<WhatsNewItem>> whatsNewPendingProvider =
    state::FutureProvider<QList<WhatsNewItem>>(
        [](state::Ref& ref) -> QCoro::Task<QList<WhatsNewItem>> {
          try {
            const WhatsNewApi api = ref.read(whatsNewApiProvider);
            prefs::Store* store = ref.read(prefsProvider);
            const QString version = versionOnly(api.currentVersion());
            if (!WhatsNew::pending(*store, version)) co_return QList<WhatsNewItem>{};
            const QString lang = contentLang(ref);
            const Json rows = co_await api.rows(version);
            const QList<WhatsNewItem> items = whatsNewFromRows(rows, lang);
            // A release without usable cards is marked at once, so later starts skip the request.
            // When there are cards, the marker is left for a separate markSeen call.
            if (items.isEmpty()) co_await WhatsNew::markSeen(*store, version);
            co_return items;
          } catch (...) {
            // Nothing is marked on this path when the request fails, so the version stays pending
            // for another try.
            co_return QList<WhatsNewItem>{};
          }
        });

const state::FutureProvider<QList<WhatsNewItem>> whatsNewLatestProvider =
    state::FutureProvider<QList<WhatsNewItem>>([](state::Ref& ref)
                                                   -> QCoro::Task<QList<WhatsNewItem>> {
      const QString lang =
          ref.watch(contentSettingsProvider, [](const ContentSettings& s) { return s.lang; });
      const WhatsNewApi api = ref.read(whatsNewApiProvider);
      const QString version = versionOnly(api.currentVersion());
      const Json current = co_await api.rows(version);
      QList<WhatsNewItem> items = whatsNewFromRows(current, lang);
      if (!items.isEmpty()) co_return items;
      QStringList older = co_await api.versions();
      // Versions newer than the running one are dropped and the rest sorted upwards, so last() is
      // the nearest. Running 1.4.2 with cards for 1.3.0, 1.4.0 and 1.5.0 shows those of 1.4.0.
      older.removeIf([&](const QString& v) { return AppUpdate::compare(v, version) > 0; });
      std::stable_sort(older.begin(), older.end(), [](const QString& a, const QString& b) {
        return AppUpdate::compare(a, b) < 0;
      });
      if (older.isEmpty()) co_return QList<WhatsNewItem>{};
      const Json rows = co_await api.rows(older.last());
      co_return whatsNewFromRows(rows, lang);
    }).autoDispose();

}  // namespace data
