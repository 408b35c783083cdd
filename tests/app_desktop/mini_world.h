#pragma once
// The mini window's world: the one harness with a fake clock, the in-process backend serving
// the live ranking and the events' memorial and sensitive flags, tracked and live events the
// test sets, the desktop over the fake window, screens, tray and notices, a counting alert
// sound, and the window's "mini: " log lines (one per ranking compared).
#include <QTimeZone>
#include <mutex>

#include "app/core/locale_settings.h"
#include "app/data/auth/auth.h"
#include "app/data/providers.h"
#include "app/data/tracking/track_repo.h"
#include "app/desktop/desktop.h"
#include "app/desktop/mini/mini_parts.h"
#include "app/desktop/mini/mini_prefs_store.h"
#include "app/desktop/mini/mini_sections.h"
#include "app/desktop/mini/mini_window.h"
#include "app/features/shell/shell_slots.h"
#include "app_harness.h"
#include "fake_clock.h"
#include "fake_desktop_services.h"
#include "platform/intl/local_zone.h"
#include "platform/services/debug_log.h"
#include "qstring_print.h"
#include "settle.h"
#include "spin.h"
#include "task_run.h"

namespace desktoptest {

using Json = nlohmann::ordered_json;
using desktop::MiniWindow;
using desktop::MiniWindowState;
using testsupport::spinUntil;

// Event ids of the tests: event 7 is "00000000-0000-4000-8000-000000000007".
inline QString eid(int n) {
  return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

class CountingSound final : public services::AlertSound {
 public:
  void play() override {
    ++plays;
    if (fail) throw std::runtime_error("no sound device");
  }
  int plays = 0;
  bool fail = false;
};

inline data::TrackRow tracked(int n, int newCount, bool archived = false, bool notify = true) {
  data::TrackRow r;
  r.eventId = eid(n);
  r.title = QStringLiteral("Tracked %1").arg(n);
  r.newCount = newCount;
  r.archived = archived;
  r.notify = notify;
  r.latestTitle = QStringLiteral("Latest of %1").arg(n);
  return r;
}

inline data::EventItem liveEvent(int n) {
  data::EventItem e;
  e.id = eid(n);
  e.title = QStringLiteral("Live %1").arg(n);
  e.latest_title = QStringLiteral("Newest record of %1").arg(n);
  return e;
}

class MiniWorld : public testsupport::AppHarness {
 public:
  MiniWorld() {
    // Local time 22:13 on the fake clock, so quiet hours from 22:00 to 23:00 are now.
    intl::setLocalZone(QTimeZone(QByteArrayLiteral("UTC")));
    testsupport::HarnessOptions options;
    options.clock = &clock;
    options.overrides.push_back(data::trackingProvider.overrideWith(
        [this](state::Ref&) -> QCoro::Task<std::vector<data::TrackRow>> {
          std::vector<data::TrackRow> rows = tracks;  // co_return of a member would move it
          co_return rows;
        }));
    options.overrides.push_back(data::homeLiveProvider.overrideWith(
        [this](state::Ref&) -> QCoro::Task<QList<data::EventItem>> {
          QList<data::EventItem> events = live;
          co_return events;
        }));
    startHarness(std::move(options));
    // A reader who has chosen a language: the first-start welcome line stays out of the way.
    testsupport::runTask(store->setString(QString::fromLatin1(core::kPrefLocale), "en"));
    services.setAlertSound(sound);
    fake->onRpc("event_ranking",
                [this](const Json&, const fakebackend::Request&) { return rankingAnswer; });
    previousSink_ = services::setLogSink([this](const QString& line) {
      if (!line.startsWith(QLatin1String("mini: "))) return;
      std::lock_guard lock(logMutex_);
      log_ << line;
    });
    desktop = std::make_unique<desktop::Desktop>(desktop::Desktop::Services{
        &window, &screens, &tray, nullptr, &clock, store.get(), &notifications});
    container->set(desktop::desktopProvider, desktop.get());
    testsupport::runTask(desktop->beforeRun());  // a fresh device: the mini shape
    EXPECT_TRUE(spinUntil([&] { return window.visible; }));
    window.steps.clear();
  }
  ~MiniWorld() {
    delete host;
    stopHarness();
    desktop.reset();
    services::setLogSink(std::move(previousSink_));
    intl::setLocalZone(std::nullopt);
  }

  // The live ranking's answer: events in this order, each with `entries` new entries (or
  // its number), titled "Event <n>"; flagged ones are memorial.
  void serve(const QList<int>& order, const QHash<int, int>& entries = {}) {
    rankingAnswer = Json::array();
    for (int i = 0; i < order.size(); ++i) {
      const int n = order[i];
      rankingAnswer.push_back({{"rank", i + 1},
                               {"event_id", eid(n).toStdString()},
                               {"title", QStringLiteral("Event %1").arg(n).toStdString()},
                               {"new_entries", entries.value(n, n)},
                               {"computed_at", "2026-03-04T00:00:00Z"}});
    }
  }
  void flagSolemn(const QList<int>& memorial) {
    Json rows = Json::array();
    for (int n = 1; n <= 20; ++n)
      rows.push_back(
          {{"id", eid(n).toStdString()}, {"memorial", memorial.contains(n)}, {"sensitive", false}});
    fake->setRows("events", rows);
  }

  // Opens the mini window at w x h and waits for its first ranking (when one is served).
  MiniWindowState* open(int w = 320, int h = 560, bool waitForRanking = true) {
    container->set(shell::miniModeProvider, true);
    host = new MiniWindow(nullptr, container.get());
    host->resize(w, h);
    host->show();
    testsupport::waitUntil([&] { return host->current() != nullptr; }, "the mini window's state");
    if (waitForRanking) {
      EXPECT_TRUE(spinUntil([&] { return rankings() >= 1; }));
      testsupport::settled();  // the first frame's work
    } else {
      testsupport::settledWhileHeld();  // the first frame's work; the ranking may be held
    }
    return host->current();
  }
  MiniWindowState* mini() const { return host ? host->current() : nullptr; }

  // Serves the next ranking and waits until the window has compared it.
  bool nextRanking(const QList<int>& order, const QHash<int, int>& entries = {}) {
    serve(order, entries);
    const int before = rankings();
    container->invalidate(data::homeRankingProvider);
    return spinUntil([&] { return rankings() > before; });
  }
  // Sets the tracked rows and waits until the window has counted them.
  void nextTracks(std::vector<data::TrackRow> rows) {
    tracks = std::move(rows);
    container->invalidate(data::trackingProvider);
    testsupport::settled();
  }

  int rankings() const {
    std::lock_guard lock(logMutex_);
    return int(log_.filter(QStringLiteral("mini: ranking")).size());
  }

  desktop::MiniPrefsNotifier& miniPrefs() {
    return container->notifier(desktop::miniPrefsProvider);
  }
  void signIn() {
    backend::Session s;
    s.accessToken = "token";
    s.refreshToken = "refresh";
    s.expiresAt = 4'000'000'000;
    s.user.id = QStringLiteral("u1");
    client->setSession(s);
    emit auth->authStateChange(backend::AuthChangeEvent::signedIn, s);
    testsupport::waitUntil([&] { return container->read(data::authProvider).user.has_value(); },
                           "the signed-in user");
  }

  desktop::mini::Row* row(const QString& key) const { return mini()->sections()->row(key); }
  // The rank mark of event n, or "" when it shows none.
  QString markOf(int n) const {
    desktop::mini::Row* r = row(QStringLiteral("rank:") + eid(n));
    if (!r || !r->mark()->isVisibleTo(r)) return {};
    return r->mark()->text();
  }
  int rankingRequests() const {
    return int(fake->requestsTo(QStringLiteral("/rest/v1/rpc/event_ranking")).size());
  }
  QStringList opacitySteps() const { return window.steps.filter(QStringLiteral("opacity ")); }

  services::FakeClock clock;
  testsupport::FakeWindowControl window;
  testsupport::FakeScreens screens;
  testsupport::FakeTray tray;
  testsupport::FakeNotifications notifications;
  std::unique_ptr<desktop::Desktop> desktop;
  std::shared_ptr<CountingSound> sound = std::make_shared<CountingSound>();
  std::vector<data::TrackRow> tracks;
  QList<data::EventItem> live;
  Json rankingAnswer = Json::array();
  MiniWindow* host = nullptr;

 private:
  services::LogSink previousSink_;
  mutable std::mutex logMutex_;
  QStringList log_;
};

}  // namespace desktoptest
