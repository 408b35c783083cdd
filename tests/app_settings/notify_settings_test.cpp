// The notification settings page: signed out, the optimistic value and its rollback, the time
// picker's start, the zone sent with every save, overlapping saves, the per-event list and a
// change of account while the page is open.
#include <gtest/gtest.h>

#include <QSpinBox>
#include <QTest>
#include <QTimeZone>

#include "app/core/settings.h"
#include "app/data/auth/auth.h"
#include "app/features/settings/notify_settings_screen.h"
#include "app/widgets/sec_head.h"
#include "app/widgets/seg_choice.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/switch.h"
#include "app_harness.h"
#include "fake_auth.h"
#include "find.h"
#include "platform/intl/local_zone.h"
#include "platform/ui/message_area.h"
#include "platform/ui/modal.h"
#include "platform/ui/tap_target.h"
#include "qt_print.h"
#include "settle.h"
#include "spin.h"
#include "task_run.h"

using testsupport::settled;

namespace {

using settings::NotifySettingsScreen;
using testsupport::runTask;
using testsupport::spinUntil;
using Json = nlohmann::ordered_json;
using fakebackend::Request;

// Plays the server's part in memory: preferences are kept per user id and the tracked events in
// one list. Tests change these members directly and then invalidate the matching provider, because
// the page doesn't notice such a change by itself.
class NotifySettingsTest : public ::testing::Test, public testsupport::AppHarness {
 public:
  void SetUp() override {
    // A fixed +09:00 zone, so the p_tz sent with each save doesn't depend on the machine running
    // the tests.
    intl::setLocalZone(QTimeZone("Asia/Seoul"));
    startHarness();
    authServer = std::make_unique<fakebackend::FakeAuth>(*fake);
    // Finds the user from the request itself, so two accounts get separate rows. A user without a
    // row gets an empty object, which leaves the page on its defaults.
    fake->onRpc("notify_prefs_get", [this](const Json&, const Request& r) {
      const auto user = authServer->userOf(r);
      return user && stored.contains(*user) ? stored.value(*user) : Json::object();
    });
    // Merges the parameters that were sent into the user's row and returns the whole row. A save
    // that carries only p_quiet_on and p_tz therefore leaves the mode as it was.
    fake->onRpc("notify_prefs_set", [this](const Json& p, const Request& r) {
      Json& row = stored[authServer->userOf(r).value_or(QString())];
      // A row created by the lookup above starts as null and has to become an object before keys
      // are set.
      if (!row.is_object()) row = Json::object();
      for (auto [param, key] : {std::pair{"p_mode", "mode"},
                                {"p_digest_time", "digest_time"},
                                {"p_quiet_on", "quiet_on"},
                                {"p_quiet_start", "quiet_start"},
                                {"p_quiet_end", "quiet_end"},
                                {"p_tz", "tz"}}) {
        if (p.contains(param)) row[key] = p[param];
      }
      return row;
    });
    // Reads the list when the request arrives, so a test can replace it after SetUp.
    fake->onRpc("my_tracking", [this](const Json&, const Request&) { return tracked; });
    // Accepts the change without touching the tracked list, so a refetch returns the old state.
    fake->onRpc("track_set_notify", [](const Json&, const Request&) { return Json(); });
  }
  // Open modals are finished first, since they hang on the window and not on the page. The page is
  // deleted by hand because its parent, the window, outlives stopHarness(), and the page must not
  // outlive the container.
  void TearDown() override {
    for (ui::ModalHost* host : window.findChildren<ui::ModalHost*>()) host->finish({});
    delete screen;
    stopHarness();
    intl::setLocalZone(std::nullopt);
  }

  // Creates the account on first use, so the same address can sign in again later. idOf() needs an
  // existing account, so tests that store a row for someone not yet signed in add that user
  // themselves.
  void signIn(const QString& email) {
    if (!authServer->hasUser(email)) authServer->addUser(email, "password-1");
    runTask(container->notifier(data::authProvider).signInWithEmail(email, "password-1"));
  }
  // Doesn't delete an earlier page; tests that reopen do that first. The page has no layout around
  // it, so it is sized along with the window.
  void open() {
    screen = new NotifySettingsScreen(&window, container.get());
    window.resize(560, 1200);
    screen->resize(560, 1200);
    window.show();
    screen->show();
  }
  // Looks below the page only. Modals are children of the window and are reached through modal().
  template <class W = QWidget>
  W* find(const QString& name) {
    return testsupport::childOf<W>(screen, name);
  }
  // Not the same as testsupport::settled(), which it hides inside the tests: this one waits until
  // the preferences have loaded and the page shows a value, and returns false if that doesn't
  // happen in time.
  bool settled() {
    return spinUntil(
        [&] { return !container->read(data::notifyPrefsProvider).isLoading() && screen->shown(); });
  }
  QList<Json> sets() {
    QList<Json> out;
    for (const auto& r : fake->requestsTo("/rest/v1/rpc/notify_prefs_set")) out << r.json();
    return out;
  }
  // Index 0 is instant and 1 is daily. A failed ASSERT here leaves only this helper, and the
  // calling test carries on.
  void tapMode(int index) {
    auto* mode = find<widgets::SegChoiceBase>("notify-mode");
    ASSERT_TRUE(mode);
    mode->segment(index)->activate();
  }
  QString message() { return ui::MessageArea::of(screen)->currentText(); }
  // Takes the last host under the window, or null when no modal is open.
  ui::ModalHost* modal() {
    const auto hosts = window.findChildren<ui::ModalHost*>();
    return hosts.isEmpty() ? nullptr : hosts.last();
  }
  // Makes one save fail. With a delay the optimistic value stays visible long enough to be checked
  // before the rollback.
  void failNextSet(int delayMs = 0) {
    fake->script("POST", "/rest/v1/rpc/notify_prefs_set",
                 {.status = 500, .body = Json{{"message", "down"}}, .delayMs = delayMs});
  }

  // Parent of the page and of its modals.
  QWidget window;
  std::unique_ptr<fakebackend::FakeAuth> authServer;
  QHash<QString, Json> stored;  // by user id
  Json tracked = Json::array();
  NotifySettingsScreen* screen = nullptr;
};

TEST_F(NotifySettingsTest, SignedOutShowsOnlyThePromptAndLoadsNothing) {
  open();
  ASSERT_TRUE(spinUntil([&] { return find("notify-signed-out") != nullptr; }));
  // Gives a wrong load time to show up before the absence of requests is checked.
  testsupport::settled();
  EXPECT_EQ(find("notify-prefs"), nullptr);
  EXPECT_TRUE(fake->requestsTo("/rest/v1/rpc/notify_prefs_get").isEmpty());
  EXPECT_TRUE(fake->requestsTo("/rest/v1/rpc/my_tracking").isEmpty());
  find<ui::TapTarget>("notify-login")->activate();
  EXPECT_EQ(pushed(), QStringList{"/login"});
}

TEST_F(NotifySettingsTest, ChangesShowAtOnceAndAFailureRollsBackWithAMessage) {
  // The action takes the fixture as a parameter because the table is built from plain lambdas that
  // capture nothing.
  struct Case {
    const char* what;
    Json start;
    std::function<void(NotifySettingsTest&)> act;
    QStringList appear;  // shown before the (failing) answer, gone after the rollback
  };
  const Case cases[] = {
      {"daily shows the digest row",
       Json{{"mode", "instant"}},
       [](NotifySettingsTest& t) { t.tapMode(1); },
       {"notify-digest"}},
      {"quiet on shows start and end",
       Json{{"quiet_on", false}},
       [](NotifySettingsTest& t) { t.find<widgets::Switch>("notify-quiet")->click(); },
       {"notify-quiet-start", "notify-quiet-end"}},
  };
  signIn("ann@example.org");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set after signing in, since the account must exist before its id can be looked up.
    stored[authServer->idOf("ann@example.org")] = c.start;
    delete screen;
    // Without this the new page could start from the values cached in the previous case instead of
    // this case's row.
    container->invalidate(data::notifyPrefsProvider);
    open();
    ASSERT_TRUE(settled());
    const data::NotifyPrefs before = *screen->shown();
    // The rows must be missing at first, or finding them after the tap would prove nothing.
    for (const QString& name : c.appear) EXPECT_EQ(find(name), nullptr);
    failNextSet(300);
    c.act(*this);
    ASSERT_TRUE(spinUntil([&] { return find(c.appear[0]) != nullptr; }));
    for (const QString& name : c.appear) EXPECT_NE(find(name), nullptr);
    // The rows disappear when the failure arrives after 300 ms. Comparing the whole value then
    // shows that the rollback restored every field, not just the tapped one.
    ASSERT_TRUE(spinUntil([&] { return find(c.appear[0]) == nullptr; }));
    EXPECT_EQ(*screen->shown(), before);
    EXPECT_EQ(message(), "Check your connection and try again.");
  }
  // Turning quiet hours off hides the rows at once.
  stored[authServer->idOf("ann@example.org")] = Json{{"quiet_on", true}};
  delete screen;
  container->invalidate(data::notifyPrefsProvider);
  open();
  // Waits for quiet hours to be on, not just for any value, so the click below turns them off.
  ASSERT_TRUE(spinUntil([&] { return screen->shown() && screen->shown()->quietOn; }));
  ASSERT_NE(find("notify-quiet-start"), nullptr);
  // Holds back the answers, so the rows have to vanish because of the tap and not because of the
  // reply.
  fake->setDelay(300);
  find<widgets::Switch>("notify-quiet")->click();
  ASSERT_TRUE(spinUntil([&] { return find("notify-quiet-start") == nullptr; }));
  // The save may or may not have reached the fake by now. If it has, the page must already show
  // quiet hours as off.
  EXPECT_TRUE(sets().isEmpty() || !screen->shown()->quietOn);
  fake->setDelay(0);
}

TEST_F(NotifySettingsTest, PickerStartsAtTheStoredTimeOrEightOClock) {
  // Hour and minute are read separately, each with its own fallback: a bad hour becomes 8 and a
  // bad or missing minute becomes 0. So "x:30" opens at 08:30 and "12:75" at 12:00, while "25:00"
  // loses its hour and opens at 08:00.
  const std::pair<const char*, const char*> cases[] = {
      {"9:5", "09:05"},  {"21:30", "21:30"}, {"7", "07:00"},
      {"abc", "08:00"},  {"25:00", "08:00"}, {"12:75", "12:00"},
      {"x:30", "08:30"}, {"12:xx", "12:00"}, {"", "08:00"},
  };
  for (const auto& [stored, opens] : cases) {
    EXPECT_EQ(settings::timeText(settings::pickerStart(stored)), opens) << stored;
  }
}

TEST_F(NotifySettingsTest, DigestPickedFromNineFiveIsSentAsTwoDigits) {
  signIn("ann@example.org");
  stored[authServer->idOf("ann@example.org")] = Json{{"mode", "daily"}, {"digest_time", "9:5"}};
  open();
  ASSERT_TRUE(settled());
  // Dismissed: nothing is sent.
  find<ui::TapTarget>("notify-digest")->activate();
  ASSERT_TRUE(spinUntil([&] { return modal() != nullptr; }));
  // An empty result means the picker was dismissed.
  modal()->finish({});
  testsupport::settled();
  EXPECT_TRUE(sets().isEmpty());
  // Chosen unchanged: sent all the same.
  find<ui::TapTarget>("notify-digest")->activate();
  // The host can exist before its content does, so the wait is for the hour box too.
  ASSERT_TRUE(spinUntil([&] { return modal() && modal()->findChild<QSpinBox*>("time-hour"); }));
  EXPECT_EQ(modal()->findChild<QSpinBox*>("time-hour")->value(), 9);
  EXPECT_EQ(modal()->findChild<QSpinBox*>("time-minute")->value(), 5);
  modal()->findChild<ui::TapTarget*>("time-ok")->activate();
  ASSERT_TRUE(spinUntil([&] { return sets().size() == 1; }));
  // The stored "9:5" goes back as "09:05", and only the changed field travels with the zone, not
  // the whole set of preferences.
  EXPECT_EQ(sets()[0], Json({{"p_digest_time", "09:05"}, {"p_tz", "Asia/Seoul"}}));
  ASSERT_TRUE(spinUntil([&] { return screen->shown()->digestTime == "09:05"; }));
}

TEST_F(NotifySettingsTest, EverySaveSendsTheZoneOfTheEffectiveCountry) {
  struct Case {
    const char* country;
    const char* zone;
    const char* sent;
  };
  // For a country outside the zone table the device's offset decides: +09:00 is sent as Asia/Seoul
  // even though the device says Tokyo. Other offsets use Etc names, whose sign is reversed, so
  // Etc/GMT-1 is one hour ahead of UTC, the winter time in Paris.
  const Case cases[] = {
      {"TH", "Asia/Bangkok", "Asia/Bangkok"},
      {"JP", "Asia/Tokyo", "Asia/Tokyo"},
      {"FR", "Asia/Tokyo", "Asia/Seoul"},  // outside the zone table, +09:00
      {"FR", "Europe/Paris", "Etc/GMT-1"},
  };
  signIn("ann@example.org");
  open();
  ASSERT_TRUE(settled());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    intl::setLocalZone(QTimeZone(c.zone));
    runTask(container->notifier(core::settingsProvider)
                .setCountry(QString::fromLatin1(c.country), std::nullopt, false));
    // Leaves only the save made by this round's tap, so the count of one holds in every round.
    fake->clearRequests();
    tapMode(0);  // the selected mode, sent again
    ASSERT_TRUE(spinUntil([&] { return sets().size() == 1; }));
    EXPECT_EQ(sets()[0], Json({{"p_mode", "instant"}, {"p_tz", c.sent}}));
  }
}

TEST_F(NotifySettingsTest, OverlappingSavesLetTheLastAnswerOrRollbackDecide) {
  signIn("ann@example.org");
  stored[authServer->idOf("ann@example.org")] = Json{{"mode", "instant"}};
  open();
  ASSERT_TRUE(settled());
  // The first save (daily) fails late; the second (quiet on) starts from its optimistic copy.
  failNextSet(300);
  fake->script("POST", "/rest/v1/rpc/notify_prefs_set",
               {.body = Json{{"mode", "daily"}, {"quiet_on", true}}, .delayMs = 1500});
  tapMode(1);
  ASSERT_TRUE(spinUntil([&] { return find("notify-digest") != nullptr; }));
  // Has to come before the first answer; otherwise the change would start from the restored values
  // instead of the daily copy.
  find<widgets::Switch>("notify-quiet")->click();
  ASSERT_TRUE(spinUntil([&] { return screen->shown()->quietOn; }));
  EXPECT_EQ(screen->shown()->mode, "daily");
  // The rollback shows the values from before the first change ...
  ASSERT_TRUE(spinUntil([&] { return screen->shown()->mode == "instant"; }));
  // The rollback restores the copy taken before the first change, so it also takes back the quiet
  // hours of the second save, which is still under way.
  EXPECT_FALSE(screen->shown()->quietOn);
  // ... until the second answer arrives.
  ASSERT_TRUE(spinUntil([&] { return screen->shown()->quietOn; }));
  EXPECT_EQ(screen->shown()->mode, "daily");
  ASSERT_EQ(sets().size(), 2);
  // The second save sends only its own change. The optimistic daily mode it was built on isn't
  // part of the request.
  EXPECT_EQ(sets()[1], Json({{"p_quiet_on", true}, {"p_tz", "Asia/Seoul"}}));
}

TEST_F(NotifySettingsTest, PerEventListCountsEveryRowAndMarksTheArchive) {
  signIn("ann@example.org");
  open();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(spinUntil([&] { return find("notify-per-event-empty") != nullptr; }));
  EXPECT_EQ(find<widgets::SecHead>("notify-per-event")->heading()->text(),
            "Per-event notifications");
  // Only e1 has a notify value and only e2 is archived. The missing keys must read as off and not
  // archived, and the archived event still counts towards the 3 in the heading.
  tracked = Json::array({
      Json{{"event_id", "e1"}, {"title", "One"}, {"notify", true}},
      Json{{"event_id", "e2"}, {"title", "Two"}, {"archived", true}},
      Json{{"event_id", "e3"}, {"title", "Three"}},
  });
  container->invalidate(data::trackingProvider);
  ASSERT_TRUE(spinUntil([&] { return find("notify-row-e3") != nullptr; }));
  EXPECT_EQ(find("notify-per-event-empty"), nullptr);
  EXPECT_TRUE(find<widgets::SecHead>("notify-per-event")->heading()->text().contains("3"));
  for (const char* id : {"e1", "e2", "e3"}) {
    const bool archived = QString(id) == "e2";
    // The archive mark has the same name in each row, so it is looked up inside the row and not on
    // the whole page.
    EXPECT_EQ(
        find(QStringLiteral("notify-row-") + id)->findChild<QWidget*>("notify-archived") != nullptr,
        archived)
        << id;
  }
  EXPECT_TRUE(find<widgets::Switch>("notify-e1")->isOn());
  // A switch follows the refetched list, not the tap.
  find<widgets::Switch>("notify-e3")->click();
  // Still off right after the tap, although the request asks for on: the state shown comes from
  // the list, and the fake's list hasn't changed.
  EXPECT_FALSE(find<widgets::Switch>("notify-e3")->isOn());
  ASSERT_TRUE(
      spinUntil([&] { return !fake->requestsTo("/rest/v1/rpc/track_set_notify").isEmpty(); }));
  EXPECT_EQ(fake->requestsTo("/rest/v1/rpc/track_set_notify")[0].json(),
            Json({{"p_event_id", "e3"}, {"p_on", true}}));
}

TEST_F(NotifySettingsTest, AnotherAccountDoesNotSeeTheFirstOnesValues) {
  signIn("demo@example.org");
  // Created now so that a row can be stored under its id before it first signs in.
  authServer->addUser("demo2@example.org", "password-1");
  stored[authServer->idOf("demo2@example.org")] = Json{{"mode", "instant"}};
  open();
  ASSERT_TRUE(settled());
  tapMode(1);  // demo: daily
  // Waits for the save as well as the digest row, since the row alone appears before anything is
  // answered. The fake then holds daily for the first account.
  ASSERT_TRUE(spinUntil([&] { return sets().size() == 1 && find("notify-digest"); }));
  testsupport::settled();
  // The same account out and in again keeps what the page showed.
  runTask(container->notifier(data::authProvider).signOut());
  ASSERT_TRUE(spinUntil([&] { return find("notify-signed-out") != nullptr; }));
  signIn("demo@example.org");
  ASSERT_TRUE(spinUntil([&] { return find("notify-digest") != nullptr; }));
  // Another account sees its own.
  runTask(container->notifier(data::authProvider).signOut());
  ASSERT_TRUE(spinUntil([&] { return find("notify-signed-out") != nullptr; }));
  signIn("demo2@example.org");
  ASSERT_TRUE(spinUntil([&] { return find("notify-mode") != nullptr; }));
  // The mode control can appear before this account's values have arrived, so loading is waited
  // for before they are read.
  ASSERT_TRUE(settled());
  EXPECT_EQ(screen->shown()->mode, "instant");
  // The digest row belongs to daily, so it would show here if the first account's mode had been
  // carried over.
  EXPECT_EQ(find("notify-digest"), nullptr);
}

}  // namespace
