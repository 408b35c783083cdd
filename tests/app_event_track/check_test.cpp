// The check for the latest records: the sign-in dialog, the backend's answers, the poll on
// the fake clock and its end.
#include "app/core/navigation.h"
#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "find.h"
#include "platform/ui/modal.h"
#include "settle.h"
#include "task_run.h"
#include "track_fixture.h"

using testsupport::settled;

namespace eventtest {
namespace {

using eventpage::EventScreen;
using eventpage::TrackController;

// Drives the check through the page's own link and reads the outcome from the controller, the
// toast and the fake backend's request log. Time moves only when a test advances the clock.
class CheckTest : public TrackPageFixture {
 protected:
  void SetUp() override {
    TrackPageFixture::SetUp();
    // The handler reads both fields when a request arrives, so a test can change the answer
    // between checks on one page, provided it does so before the tap.
    fake->onFunction("refresh-event", [this](const fakebackend::Request&) {
      return std::pair<int, Json>{refreshStatus, refreshAnswer};
    });
    addEvent({.n = 1, .records = 5});
  }

  // A reference into the fake's table: what is written here is what the next poll reads. Index 0
  // holds because SetUp adds a single event.
  Json& eventRow() { return fake->table("events")[0]; }
  // The page reads the same table for its content, so polls are told apart by their select of
  // refreshed_at alone.
  int refreshedReads() const {
    int n = 0;
    for (const auto& r : fake->requestsTo("/rest/v1/events"))
      if (r.queryValue("select") == "refreshed_at") ++n;
    return n;
  }
  QWidget* link(EventScreen* p) { return p->findChild<QWidget*>("check-latest"); }
  QString linkText(EventScreen* p) { return static_cast<widgets::StyledText*>(link(p))->text(); }
  // Starts a check and waits until the backend accepted it.
  void startCheck(EventScreen* p) {
    tap(link(p));
    // A refused check never gets to polling, so the wait also ends once checking is over. A failed
    // ASSERT leaves just this helper; tests that need a running poll assert it themselves.
    ASSERT_TRUE(spinUntil([&] { return controller(p).polling() || !controller(p).checking(); }));
  }
  // One tick of the poll, waited for until its read is answered.
  void tick(EventScreen* p) {
    // Counted before the clock moves, so the read this tick causes is the one waited for.
    // Advancing several ticks at once would not give each read time to be answered.
    const int reads = refreshedReads();
    clock.advance(TrackController::kPollMs);
    ASSERT_TRUE(spinUntil([&] { return refreshedReads() == reads + 1; }));
    settled();
  }
  data::Instant now() const { return data::Instant::fromMicros(clock.nowMicros()); }

  int refreshStatus = 200;
  Json refreshAnswer = Json::object();
};

TEST_F(CheckTest, AGuestIsAskedToSignIn) {
  const l10n::L& l = l10n::L::of();
  beGuest();
  EventScreen* p = openLoaded(1);
  // Cancel comes first, so the second round also shows that a dismissed dialog can be opened again
  // from the same page.
  for (const bool go : {false, true}) {
    SCOPED_TRACE(go);
    pushed().clear();
    tap(link(p));
    QWidget* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (dialog = window->findChild<QWidget*>("login-dialog")); }));
    EXPECT_FALSE(controller(p).checking());
    auto* answer = testsupport::childOf<widgets::Button>(dialog, go ? "login-go" : "login-cancel");
    EXPECT_EQ(answer->label(), go ? l.goLogin() : l.cancel());
    answer->activate();
    ASSERT_TRUE(spinUntil([&] { return !window->findChild<QWidget*>("login-dialog"); }));
    settled();
    EXPECT_EQ(pushed(), go ? QStringList{"/login"} : QStringList{});
  }
  EXPECT_TRUE(fake->requestsTo("/functions/v1/refresh-event").isEmpty());
}

TEST_F(CheckTest, RefusedChecksSayWhy) {
  const l10n::L& l = l10n::L::of();
  struct Case {
    const char* name;
    int status;
    Json answer;
    QString toast;
  };
  // A cooldown can come as a 200 with "skipped" in its body, so the status alone does not mean the
  // check was accepted.
  const Case cases[] = {
      {"cooldown", 200, Json{{"skipped", "cooldown"}}, l.cooldown()},
      {"too often", 429, Json{{"error", "slow down"}}, l.cooldown()},
      {"error", 500, Json{{"error", "boom"}}, l.errGeneric()},
      {"signed out", 401, Json{{"error", "login required"}}, l.errSessionExpired()},
  };
  signIn();
  EventScreen* p = openLoaded(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    refreshStatus = c.status;
    refreshAnswer = c.answer;
    startCheck(p);
    ASSERT_TRUE(spinUntil([&] { return !controller(p).checking(); }));
    settled();
    EXPECT_EQ(message(), c.toast);
    // The link must be back to its resting text after a refusal, as the next case taps it again on
    // the same page.
    EXPECT_EQ(linkText(p), l.checkLatest());
    EXPECT_FALSE(controller(p).polling());
  }
}

TEST_F(CheckTest, NewRecordsArriveOnTheThirdTick) {
  const l10n::L& l = l10n::L::of();
  signIn();
  EventScreen* p = openLoaded(1);
  const data::Instant start = now();
  startCheck(p);
  ASSERT_TRUE(controller(p).polling());
  EXPECT_EQ(linkText(p), l.checking());
  // A second tap while checking does nothing.
  tap(link(p));
  // Gives a wrongly sent second request time to reach the fake before the count is taken.
  settled();
  EXPECT_EQ(fake->requestsTo("/functions/v1/refresh-event").size(), 1);

  tick(p);
  tick(p);
  EXPECT_TRUE(controller(p).checking());
  // Ten seconds after the start lies between the second tick at 8 s and the third at 12 s. The
  // count going from 5 to 7 is what makes the message say 2 new.
  eventRow()["refreshed_at"] = (start + std::chrono::seconds(10)).toIsoString().toStdString();
  eventRow()["entry_count"] = 7;
  tick(p);
  ASSERT_TRUE(spinUntil([&] { return !controller(p).checking(); }));
  settled();
  EXPECT_EQ(now() - start, std::chrono::seconds(12));
  EXPECT_EQ(controller(p).ticks(), 3);
  EXPECT_EQ(message(), l.checkedNew(2));
  EXPECT_EQ(linkText(p), l.checkLatest());
  EXPECT_FALSE(controller(p).polling());
}

TEST_F(CheckTest, RefreshedMeansLaterThanFiveSecondsBeforeTheStart) {
  const l10n::L& l = l10n::L::of();
  struct Case {
    const char* name;
    int secondsBefore;
    bool refreshed;
  };
  // The limit is start - 5 s: a time 4 s before the start is later than that and counts, 6 s
  // before does not. The record count stays at 5 in both, so the refreshed case reports a summary,
  // not new records.
  const Case cases[] = {{"4 s before", 4, true}, {"6 s before", 6, false}};
  signIn();
  EventScreen* p = openLoaded(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's toast, or the empty message expected while polling would fail on
    // the old one.
    ui::MessageArea::of(window)->hideMessage();
    eventRow()["refreshed_at"] =
        (now() - std::chrono::seconds(c.secondsBefore)).toIsoString().toStdString();
    startCheck(p);
    tick(p);
    if (c.refreshed) {
      ASSERT_TRUE(spinUntil([&] { return !controller(p).checking(); }));
      settled();
      EXPECT_EQ(message(), l.checkedSummary());
    } else {
      EXPECT_TRUE(controller(p).checking());
      EXPECT_EQ(message(), QString());
      // Nothing moves: the check ends after its last tick, 300 s after the start.
      for (int i = 2; i <= TrackController::kMaxTicks; ++i) tick(p);
      ASSERT_TRUE(spinUntil([&] { return !controller(p).checking(); }));
      settled();
      // 75 ticks of 4 s make the 300 s; the first was spent before the branch, so the loop starts
      // at 2.
      EXPECT_EQ(controller(p).ticks(), 75);
      EXPECT_EQ(message(), l.checkedNoNew());
    }
    EXPECT_FALSE(controller(p).polling());
  }
}

TEST_F(CheckTest, FailedReadsAreRetriedAndTheLastOneEndsSilently) {
  signIn();
  EventScreen* p = openLoaded(1);
  // Scripted after the page has loaded, as its own reads go to the same path. The script answers
  // until cleared, and failed reads are still logged, so tick() can count them.
  fake->script("GET", "/rest/v1/events",
               {.status = 500, .body = Json{{"message", "down"}}, .count = -1});
  startCheck(p);
  // Runs 74 ticks, one short of the limit, to show that errors alone do not end the check; the
  // next tick does.
  for (int i = 1; i < TrackController::kMaxTicks; ++i) tick(p);
  EXPECT_TRUE(controller(p).checking());
  tick(p);
  ASSERT_TRUE(spinUntil([&] { return !controller(p).checking(); }));
  fake->clearScripts();
  settled();
  EXPECT_EQ(message(), QString());
  EXPECT_FALSE(controller(p).polling());
}

TEST_F(CheckTest, LeavingThePageStopsThePollWithoutAMessage) {
  signIn();
  EventScreen* p = openLoaded(1);
  // Taken with the page loaded, so the one extra timer after the start is the poll's.
  const int timers = clock.activeTimers();
  startCheck(p);
  ASSERT_EQ(clock.activeTimers(), timers + 1);
  QPointer<EventScreen> page(p);
  delete p;
  // At most the earlier number, not equal to it, because timers the page held for itself may go
  // with it.
  EXPECT_LE(clock.activeTimers(), timers);
  // Three poll intervals pass with the page gone: a timer left behind would fire here.
  clock.advance(TrackController::kPollMs * 3);
  settled();
  EXPECT_EQ(message(), QString());
  EXPECT_TRUE(page.isNull());
}

}  // namespace
}  // namespace eventtest
