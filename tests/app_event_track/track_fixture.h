/*
 * Runs the real tracking, check link and series blocks inside the event page while the backend's
 * answers come from plain member variables. A test sets fields such as `tracked`, `scope` or
 * `news`, signs in or stays a guest, and opens the page with openLoaded(). The procedures
 * registered in SetUp() read those fields at each request and write back what the page changes, so
 * a later read sees the effect of an earlier call. Tests then check widgets by name, the
 * controller's state and the number of requests. Fields must be set before the request that should
 * see them.
 */
#pragma once
// The event page with its tracking block, check link and series panel, against the
// in-process backend: tracking procedures kept in memory per test, a sign-in service, the
// fake clock for the poll.
#include <QTimeZone>

#include "app/data/auth/auth.h"
#include "app/features/event_track/series_panel.h"
#include "app/features/event_track/track_block.h"
#include "app/features/event_track/track_controller.h"
#include "event_fixture.h"
#include "fake_auth.h"
#include "find.h"
#include "platform/intl/local_zone.h"
#include "platform/ui/message_area.h"
#include "settle.h"

using testsupport::settled;

namespace eventtest {

class TrackPageFixture : public EventFixture {
 protected:
  void addOverrides(std::vector<state::Override>& o) override {
    // The page takes these blocks through slots, so the real builders are put in here for the
    // blocks under test.
    o.push_back(eventpage::trackBlockSlot.overrideWithValue(
        eventpage::PageBlock(eventpage::buildTrackBlock)));
    o.push_back(eventpage::checkLinkSlot.overrideWithValue(
        eventpage::PageBlock(eventpage::buildCheckLink)));
    o.push_back(eventpage::seriesPanelSlot.overrideWithValue(
        eventpage::PageBlock(eventpage::buildSeriesPanel)));
  }

  void SetUp() override {
    // Dates shown on the page depend on the local zone. A fixed one keeps the expected texts the
    // same on every machine, and TearDown() clears it again for the tests that follow.
    intl::setLocalZone(QTimeZone("Asia/Seoul"));
    EventFixture::SetUp();
    // Needs `fake`, which the base SetUp() has created by now.
    authServer = std::make_unique<fakebackend::FakeAuth>(*fake);
    fake->onRpc("track_state", [this](const Json&, const fakebackend::Request&) -> Json {
      if (stateError) throw fakebackend::RpcError{500, "XX000", "down"};
      return stateRow();
    });
    fake->onRpc("track_add", [this](const Json&, const fakebackend::Request&) -> Json {
      // A refusal is thrown before any field changes, so the backend still reports the event as
      // untracked after a rollback.
      if (!addError.isEmpty()) throw fakebackend::RpcError{400, "P0001", addError};
      tracked = true;
      lastSeen = "2026-03-04T03:00:00Z";
      return Json();
    });
    fake->onRpc("track_remove", [this](const Json&, const fakebackend::Request&) -> Json {
      tracked = false;
      return Json();
    });
    // Leaves `lastSeen` as it is. A test that needs the recorded visit to show in a later read
    // sets the field itself.
    fake->onRpc("track_mark_seen", [](const Json&, const fakebackend::Request&) { return Json(); });
    fake->onRpc("track_set_notify", [this](const Json& p, const fakebackend::Request&) -> Json {
      notify = p.value("p_on", notify);
      return Json();
    });
    fake->onRpc("track_set_scope", [this](const Json& p, const fakebackend::Request&) -> Json {
      // Thrown before `scope` is written, so a failed change leaves the old scope in place here
      // too.
      if (scopeError) throw fakebackend::RpcError{500, "XX000", "down"};
      scope = QString::fromStdString(p.value("p_scope", std::string("event")));
      return stateRow();
    });
    fake->onRpc("series_news", [this](const Json&, const fakebackend::Request&) { return news; });
  }

  void TearDown() override {
    EventFixture::TearDown();
    intl::setLocalZone(std::nullopt);
  }

  Json stateRow() const {
    // An untracked event has only the flag, with no scope, notify or dates, even if those fields
    // are set.
    if (!tracked) return Json{{"tracking", false}};
    return Json{{"tracking", true},
                {"last_seen_at", lastSeen.toStdString()},
                {"followed_at", "2026-02-01T00:00:00Z"},
                {"notify", notify},
                {"scope", scope.toStdString()},
                {"new_count", 0},
                {"archived", false}};
  }

  void signIn() {
    const QString email = QStringLiteral("ann@example.org");
    // The user is added once, so signIn() can be called more than once in a test.
    if (!authServer->hasUser(email)) authServer->addUser(email, "password-1");
    testsupport::runTask(
        container->notifier(data::authProvider).signInWithEmail(email, "password-1"));
  }
  void beGuest() { container->notifier(data::authProvider).continueAsGuest(); }

  // Opens the event and waits for its tracking state.
  eventpage::EventScreen* openLoaded(int n) {
    eventpage::EventScreen* p = open("/event/" + uid(n));
    // The state gets a value even when the first read fails, so this wait also ends with
    // `stateError` set.
    EXPECT_TRUE(spinUntil([&] { return contentShown(p) && controller(p).state().has_value(); }));
    settled();
    return p;
  }
  eventpage::TrackController& controller(eventpage::EventScreen* p) {
    return eventpage::TrackController::of(*p);
  }
  eventpage::TrackBlock* block(eventpage::EventScreen* p) {
    return testsupport::childOf<eventpage::TrackBlock>(p, "event-track");
  }
  template <class W = QWidget>
  W* named(QWidget* in, const QString& name) {
    return testsupport::childOf<W>(in, name);
  }
  // Gives a null string when no message is showing, so a comparison with QString() checks that
  // none appeared.
  QString message() {
    auto* area = ui::MessageArea::of(window);
    return area && area->isShowing() ? area->currentText() : QString();
  }
  int calls(const QString& name) const {
    // Counts from the start of the test or from the last clearRequests().
    return int(fake->requestsTo("/rest/v1/rpc/" + name).size());
  }
  // The cast is unchecked, so pass only widgets that are tap targets. A null widget fails the test
  // and leaves this helper, but the calling test runs on.
  void tap(QWidget* w) {
    ASSERT_NE(w, nullptr);
    static_cast<ui::TapTarget*>(w)->activate();
  }

  std::unique_ptr<fakebackend::FakeAuth> authServer;
  bool tracked = false;
  bool notify = true;
  bool stateError = false;
  bool scopeError = false;
  QString addError;
  QString lastSeen = "2026-03-01T00:00:00Z";
  QString scope = "event";
  Json news = Json::array();
};

}  // namespace eventtest
