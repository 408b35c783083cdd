// The series panel: its blocks, the picked row and the card, folding, the scope and the
// thread's news with its guards.
#include "app/data/series_provider.h"
#include "app/data/tracking/track_local.h"
#include "app/features/event_track/series_tree.h"
#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "app/widgets/cz_link_text.h"
#include "find.h"
#include "settle.h"
#include "task_run.h"
#include "track_fixture.h"

using testsupport::settled;

namespace eventtest {
namespace {

using eventpage::EventScreen;
using eventpage::EventSeriesPanel;

// The thread of root 9: twig i is event uid(10 + i), with `counts[i]` records (the three
// biggest stay unfolded); the page shows event 1, which is twig 0 unless `rootPage`.
Json seriesJson(const QList<int>& counts, bool rootPage = false) {
  // The first item is the thread's root event uid(9), and the twigs follow in the order of
  // `counts`. For example, seriesJson({50, 40, 30}) yields the ids uid(9), uid(1), uid(11) and
  // uid(12), with the twigs dated one day apart from 2026-01-01.
  Json items = Json::array({{{"id", uid(9).toStdString()},
                             {"title", "Old bridge"},
                             {"started_on", "2025-01-01"},
                             {"status", "ongoing"}}});
  for (int i = 0; i < counts.size(); ++i) {
    // Twig 0 takes the shown event's own id, so uid(10) appears only when `rootPage` is true.
    // Tests that name a later twig count from uid(11) for twig 1.
    const QString id = (i == 0 && !rootPage) ? uid(1) : uid(10 + i);
    items.push_back(
        {{"id", id.toStdString()},
         {"title", QStringLiteral("Twig %1").arg(i).toStdString()},
         {"started_on", QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate).toStdString()},
         {"status", "ongoing"},
         {"entry_count", counts[i]},
         {"confidence", 0.5}});
  }
  return Json{{"id", "s1"},
              {"name", "Bridges"},
              {"origin", true},
              {"root",
               {{"id", (rootPage ? uid(1) : uid(9)).toStdString()},
                {"title", "Old bridge"},
                {"started_on", "2025-01-01"}}},
              {"items", items}};
}

class SeriesPanelTest : public TrackPageFixture {
 protected:
  // The base SetUp() comes first because it creates `fake`. The handler reads `reply` at each
  // request, so a test can set it at any time before the page asks for the series.
  void SetUp() override {
    TrackPageFixture::SetUp();
    addEvent({.n = 1});
    fake->onRpc("event_series", [this](const Json&, const fakebackend::Request&) { return reply; });
  }
  // Opens event 1 and fills both `page` and `panel`, which the other helpers and the tests use
  // directly. The wait for loaded() matters because the page can be ready before the series answer
  // is in.
  EventSeriesPanel* openPanel() {
    page = openLoaded(1);
    panel = named<EventSeriesPanel>(page, "event-series");
    EXPECT_TRUE(spinUntil([&] { return panel->loaded(); }));
    settled();
    return panel;
  }
  QStringList rowNames() const {
    QStringList out;
    // The rows have no meta object of their own: found by name.
    for (auto* row : panel->findChildren<QWidget*>())
      if (row->objectName().startsWith("series-row-")) out << row->objectName();
    return out;
  }
  // Yields a null string when the button is absent, so comparing with QString() checks that
  // nothing is offered.
  QString moreText() const {
    auto* more = testsupport::childOf<widgets::Button>(panel, "series-more");
    return more ? more->label() : QString();
  }
  // Changes only what the backend will answer to track_state, so call it before the page is
  // opened. The page itself learns of it through its own request.
  void trackWholeSeries() {
    tracked = true;
    scope = "series";
  }

  Json reply = Json::object();
  EventScreen* page = nullptr;
  EventSeriesPanel* panel = nullptr;
};

TEST_F(SeriesPanelTest, ShowsOnlyTheBlocksItsDataHolds) {
  struct Case {
    const char* name;
    Json reply;
    bool series, background;
    int related;
  };
  Json related = Json::array();
  // Six related events, uid(30) to uid(35), are two more than the panel is expected to show.
  for (int i = 0; i < 6; ++i)
    related.push_back(
        {{"id", uid(30 + i).toStdString()}, {"title", "Related"}, {"started_on", "2024-05-06"}});
  const Case cases[] = {
      {"background alone", Json{{"background", ""}}, false, true, 0},
      {"at most four related", Json{{"related", related}}, false, false, 4},
      {"nothing at all", Json::object(), false, false, 0},
      {"everything",
       Json{{"series", seriesJson({3, 2})}, {"background", "x"}, {"related", related}}, true, true,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reply = c.reply;
    // The cases open the same event against one container, so the series answer kept from the
    // previous case has to be dropped before the new `reply` can be asked for.
    container->invalidate(data::eventSeriesProvider);
    openPanel();
    EXPECT_EQ(panel->findChild<QWidget*>("series-panel") != nullptr, c.series);
    EXPECT_EQ(panel->findChild<QWidget*>("series-background") != nullptr, c.background);
    int shown = 0;
    for (auto* w : panel->findChildren<QWidget*>())
      if (w->objectName().startsWith("related-")) ++shown;
    EXPECT_EQ(shown, c.related);
    // uid(33) is the fourth event sent. With a count of four, finding it shows that the list is
    // cut from its end and not thinned out elsewhere.
    if (c.related) {
      EXPECT_NE(panel->findChild<QWidget*>("related-" + uid(33)), nullptr);
    }
    window->close();
    settled();
  }
}

// With `rootPage` set, the series root carries uid(1), the id of the page being shown, so a link
// on the stem would lead back to the same page.
TEST_F(SeriesPanelTest, TheRootsOwnPageLeadsWithItAndItsStemIsNoLink) {
  const l10n::L& l = l10n::L::of();
  reply = Json{{"series", seriesJson({3}, true)}};
  openPanel();
  EXPECT_EQ(named<widgets::StyledText>(panel, "series-origin")->text(), l.seriesRootLead());
  auto* stem = testsupport::childOf<widgets::StyledText>(panel, "series-stem-label");
  // This has to stop the test on null: dynamic_cast of a null pointer also gives null, so a
  // missing label would satisfy the next check.
  ASSERT_NE(stem, nullptr);
  EXPECT_EQ(dynamic_cast<widgets::CzLinkText*>(stem), nullptr);
}

TEST_F(SeriesPanelTest, PickingFoldingAndTheCard) {
  // The counts fall on uid(1), uid(11), uid(12), uid(13) and uid(14). The three biggest, 50, 40
  // and 30, stay in view, and uid(13) and uid(14) are folded, which gives the button its number 2.
  reply = Json{{"series", seriesJson({50, 40, 30, 2, 1})}};
  openPanel();
  // Row keys are the event id behind a "d:" prefix, while the widgets' object names use the bare
  // id.
  const QString folded = "d:" + uid(14);  // the smallest twig
  EXPECT_EQ(rowNames().size(), 4);        // the stem and three twigs
  EXPECT_EQ(moreText(), l10n::L::of().czBranchMore(2));
  EXPECT_NE(panel->findChild<QWidget*>("series-hint"), nullptr);

  // A tap picks, a second tap clears.
  tap(panel->findChild<QWidget*>("series-" + uid(12)));
  EXPECT_EQ(panel->selectedKey(), "d:" + uid(12));
  EXPECT_NE(panel->findChild<QWidget*>("series-card"), nullptr);
  tap(panel->findChild<QWidget*>("series-" + uid(12)));
  // With nothing picked the key is nullopt, and the hint takes the place of the card.
  EXPECT_EQ(panel->selectedKey(), std::nullopt);
  EXPECT_NE(panel->findChild<QWidget*>("series-hint"), nullptr);

  // A folded pick shows its card only while expanded.
  tap(panel->findChild<QWidget*>("series-more"));
  // The stem and all five twigs.
  EXPECT_EQ(rowNames().size(), 6);
  EXPECT_EQ(moreText(), l10n::L::of().czBranchLess());
  tap(panel->findChild<QWidget*>("series-" + uid(14)));
  EXPECT_NE(panel->findChild<QWidget*>("series-card"), nullptr);
  tap(panel->findChild<QWidget*>("series-more"));
  // Folding hides the card of a row that is out of view but keeps the pick, so expanding again
  // brings the card back without another tap.
  EXPECT_EQ(panel->selectedKey(), folded);
  EXPECT_EQ(panel->findChild<QWidget*>("series-card"), nullptr);
  EXPECT_NE(panel->findChild<QWidget*>("series-hint"), nullptr);
  tap(panel->findChild<QWidget*>("series-more"));
  EXPECT_NE(panel->findChild<QWidget*>("series-card"), nullptr);
  // Picks and folds have to work on the rows already laid out. A count above one would mean that
  // one of the steps above laid the panel out again.
  EXPECT_EQ(panel->layouts(), 1);
}

TEST_F(SeriesPanelTest, FoldedTwigsWithNewsStayAndAreNotOffered) {
  const l10n::L& l = l10n::L::of();
  struct Case {
    const char* name;
    Json news;
    int collapsedRows;
    QString collapsedButton, expandedButton;
  };
  // Without news four rows would show and two twigs would be folded. News on uid(14) brings it
  // into view, making five rows with only uid(13) left to offer. News on both makes six rows, so
  // there is no button until the panel is expanded, when it offers to fold.
  const Case cases[] = {
      {"one folded twig with news", Json::array({{{"event_id", uid(14).toStdString()}, {"n", 2}}}),
       5, l.czBranchMore(1), l.czBranchLess()},
      {"every folded twig with news",
       Json::array({{{"event_id", uid(14).toStdString()}, {"n", 2}},
                    {{"event_id", uid(13).toStdString()}, {"n", 1}}}),
       6, QString(), l.czBranchLess()},
  };
  reply = Json{{"series", seriesJson({50, 40, 30, 2, 1})}};
  trackWholeSeries();
  signIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    news = c.news;
    openPanel();
    // The news arrives by its own request after the series has loaded, and the row count depends
    // on it, so the checks must wait for it.
    ASSERT_TRUE(spinUntil([&] { return !panel->news().isEmpty(); }));
    EXPECT_EQ(rowNames().size(), c.collapsedRows);
    EXPECT_EQ(moreText(), c.collapsedButton);
    // Set directly and not by a tap, because in the second case there is no button to tap while
    // collapsed.
    panel->setExpanded(true);
    EXPECT_EQ(moreText(), c.expandedButton);
    window->close();
    settled();
  }
}

TEST_F(SeriesPanelTest, TheWholeSeriesScopeCountsTheThreadsNews) {
  const l10n::L& l = l10n::L::of();
  reply = Json{{"series", seriesJson({5, 4})}};
  trackWholeSeries();
  signIn();
  struct Case {
    const char* name;
    Json news;
    QString line;
  };
  const Case cases[] = {
      {"no news", Json::array(), l.scopeSeriesNote()},
      {"three new", Json::array({{{"event_id", uid(11).toStdString()}, {"n", 3}}}),
       l.scopeSeriesNew(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    news = c.news;
    openPanel();
    // Waits for the request and not for the news itself, since in the first case the news stays
    // empty and such a wait would never end.
    ASSERT_TRUE(spinUntil([&] { return calls("series_news") > 0; }));
    settled();
    auto* scopeNew = testsupport::childOf<widgets::StyledText>(panel, "scope-new");
    auto* note = testsupport::childOf<widgets::StyledText>(panel, "scope-note");
    // The panel shows either the count of new records or the plain note, so the expected line is
    // read from whichever of the two exists.
    EXPECT_EQ(scopeNew ? scopeNew->text() : note->text(), c.line);
    EXPECT_EQ(panel->findChild<QWidget*>("scope-seen") != nullptr, scopeNew != nullptr);
    if (scopeNew) {
      tap(panel->findChild<QWidget*>("scope-seen"));
      ASSERT_TRUE(spinUntil([&] { return panel->news().isEmpty(); }));
      EXPECT_EQ(testsupport::childOf<widgets::StyledText>(panel, "scope-note")->text(),
                l.scopeSeriesNote());
      // Marking as seen is stored in the local tracking data under the series id "s1".
      EXPECT_TRUE(container->read(data::trackLocalProvider).seriesSeen("s1").has_value());
    }
    window->close();
    settled();
    // Without this the next case's wait for a series_news call would be met at once by this case's
    // request.
    fake->clearRequests();
  }
}

TEST_F(SeriesPanelTest, ChoosingTheScope) {
  reply = Json{{"series", seriesJson({5, 4})}};
  // `scope` keeps the fixture's default "event", so the event choice starts out selected.
  tracked = true;
  signIn();
  openPanel();
  ASSERT_NE(panel->findChild<QWidget*>("series-scope"), nullptr);
  EXPECT_TRUE(panel->findChild<ui::TapTarget*>("scope-event")->isSelected());

  // The scope already set: nothing.
  tap(panel->findChild<QWidget*>("scope-event"));
  settled();
  EXPECT_EQ(calls("track_set_scope"), 0);

  // A second choice while the first runs: nothing more.
  fake->setDelay(100);
  // The delay keeps this request in flight while the second choice is made below.
  tap(panel->findChild<QWidget*>("scope-series"));
  EXPECT_TRUE(panel->busy());
  EXPECT_EQ(controller(page).state()->scope, "series");  // shown at once
  // Calls choose() itself, so the refusal tested is the panel's own and does not rest on whether a
  // button takes taps. The call has to finish without a request, which the count of one confirms.
  testsupport::runTask(panel->choose("event"));
  ASSERT_TRUE(spinUntil([&] { return !panel->busy(); }));
  fake->setDelay(0);
  EXPECT_EQ(calls("track_set_scope"), 1);
  // Choosing the whole series also records it as seen.
  EXPECT_TRUE(container->read(data::trackLocalProvider).seriesSeen("s1").has_value());

  // A failure puts the scope back.
  scopeError = true;
  // With `scopeError` set the backend throws before it stores the scope. The panel has to return
  // to "series", the value held before the tap, and show the network message.
  tap(panel->findChild<QWidget*>("scope-event"));
  ASSERT_TRUE(spinUntil([&] { return !panel->busy(); }));
  settled();
  EXPECT_EQ(controller(page).state()->scope, "series");
  EXPECT_EQ(message(), l10n::L::of().errNetwork());
}

TEST_F(SeriesPanelTest, ALateSeriesAnswerIsDroppedAndRebuildsAskOnce) {
  reply = Json{{"series", seriesJson({5, 4})}};
  trackWholeSeries();
  news = Json::array({{{"event_id", uid(11).toStdString()}, {"n", 3}}});
  signIn();
  // Only the first series_news request gets this slow answer. Later ones go to the fixture's
  // handler, which returns the same `news` at once.
  fake->script("POST", "/rest/v1/rpc/series_news", {.body = news, .count = 1, .delayMs = 200});
  openPanel();
  // Back to this event alone before the thread's answer comes.
  data::TrackState one = *controller(page).state();
  one.scope = "event";
  // Sets the state directly, so the scope changes with no request of its own while the first news
  // answer is still on its way.
  controller(page).setState(one);
  settled();
  EXPECT_EQ(calls("series_news"), 1);
  EXPECT_TRUE(panel->news().isEmpty());

  // Whole series again: one request, however often the panel is drawn.
  data::TrackState whole = one;
  whole.scope = "series";
  controller(page).setState(whole);
  // Every round folds or unfolds the panel and sets an equal state again, both of which can cause
  // a redraw.
  for (int i = 0; i < 5; ++i) {
    panel->setExpanded(i % 2 == 0);
    controller(page).setState(whole);
  }
  ASSERT_TRUE(spinUntil([&] { return !panel->news().isEmpty(); }));
  settled();
  // One request from opening the page and one from the return to the whole series; the five rounds
  // add none.
  EXPECT_EQ(calls("series_news"), 2);
  EXPECT_EQ(panel->news().value("d:" + uid(11)), 3);
}

}  // namespace
}  // namespace eventtest
