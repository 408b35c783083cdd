// The tracking block: the button, the note, the since band, the optimistic changes and their
// rollbacks, and the page's blocks that a tracking change leaves alone.
#include "app/features/event/entry_row.h"
#include "app/features/event/event_body.h"
#include "app/features/event/event_sections.h"
#include "app/features/event/record_list.h"
#include "app/features/share/share.h"
#include "app/l10n/l.h"
#include "platform/ui/pull_to_refresh.h"
#include "settle.h"
#include "task_run.h"
#include "track_fixture.h"

using testsupport::settled;

namespace eventtest {
namespace {

using eventpage::EventScreen;
using eventpage::TrackButton;

class TrackBlockTest : public TrackPageFixture {};

TEST_F(TrackBlockTest, AGuestTracksWithANoteAndASignInShowsTheSwitch) {
  const l10n::L& l = l10n::L::of();
  addEvent({.n = 1});
  beGuest();
  EventScreen* p = openLoaded(1);
  // The button's object name carries the state: "track-off" while untracked, "track-on" while
  // tracked.
  EXPECT_NE(named(p, "track-off"), nullptr);
  tap(named(p, "track-off"));
  ASSERT_TRUE(spinUntil([&] { return !controller(p).busy(); }));
  EXPECT_EQ(message(), l.trackAdded());
  ASSERT_NE(named(p, "track-on"), nullptr);
  EXPECT_EQ(named<widgets::StyledText>(p, "track-guest-note")->text(), l.trackGuestNote());
  EXPECT_NE(named(p, "track-login"), nullptr);
  EXPECT_EQ(named(p, "event-notify"), nullptr);
  EXPECT_EQ(calls("track_add"), 0);  // a guest's list stays on the device

  // Signing in while the page is open reads the state again.
  tracked = true;
  // Opening the page may already have read the state, so the wait compares with the count taken
  // just before signing in.
  const int reads = calls("track_state");
  signIn();
  ASSERT_TRUE(spinUntil([&] { return calls("track_state") > reads; }));
  settled();
  ASSERT_NE(named(p, "event-notify"), nullptr);
  EXPECT_EQ(named(p, "track-guest-note"), nullptr);
  EXPECT_EQ(named<widgets::StyledText>(p, "event-notify")->text(),
            l.trackNotifyThis() + " \u00B7 " + l.notifyOn());

  // The switch sends the opposite of what it shows.
  tap(named(p, "event-notify"));
  ASSERT_TRUE(spinUntil([&] { return calls("track_set_notify") == 1; }));
  // The default is true, so a request without `p_on` fails this check as well.
  EXPECT_EQ(fake->requestsTo("/rest/v1/rpc/track_set_notify").first().json().value("p_on", true),
            false);
  EXPECT_EQ(named<widgets::StyledText>(p, "event-notify")->text(),
            l.trackNotifyThis() + " \u00B7 " + l.notifyOff());
}

TEST_F(TrackBlockTest, AFailedStartRollsBackWithItsMessage) {
  const l10n::L& l = l10n::L::of();
  struct Case {
    const char* name;
    QString error;
    bool drop;
    QString toast;
  };
  // The message depends on the kind of failure: a refusal whose text contains "too_many" has its
  // own message, another refusal gives the general one, and a dropped connection gives the network
  // one.
  const Case cases[] = {
      {"too many", "limit reached: too_many tracked events", false, l.trackTooMany()},
      {"another refusal", "not_found", false, l.errGeneric()},
      {"no answer", "", true, l.errNetwork()},
  };
  addEvent({.n = 1});
  signIn();
  EventScreen* p = openLoaded(1);
  // The cases share one page, so each rollback must bring "track-off" back or the next case has
  // nothing to tap.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    addError = c.error;
    // Clears the scripts so that each case starts with the fixture's own track_add handler.
    fake->clearScripts();
    if (c.drop) fake->script("POST", "/rest/v1/rpc/track_add", {.count = -1, .drop = true});
    tap(named(p, "track-off"));
    // Checked before the event loop runs again, so the busy flag and the changed button must both
    // be set within the tap itself.
    EXPECT_TRUE(controller(p).busy());
    EXPECT_NE(named(p, "track-on"), nullptr);  // optimistic
    ASSERT_TRUE(spinUntil([&] { return !controller(p).busy(); }));
    EXPECT_EQ(message(), c.toast);
    auto* button = named<TrackButton>(p, "track-off");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), l.trackBtn());
    EXPECT_FALSE(controller(p).state()->tracking);
  }
}

TEST_F(TrackBlockTest, ASecondTapWhileBusySendsNothing) {
  addEvent({.n = 1});
  signIn();
  EventScreen* p = openLoaded(1);
  // Keeps track_add in flight long enough for the second attempt to fall within it.
  fake->setDelay(150);
  QWidget* button = named(p, "track-off");
  tap(button);
  // The button drawn while busy takes no taps; the controller refuses too.
  EXPECT_FALSE(named<TrackButton>(p, "track-on")->enabledForTaps());
  // Goes to the controller directly, because a tap on the disabled button would not test the
  // controller's own guard.
  auto second = testsupport::startTask(controller(p).toggleTrack());
  ASSERT_TRUE(spinUntil([&] { return !controller(p).busy(); }));
  fake->setDelay(0);
  EXPECT_TRUE(second->done);
  EXPECT_EQ(calls("track_add"), 1);
  // The state already reads as tracked while the first call runs, so a second toggle let through
  // would send track_remove and undo the first.
  EXPECT_EQ(calls("track_remove"), 0);
  EXPECT_TRUE(controller(p).state()->tracking);
}

TEST_F(TrackBlockTest, OpeningATrackedEventMarksWhatCameSinceTheLastVisit) {
  const l10n::L& l = l10n::L::of();
  addEvent({.n = 1, .records = 5});
  tracked = true;
  lastSeen = "2026-02-02T12:00:00Z";  // before the last three records were written
  signIn();
  EventScreen* p = openLoaded(1);
  // Opening a tracked event records the visit by itself, once, and the band must still count from
  // the visit before it.
  ASSERT_TRUE(spinUntil([&] { return calls("track_mark_seen") == 1; }));
  auto* band = named(p, "since-band");
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(named<widgets::StyledText>(band, "since-count")->text(), l.trackSinceLast(3));
  // Noon UTC is 21:00 in the fixture's Seoul zone, so the day is still Feb 2.
  EXPECT_EQ(named<widgets::StyledText>(band, "since-date")->text(), l.lastSeenOn("Feb 2"));
  EXPECT_EQ(block(p)->sinceCount(), 3);
  // The full timeline marks exactly the three (its rows have no meta object: found by name).
  QWidget* all = p->findChild<QWidget*>(eventpage::kAllKey);
  ASSERT_NE(all, nullptr);
  auto* list =
      static_cast<eventpage::RecordList*>(all->findChild<QWidget*>(eventpage::RecordList::kName));
  // Builds all the rows first, so that the count below covers the whole list and not just the rows
  // made so far.
  list->buildAll();
  int marked = 0;
  for (const eventpage::EntryRow* row : list->rows()) marked += row->highlighted() ? 1 : 0;
  EXPECT_EQ(marked, 3);
  // A later read (the visit just recorded) does not move the reference time.
  lastSeen = "2026-03-04T03:00:00Z";
  testsupport::runTask(controller(p).loadTrack());
  settled();
  EXPECT_EQ(block(p)->sinceCount(), 3);
  // The reference time stays at the value read on opening. If it followed the new read, the band
  // and the marked rows would vanish while the user is still on the page.
  EXPECT_EQ(*controller(p).since(), *data::Instant::parseIso("2026-02-02T12:00:00Z"));
}

// The event has five records and track_add sets a last seen time, yet tracking that began during
// this visit has no earlier visit to count from.
TEST_F(TrackBlockTest, StartingToTrackHereShowsNoBand) {
  addEvent({.n = 1, .records = 5});
  signIn();
  EventScreen* p = openLoaded(1);
  tap(named(p, "track-off"));
  ASSERT_TRUE(spinUntil([&] { return !controller(p).busy(); }));
  settled();
  EXPECT_TRUE(controller(p).state()->tracking);
  EXPECT_EQ(named(p, "since-band"), nullptr);
  EXPECT_EQ(block(p)->sinceCount(), 0);
}

TEST_F(TrackBlockTest, AFailedFirstLoadLeavesAUsableButton) {
  addEvent({.n = 1});
  signIn();
  // track_state now answers with an error. The controller has to fall back to an untracked state,
  // and quietly, since the user has not asked for anything yet.
  stateError = true;
  EventScreen* p = openLoaded(1);
  EXPECT_FALSE(controller(p).state()->tracking);
  EXPECT_TRUE(named<TrackButton>(p, "track-off")->enabledForTaps());
  EXPECT_EQ(message(), QString());
}

TEST_F(TrackBlockTest, TrackingAndRefreshKeepTheSeriesPanelAndTheBlocksThatDoNotReadIt) {
  addEvent({.n = 1, .records = 5});
  fake->onRpc("event_series", [](const Json&, const fakebackend::Request&) {
    return Json{{"series",
                 {{"id", "s1"},
                  {"name", "Bridges"},
                  {"origin", true},
                  {"root", {{"id", uid(9).toStdString()}, {"title", "Old bridge"}}},
                  {"items", Json::array({{{"id", uid(9).toStdString()},
                                          {"title", "Old bridge"},
                                          {"started_on", "2025-01-01"}},
                                         {{"id", uid(1).toStdString()},
                                          {"title", "A bridge closes"},
                                          {"started_on", "2026-02-01"}}})}}}};
  });
  signIn();
  EventScreen* p = openLoaded(1);
  ASSERT_TRUE(spinUntil([&] { return named(p, "series-panel") != nullptr; }));
  auto* series = named<eventpage::EventSeriesPanel>(p, "event-series");
  // The pick and the expanded state live in the panel, so a panel built anew during the steps
  // below would have lost both.
  series->select("d:" + uid(1));
  series->setExpanded(true);
  // Taken before the tracking change and the refresh, for comparison with the blocks after both.
  const eventpage::EventBlocks before = p->body()->blocks();

  // Two separate causes of a rebuild follow: first a change of the tracking state, then a pull to
  // refresh that loads the page's data again.
  tap(named(p, "track-off"));
  ASSERT_TRUE(spinUntil([&] { return !controller(p).busy(); }));
  settled();
  p->pull()->trigger();
  ASSERT_TRUE(spinUntil([&] { return !p->pull()->isRefreshing() && contentShown(p); }));
  settled();
  const eventpage::EventBlocks after = p->body()->blocks();
  // Goes through the blocks by member pointer and expects the same one in each place. The track
  // block is among them: its button changes, but the block itself stays.
  for (auto slot : {&eventpage::EventBlocks::head, &eventpage::EventBlocks::track,
                    &eventpage::EventBlocks::series, &eventpage::EventBlocks::glance,
                    &eventpage::EventBlocks::links, &eventpage::EventBlocks::closing})
    EXPECT_EQ(after.*slot, before.*slot);
  EXPECT_EQ(named<eventpage::EventSeriesPanel>(p, "event-series"), series);
  EXPECT_EQ(series->selectedKey(), "d:" + uid(1));
  EXPECT_TRUE(series->expanded());
  // Showing the scope choice must not cause a second layout of the tree.
  EXPECT_EQ(series->layouts(), 1);
  EXPECT_NE(named(p, "series-scope"), nullptr);  // the panel follows the tracking state
}

TEST_F(TrackBlockTest, SharingLeavesThePageAsItWas) {
  addEvent({.n = 1, .records = 5});
  EventScreen* p = openLoaded(1);
  // Taken as an image so that the page can be compared pixel by pixel after sharing.
  const QImage before = p->grab().toImage();
  // The page has already loaded this event, so its value can be read from the container without
  // waiting.
  const data::EventItem* e = container->read(data::eventProvider(uid(1))).valueOrNull();
  ASSERT_NE(e, nullptr);
  testsupport::runTask(share::shareEvent(p->shareButton(), *e));
  settled();
  ASSERT_EQ(share->items.size(), 1u);
  EXPECT_FALSE(share->items[0].bytes.isEmpty());
  EXPECT_TRUE(p->isVisible());
  // A change in layout, scroll position or message left behind by sharing would show up as a
  // difference here.
  EXPECT_TRUE(p->grab().toImage() == before);
}

}  // namespace
}  // namespace eventtest
