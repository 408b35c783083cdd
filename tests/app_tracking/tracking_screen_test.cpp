/*
 * Drives the tracking page against a fake backend and checks its widgets by object name. A test
 * fills `rows` and `series`, calls open(), waits for settled() and then for a card, because the
 * data can be there before the cards are. The fake procedures read those members when called, so a
 * test changes the server's answer by assigning them first and then causing a load: by a card
 * action, refresh() or invalidating the provider. Several tests hold pointers to widgets across
 * such a load to prove that cards are kept and updated, not rebuilt.
 */
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/features/shell/shell_slots.h"
#include "app/features/tracking/track_row_view.h"
#include "app/features/tracking/tracking_screen.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/lead_sentence.h"
#include "app/widgets/popup_menu.h"
#include "app/widgets/routes.h"
#include "app/widgets/sec_head.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/tagline.h"
#include "find.h"
#include "platform/ui/message_area.h"
#include "settle.h"
#include "tracking_fixture.h"

using testsupport::settled;

namespace screentest {

using fakebackend::Request;
using tracking::TrackRowView;
using tracktest::Json;
using tracktest::row;
using tracktest::run;
using tracktest::uid;

// Distinct event ids. They stay clear of uid(98) and uid(99), the threads' latest events, and of
// uid(100) to uid(139), the long list.
const QString A = uid(20), B = uid(21), C = uid(22), D = uid(23), E = uid(24);

// The fields below act as the server's state: the handlers capture `this` and look at them on each
// call, not when they are registered.
class TrackingScreenTest : public tracktest::TrackingTest {
 protected:
  // The handlers must be in place before open(), since the screen's first load already calls them.
  void SetUp() override {
    TrackingTest::SetUp();
    fake->onRpc("my_tracking", [this](const Json&, const Request&) -> Json {
      if (failList) throw fakebackend::RpcError{500, "", "down"};
      return rows;
    });
    fake->onRpc("my_tracking_series", [this](const Json&, const Request&) { return series; });
    // The summary answers with the same rows as the signed-in list, so a test fills one variable
    // for a guest and for an account.
    fake->onRpc("track_summary", [this](const Json&, const Request&) { return rows; });
  }
  // The screen holds a plain pointer to the container, so it goes before the base class tears
  // down. In a test that never opened it, the pointer is null and the delete does nothing.
  void TearDown() override {
    delete screen;
    TrackingTest::TearDown();
  }

  // The screen has no parent, so it is its own window and the fixture owns it. A test that opens
  // twice must delete the first screen, as the pointer is simply overwritten. The great height
  // gives short lists room to show whole.
  void open() {
    screen = new tracking::TrackingScreen(nullptr, container.get());
    screen->resize(480, 2400);
    screen->show();
  }
  // Waits for the list to hold a value or an error, then for the thread lines to stop loading. A
  // failed load counts as settled, which the retry test needs. Inside the tests this member is
  // found before testsupport::settled.
  bool settled() {
    return testdata::spinUntil([&] {
             const auto v = container->read(data::trackingProvider);
             return !v.isLoading() && (v.hasValue() || v.hasError());
           }) &&
           testdata::spinUntil(
               [&] { return !container->read(data::trackSeriesProvider).isLoading(); });
  }
  // Looks the card up anew on each call and gives null while there is none, so tests can wait for
  // a card to come or go.
  TrackRowView* card(const QString& id) {
    return testsupport::childOf<TrackRowView>(screen, "track-" + id);
  }
  QString textOf(QWidget* root, const QString& name) {
    auto* t = testsupport::childOf<widgets::StyledText>(root, name);
    return t ? t->text() : QString("<none>");
  }
  // The card must exist already: nothing here checks for null.
  QString tagline(const QString& id) {
    return testsupport::childOf<widgets::Tagline>(card(id), "track-tagline")->mainText()->text();
  }
  // Where the widget sits on the page.
  int top(QWidget* w) { return w->mapTo(screen, QPoint(0, 0)).y(); }
  QString message() { return ui::MessageArea::of(screen)->currentText(); }

  // Left untouched, the empty array is a valid answer meaning that nothing is tracked; the
  // empty-page test relies on it.
  Json rows = Json::array();
  Json series = Json::array();
  // Fails only `my_tracking`; the summary and the threads still answer.
  bool failList = false;
  tracking::TrackingScreen* screen = nullptr;
};

// Archived decides the section before new_count does: A has 5 new updates but stands in the
// archive. That gives C alone as new, B alone as watching, and A, D and E archived, hence the
// counts 1, 1 and 3.
TEST_F(TrackingScreenTest, SectionsCardsAndTheirParts) {
  signIn();
  // C carries a latest_at in 2025 beside a latest_on in 2024, so the date shown tells which of the
  // two was used. D has an empty closing summary, E a real one, and A has neither a summary nor a
  // latest title.
  rows = Json::array({
      row(A, {{"archived", true}, {"new_count", 5}, {"status", "concluded"}}),
      row(B, {{"new_count", 0}, {"memorial", true}, {"entry_count", 1}}),
      row(C, {{"new_count", 2},
              {"latest_on", "2024-03-07"},
              {"latest_at", "2025-01-01T00:00:00Z"},
              {"started_on", "2020-05-01"},
              {"latest_title", "Latest one"}}),
      row(D, {{"archived", true}, {"closing_summary", ""}, {"latest_title", "Last record"}}),
      row(E, {{"archived", true}, {"closing_summary", "It ended."}, {"latest_title", "x"}}),
  });
  // Three kinds of thread: A has news but is archived, B names no latest event id, and C has an id
  // that differs from its own.
  series = Json::array({
      {{"event_id", A.toStdString()},
       {"series_new_count", 4},
       {"latest_event_id", uid(99).toStdString()}},
      {{"event_id", B.toStdString()}, {"series_new_count", 1}, {"latest_event_title", "Next"}},
      {{"event_id", C.toStdString()},
       {"series_new_count", 3},
       {"latest_event_id", uid(98).toStdString()},
       {"latest_event_title", "Other event"}},
  });
  open();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(testdata::spinUntil([&] { return card(E) != nullptr; }));

  // Heads with their counts; only the new one carries "Mark all as read".
  for (const auto& [name, title, count] :
       {std::tuple{"track-sec-new", "Events with new updates", "1"},
        std::tuple{"track-sec-watching", "Watching", "1"},
        std::tuple{"track-sec-archive", "Archive", "3"}}) {
    // Title and count share one heading text, so the title is checked at its start and the count
    // at its end.
    auto* head = testsupport::childOf<widgets::SecHead>(screen, name);
    ASSERT_NE(head, nullptr) << name;
    EXPECT_TRUE(head->heading()->text().startsWith(title)) << head->heading()->text();
    EXPECT_TRUE(head->heading()->text().endsWith(count)) << head->heading()->text();
    EXPECT_EQ(head->findChild<QWidget*>("track-mark-all") != nullptr,
              QString(name) == "track-sec-new");
  }
  // Sections walk the list in its order: C (new), B (watching), A, D, E (archive).
  screen->findChild<QWidget*>("track-list")->resize(480, 2400);
  // Lets pending layout work run, so the positions compared next are those of the resized list.
  QApplication::processEvents();
  EXPECT_LT(top(card(C)), top(screen->findChild<QWidget*>("track-sec-watching")));
  EXPECT_LT(top(card(B)), top(screen->findChild<QWidget*>("track-sec-archive")));
  EXPECT_LT(top(screen->findChild<QWidget*>("track-sec-archive")), top(card(A)));
  EXPECT_LT(top(card(A)), top(card(D)));
  EXPECT_LT(top(card(D)), top(card(E)));

  // Archived with news: the highlight stays, no "No change", no thread line.
  EXPECT_TRUE(tagline(A).contains("5 new updates"));
  EXPECT_FALSE(tagline(A).contains("No change"));
  // The thread data for A does hold 4 new updates, so it is the card that leaves the line out.
  EXPECT_EQ(card(A)->findChild<QWidget*>("track-series-" + A), nullptr);
  // Watching: "No change" followed by "We remember".
  EXPECT_TRUE(tagline(B).contains("No change · We remember")) << tagline(B);
  // The latest record is dated by latest_on.
  EXPECT_TRUE(textOf(card(C), "track-meta").contains("Latest record 2024.03.07"))
      << textOf(card(C), "track-meta");
  EXPECT_TRUE(textOf(card(C), "track-meta").contains("Since 2020.05.01"));
  // Checking the end of the text also rules out a plural form for a count of 1.
  EXPECT_TRUE(textOf(card(B), "track-meta").endsWith("1 entry"));
  // The outcome sentence only with a closing summary; else the latest title as plain text.
  EXPECT_EQ(dynamic_cast<widgets::LeadSentence*>(card(D)->findChild<QWidget*>("track-latest")),
            nullptr);
  EXPECT_EQ(textOf(card(D), "track-latest"), "Last record");
  // Both forms of the latest line share one object name, so only the widget's type tells the
  // outcome sentence from the plain title.
  ASSERT_NE(dynamic_cast<widgets::LeadSentence*>(card(E)->findChild<QWidget*>("track-latest")),
            nullptr);
  EXPECT_TRUE(textOf(card(E), "track-latest").contains("It ended."));
  EXPECT_EQ(textOf(card(A), "track-latest"), "<none>");
  EXPECT_NE(screen->findChild<QWidget*>("track-notify-settings"), nullptr);

  // A thread line with a latest event opens it; one without is part of its card.
  auto* threadC = testsupport::childOf<widgets::StyledText>(card(C), "track-series-" + C);
  ASSERT_NE(threadC, nullptr);
  EXPECT_EQ(threadC->text(), "3 updates in the thread  Other event");
  QTest::mouseClick(threadC, Qt::LeftButton);
  auto* threadB = testsupport::childOf<widgets::StyledText>(card(B), "track-series-" + B);
  ASSERT_NE(threadB, nullptr);
  EXPECT_FALSE(threadB->isTappable());
  EXPECT_TRUE(threadB->isVisible());  // a card's body built anew shows at once
  // The line itself is not tappable, so the click must reach the card and open B.
  QTest::mouseClick(threadB, Qt::LeftButton);
  // C's click opened the thread's event, uid(98), and not C. The order of the routes matches the
  // order of the clicks.
  EXPECT_EQ(pushed(), (QStringList{widgets::eventRoute(uid(98)), widgets::eventRoute(B)}));
}

// A section without rows gets no head at all, while the page heading and the footer do not depend
// on which sections are there.
TEST_F(TrackingScreenTest, OnlyArchivedRows) {
  signIn();
  rows = Json::array({row(A, {{"archived", true}})});
  open();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(testdata::spinUntil([&] { return card(A) != nullptr; }));
  EXPECT_EQ(screen->findChild<QWidget*>("track-sec-new"), nullptr);
  EXPECT_EQ(screen->findChild<QWidget*>("track-sec-watching"), nullptr);
  EXPECT_NE(screen->findChild<QWidget*>("track-sec-archive"), nullptr);
  EXPECT_NE(screen->findChild<QWidget*>("track-heading"), nullptr);
  EXPECT_NE(screen->findChild<QWidget*>("track-footer"), nullptr);
}

TEST_F(TrackingScreenTest, NoFooterWhileLoadingOrEmpty) {
  signIn();
  // Holding the answers freezes the page in its loading state. Waiting for a held answer proves
  // that the request went out, so the checks do not run before the load has begun.
  fake->hold();
  open();
  ASSERT_TRUE(
      testsupport::waitUntil([&] { return fake->heldAnswers() > 0; }, "the list's request"));
  EXPECT_TRUE(container->read(data::trackingProvider).isLoading());
  EXPECT_EQ(screen->findChild<QWidget*>("track-footer"), nullptr);
  EXPECT_NE(screen->findChild<QWidget*>("track-heading"), nullptr);
  fake->release();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(testdata::spinUntil([&] { return screen->findChild<QWidget*>("track-empty"); }));
  EXPECT_EQ(screen->findChild<QWidget*>("track-footer"), nullptr);
}

// There is no signIn() here: what is tracked comes from the record in the preference store, which
// must be written before the screen opens.
TEST_F(TrackingScreenTest, GuestMenuStopsTrackingOnTheDevice) {
  setGuest({{A, {"2026-01-01T00:00:00.000Z", std::nullopt, false}},
            {B, {"2026-01-01T00:00:00.000Z", std::nullopt, false}}});
  rows = Json::array({row(A), row(B)});
  open();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(testdata::spinUntil([&] { return card(A) != nullptr; }));
  EXPECT_NE(screen->findChild<QWidget*>("track-guest-note"), nullptr);
  EXPECT_NE(screen->findChild<QWidget*>("track-login"), nullptr);
  QTest::mouseClick(card(A)->moreButton(), Qt::LeftButton);
  widgets::PopupMenu* menu = nullptr;
  // The menu may open some time after the click, so the condition stores the pointer and tests it
  // in one go.
  ASSERT_TRUE(testdata::spinUntil([&] { return (menu = widgets::openPopupMenu(screen)); }));
  // A guest gets only the stop entry; a signed-in reader gets three, as the next test shows.
  ASSERT_EQ(menu->count(), 1);
  EXPECT_EQ(menu->item(0)->objectName(), "popup-menu-stop");
  // A QPointer turns null when its widget is deleted, so the last check fails for a rebuilt card
  // even if the new one took the same address.
  const QPointer<TrackRowView> kept = card(B);
  // Set before the click, so that a load caused by stopping already answers without A.
  rows = Json::array({row(B)});
  QTest::mouseClick(menu->item(0), Qt::LeftButton);
  ASSERT_TRUE(testdata::spinUntil([&] { return message() == "Stopped tracking."; }));
  EXPECT_EQ(guestIds(), QStringList{B});
  EXPECT_TRUE(testdata::spinUntil([&] { return card(A) == nullptr; }));
  // The card of the event still listed is the same one, though it now stands first.
  EXPECT_EQ(card(B), kept.data());
}

TEST_F(TrackingScreenTest, CardActionsReportTheirOutcome) {
  signIn();
  rows = Json::array({row(A, {{"notify", true}, {"new_count", 1}}), row(B, {{"notify", false}})});
  // Captured by reference, so setting it later changes what the registered handler does.
  bool failArchive = false;
  fake->onRpc("track_set_notify", [](const Json&, const Request&) { return Json(); });
  fake->onRpc("track_set_archived", [&](const Json&, const Request&) -> Json {
    if (failArchive) throw fakebackend::RpcError{400, "", "not_tracking"};
    return Json();
  });
  fake->onRpc("track_mark_all_seen", [](const Json&, const Request&) -> Json {
    throw fakebackend::RpcError{500, "", "broken"};
  });
  open();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(testdata::spinUntil([&] { return card(B) != nullptr; }));
  const auto items = card(A)->menuItems();
  ASSERT_EQ(items.size(), 3u);
  // The label names the present state: A's row has notify on. The second entry offers archiving
  // because A is not archived.
  EXPECT_EQ(items[0].second, "Notifications for this event · Notifications on");
  EXPECT_EQ(items[1].second, "Move to archive");
  EXPECT_EQ(items[2].second, "Stop tracking");

  struct Case {
    QString id, value, want;
  };
  // Choosing "notify" flips the row's state: A is on and reports off, B is off and reports on. A
  // successful archive says nothing, hence the empty text.
  for (const Case& c : {Case{A, "notify", "Notifications off"},
                        Case{B, "notify", "Notifications on"}, Case{B, "archive", ""}}) {
    // Clears the text of the case before, which would otherwise stand where the silent archive
    // expects none.
    ui::MessageArea::of(screen)->hideMessage();
    ASSERT_NE(card(c.id), nullptr);
    run(card(c.id)->choose(c.value));
    EXPECT_EQ(message(), c.want) << c.id << " " << c.value;
  }
  failArchive = true;
  // The archive just done may have renewed the list. The fake never marks B as archived, so the
  // same choice asks to archive again.
  ASSERT_TRUE(testdata::spinUntil([&] { return card(B) != nullptr; }));
  run(card(B)->choose("archive"));
  EXPECT_EQ(message(), "Check your connection and try again.");

  // The next failure gives the same sentence, so a leftover message would let the check pass
  // without a new one.
  ui::MessageArea::of(screen)->hideMessage();
  run(screen->markAllSeen());
  EXPECT_EQ(message(), "Check your connection and try again.");
}

// A card action on a long, scrolled list: the acted-on card is the same widget, updated, where
// the reader saw it or as near as the list scrolls (also when it moves to the archive section, and
// when the menu was used with the mouse, which leaves no focus), keeping the focus it had; the
// other cards are the same widgets.
TEST_F(TrackingScreenTest, ACardActionKeepsTheActedOnCardInPlace) {
  // `value` is what choose() gets, `rpc` the procedure it calls, and `field` the row key the fake
  // then sets to true.
  struct Case {
    const char* value;
    const char* rpc;
    const char* field;
    bool focused;
  } cases[] = {
      {"archive", "track_set_archived", "archived", true},
      {"archive", "track_set_archived", "archived", false},
      {"notify", "track_set_notify", "notify", true},
      {"notify", "track_set_notify", "notify", false},
  };
  signIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.focused ? " focused" : " mouse"));
    Json many = Json::array();
    // Forty watching rows, uid(100) to uid(139). The acted-on card 120 has neighbours on both
    // sides, and 130 stands for the cards left alone. They are built anew in each pass because the
    // handler below changes `rows`.
    for (int n = 0; n < 40; ++n)
      many.push_back(row(uid(100 + n), {{"new_count", 0}, {"notify", false}}));
    rows = many;
    // The container outlives the screen and still holds the last pass's list, so it must be told
    // to load again.
    container->invalidate(data::trackingProvider);
    const QString acted = uid(120), other = uid(130);
    delete screen;
    open();
    screen->resize(480, 700);
    screen->activateWindow();
    ASSERT_TRUE(settled());
    // Waiting for an unarchived card 120 keeps the pass from starting on the list left by an
    // archive pass.
    ASSERT_TRUE(testdata::spinUntil([&] { return card(other) && !card(acted)->row().archived; }));
    auto* list = screen->findChild<QScrollArea*>("track-list");
    // Until the layout gives the list a scroll range, the next call has nothing to scroll.
    ASSERT_TRUE(testdata::spinUntil([&] { return list->verticalScrollBar()->maximum() > 0; }));
    // The margin of 300 keeps the card well away from the edges of the view.
    list->ensureWidgetVisible(card(acted), 0, 300);
    if (c.focused) card(acted)->moreButton()->setFocus(Qt::TabFocusReason);
    // Measured in the viewport, not on the page: this is the height at which the reader sees the
    // card.
    const int shownAt = card(acted)->mapTo(list->viewport(), QPoint()).y();
    const QPointer<TrackRowView> before = card(acted), untouched = card(other);
    const QPointer<QWidget> head = screen->findChild<QWidget*>("track-sec-watching");
    ASSERT_TRUE(head);
    const auto partOf = [&](const char* name) -> QWidget* {
      return card(acted)->findChild<QWidget*>(name);
    };
    const QPointer<QWidget> title = partOf("track-title"), line = partOf("track-tagline");
    const QString lineBefore = tagline(acted);

    // The fake changes the stored row as a server would, so the list loaded after the action shows
    // the new state.
    fake->onRpc(c.rpc, [&](const Json&, const Request&) -> Json {
      for (auto& r : rows)
        if (r["event_id"] == acted.toStdString()) r[c.field] = true;
      return Json();
    });
    run(card(acted)->choose(c.value));
    // The end of choose() is not taken as proof that the card shows the new row; that is awaited
    // by itself.
    ASSERT_TRUE(testdata::spinUntil([&] {
      const auto& r = card(acted)->row();
      return std::string(c.field) == "archived" ? r.archived : r.notify;
    }));
    EXPECT_EQ(card(acted), before.data());
    EXPECT_EQ(card(other), untouched.data());
    // Only the parts whose texts changed are made again, and they stand in their order.
    EXPECT_EQ(partOf("track-title"), title.data());
    // Archiving changes the tagline's text, while switching notifications does not, so there the
    // very same widget must remain.
    if (std::string(c.field) == "archived") {
      EXPECT_NE(tagline(acted), lineBefore);
    } else {
      EXPECT_EQ(partOf("track-tagline"), line.data());
    }
    // A part made again could end up below the others, so the order from tagline to title to meta
    // is checked.
    EXPECT_LT(partOf("track-tagline")->y(), title->y());
    EXPECT_LT(title->y(), partOf("track-meta")->y());
    // The section's head stays (made again, it would cost a walk over the window's widgets)
    // and shows the new count.
    EXPECT_EQ(screen->findChild<QWidget*>("track-sec-watching"), head.data());
    // Archiving takes one of the 40 cards out of this section and leaves 39; a notify change
    // leaves all 40.
    EXPECT_TRUE(textOf(head, QString()).endsWith(std::string(c.field) == "archived" ? "39" : "40"))
        << textOf(head, QString()).toStdString();
    // Where it was, or as near as the list scrolls (an archived card lands near the end).
    QScrollBar* bar = list->verticalScrollBar();
    // A card at page height p cannot stand higher in the view than p minus the greatest scroll
    // offset. With shownAt 300, an offset of 3500 and a card now at 4000, the nearest place is
    // 500; a card at 2000 gives -1500, so 300 stands.
    const int nearest =
        std::max(shownAt, card(acted)->mapTo(list->widget(), QPoint()).y() - bar->maximum());
    EXPECT_EQ(card(acted)->mapTo(list->viewport(), QPoint()).y(), nearest);
    EXPECT_LE(nearest + card(acted)->height(), list->viewport()->height());
    if (c.focused) {
      // Asks the window which child holds its focus, which does not depend on the window being
      // active.
      EXPECT_EQ(screen->focusWidget(), card(acted)->moreButton());
      // The keyboard goes on from where the card stands now: Tab down the page, Shift+Tab up.
      const auto pageY = [&](QWidget* w) { return w->mapTo(list->widget(), QPoint()).y(); };
      QTest::keyClick(card(acted)->moreButton(), Qt::Key_Tab);
      ASSERT_TRUE(screen->focusWidget());
      EXPECT_GT(pageY(screen->focusWidget()), pageY(card(acted)));
      EXPECT_FALSE(card(acted)->isAncestorOf(screen->focusWidget()));
      // Starts from the card itself, so that the step back leads out of the card and not to
      // another stop inside it.
      card(acted)->setFocus(Qt::TabFocusReason);
      QTest::keyClick(card(acted), Qt::Key_Backtab);
      ASSERT_TRUE(screen->focusWidget());
      EXPECT_LT(pageY(screen->focusWidget()), pageY(card(acted)));
    }
  }
}

// Tab goes down the page in the order the cards stand, also after a new list put new cards
// before kept ones and moved the kept ones to another section (as signing in does).
TEST_F(TrackingScreenTest, TabFollowsTheCardsAfterTheListChanges) {
  signIn();
  rows = Json::array({row(A, {{"new_count", 0}}), row(B, {{"new_count", 0}})});
  open();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(testdata::spinUntil([&] { return card(B) != nullptr; }));
  const QPointer<TrackRowView> keptA = card(A);
  rows = Json::array({row(C, {{"new_count", 2}}), row(D, {{"new_count", 1}}),
                      row(A, {{"new_count", 0}, {"archived", true}}),
                      row(B, {{"new_count", 0}, {"archived", true}})});
  container->invalidate(data::trackingProvider);
  // Both conditions are needed to know that the new list is shown: D has arrived and A has moved
  // to the archive.
  ASSERT_TRUE(testdata::spinUntil([&] { return card(D) && card(A)->row().archived; }));
  EXPECT_EQ(card(A), keptA.data());
  // From the top of the page (the screen is the window here), around the chain once.
  QStringList order;
  QWidget* w = screen;
  // The focus chain is a ring that also holds widgets which take no focus, so only the four menu
  // buttons are noted. The limit of 2000 steps ends the walk if one of them is missing, and the
  // comparison then fails.
  for (int step = 0; step < 2000 && order.size() < 4; ++step, w = w->nextInFocusChain()) {
    for (const QString& id : {C, D, A, B})
      if (w == card(id)->moreButton()) order << id;
  }
  EXPECT_EQ(order, (QStringList{C, D, A, B}));
}

TEST_F(TrackingScreenTest, AFailedFirstLoadOffersRetry) {
  signIn();
  failList = true;
  open();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(
      testdata::spinUntil([&] { return testsupport::childOf<widgets::ErrorRetry>(screen); }));
  failList = false;
  rows = Json::array({row(A)});
  // Runs the reload directly instead of pressing the retry button; the flag and the rows are
  // changed first because the handler reads them during the call.
  run(screen->refresh());
  EXPECT_TRUE(testdata::spinUntil([&] { return card(A) != nullptr; }));
}

}  // namespace screentest
