// The board's rules (card width, opacity, meta line, titles) and its state: the fade on the
// fake clock, measuring only when needed, and taps.
#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>

#include "app/features/causal_map/map_board.h"
#include "app/l10n/l.h"
#include "app/widgets/delayed_tip.h"
#include "board_fixture.h"
#include "pixels.h"
#include "settle.h"

using namespace boardtest;
using causalmap::BoardArgs;
using causalmap::CzMapBoard;
using data::CzFilter;
using data::CzSide;

namespace {

// The centred rows all fit one sum, the column's share of the width less 28, capped at 224: 600 /
// 5 - 28 = 92, 200 / 1 - 28 = 172, and 600 - 28 = 572 is cut to 224. A column count of 0 must
// count as one, or the share would be a division by zero.
TEST(CardWidth, FullAndCentredViews) {
  struct Case {
    const char* name;
    std::optional<QString> center;
    int cols;
    double width, want;
  };
  const Case cases[] = {
      {"full 900 caps at 224", std::nullopt, 1, 900, 224},
      {"full 760", std::nullopt, 1, 760, 205},
      {"centred 600 in five columns", QStringLiteral("c"), 5, 600, 92},
      {"centred without columns divides by one", QStringLiteral("c"), 0, 200, 172},
      {"centred wide caps at 224", QStringLiteral("c"), 1, 600, 224},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = viewOf({mapNode("c", CzSide::mid)}, {}, c.center, c.cols);
    EXPECT_DOUBLE_EQ(causalmap::czCardWidthOf(*view, c.width), c.want);
  }
}

// The order of the rules is the point here. A given chain decides alone: 1 on it, 0.14 off it.
// Without one, a near set dims what is neither near nor the centre to 0.45, and a filter does the
// same to cards of another field, except the centre and indicators. A null chain or near set means
// that the rule does not apply.
TEST(CardOpacity, FirstRuleThatApplies) {
  auto view = centredView();
  // n1 is left off the chain but is in the near set and in the society field, so the first row
  // fails if a later rule gets to speak before the chain.
  const QSet<QString> chain = {"c0", "n2"};
  const QSet<QString> near = {"c0", "n1"};
  struct Case {
    const char* name;
    const char* id;
    const QSet<QString>* chain;
    CzFilter filter;
    const QSet<QString>* near;
    bool indicator;
    double want;
  };
  const Case cases[] = {
      {"outside the chain though near and in the field", "n1", &chain, CzFilter::society, &near,
       false, 0.14},
      {"in the chain", "c0", &chain, CzFilter::all, &near, false, 1},
      {"neither centre nor near", "n3", nullptr, CzFilter::all, &near, false, 0.45},
      {"politics under the economy filter", "n3", nullptr, CzFilter::economy, nullptr, false, 0.45},
      {"an indicator stays", "n3", nullptr, CzFilter::economy, nullptr, true, 1},
      {"the centre stays", "c0", nullptr, CzFilter::politics, nullptr, false, 1},
      {"nothing applies", "n3", nullptr, CzFilter::all, nullptr, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the view is const and the row may turn its node into an indicator.
    data::MapNode n = *view->byId(c.id);
    n.indicator = c.indicator;
    EXPECT_DOUBLE_EQ(causalmap::czCardOpacity(*view, n, c.chain, c.filter, c.near), c.want);
  }
  // A centre outside a given chain is dimmed like any other card.
  const QSet<QString> others = {"n2"};
  EXPECT_DOUBLE_EQ(
      causalmap::czCardOpacity(*view, *view->byId("c0"), &others, CzFilter::all, nullptr), 0.14);
}

// Joins the texts with a bar, so a comparison checks where one run ends and the next begins, not
// just the words.
QString runs(const QList<widgets::Span>& spans) {
  QStringList out;
  for (const auto& s : spans) out << s.text;
  return out.join(QLatin1Char('|'));
}

// Checks the small line of a card as runs, each with its own text and colour. The expected texts
// come from the same l() the line is built with, so rewording a translation does not break the
// rows.
TEST_F(BoardTest, MetaLineRuns) {
  const causalmap::CzCardScale spec{14, 1};
  data::MapNode policy = mapNode("p", CzSide::cause, "economy");
  policy.policyTone = true;
  data::MapNode fresh = mapNode("f", CzSide::cause, "politics");
  fresh.fresh = true;
  // The two counts differ on purpose: the full map must show heat, 3, and a centred view heatW, 5,
  // so a mix-up of the two shows in the text.
  fresh.heat = 3;
  fresh.heatW = 5;
  fresh.lastDay = QStringLiteral("03.03");
  // Keeps heat at 3 while heatW is 0: in a centred view the count run must go altogether, not read
  // as zero.
  data::MapNode quiet = fresh;
  quiet.heatW = 0;
  // Still has a day and counts, yet its line must stop after the indicator's name.
  data::MapNode indicator = fresh;
  indicator.indicator = true;
  struct Case {
    const char* name;
    data::MapNode node;
    bool isCenter, full;
    QString want;
  };
  const Case cases[] = {
      {"economy read as policy", policy, false, true, l().czTonePolicy()},
      {"the centre card", policy, true, false, l().czLvCenter() + " · " + l().czTonePolicy()},
      {"fresh on the full map", fresh, false, true,
       l().czNewMark() + "  |" + l().cat_politics() + "|  03.03|  " + l().czNewN(3)},
      {"fresh in a centred view", fresh, false, false,
       l().czNewMark() + "  |" + l().cat_politics() + "|  03.03|  " + l().czNew7(5)},
      {"nothing new this week", quiet, false, false,
       l().czNewMark() + "  |" + l().cat_politics() + "|  03.03"},
      {"an indicator", indicator, false, true, l().czNewMark() + "  |" + l().czIndicatorFull()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto spans = spec.metaSpan(ql, l(), c.node, c.isCenter, c.full);
    EXPECT_EQ(runs(spans), c.want);
  }
  // Four runs in a fixed order: the mark for new in gold, the field in its own colour, the day in
  // ink and the count in muted.
  const auto spans = spec.metaSpan(ql, l(), fresh, false, true);
  EXPECT_EQ(spans[0].style.color, ql.gold);
  EXPECT_EQ(spans[1].style.color, ql.dom(QStringLiteral("politics")).text);
  EXPECT_EQ(spans[2].style.color, ql.ink);
  EXPECT_EQ(spans[3].style.color, ql.muted);
  const QMarginsF pad = spec.padding();
  EXPECT_NEAR(pad.left(), 11.02, 1e-9);
  EXPECT_NEAR(pad.top(), 6.96, 1e-9);
  EXPECT_NEAR(pad.bottom(), 8.08, 1e-9);
}

// Two sides get the front and back headings, three get cause, middle and effect. With two at 760
// wide each slot is 372, centred on its column and then kept inside the board. For x = 80 the
// centre is 608 and the left edge would be 422, but the last one that fits is 760 - 372 = 388,
// which leaves 16 between the slots.
TEST_F(BoardTest, SideAndLevelTitles) {
  auto two = viewOf({mapNode("a", CzSide::cause, "politics", 20, 60),
                     mapNode("b", CzSide::effect, "economy", 80, 60)},
                    {});
  causalmap::CzSideTitles sides(two, 760);
  const auto s = sides.titleSlots();
  // The size is asserted before any slot is indexed, so a missing title ends the test instead of
  // reading past the end.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].text, l().czColFront());
  EXPECT_EQ(s[1].text, l().czColBack());
  EXPECT_DOUBLE_EQ(s[0].width, 372);
  EXPECT_DOUBLE_EQ(s[0].left, 0);  // 152 - 186, clamped
  EXPECT_DOUBLE_EQ(s[1].left, 388);
  causalmap::CzSideTitles three(fullView(), 760);
  const auto t = three.titleSlots();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].text, l().czColCause());
  EXPECT_EQ(t[1].text, l().czColMid());
  EXPECT_EQ(t[2].text, l().czColEffect());

  causalmap::CzLevelTitles levels(centredView(), 600);
  const auto lv = levels.titleSlots();
  ASSERT_EQ(lv.size(), 5u);
  // Each of the five columns is 600 / 5 = 120 wide and its title 112, which leaves 4 on either
  // side: the third starts at 2 * 120 + 4 = 244.
  const double lefts[] = {4, 124, 244, 364, 484};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(lv[i].width, 112);
    EXPECT_DOUBLE_EQ(lv[i].left, lefts[i]);
  }
  EXPECT_EQ(lv[2].text, l().czLvCenter());
  EXPECT_TRUE(lv[2].strong) << "the centre's heading in ink";
  EXPECT_FALSE(lv[1].strong);
  EXPECT_EQ(lv[0].text, l().czLvFar1());
  EXPECT_EQ(lv[4].text, l().czLvFar2());
  EXPECT_EQ(sides.layoutDirection(), Qt::LeftToRight);
}

// Adds what the state tests share: boards 760 wide on the fake clock, and a list of the tapped ids
// in the order they came.
class BoardStateTest : public BoardTest {
 protected:
  std::unique_ptr<CzMapBoard> makeBoard(data::MapViewPtr view,
                                        std::optional<QString> selected = {}) {
    BoardArgs a;
    a.view = std::move(view);
    a.selected = std::move(selected);
    a.width = 760;
    a.onTap = [this](const QString& id) { taps << id; };
    a.clock = &clock;
    return std::make_unique<CzMapBoard>(std::move(a));
  }
  // Starts from the arguments the board holds now, so a step changes only what it names. The view
  // pointer stays the same unless the step replaces it, and the board tells an update from a new
  // view by that.
  BoardArgs with(const CzMapBoard& b, std::function<void(BoardArgs&)> change) {
    BoardArgs a = b.args();
    change(a);
    return a;
  }
  QStringList taps;
};

// A card is centred at its node's x, a percentage of the board's width, and at its y plus 4; the
// board's height adds 8 to that of the laid view. Places are read from laid(), the board's own
// layout, and not from the view passed in.
TEST_F(BoardStateTest, BoardPlacesOneCardPerNodeOverTheLinkLayer) {
  auto board = makeBoard(fullView());
  const data::MapView& laid = *board->laid();
  EXPECT_EQ(board->height(), int(std::ceil(laid.height() + 8)));
  EXPECT_EQ(board->width(), 760);
  EXPECT_DOUBLE_EQ(board->cardWidth(), 205);
  for (const data::MapNode& n : laid.nodes()) {
    SCOPED_TRACE(n.id.toStdString());
    causalmap::CzMapCard* card = board->card(n.id);
    ASSERT_TRUE(card);
    // QRect's centre is a whole pixel and the card's place is rounded as well, hence a tolerance
    // of just over one pixel.
    EXPECT_NEAR(card->geometry().center().x(), n.x / 100 * 760, 1.01);
    EXPECT_NEAR(card->y() + card->height() / 2.0, n.y + 4, 1.01);
    EXPECT_GT(card->height(), 40);
  }
  EXPECT_EQ(board->layoutDirection(), Qt::LeftToRight);
  // The layer spans the board, so it must let the mouse through to the cards.
  EXPECT_TRUE(board->linkLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // An empty view: 8 tall, nothing on it.
  auto empty = makeBoard(viewOf({}, {}));
  // viewOf gives this view its default height of 300, yet the board is 8 tall: the height comes
  // from the laid cards, none here, and not from the view's number.
  EXPECT_EQ(empty->height(), 8);
  EXPECT_TRUE(empty->painter().plan(1).empty());
}

// The steps run on one board and build on each other: the equal near set is only equal because the
// step before it set the same one. A step that fades starts at 0 and rises evenly to 1 over 150
// ms; one that does not must stand at 1 at once.
TEST_F(BoardStateTest, FadeRunsOnTheSameViewOnly) {
  auto view = fullView();
  auto board = makeBoard(view);
  EXPECT_DOUBLE_EQ(board->fade(), 1);
  struct Step {
    const char* name;
    std::function<BoardArgs(const CzMapBoard&)> args;
    bool reduced;
    bool fades;
  };
  const Step steps[] = {
      {"select on the same view",
       [&](const CzMapBoard& b) { return with(b, [](BoardArgs& a) { a.selected = "b"; }); }, false,
       true},
      {"a near set on the same view",
       [&](const CzMapBoard& b) {
         return with(b, [](BoardArgs& a) { a.near = causalmap::keySet({"a>b"}); });
       },
       false, true},
      {"an equal near set changes nothing",
       [&](const CzMapBoard& b) {
         return with(b, [](BoardArgs& a) { a.near = causalmap::keySet({"a>b"}); });
       },
       false, false},
      {"a new view",
       [&](const CzMapBoard& b) {
         return with(b, [](BoardArgs& a) {
           // The same content in a new object: the fade depends on the view being the same
           // pointer, so this jumps to its final look even though the selection changes with it.
           a.view = fullView();
           a.selected = "c";
         });
       },
       false, false},
      {"reduced motion",
       [&](const CzMapBoard& b) { return with(b, [](BoardArgs& a) { a.selected = "a"; }); }, true,
       false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Set before setArgs, which is where the choice between fading and jumping is made.
    qputenv("QUILLET_REDUCED_MOTION", s.reduced ? "1" : "0");
    const auto before = board->chainEdges();
    board->setArgs(s.args(*board));
    if (!s.fades) {
      EXPECT_DOUBLE_EQ(board->fade(), 1);
      continue;
    }
    EXPECT_DOUBLE_EQ(board->fade(), 0);
    clock.advance(75);
    EXPECT_NEAR(board->fade(), 0.5, 1e-9);
    clock.advance(75);
    EXPECT_DOUBLE_EQ(board->fade(), 1);
    clock.advance(16);  // the next frame stops the clock
    EXPECT_FALSE(board->fading());
  }
  qputenv("QUILLET_REDUCED_MOTION", "0");
}

// Measuring texts and finding the chain are the costly parts, so each is counted. A new width
// needs new card sizes but leaves the chain alone; a new selection does the reverse; a new view
// needs both, even with equal content. Filter, near set and fade ticks need neither.
TEST_F(BoardStateTest, SelectionNearFilterAndTicksReuseTheMeasurement) {
  auto view = fullView();
  auto board = makeBoard(view);
  EXPECT_EQ(board->measurements(), 1);
  // The chain is worked out once at the start even though nothing is selected, so the steps are
  // compared by difference.
  EXPECT_EQ(board->chainComputations(), 1);
  struct Step {
    const char* name;
    std::function<void(BoardArgs&)> change;
    bool remeasures, rechains;
  };
  const Step steps[] = {
      {"select", [](BoardArgs& a) { a.selected = "a"; }, false, true},
      {"near set", [](BoardArgs& a) { a.near = causalmap::keySet({"a>b"}); }, false, false},
      {"filter", [](BoardArgs& a) { a.filter = CzFilter::economy; }, false, false},
      {"same selection again", [](BoardArgs& a) { a.selected = "a"; }, false, false},
      {"new width", [](BoardArgs& a) { a.width = 900; }, true, false},
      {"new view", [](BoardArgs& a) { a.view = fullView(); }, true, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const int measurements = board->measurements(), chains = board->chainComputations();
    // This counter is not the board's own but is shared by all cards, so only its growth counts:
    // one for each of the view's four cards.
    const qint64 cards = causalmap::cardMeasurements();
    board->setArgs(with(*board, s.change));
    clock.advance(200);  // every fade tick
    EXPECT_EQ(board->measurements(), measurements + (s.remeasures ? 1 : 0));
    EXPECT_EQ(board->chainComputations(), chains + (s.rechains ? 1 : 0));
    EXPECT_EQ(causalmap::cardMeasurements(), cards + (s.remeasures ? 4 : 0));
  }
}

TEST_F(BoardStateTest, CardOpacitiesFadeTogetherFromOneClock) {
  auto board = makeBoard(fullView());
  board->setArgs(with(*board, [](BoardArgs& a) { a.selected = "d"; }));  // chain a > d
  clock.advance(80);  // the last tick so far came at 80 ms
  // After 80 of 150 ms the card has gone 0.533 of the way from 1 to 0.14, which gives about 0.541.
  EXPECT_NEAR(board->card("b")->opacity(), 1 + (0.14 - 1) * 80 / 150, 1e-9);
  EXPECT_NEAR(board->card("c")->opacity(), board->card("b")->opacity(), 1e-9);
  EXPECT_DOUBLE_EQ(board->card("a")->opacity(), 1);
  // Now 160 ms in, past the end, so the values are exactly the final ones and the timer must be
  // gone.
  clock.advance(80);
  EXPECT_DOUBLE_EQ(board->card("b")->opacity(), 0.14);
  EXPECT_DOUBLE_EQ(board->card("d")->opacity(), 1);
  EXPECT_EQ(clock.activeTimers(), 0) << "the clock stops when everything settled";
}

// The whole card shows at its opacity, as one layer. Mid-fade that layer is kept and laid on
// at each frame's opacity: the same pixels as a layer drawn for one paint; a new look
// mid-fade is drawn again, and settled cards drop their layers.
TEST_F(BoardStateTest, CardsFadeFromAKeptImage) {
  auto board = makeBoard(fullView());
  // Grabs the same card twice with the clock standing still, first from its kept layer and then
  // drawn directly, and returns the largest difference in any channel. Keeping is switched on
  // again so that the fade goes on as before.
  const auto worstDiff = [](causalmap::CzMapCard* card) {
    const QImage kept = card->grab().toImage();
    card->setKeepImage(false);
    const QImage direct = card->grab().toImage();
    card->setKeepImage(true);
    return testsupport::largestChannelDifference(kept, direct);
  };
  board->setArgs(with(*board, [](BoardArgs& a) { a.selected = "d"; }));
  clock.advance(80);
  // Takes in a and d, which stay at full opacity on the chain: they hold a layer during the fade
  // just as the dimming b does.
  for (const char* id : {"a", "b", "d"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(board->card(id)->keepsImage());
    EXPECT_EQ(worstDiff(board->card(id)), 0);
  }
  // Changes the selection before the first fade has ended. Both d and b now look different, so a
  // layer kept from before would show up as a difference.
  board->setArgs(with(*board, [](BoardArgs& a) { a.selected = "b"; }));  // d unselected
  clock.advance(32);
  EXPECT_EQ(worstDiff(board->card("d")), 0);
  EXPECT_EQ(worstDiff(board->card("b")), 0);
  clock.advance(200);
  for (const data::MapNode& n : board->laid()->nodes())
    EXPECT_FALSE(board->card(n.id)->keepsImage());
  // A dimmed card over white is its full look laid on at its opacity: the tint under the
  // title does not darken the title.
  causalmap::CzMapCard* dim = board->card("d");  // off the chain of b
  // Read before onWhite, which overwrites the card's opacity. It must be below 1, or the
  // comparison would set an image against itself.
  const double op = dim->opacity();
  ASSERT_LT(op, 1);
  const auto onWhite = [&](double opacity) {
    dim->setOpacity(opacity);
    QImage image(dim->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // DrawChildren alone leaves out the window background, so the white fill shows wherever the
    // card does not paint.
    dim->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  };
  const QImage full = onWhite(1), faded = onWhite(op);
  int worst = 0;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x) {
      const QRgb f = full.pixel(x, y), d = faded.pixel(x, y);
      for (auto [a, b] :
           {std::pair{qRed(f), qRed(d)}, {qGreen(f), qGreen(d)}, {qBlue(f), qBlue(d)}})
        worst = std::max(worst, int(std::abs(255 + op * (a - 255) - b)));
    }
  EXPECT_LE(worst, 2);
}

// Return and Space must act like a click, and the tap carries the card's id. To a screen reader
// the card is one button with no children, and a selected one has a name that says what a second
// tap does.
TEST_F(BoardStateTest, CardsReportTapsAndKeysAndReadAsOneButton) {
  auto board = makeBoard(fullView(), QStringLiteral("b"));
  board->show();
  causalmap::CzMapCard* a = board->card("a");
  click(a);
  a->setFocus();
  pressKey(a, Qt::Key_Return);
  pressKey(board->card("c"), Qt::Key_Space);
  EXPECT_EQ(taps, (QStringList{"a", "a", "c"}));
  EXPECT_EQ(a->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
  QAccessibleInterface* ia = QAccessible::queryAccessibleInterface(board->card("b"));
  ASSERT_TRUE(ia);
  EXPECT_EQ(ia->role(), QAccessible::Button);
  EXPECT_TRUE(ia->state().selected);
  EXPECT_EQ(ia->text(QAccessible::Name), l().czTapAgain("Event b"));
  EXPECT_EQ(ia->childCount(), 0);
  QAccessibleInterface* layer = QAccessible::queryAccessibleInterface(board->linkLayer());
  EXPECT_TRUE(layer->state().invisible);
}

TEST_F(BoardStateTest, CardTooltipAfterSixHundredMilliseconds) {
  auto board = makeBoard(fullView());
  // setParent hides a widget, so show() has to follow it. The unique_ptr still owns the board and
  // deletes it before TearDown stops the harness.
  board->setParent(testsupport::AppHarness::view());  // the tip's delay runs on its world's clock
  board->show();
  causalmap::CzMapCard* a = board->card("a");
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), a->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(a, &enter);
  auto* tip = childOf<widgets::DelayedTip>(a);
  ASSERT_TRUE(tip);
  // One millisecond short of the delay, then exactly on it, so both sides of the limit are
  // checked.
  clock.advance(599);
  EXPECT_TRUE(tip->shown().isEmpty());
  clock.advance(1);
  EXPECT_EQ(tip->shown(), "Event a");
  QAccessibleInterface* ia = QAccessible::queryAccessibleInterface(widgets::DelayedTip::window());
  ASSERT_TRUE(ia);
  EXPECT_TRUE(ia->state().invisible) << "the tooltip is not announced";
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(a, &leave);
  EXPECT_TRUE(tip->shown().isEmpty());
}

// The tip is a window of its own and would not vanish with the card by itself. Each case first
// gets the tip up and then takes its ground away: the card gets another place, is not in the new
// view, or is hidden with the board.
TEST_F(BoardStateTest, NoTooltipOutlivesItsCard) {
  const auto moved = viewOf({mapNode("a", data::CzSide::cause, "politics", 14, 160),
                             mapNode("b", data::CzSide::mid, "society", 50, 60)},
                            {mapEdge("a", "b", 3)});
  const auto without = viewOf({mapNode("b", data::CzSide::mid, "society", 50, 60)}, {});
  struct Case {
    const char* name;
    data::MapViewPtr view;  // none: the board hides
  };
  const Case cases[] = {
      {"the card moves", moved}, {"the card goes", without}, {"the board hides", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto board = makeBoard(fullView());
    board->setParent(testsupport::AppHarness::view());
    board->show();
    // Good only until the board changes: in the second case the new view has no a, so nothing may
    // use this pointer after setArgs.
    causalmap::CzMapCard* a = board->card("a");
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), a->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(a, &enter);
    clock.advance(causalmap::CzMapCard::kTipDelayMs);
    // Makes sure a tip is up; without it the last check would hold even if no tip had ever
    // appeared.
    ASSERT_NE(widgets::DelayedTip::window(), nullptr);
    if (c.view)
      board->setArgs(with(*board, [&](BoardArgs& args) { args.view = c.view; }));
    else
      board->hide();
    EXPECT_EQ(widgets::DelayedTip::window(), nullptr);
  }
}

// A board of many cards in a scrolled page: widgets only near what shows, the rest as the
// page scrolls to them, each with the look of the moment (here: off the selected chain).
TEST_F(BoardStateTest, AManyCardBoardMakesTheCardsItShows) {
  // 420 nodes, 140 to a side. Just the first two of each three are linked, n0 to n1, n3 to n4 and
  // so on, so selecting n0 leaves two cards on the chain and dims the other 418 to 0.14.
  std::vector<data::MapNode> nodes;
  std::vector<data::MapEdge> edges;
  const CzSide sides[] = {CzSide::cause, CzSide::mid, CzSide::effect};
  std::vector<std::string> ids;
  for (int i = 0; i < 3 * 140; ++i) ids.push_back("n" + std::to_string(i));
  for (int i = 0; i < int(ids.size()); ++i)
    nodes.push_back(mapNode(ids[size_t(i)].c_str(), sides[i % 3]));
  for (int i = 0; i + 1 < int(ids.size()); i += 3)
    edges.push_back(mapEdge(ids[size_t(i)].c_str(), ids[size_t(i) + 1].c_str()));
  ASSERT_GT(nodes.size(), size_t(CzMapBoard::kAllCardsUpTo));
  QScrollArea page;
  page.resize(800, 600);
  // The scroll area takes ownership of its widget, hence the release. The typed pointer is then
  // fetched back from it.
  page.setWidget(makeBoard(viewOf(nodes, edges), QStringLiteral("n0")).release());
  auto* board = static_cast<CzMapBoard*>(page.widget());
  page.show();
  ASSERT_TRUE(board->cardsOnDemand());
  ASSERT_GT(board->height(), 15 * 600);
  const auto shownNodes = [&] {
    // The scroll value is the board's y at the top of the viewport, so this rectangle is in the
    // board's own coordinates, as cardGeometry is.
    const QRect seen(0, page.verticalScrollBar()->value(), board->width(),
                     page.viewport()->height());
    std::vector<const data::MapNode*> out;
    for (const data::MapNode& n : board->laid()->nodes())
      if (board->cardGeometry(n).intersects(seen)) out.push_back(&n);
    return out;
  };
  // Jumps to the top, the middle and the end. The cards must be there as soon as setValue returns,
  // with no turn of the event loop between.
  for (const int at :
       {0, page.verticalScrollBar()->maximum() / 2, page.verticalScrollBar()->maximum()}) {
    SCOPED_TRACE(at);
    page.verticalScrollBar()->setValue(at);
    const auto shown = shownNodes();
    ASSERT_FALSE(shown.empty());
    for (const data::MapNode* n : shown) {
      causalmap::CzMapCard* card = board->card(n->id);
      ASSERT_NE(card, nullptr) << n->id.toStdString();
      EXPECT_EQ(card->geometry(), board->cardGeometry(*n));
      EXPECT_TRUE(card->isVisible());
      if (n->id != "n0" && n->id != "n1") {
        EXPECT_DOUBLE_EQ(card->opacity(), 0.14);
      }
    }
    // Checked after each jump and counting the cards made so far: even at the end they stay under
    // 210, half of the 420 nodes.
    EXPECT_LT(board->cardWidgets(), int(nodes.size()) / 2);
  }
  click(board->card(shownNodes().back()->id));
  EXPECT_EQ(taps, QStringList{shownNodes().back()->id});
  // A new selection reaches the cards made so far; later ones are made with it.
  board->setArgs(with(*board, [](BoardArgs& a) { a.selected.reset(); }));
  // Far past the 150 ms of the fade, so the cards have settled before their opacity is read.
  clock.advance(1000);
  page.verticalScrollBar()->setValue(0);
  for (const data::MapNode* n : shownNodes()) EXPECT_DOUBLE_EQ(board->card(n->id)->opacity(), 1);
}

// A board of more cards than it measures at once, in a page: it stays empty while it
// measures over several turns, then places every card where a board measured at once puts
// it. A new view asked for meanwhile wins over the one being measured.
TEST_F(BoardStateTest, AManyCardBoardMeasuredOverTurnsMatchesOneMeasuredAtOnce) {
  // Makes three nodes per step of perSide, dealt to the sides in turn. The prefix keeps the ids of
  // two views apart, so a card left over from the wrong one cannot pass for the right one. Every
  // fourth title is long, and as 4 and 3 share no factor, long titles land in all three columns.
  const auto bigView = [](int perSide, const char* prefix) {
    std::vector<data::MapNode> nodes;
    std::vector<data::MapEdge> edges;
    const CzSide sides[] = {CzSide::cause, CzSide::mid, CzSide::effect};
    std::vector<std::string> ids;
    for (int i = 0; i < 3 * perSide; ++i) ids.push_back(prefix + std::to_string(i));
    for (int i = 0; i < int(ids.size()); ++i) {
      data::MapNode n = mapNode(ids[size_t(i)].c_str(), sides[i % 3]);
      // Titles of one and two lines, so the cards' heights differ.
      if (i % 4 == 0) n.title += QStringLiteral(" with a title long enough to take a second line");
      nodes.push_back(n);
    }
    for (int i = 0; i + 1 < int(ids.size()); i += 2)
      edges.push_back(mapEdge(ids[size_t(i)].c_str(), ids[size_t(i) + 1].c_str()));
    std::vector<data::MapNode> laid = nodes;
    data::layoutNodes(laid, edges);
    return viewOf(std::move(laid), std::move(edges));
  };
  // 660 and 720 nodes: the second must pass the limit for measuring at once, or the test would not
  // reach the gradual path.
  const data::MapViewPtr first = bigView(220, "x"), view = bigView(240, "n");
  ASSERT_GT(view->nodes().size(), size_t(CzMapBoard::kMeasureAtOnceUpTo));
  // The board to compare with: links planned on the spot, and the assertion below requires its
  // measuring to be over when the constructor returns.
  BoardArgs atOnceArgs;
  atOnceArgs.view = view;
  atOnceArgs.width = 1100;  // room for labels between the columns
  atOnceArgs.clock = &clock;
  atOnceArgs.linksInBackground = false;
  CzMapBoard atOnce(atOnceArgs);
  ASSERT_FALSE(atOnce.measuring());

  // Declared ahead of the page, so that it outlives the board, whose callback refers to it.
  int placed = 0;
  QScrollArea page;
  page.resize(1150, 600);
  BoardArgs args = atOnceArgs;
  args.view = first;
  args.linksInBackground = true;
  args.onPlaced = [&placed] { ++placed; };
  auto* board = new CzMapBoard(args);
  page.setWidget(board);
  page.show();
  EXPECT_TRUE(board->measuring());
  EXPECT_EQ(board->laid(), nullptr);
  EXPECT_EQ(board->cardWidgets(), 0);
  EXPECT_LT(board->height(), 20);
  // Given before the event loop has had a turn, so the first view is still being measured and has
  // to be dropped.
  args.view = view;
  board->setArgs(args);
  // Measuring takes several turns and the plan comes from a worker, so the test waits for the
  // state itself and not for a time on the fake clock.
  ASSERT_TRUE(testsupport::waitUntil([&] { return !board->measuring(); }, "the measuring"));
  ASSERT_TRUE(
      testsupport::waitUntil([&] { return board->painter().planned(); }, "the links' plan"));
  // One call in all: the view that was replaced halfway must not report that it was placed.
  EXPECT_EQ(placed, 1);
  EXPECT_EQ(board->args().view, view);
  EXPECT_EQ(board->height(), atOnce.height());
  ASSERT_EQ(board->laid()->nodes().size(), atOnce.laid()->nodes().size());
  for (const data::MapNode& n : board->laid()->nodes()) {
    SCOPED_TRACE(n.id.toStdString());
    // Matched by id and not by position, so the order of the nodes does not matter, only where
    // each card lies.
    const data::MapNode* same = atOnce.laid()->byId(n.id);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(board->cardGeometry(n), atOnce.cardGeometry(*same));
  }
  // The cards on screen are made, at their places.
  const QRect seen(0, 0, board->width(), page.viewport()->height());
  int shown = 0;
  for (const data::MapNode& n : board->laid()->nodes()) {
    if (!board->cardGeometry(n).intersects(seen)) continue;
    ++shown;
    ASSERT_NE(board->card(n.id), nullptr) << n.id.toStdString();
    EXPECT_EQ(board->card(n.id)->geometry(), board->cardGeometry(n));
  }
  EXPECT_GT(shown, 0);
  // Its links' plan, made on a worker, is the one a board made at once draws, with no
  // selection and on a selected chain.
  for (const std::optional<QString>& selected :
       {std::optional<QString>(), std::optional<QString>(QStringLiteral("n6"))}) {
    SCOPED_TRACE(selected.value_or(QStringLiteral("none")).toStdString());
    // Both boards get the same selection before they are compared; n6 is linked to n7, so that
    // chain has a link to draw.
    atOnceArgs.selected = args.selected = selected;
    atOnce.setArgs(atOnceArgs);
    board->setArgs(args);
    clock.advance(1000);
    board->linkLayer()->update();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return board->painter().planned(); }, "the links' plan"));
    // Compared entry by entry after the sizes agree, so the links must also come in the same
    // order.
    const auto got = board->painter().plan(1), want = atOnce.painter().plan(1);
    ASSERT_EQ(got.size(), want.size());
    int labels = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].edge, want[i].edge);
      EXPECT_DOUBLE_EQ(got[i].alpha, want[i].alpha);
      EXPECT_EQ(got[i].label, want[i].label);
      labels += got[i].label ? 1 : 0;
    }
    // Without at least one label the comparison above would say nothing about labels.
    EXPECT_GT(labels, 0);
  }
}

// The stack puts the levels one below another, with an arrow between neighbours: five levels, four
// arrows. Cards take the whole width, even n2, which shares its level with n3. The one near link
// makes its two ends, n1 and c0, near, so n3 falls to 0.45.
TEST_F(BoardStateTest, StackListsLevelsAndReportsTaps) {
  causalmap::StackArgs a;
  a.view = centredView();
  a.near = causalmap::keySet({"n1>c0"});
  a.onTap = [this](const QString& id) { taps << id; };
  causalmap::CzMapStack stack(a);
  stack.resize(360, stack.sizeHint().height());
  stack.show();
  click(stack.card("n2"));
  stack.card("f1")->setFocus();
  // Key_Enter is the keypad's key; the board's test covers Return and Space.
  pressKey(stack.card("f1"), Qt::Key_Enter);
  EXPECT_EQ(taps, (QStringList{"n2", "f1"}));
  EXPECT_DOUBLE_EQ(stack.card("n1")->opacity(), 1);     // near
  EXPECT_DOUBLE_EQ(stack.card("n3")->opacity(), 0.45);  // not near
  EXPECT_EQ(childrenOf<causalmap::CzGradArrow>(&stack).size(), 4);
  EXPECT_EQ(stack.card("n2")->width(), 360);
}

}  // namespace
