// The map section's state: the first view, the thin-map note, taps, centring and going back,
// field and period changes, board widths, tracking, the key-events link, refreshes, and
// which changes make the views again.
#include <QWheelEvent>

#include "app/widgets/cz_pill_tabs.h"
#include "app/widgets/styled_text.h"
#include "causal_answers.h"
#include "find.h"
#include "section_fixture.h"
#include "settle.h"

using testsupport::settled;
using testsupport::waitUntil;

namespace sectiontest {
namespace {

using data::CzFilter;
using data::CzPeriod;

widgets::CzPillTabsBase* pills(QWidget* root, const char* name) {
  return testsupport::childOf<widgets::CzPillTabsBase>(root, QString::fromLatin1(name));
}
void pickPill(QWidget* root, const char* name, const QString& label) {
  widgets::CzPillTabsBase* tabs = pills(root, name);
  ASSERT_NE(tabs, nullptr) << name;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->pill(i)->label() == label) {
      tabs->pill(i)->activate();
      settled();
      return;
    }
  FAIL() << "no pill " << label.toStdString();
}

TEST_F(SectionTest, TheFirstViewIsTheLastThirtyDaysWithItsPillSelected) {
  open();
  EXPECT_EQ(section->period(), CzPeriod::month);
  widgets::CzPillTabsBase* periods = pills(section, "cz-periods");
  ASSERT_NE(periods, nullptr);
  ASSERT_GE(periods->selectedIndex(), 0);
  EXPECT_EQ(periods->pill(periods->selectedIndex())->label(), l().czLast30());
  // The board draws the month's graph.
  ASSERT_NE(section->board(), nullptr);
  EXPECT_EQ(section->board()->args().view, section->shownView());
  EXPECT_NE(section->board()->card(id(3)), nullptr);
}

TEST_F(SectionTest, TheThinMapNoteLeadsToLongerPeriodsAndAllFields) {
  answers[7] = emptyAnswer(7);
  answers[1] = emptyAnswer(1);
  open();
  // Today has no links, so its pill only shows once chosen; the section's action sets it.
  section->setPeriod(CzPeriod::day);
  settled();
  struct Step {
    CzPeriod period;
    QString button;  // empty: no period button
  };
  const Step steps[] = {{CzPeriod::day, l().czSee7()}, {CzPeriod::week, l().czSee30()}};
  for (const Step& s : steps) {
    SCOPED_TRACE(int(s.period));
    EXPECT_EQ(section->period(), s.period);
    ASSERT_NE(named("cz-thin"), nullptr);
    EXPECT_EQ(section->board(), nullptr);  // nothing follows the note
    auto* see = named<widgets::StyledText>("cz-see-period");
    ASSERT_NE(see, nullptr);
    EXPECT_EQ(see->text(), s.button);
    tap("cz-see-period");
  }
  EXPECT_EQ(section->period(), CzPeriod::month);
  EXPECT_EQ(named("cz-thin"), nullptr);

  // No economic links in the week: the note offers all fields, and keeps the selection.
  answers[7] = societyWeek();
  refreshMaps();
  section->setPeriod(CzPeriod::week);
  pickPill(section, "cz-fields", l().cat_economy());
  ASSERT_NE(named("cz-thin"), nullptr);
  EXPECT_NE(named("cz-see-period"), nullptr);  // the week still offers 30 days
  section->pick(id(31));
  settled();
  EXPECT_EQ(section->selectedInEffect(), std::nullopt);  // not in the economic view
  tap("cz-see-all-fields");
  EXPECT_EQ(section->filter(), CzFilter::all);
  EXPECT_EQ(section->selectedInEffect(), id(31));
  EXPECT_NE(section->detail(), nullptr);

  // At 30 days there is no period button.
  section->setPeriod(CzPeriod::month);
  answers[30] = emptyAnswer(30);
  refreshMaps();
  ASSERT_NE(named("cz-thin"), nullptr);
  EXPECT_EQ(named("cz-see-period"), nullptr);
  EXPECT_EQ(named("cz-see-all-fields"), nullptr);
}

TEST_F(SectionTest, TapsSelectThenOpenAndASecondTapOnAnIndicatorClears) {
  open();
  struct Case {
    QString node;
    bool opens;
  };
  const Case cases[] = {{id(2), true}, {QStringLiteral("ind:kospi"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node.toStdString());
    pushed().clear();
    tapCard(c.node);
    EXPECT_EQ(section->selectedInEffect(), c.node);
    ASSERT_NE(section->detail(), nullptr);
    EXPECT_EQ(section->detail()->args().node.id, c.node);
    // The chain of the selection is lit on the board.
    EXPECT_TRUE(section->board()->chainNodes() && section->board()->chainNodes()->contains(c.node));
    tapCard(c.node);
    if (c.opens) {
      EXPECT_EQ(pushed(), QStringList{"/event/" + c.node});
      EXPECT_EQ(section->selectedInEffect(), c.node);
    } else {
      EXPECT_TRUE(pushed().isEmpty());
      EXPECT_EQ(section->selectedInEffect(), std::nullopt);
      EXPECT_EQ(section->detail(), nullptr);
    }
  }
  // A press on a node the view lacks changes nothing.
  section->press(QStringLiteral("nowhere"));
  settled();
  EXPECT_EQ(section->selectedInEffect(), std::nullopt);
}

TEST_F(SectionTest, CentringAndGoingBackClearTheSelectionAndKeepFilterAndPeriods) {
  // Narrow (the full board scrolls sideways), the section below the first screen.
  QScrollArea* screenScroll = openInPage({700, 600}, 900);
  QWidget* page = screenScroll->widget();

  section->setPeriod(CzPeriod::week);
  section->setFocusPeriod(CzPeriod::day);
  settled();
  tapCard(id(3));
  section->toggleShowAll();  // also clears the selection
  settled();
  tapCard(id(3));
  section->boardScroll()->horizontalScrollBar()->setValue(120);
  screenScroll->verticalScrollBar()->setValue(0);

  // Centre: from the detail panel.
  tap("cz-center");
  ASSERT_TRUE(spinUntil([&] { return screenScroll->verticalScrollBar()->value() > 800; }));
  EXPECT_EQ(section->centerInEffect(), id(3));
  EXPECT_EQ(section->selectedInEffect(), std::nullopt);
  EXPECT_FALSE(section->showAll());
  EXPECT_EQ(section->focusPeriod(), CzPeriod::day);
  EXPECT_EQ(section->period(), CzPeriod::week);
  const int titleY = section->titleRow()->mapTo(page, QPoint(0, 0)).y();
  EXPECT_NEAR(screenScroll->verticalScrollBar()->value(),
              titleY - 0.02 * (600 - section->titleRow()->height()), 2);
  ASSERT_NE(section->stack(), nullptr);  // narrow: the focus view is a stack

  // Back: the full map with the earlier period, the board at its start.
  section->setFilter(CzFilter::society);
  tapCard(id(2));
  EXPECT_EQ(section->selectedInEffect(), id(2));
  screenScroll->verticalScrollBar()->setValue(0);
  tap("cz-back");
  ASSERT_TRUE(spinUntil([&] { return screenScroll->verticalScrollBar()->value() > 800; }));
  EXPECT_EQ(section->centerInEffect(), std::nullopt);
  EXPECT_EQ(section->selectedInEffect(), std::nullopt);
  EXPECT_EQ(section->period(), CzPeriod::week);
  EXPECT_EQ(section->filter(), CzFilter::society);
  EXPECT_EQ(section->focusPeriod(), CzPeriod::day);
  ASSERT_NE(section->boardScroll(), nullptr);
  EXPECT_EQ(section->boardScroll()->horizontalScrollBar()->value(), 0);
}

TEST_F(SectionTest, FieldAndPeriodKeepTheSelectionOnlyInTheFocusView) {
  open();
  section->enter(id(3));
  settled();
  tapCard(id(2));
  pickPill(section, "cz-fields", l().cat_politics());
  pickPill(section, "cz-periods", l().czLast7());
  EXPECT_EQ(section->selectedInEffect(), id(2));
  EXPECT_EQ(section->focusPeriod(), CzPeriod::week);
  EXPECT_EQ(section->filter(), CzFilter::politics);

  section->leave();
  settled();
  section->setFilter(CzFilter::all);
  settled();
  struct Change {
    const char* pills;
    QString label;
  };
  const Change changes[] = {{"cz-fields", l().cat_society()}, {"cz-periods", l().czLast7()}};
  for (const Change& c : changes) {
    SCOPED_TRACE(c.pills);
    tapCard(id(2));
    ASSERT_EQ(section->selectedInEffect(), id(2));
    pickPill(section, c.pills, c.label);
    EXPECT_EQ(section->selectedInEffect(), std::nullopt);
  }
}

// A large graph's full view is made on a worker: the section shows the view the graph
// gives, and a field picked while one is being made ends on the view of that field, never
// on the one asked for before it.
TEST_F(SectionTest, ALargeMapsViewIsTheOneOfTheLatestChoice) {
  answers[30] = fakebackend::generateCausalMap(
      {.links = 4000, .days = 30, .seed = 5, .today = QDate(2024, 3, 7)});
  openLarge();
  ASSERT_TRUE(section->board() && !section->board()->measuring());
  const data::MapViewPtr shown = section->shownView();
  ASSERT_NE(shown, nullptr);
  ASSERT_GE(shown->edges().size(), mapsection::kViewAsideFrom);
  EXPECT_EQ(section->board()->args().view, shown);
  EXPECT_EQ(section->fullBuilds(), 1);
  section->setFilter(CzFilter::economy);
  section->setFilter(CzFilter::politics);
  ASSERT_TRUE(waitUntil([&] { return section->shownView() && section->shownView() != shown; },
                        "the politics view"));
  EXPECT_EQ(section->filter(), CzFilter::politics);
  bool politicsOnly = true;
  for (const data::MapEdge& e : section->shownView()->edges()) {
    const data::MapNode* a = section->shownView()->byId(e.from);
    const data::MapNode* b = section->shownView()->byId(e.to);
    const auto inField = [](const data::MapNode* n) {
      return !n->indicator && n->field == CzFilter::politics;
    };
    politicsOnly = politicsOnly && (inField(a) || inField(b));
  }
  EXPECT_TRUE(politicsOnly) << "every link touches a politics event";
  // The board takes the new view on a later turn and measures it a slice per turn.
  ASSERT_TRUE(waitUntil(
      [&] {
        return section->board() && section->board()->args().view == section->shownView() &&
               !section->board()->measuring();
      },
      "the board of the politics view"));
  EXPECT_EQ(section->board()->args().view, section->shownView());
}

TEST_F(SectionTest, BoardWidthsFollowTheContentWidth) {
  struct Case {
    int window;
    int content;  // the section's width less 24
    bool centre;
    double board;
  };
  const Case cases[] = {
      {584, 560, false, 760},   // narrow: scrolls sideways
      {924, 900, false, 840},   // wide: less the two insets
      {924, 900, true, 840},    // the focus view's board takes the same
      {1000, 500, true, 560},   // and at least 560
      {1000, 500, false, 560},  // as the wide full map
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window << " " << c.content);
    delete window;
    open(c.window);
    if (c.content != c.window - 24) {
      section->setFixedWidth(c.content + 24);
      settled();
    }
    EXPECT_EQ(section->contentWidth(), c.content);
    if (c.centre) {
      section->enter(id(3));
      settled();
    }
    ASSERT_NE(section->board(), nullptr);
    EXPECT_EQ(section->board()->args().width, c.board);
  }
  // Narrowing the window turns the wide focus board into the stack.
  section->enter(id(3));
  settled();
  ASSERT_NE(section->board(), nullptr);
  window->resize(600, 2400);
  ASSERT_TRUE(spinUntil([&] { return section->stack() != nullptr; }));
  EXPECT_EQ(section->board(), nullptr);
}

TEST_F(SectionTest, TrackingShowsAtOnceAndFollowsTheListOrFallsBack) {
  open();
  tapCard(id(2));
  fake->hold();
  press("cz-track-off");
  ASSERT_TRUE(waitUntil([&] { return calls("track_add") == 1; }, "the track call"));
  // At once: tracked, and the button takes no taps while busy.
  EXPECT_TRUE(section->busy(id(2)));
  auto* on = named<QWidget>("cz-track-on");
  ASSERT_NE(on, nullptr);
  EXPECT_FALSE(on->isEnabled());
  fake->release();
  ASSERT_TRUE(waitUntil([&] { return !section->busy(id(2)); }, "the track call's end"));
  settled();
  EXPECT_EQ(message(), l().trackAdded());
  EXPECT_EQ(calls("track_add"), 1);
  EXPECT_TRUE(tracked.count(id(2)));
  EXPECT_FALSE(section->overridden(id(2)));
  EXPECT_TRUE(section->isTracked(id(2)));  // now from the list
  ASSERT_NE(named("cz-track-on"), nullptr);
  EXPECT_TRUE(named("cz-track-on")->isEnabled());

  // Stopping, with the list down: the override stays.
  listDown = true;
  tap("cz-track-on");
  ASSERT_TRUE(spinUntil([&] { return !section->busy(id(2)); }));
  settled();
  EXPECT_EQ(message(), l().trackStopped());
  EXPECT_TRUE(section->overridden(id(2)));
  EXPECT_FALSE(section->isTracked(id(2)));
  EXPECT_NE(named("cz-track-off"), nullptr);
  listDown = false;

  // Refusals fall back to the list's state with their message.
  struct Case {
    std::string error;
    bool drop;
    QString toast;
  };
  const Case cases[] = {
      {"limit reached: too_many tracked events", false, l().trackTooMany()},
      {"not_found", false, l().errGeneric()},
      {"", true, l().errNetwork()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast.toStdString());
    tapCard(id(4));
    addError = c.error;
    fake->clearScripts();
    if (c.drop) fake->script("POST", "/rest/v1/rpc/track_add", {.count = -1, .drop = true});
    tap("cz-track-off");
    ASSERT_TRUE(spinUntil([&] { return !section->busy(id(4)); }));
    settled();
    EXPECT_EQ(message(), c.toast);
    EXPECT_FALSE(section->overridden(id(4)));
    EXPECT_FALSE(section->isTracked(id(4)));
    EXPECT_NE(named("cz-track-off"), nullptr);
    EXPECT_EQ(named("cz-track-on"), nullptr);
  }
}

TEST_F(SectionTest, ASecondToggleWhileBusySendsNothing) {
  open();
  tapCard(id(2));
  fake->hold();
  press("cz-track-off");
  ASSERT_TRUE(waitUntil([&] { return calls("track_add") == 1; }, "the track call"));
  auto second = section->toggleTrack(id(2), false);
  fake->release();
  ASSERT_TRUE(waitUntil([&] { return !section->busy(id(2)); }, "the track call's end"));
  settled();
  EXPECT_EQ(calls("track_add"), 1);
}

TEST_F(SectionTest, TheKeyEventsLinkCountsHiddenNodesAndStoresTheChoice) {
  answers[30] = hubAnswer(16);
  ASSERT_EQ(maptest::build(hubAnswer(16))->hidden.size(), 3u);
  struct Case {
    bool stored;
    QString link;
  };
  const Case cases[] = {{true, l().czMoreOpen(3)}, {false, l().czMoreClose()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    testdata::run(store->setBool(mapsection::kCoreOnlyKey, c.stored));
    delete window;
    open();
    EXPECT_EQ(section->coreOnly(), c.stored);
    auto* link = named<widgets::StyledText>("cz-core");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), c.link);
    EXPECT_EQ(int(section->shownView()->nodes().size()), c.stored ? 14 : 17);
  }
  // Turning key-events-only off: the other text, the choice stored, the selection cleared.
  testdata::run(store->setBool(mapsection::kCoreOnlyKey, true));
  delete window;
  open();
  tapCard(id(9));
  tap("cz-core");
  EXPECT_FALSE(section->coreOnly());
  EXPECT_EQ(section->selectedInEffect(), std::nullopt);
  EXPECT_EQ(named<widgets::StyledText>("cz-core")->text(), l().czMoreClose());
  ASSERT_TRUE(spinUntil([&] { return store->getBool(mapsection::kCoreOnlyKey) == false; }));
  // A graph without hidden nodes has no such link.
  answers[30] = chainAnswer(30);
  refreshMaps();
  EXPECT_EQ(named("cz-core"), nullptr);
}

TEST_F(SectionTest, ARefreshThatDropsTheCentreShowsTheFullMap) {
  open();
  section->enter(id(3));
  settled();
  ASSERT_EQ(section->centerInEffect(), id(3));
  answers[400] = societyWeek();
  refreshMaps();
  EXPECT_EQ(section->centerInEffect(), std::nullopt);
  ASSERT_NE(section->board(), nullptr);
  EXPECT_FALSE(section->shownView()->center().has_value());
  // The centre comes back with a refresh that brings the event.
  answers[400] = chainAnswer(400);
  refreshMaps();
  EXPECT_EQ(section->centerInEffect(), id(3));
  // An indicator is never a centre.
  section->enter(QStringLiteral("ind:kospi"));
  settled();
  EXPECT_EQ(section->centerInEffect(), std::nullopt);
}

TEST_F(SectionTest, ANewSectionReloadsMapsOlderThanFiveMinutesOnce) {
  open();
  const int first = calls("causal_map");
  EXPECT_EQ(first, 4);
  struct Case {
    int seconds;  // since the maps were fetched
    int more;     // calls the new section makes
  };
  const Case cases[] = {{300, 0}, {301, 4}};
  const qint64 fetched = pinned.nowMicros();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    pinned.setNowMicros(fetched + qint64(c.seconds) * 1'000'000);
    const int before = calls("causal_map");
    delete window;
    open();
    ASSERT_TRUE(spinUntil([&] {
      return calls("causal_map") - before >= c.more &&
             !container->read(data::causalMapsProvider).isLoading();
    }));
    settled();
    EXPECT_EQ(calls("causal_map") - before, c.more);
  }
}

TEST_F(SectionTest, SelectingHelpAndTrackingLeaveTheViewsAsTheyWere) {
  open();
  section->enter(id(3));
  settled();
  tapCard(id(2));
  const auto view = section->shownView();
  const auto* laid = section->board()->laid();
  const int full = section->fullBuilds(), around = section->aroundBuilds(),
            near = section->nearBuilds(), measured = section->board()->measurements();
  const int builds = section->builds();
  tapCard(id(4));
  section->toggleHelp();
  settled();
  tap("cz-track-off");
  ASSERT_TRUE(spinUntil([&] { return !section->busy(id(4)); }));
  settled();
  EXPECT_GT(section->builds(), builds + 2);
  EXPECT_EQ(section->shownView(), view);
  EXPECT_EQ(section->board()->laid(), laid);
  EXPECT_EQ(section->fullBuilds(), full);
  EXPECT_EQ(section->aroundBuilds(), around);
  EXPECT_EQ(section->nearBuilds(), near);
  EXPECT_EQ(section->board()->measurements(), measured);
  // A new period of the focus view makes only the near set again.
  section->setFocusPeriod(CzPeriod::week);
  settled();
  EXPECT_EQ(section->nearBuilds(), near + 1);
  EXPECT_EQ(section->aroundBuilds(), around);
  // New maps make the view again.
  refreshMaps();
  EXPECT_EQ(section->aroundBuilds(), around + 1);
  EXPECT_NE(section->shownView(), view);
}

TEST_F(SectionTest, AChangeKeepsThePageWhereItWasAndTheFocusOnItsControl) {
  QScrollArea* page = openInPage({1100, 500});
  ASSERT_NE(section->board(), nullptr);
  tapCard(id(2));  // the detail panel's controls follow the help toggle
  page->verticalScrollBar()->setValue(0);
  named("cz-help")->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(named("cz-help")->hasFocus());
  tap("cz-help");
  EXPECT_NE(named("cz-help-box"), nullptr);
  // The rebuilt part hands the focus back once it is laid out.
  EXPECT_TRUE(spinUntil([&] { return named("cz-help")->hasFocus(); }));
  EXPECT_EQ(page->verticalScrollBar()->value(), 0);
}

TEST_F(SectionTest, ASelectedCardsPanelComesIntoView) {
  for (const QSize size : {QSize(1100, 500), QSize(600, 500)}) {
    SCOPED_TRACE(size.width());
    delete window;
    QScrollArea* page = openInPage(size);
    ASSERT_EQ(page->verticalScrollBar()->value(), 0);
    for (const int node : {2, 3}) {
      tapCard(id(node));
      ASSERT_NE(section->detail(), nullptr);
      QWidget* view = page->viewport();
      EXPECT_TRUE(spinUntil([&] {
        auto* detail = section->detail();
        const QRect shown(detail->mapTo(view, QPoint(0, 0)), detail->size());
        // Whole, or from its top when taller than the view (a bar may come in above it).
        return view->rect().contains(shown) ||
               (shown.top() >= 0 && shown.top() <= 20 && shown.height() > view->height());
      }));
    }
  }
}

// A board wider than a narrow window opens at its highest card: here a policy's many
// economic effects fill the right column from the top and the policy sits by them, lower
// down on the left; the left of the board alone shows no card.
TEST_F(SectionTest, ANarrowWindowOpensTheBoardAtItsFirstCards) {
  std::vector<Json> events = {event(sid(9).c_str(), "예산 정책 발표", "politics")};
  std::vector<Json> effects;
  std::vector<std::string> ids;
  for (int i = 0; i < 14; ++i) ids.push_back(sid(10 + i));
  for (const std::string& e : ids) {
    events.push_back(event(e.c_str(), ("시장 반응 " + e.substr(0, 4)).c_str(), "economy"));
    effects.push_back(czLink(e.c_str(), "중"));
  }
  answers[30] = answer(events, {analysis(sid(9).c_str(), {}, effects)}, 30);
  delete window;
  QScrollArea* page = openInPage(QSize(480, 600));
  causalmap::CzMapBoard* board = section->board();
  ASSERT_NE(board, nullptr);
  QScrollArea* side = section->boardScroll();
  ASSERT_GT(side->horizontalScrollBar()->maximum(), 0);
  const std::optional<QPoint> first = board->firstCard();
  ASSERT_TRUE(first);
  const auto shownCards = [&] {
    causalmap::CzMapBoard* board = section->board();
    if (!board) return -1;
    // The part of the board in both the sideways view and the page's window.
    const QRect across(board->mapFrom(side->viewport(), QPoint(0, 0)), side->viewport()->size());
    const QRect down(board->mapFrom(page->viewport(), QPoint(0, 0)), page->viewport()->size());
    int n = 0;
    for (const data::MapNode& node : board->laid()->nodes())
      if ((across & down).intersects(board->cardGeometry(node))) ++n;
    return n;
  };
  EXPECT_TRUE(spinUntil([&] { return shownCards() >= 3; })) << shownCards();
  // Going back from a centred view opens there too.
  side->horizontalScrollBar()->setValue(0);
  ASSERT_EQ(shownCards(), 0) << "the left of this board shows cards: no case here";
  section->enter(id(9));
  testsupport::settled();
  section->leave();
  EXPECT_TRUE(spinUntil([&] { return shownCards() >= 3; }));
}

TEST_F(SectionTest, TheThinMapNoteFitsItsTextAtEveryWidth) {
  for (const int width : {480, 900, 1340}) {
    SCOPED_TRACE(width);
    delete window;
    open(width);
    section->setPeriod(CzPeriod::day);
    testsupport::settled();
    QWidget* note = named("cz-thin");
    auto* text = named<widgets::StyledText>("cz-thin-text");
    QWidget* see = named("cz-see-period");
    ASSERT_TRUE(note && text && see);
    EXPECT_LE(text->width(), 620);
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_GE(see->mapTo(note, QPoint(0, 0)).y(), text->mapTo(note, QPoint(0, text->height())).y());
    EXPECT_LE(see->mapTo(note, QPoint(0, see->height())).y(), note->height());
  }
}

TEST_F(SectionTest, ANarrowPillStripShowsItsBar) {
  open(360);
  auto* strip = named<QScrollArea>("cz-pill-scroll");
  ASSERT_NE(strip, nullptr);
  ASSERT_GT(strip->widget()->width(), strip->viewport()->width());
  EXPECT_TRUE(spinUntil([&] { return strip->horizontalScrollBar()->isVisible(); }));
  EXPECT_TRUE(spinUntil([&] { return strip->viewport()->height() >= strip->widget()->height(); }));
}

TEST_F(SectionTest, AVerticalWheelOverTheBoardScrollsThePage) {
  QScrollArea* page = openInPage({600, 500});
  ASSERT_NE(section->board(), nullptr);
  QScrollArea* board = section->boardScroll();
  ASSERT_GT(board->horizontalScrollBar()->maximum(), 0);
  struct Case {
    const char* name;
    QPoint angle;
    Qt::KeyboardModifiers mods;
    bool page, board;
  };
  const Case cases[] = {
      {"vertical", {0, -120}, Qt::NoModifier, true, false},
      {"horizontal", {-120, 0}, Qt::NoModifier, false, true},
      {"shift", {0, -120}, Qt::ShiftModifier, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page->verticalScrollBar()->setValue(0);
    board->horizontalScrollBar()->setValue(0);
    QWidget* target = board->viewport();
    const QPointF at(target->width() / 2.0, 10);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), c.angle, Qt::NoButton, c.mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    EXPECT_EQ(page->verticalScrollBar()->value() > 0, c.page);
    EXPECT_EQ(board->horizontalScrollBar()->value() > 0, c.board);
  }
}

}  // namespace
}  // namespace sectiontest
