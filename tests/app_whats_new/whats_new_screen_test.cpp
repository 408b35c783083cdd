/*
 * Checks the card deck in its three uses: alone with items given in code, behind routes that load
 * its cards from the fake backend, and as a page laid over another widget. The routed tests put
 * their rows in place before opening the route, then check where leaving the deck leads and
 * whether `tour.seen` was written. Reduced motion comes from an environment variable that the
 * whole process shares, so the one test that changes it sets it back to 1.
 */
#include "app/features/whats_new/card_pager.h"

#include "app/features/whats_new/page_dots.h"
#include "app/features/whats_new/tour_gate_screen.h"
#include "app/features/whats_new/whats_new_latest_screen.h"
#include "app/features/whats_new/whats_new_screen.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/ink_button.h"
#include "app/widgets/styled_text.h"
#include "build_settings.h"
#include "firstrun_fixture.h"
#include "platform/ui/focus_ring.h"
#include "settle.h"

#include <QPushButton>
#include <QVBoxLayout>

using testsupport::settled;

namespace firstruntest {
namespace {

using whatsnew::WhatsNewScreen;

// Builds a row as the backend would send it, with title and body keyed by language.
Json card(int pos, const std::string& kind, const std::string& version = "") {
  Json row{{"pos", pos},
           {"title", {{"en", "Card " + std::to_string(pos)}}},
           {"body", {{"en", "Body"}}},
           {"image_url", "http://127.0.0.1:9/none.png"},
           {"kind", kind},
           {"published", true}};
  // A card without a version carries null, not an empty string. Both branches are spelled as Json
  // because a null pointer and a string have no common type.
  row["version"] = version.empty() ? Json(nullptr) : Json(version);
  return row;
}

// Adds the highest pos first: tour(3) holds 3, 2, 1, so the rows are not stored in reading order.
Json tour(int n) {
  Json rows = Json::array();
  for (int i = n; i >= 1; --i) rows.push_back(card(i, "onboarding"));
  return rows;
}

class WhatsNewTest : public Firstrun {
 protected:
  void SetUp() override {
    Firstrun::SetUp();
    connect();
  }
  // Counts the store's change signals for this one key, which shows a double write that the final
  // value would hide.
  void connect() {
    QObject::connect(store.get(), &prefs::Store::changed, [this](const QString& key) {
      if (key == "tour.seen") ++tourWrites;
    });
  }
  void openTour() {
    makeRouter({{.path = "/tour", .builder = inWorld(whatsnew::buildTourScreen)}}, "/tour");
  }
  // Null until the cards are loaded and the deck is built, so routed tests wait on it.
  WhatsNewScreen* deck() { return find<WhatsNewScreen>(window); }
  QString mainLabel(WhatsNewScreen* s) { return s->mainButton()->text(); }

  int tourWrites = 0;
  int logins = 0;
};

TEST_F(WhatsNewTest, SingleCardStartsAtOnceWithOneWideDot) {
  bool done = false;
  // The first card is also the last, so the button reads as the start button at once. Without a
  // title of its own the deck falls back to the standard one.
  WhatsNewScreen s({{"Only", "", "http://x.example/a.png"}}, std::nullopt, [&] { done = true; });
  s.resize(480, 800);
  s.show();
  EXPECT_EQ(mainLabel(&s), l10n::L::of().whatsNewStart());
  EXPECT_EQ(s.dots()->count(), 1);
  EXPECT_EQ(s.dots()->dotWidth(0), 18);
  EXPECT_EQ(s.dots()->accessibleName(), "1 / 1");
  EXPECT_EQ(find<widgets::StyledText>(&s, "whats-new-title")->text(),
            l10n::L::of().whatsNewTitle());
  click(s.mainButton());
  EXPECT_TRUE(done);
}

TEST_F(WhatsNewTest, NextMovesThePagerAndTheDotsWithoutAnimationUnderReducedMotion) {
  QList<data::WhatsNewItem> items{{"A", "", "http://x.example/a.png"},
                                  {"B", "b", "http://x.example/b.png"},
                                  {"C", "", "http://x.example/c.png"}};
  for (const bool reduced : {true, false}) {
    SCOPED_TRACE(reduced);
    // Set before the deck is built, so that it holds for the whole pass.
    qputenv("QUILLET_REDUCED_MOTION", reduced ? "1" : "0");
    WhatsNewScreen s(items);
    s.resize(480, 800);
    s.show();
    EXPECT_EQ(mainLabel(&s), l10n::L::of().whatsNewNext());
    s.next();
    // The index moves at once, even while the pager is still sliding.
    EXPECT_EQ(s.index(), 1);
    // The spoken position counts from 1, while index() counts from 0.
    EXPECT_EQ(s.dots()->accessibleName(), "2 / 3");
    EXPECT_EQ(s.pager()->isAnimating(), !reduced);
    EXPECT_EQ(s.dots()->isAnimating(), !reduced);
    if (reduced) {
      // Without animation the pager has arrived by the time next() returns, with no waiting.
      EXPECT_EQ(s.pager()->position(), 1.0);
      EXPECT_EQ(s.dots()->dotWidth(1), 18);
    }
    ASSERT_TRUE(spinUntil([&] { return !s.pager()->isAnimating(); }));
    EXPECT_EQ(s.pager()->position(), 1.0);
    // The Right key moves on as the button does.
    QTest::keyClick(s.pager(), Qt::Key_Right);
    // Index 2 is the last of three cards, so the button's label changes here.
    EXPECT_EQ(s.index(), 2);
    EXPECT_EQ(mainLabel(&s), l10n::L::of().whatsNewStart());
  }
  qputenv("QUILLET_REDUCED_MOTION", "1");
}

TEST_F(WhatsNewTest, TourSkipAndDoubleTapMarkSeenAndNavigateOnce) {
  fake->setRows("whats_new", tour(3));
  for (const bool skip : {true, false}) {
    SCOPED_TRACE(skip);
    store->remove("tour.seen");
    // Lets the removal's own change signal arrive before the counter goes back to zero; otherwise
    // it could count as a write by the tour.
    settled();
    tourWrites = 0;
    openTour();
    ASSERT_TRUE(spinUntil([&] { return deck() != nullptr; }));
    WhatsNewScreen* s = deck();
    EXPECT_EQ(find<widgets::StyledText>(s, "whats-new-title")->text(), l10n::L::of().tourTitle());
    // The arrow keys turn the cards without a click first.
    EXPECT_TRUE(spinUntil([&] { return s->window()->focusWidget() == s->pager(); }));
    int logins = 0;
    QObject::connect(router.get(), &router::Router::locationChanged, [&](const QString& l) {
      if (l == "/login") ++logins;
    });
    if (skip) {
      click(find<QWidget>(s, "whats-new-skip"));
    } else {
      // Page 2 is the last of three, so the first click already finishes the tour. The second
      // follows without a wait and must have no effect.
      s->pager()->jumpToPage(2);
      click(s->mainButton());
      click(s->mainButton());
    }
    ASSERT_TRUE(spinUntil([&] { return location() == "/login"; }));
    // Gives a second navigation or write time to show up before the counts are checked.
    settled();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(tourWrites, 1);
    EXPECT_EQ(store->getBool("tour.seen"), true);
  }
}

// No rows are set, so the tour loads empty. The gate is looked up without waiting, which shows
// that the spinner is there from the start.
TEST_F(WhatsNewTest, EmptyTourShowsOneSpinnerFrameThenSkips) {
  openTour();
  auto* gate = find<whatsnew::TourGateScreen>(window);
  ASSERT_NE(gate, nullptr);
  EXPECT_NE(gate->spinnerPage(), nullptr);
  ASSERT_TRUE(spinUntil([&] { return location() == "/login"; }));
  // An empty tour counts as seen too, and a single request was enough to decide it.
  EXPECT_EQ(store->getBool("tour.seen"), true);
  EXPECT_EQ(fake->requestsTo("/rest/v1/whats_new").size(), 1);
}

TEST_F(WhatsNewTest, FromTheSettingsSkipAndTheLastButtonReturnToTheSettings) {
  fake->setRows("whats_new", tour(2));
  for (const bool skip : {true, false}) {
    SCOPED_TRACE(skip);
    // The router starts in the settings and the tour is pushed on top, so leaving it has a page to
    // return to.
    makeRouter({{.path = "/settings/tour", .builder = inWorld(whatsnew::buildSettingsTourScreen)}},
               "/settings");
    router->push("/settings/tour");
    ASSERT_TRUE(spinUntil([&] { return deck() != nullptr; }));
    WhatsNewScreen* s = deck();
    if (skip) {
      click(find<QWidget>(s, "whats-new-skip"));
    } else {
      s->next();
      click(s->mainButton());
    }
    ASSERT_TRUE(spinUntil([&] { return location() == "/settings"; }));
    // Checks that the key is absent, not merely false: a tour opened from the settings writes
    // nothing.
    EXPECT_FALSE(store->contains("tour.seen"));
  }
}

TEST_F(WhatsNewTest, LatestNewsShowsErrorRetryOrTheEmptyNote) {
  const std::string version = buildsettings::kVersion;
  fake->setRows("whats_new", Json::array({card(1, "onboarding")}));
  // The scripted 500 meets the first load. The retry then gets the row above, whose kind is
  // onboarding, so there is no news to show.
  fake->script("GET", "/rest/v1/whats_new", {.status = 500, .body = {{"message", "down"}}});
  makeRouter(
      {{.path = "/settings/whats-new", .builder = inWorld(whatsnew::buildSettingsWhatsNewScreen)}},
      "/settings");
  router->push("/settings/whats-new");
  ASSERT_TRUE(spinUntil([&] { return find<widgets::ErrorRetry>(window) != nullptr; }));
  // Retry loads again: no update cards at all now reads as empty.
  auto* retry = find<widgets::ErrorRetry>(window);
  static_cast<ui::TapTarget*>(retry->button())->activate();
  ASSERT_TRUE(spinUntil([&] { return find<QWidget>(window, "whats-new-empty") != nullptr; }));
  EXPECT_EQ(find<widgets::StyledText>(window, "whats-new-empty")->text(),
            l10n::L::of().whatsNewEmpty());
  // Cards of the running version show as a deck.
  fake->setRows("whats_new", Json::array({card(1, "update", version)}));
  router->pop();
  settled();  // the closed page's provider goes away first
  router->push("/settings/whats-new");
  ASSERT_TRUE(spinUntil([&] { return deck() != nullptr; }));
  EXPECT_EQ(deck()->count(), 1);
}

TEST_F(WhatsNewTest, OpenCoversTheWindowAndCompletesWhenClosed) {
  QWidget host;
  host.resize(700, 600);
  host.show();
  bool finished = false;
  const QList<data::WhatsNewItem> items{{"New", "", "http://x.example/a.png"}};
  // A coroutine lambda reaches its captures through the lambda object, so it is kept in a named
  // local that lives until the task is done.
  auto run = [&]() -> QCoro::Task<void> {
    co_await WhatsNewScreen::open(&host, items);
    finished = true;
  };
  // The task is not awaited: it runs up to its first suspension at once, so the page can be looked
  // up on the next line.
  run();
  auto* page = find<QWidget>(&host, "whats-new-page");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->geometry(), host.rect());
  // Lets pending work run first, so the check means that open() really waits for the reader to
  // close the page.
  settled();
  EXPECT_FALSE(finished);
  click(find<QWidget>(page, "whats-new-skip"));
  ASSERT_TRUE(spinUntil([&] { return finished; }));
  EXPECT_EQ(find<QWidget>(&host, "whats-new-page"), nullptr);
}

// Tab from the cards goes to Next, Skip and back to the cards, and Skip shows its focus ring
// like every other control; the walk stops at nothing unseen (a card's text area took a stop
// of its own) and never goes to what the page covers.
TEST_F(WhatsNewTest, TabWalksTheVisibleControlsWithAFocusRing) {
  QWidget host;
  auto* behind = new QVBoxLayout(&host);
  // Focusable buttons under the page: a walk that escaped the page would land on one of them.
  for (int i = 0; i < 5; ++i) behind->addWidget(new QPushButton(QStringLiteral("behind")));
  host.resize(700, 600);
  host.show();
  host.activateWindow();
  // The application has a focus widget only while one of its windows is active, and the key
  // presses below are sent to it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  const QList<data::WhatsNewItem> items{{"New", "", "http://x.example/a.png"},
                                        {"Two", "", "http://x.example/b.png"}};
  auto run = [&]() -> QCoro::Task<void> { co_await WhatsNewScreen::open(&host, items); };
  run();
  auto* page = find<QWidget>(&host, "whats-new-page");
  ASSERT_NE(page, nullptr);
  auto* skip = find<QWidget>(page, "whats-new-skip");
  auto* deckScreen = find<WhatsNewScreen>(page);
  ASSERT_TRUE(spinUntil([&] { return host.focusWidget() == deckScreen->pager(); }));
  // The walk starts on the pager, so three presses come round to it again.
  const QList<QWidget*> want{find<QWidget>(page, "whats-new-next"), skip, deckScreen->pager()};
  QList<QWidget*> walked;
  for (int step = 0; step < want.size(); ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    // Stops the test at the first step outside the page, before a stray widget gets the next key.
    ASSERT_TRUE(now && page->isAncestorOf(now)) << "left the page at step " << step;
    walked << now;
    if (now == skip) {
      EXPECT_NE(ui::focusRingOf(skip), nullptr);
    }
  }
  EXPECT_EQ(walked, want);
  click(skip);
}

TEST_F(WhatsNewTest, Paints) {
  useAppLook();
  // One card has a body and the other has none. The closing callback is empty because nothing is
  // clicked.
  WhatsNewScreen s({{"Follow a story to its end", "We keep recording until it ends.",
                     "http://127.0.0.1:9/none.png"},
                    {"Second", "", "http://127.0.0.1:9/none.png"}},
                   l10n::L::of().tourTitle(), [] {});
  s.resize(480, 760);
  s.show();
  expectPaints(&s, "tour");
}

}  // namespace
}  // namespace firstruntest
