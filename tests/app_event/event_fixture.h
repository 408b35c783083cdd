/*
 * Runs the real event page against rows a test puts into the fake backend's tables. SetUp starts
 * the harness on the fixed clock; a test then adds events and redirects, calls open() with a
 * location, and waits until contentShown() holds. The page reads the tables through the backend
 * client, so rows belong there before open(). Shares and opened links end up in lists on the
 * fixture and its launcher, where tests can check them. TearDown stops the harness while the clock
 * and those lists still exist.
 */
#pragma once
// The event page against the in-process fake backend: a provider container, a fresh
// preference store, a fake clock for timers, a pinned data clock (2026-03-04 12:00 in
// Seoul), a URL launcher that records what it is given, and a router holding the page.
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "app/core/theme.h"
#include "app/data/clock.h"
#include "app/data/providers.h"
#include "app/features/event/event_screen.h"
#include "app/features/event/event_slots.h"
#include "app/l10n/lookup.h"
#include "app_harness.h"
#include "fake_backend.h"
#include "fake_clock.h"
#include "platform/backend/client.h"
#include "platform/intl/locale.h"
#include "platform/prefs/store.h"
#include "platform/router/router.h"
#include "platform/services/registry.h"
#include "spin.h"

namespace eventtest {

// Reports success without opening anything. The two lists grow together, so modes[i] is the mode
// used for opened[i].
struct FakeLauncher : services::UrlLauncher {
  bool openUrl(const QUrl& url, services::LaunchMode mode) override {
    opened << url;
    modes << mode;
    return true;
  }
  QList<QUrl> opened;
  QList<services::LaunchMode> modes;
};

using Json = nlohmann::ordered_json;

// Pads the number to twelve decimal digits, so uid(7) ends in 000000000007. Events, records and
// redirects all go through it, which is what makes their ids match.
inline QString uid(int n) {
  return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

using testsupport::spinUntil;

// n has no default and must be given. records sets both the stated entry_count and the number of
// timeline rows added, so the two agree.
struct EventRow {
  int n;
  int records = 3;
  bool memorial = false;
  bool sensitive = false;
  QString title = QStringLiteral("A bridge closes");
};

class EventFixture : public ::testing::Test, public testsupport::AppHarness {
 protected:
  // The order matters: the clock is set and the overrides collected before startHarness takes the
  // options, while the RPC answer and the launcher need the harness already running.
  void SetUp() override {
    clock.setNowMicros(data::Instant::parseIso("2026-03-04T03:00:00Z")->micros());
    testsupport::HarnessOptions options;
    options.clock = &clock;
    // Sharing has its own tests; here it only records what it was given.
    options.overrides.push_back(eventpage::shareEventSlot.overrideWithValue(
        [this](QWidget*, const data::EventItem& e) { shared << e.id; }));
    // Called from SetUp rather than a constructor, so a derived fixture's version is the one that
    // runs.
    addOverrides(options.overrides);
    startHarness(std::move(options));
    fake->onRpc("bump_view", [](const Json&, const fakebackend::Request&) { return Json(); });
    launcher = std::make_shared<FakeLauncher>();
    services.setUrlLauncher(launcher);
  }

  // Slots a fixture fills for its tests.
  virtual void addOverrides(std::vector<state::Override>&) {}

  // Members are destroyed before the AppHarness base, so the harness is stopped here, while the
  // clock it points to is alive. Layout direction belongs to the whole application and would carry
  // over from a right-to-left test into the next.
  void TearDown() override {
    stopHarness();
    QApplication::setLayoutDirection(Qt::LeftToRight);
  }

  void addEvent(const EventRow& s) {
    const QString id = uid(s.n);
    fake->table("events").push_back(Json{{"id", id.toStdString()},
                                         {"title", s.title.toStdString()},
                                         {"summary", "The river bridge closed for repairs."},
                                         {"current_status", "Traffic goes round by the ferry."},
                                         {"category", "society"},
                                         {"status", "ongoing"},
                                         {"started_on", "2026-02-01"},
                                         {"last_update_at", "2026-03-01T00:00:00Z"},
                                         {"entry_count", s.records},
                                         {"follower_count", 3},
                                         {"memorial", s.memorial},
                                         {"sensitive", s.sensitive},
                                         {"people", Json::array({"Kim Jin", "Kim"})},
                                         {"tags", Json::array({"bridges", "rivers"})},
                                         {"countries", Json::array({"KR"})}});
    // Records fall on consecutive days from 1 February, each created at 01:00 UTC that day. For
    // event 1, i = 2 gives id "1-2" on 2026-02-03. Only the first is a "start".
    for (int i = 0; i < s.records; ++i) {
      const QString day = QDate(2026, 2, 1).addDays(i).toString(Qt::ISODate);
      fake->table("timeline_entries")
          .push_back(Json{{"id", QStringLiteral("%1-%2").arg(s.n).arg(i).toStdString()},
                          {"event_id", id.toStdString()},
                          {"occurred_on", day.toStdString()},
                          {"date_precision", "day"},
                          {"title", QStringLiteral("Step %1").arg(i).toStdString()},
                          {"description", "Crews worked on the deck."},
                          {"kind", i == 0 ? "start" : "development"},
                          {"confidence", "confirmed"},
                          {"sources", Json::array({Json{{"url", "https://www.example.org/a"}}})},
                          {"created_at", (day + "T01:00:00Z").toStdString()}});
    }
  }
  // Adds only the mapping; the target event needs its own addEvent call.
  void addRedirect(int from, int to) {
    fake->table("event_redirects")
        .push_back(Json{{"old_id", uid(from).toStdString()}, {"new_id", uid(to).toStdString()}});
  }
  // Compare the count before and after a step to see whether it read events again.
  int eventReads() const { return int(fake->requestsTo("/rest/v1/events").size()); }

  // A router whose only route is the event page, started at `location`.
  eventpage::EventScreen* open(const QString& location, QSize size = {800, 900}) {
    router::Config config;
    config.routes = {
        router::Route{.path = "/event/:id", .builder = inWorld(eventpage::buildEventScreen)}};
    // The location has to fit the route above, such as "/event/" followed by uid(1), and must be
    // set before the router is built.
    config.initialLocation = location;
    window = useRouter(config).widget();
    window->resize(size);
    window->show();
    // Returns without waiting for data, so the page may still be loading, or null if none exists
    // yet.
    return page();
  }
  // Needs open() to have set the window.
  eventpage::EventScreen* page() const {
    // The page class has no meta object of its own: find it by name.
    const auto pages = window->findChildren<QWidget*>("event-screen");
    // Several pages can exist at once, so the visible one wins. The cast is unchecked and relies
    // on only event pages carrying this object name.
    for (QWidget* p : pages)
      if (p->isVisible()) return static_cast<eventpage::EventScreen*>(p);
    // With none visible, falls back to the last one found.
    return pages.isEmpty() ? nullptr : static_cast<eventpage::EventScreen*>(pages.last());
  }
  // Accepts null, so it can be polled with spinUntil straight after open(). The cast only compares
  // addresses and adjusts nothing.
  bool contentShown(eventpage::EventScreen* p) const {
    return p && p->statePage() == reinterpret_cast<QWidget*>(p->scrollArea());
  }

  services::FakeClock clock;
  std::shared_ptr<FakeLauncher> launcher;
  QStringList shared;  // event ids the share action was given
  // Null until open(); the fixture never deletes it.
  QWidget* window = nullptr;
};

}  // namespace eventtest
