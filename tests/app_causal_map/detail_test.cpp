// The detail panel under the map: what it shows for events, indicators and the centre, its
// buttons, the link cards and their ends, arrows, dots and report lines.
#include "app/features/causal_map/map_detail.h"

#include <QVBoxLayout>
#include <algorithm>

#include "app/l10n/l.h"
#include "app/widgets/text_scale.h"
#include "board_fixture.h"
#include "fake_url_launcher.h"
#include "find.h"
#include "platform/ui/text_block.h"
#include "settle.h"

using namespace boardtest;
using causalmap::CzDetailPanel;
using causalmap::CzLinkCard;
using causalmap::DetailArgs;
using data::CzSide;

namespace {

// Tests build a panel with panel(), act on its widgets and read the outcome from calls. The
// callbacks hold the fixture's own pointer, so a panel must not outlive the test that made it.
class DetailTest : public BoardTest {
 protected:
  // "self" with a cause "c1" and effects "e1", "e2"; "lone" without links; "ind" an indicator.
  data::MapViewPtr view() {
    // The indicator gets an incoming link from "self", so it shows the links heading while still
    // having no buttons. "lone" covers the opposite case, buttons without the heading.
    data::MapNode ind = mapNode("ind", CzSide::effect, "economy", 86, 300);
    ind.indicator = true;
    data::MapNode self = mapNode("self", CzSide::mid, "economy", 50, 60);
    self.lastDay = QStringLiteral("03.06");
    // This 4 is what the meta line of "self" ends with through czNew7Full(4). The other nodes
    // leave it unset.
    self.heatW = 4;
    self.currentStatus = QStringLiteral("Still going");
    // The day pairs feed ArrowLabelsByDays: the same day, three days apart, one day missing and an
    // end before its start. The cause link of "self" stands second, so showing it first on the
    // panel takes a real reordering.
    return viewOf({mapNode("c1", CzSide::cause, "politics", 14, 60), self,
                   mapNode("e1", CzSide::effect, "society", 86, 60),
                   mapNode("e2", CzSide::effect, "society", 86, 160),
                   mapNode("lone", CzSide::effect, "society", 86, 260), ind},
                  {mapEdge("self", "e1", 3, "2024-03-01", "2024-03-01"),
                   mapEdge("c1", "self", 2, "2024-03-01", "2024-03-04", true),
                   mapEdge("self", "e2", 1, std::nullopt, "2024-03-04"),
                   mapEdge("self", "ind", 2, "2024-03-05", "2024-03-02")});
  }
  // Each call builds its own view and hands the panel to the caller. The id is looked up and
  // dereferenced without a check, so it has to be one of the ids in view().
  std::unique_ptr<CzDetailPanel> panel(const char* id, bool wide = true, bool isCenter = false,
                                       bool tracked = false, bool busy = false) {
    DetailArgs a;
    a.view = view();
    a.node = *a.view->byId(id);
    a.wide = wide;
    a.isCenter = isCenter;
    a.tracked = tracked;
    a.busy = busy;
    a.onTrack = [this] { calls << "track"; };
    a.onOpen = [this] { calls << "open"; };
    a.onCenter = [this] { calls << "center"; };
    a.onPick = [this](const QString& id) { calls << "pick " + id; };
    auto p = std::make_unique<CzDetailPanel>(std::move(a));
    // The wide flag and the real width are passed separately, so both are chosen from the same
    // argument to keep them in agreement.
    p->resize(wide ? 1000 : 380, 900);
    p->show();
    return p;
  }
  // Gives null when no such widget exists. The tests rely on that to check for absence, so a
  // result that is used directly must belong to a node known to have the widget.
  template <class W = QWidget>
  static W* key(QWidget* root, const char* name) {
    return testsupport::childOf<W>(root, QString::fromLatin1(name));
  }
  // Handlers append here in the order they run, so comparing the whole list also catches a handler
  // that ran twice or out of turn.
  QStringList calls;
};

TEST_F(DetailTest, WhatEachKindOfNodeShows) {
  struct Case {
    const char* id;
    bool isCenter;
    bool buttons, centerButton, heading, titleTaps;
    QString metaEnd;
  };
  // The two "self" rows differ only in being the centre: the centre button goes away and the end
  // of the meta line changes from the count to the centre text. The other rows change the node
  // instead.
  const Case cases[] = {
      {"self", false, true, true, true, true, l().czNew7Full(4)},
      {"self", true, true, false, true, true, l().czNowCenter()},
      {"lone", false, true, true, false, true, l().cat_society()},
      {"ind", false, false, false, true, false, l().czIndicatorFull()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << (c.isCenter ? " centre" : ""));
    auto p = panel(c.id, true, c.isCenter);
    // The name may sit on the panel itself or on a widget inside it; either passes.
    EXPECT_TRUE(key(p.get(), "cz-detail") || p->objectName() == "cz-detail");
    EXPECT_EQ(bool(key(p.get(), "cz-track-off")), c.buttons);
    EXPECT_EQ(bool(key(p.get(), "cz-open")), c.buttons);
    EXPECT_EQ(bool(key(p.get(), "cz-center")), c.centerButton);
    EXPECT_EQ(bool(key(p.get(), "cz-linked")), c.heading);
    EXPECT_TRUE(p->metaText().endsWith(c.metaEnd)) << p->metaText().toStdString();
    // A missing title target and one that can't be tapped both count as a title that doesn't
    // respond.
    auto* title = key<ui::TapTarget>(p.get(), "cz-detail-title");
    EXPECT_EQ(title != nullptr && title->isTappable(), c.titleTaps);
  }
  // Nothing was activated in the loop above, so calls is still empty here. The title and the open
  // button share one handler, which is why "open" is expected twice.
  auto p = panel("self");
  key<ui::TapTarget>(p.get(), "cz-detail-title")->activate();
  key<ui::TapTarget>(p.get(), "cz-open")->activate();
  key<ui::TapTarget>(p.get(), "cz-center")->activate();
  key<ui::TapTarget>(p.get(), "cz-track-off")->activate();
  EXPECT_EQ(calls, (QStringList{"open", "open", "center", "track"}));
  // The indicator's meta line has no count of new records.
  EXPECT_FALSE(panel("ind")->metaText().contains(l().czNew7Full(4)));
}

TEST_F(DetailTest, TrackButtonInBothFormsAndWhileBusy) {
  struct Case {
    bool tracked, busy;
    const char* key;
  };
  // The object name follows the tracked flag alone. Being busy disables the button but changes
  // neither its name nor its checked state.
  for (const Case& c : {Case{false, false, "cz-track-off"}, Case{true, false, "cz-track-on"},
                        Case{false, true, "cz-track-off"}, Case{true, true, "cz-track-on"}}) {
    SCOPED_TRACE(testing::Message() << c.key << (c.busy ? " busy" : ""));
    auto p = panel("self", true, false, c.tracked, c.busy);
    auto* b = key<ui::TapTarget>(p.get(), c.key);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->isEnabled(), !c.busy);
    // The floor is put on the size hint, not on the laid out size, so it holds whatever room the
    // layout gives.
    EXPECT_GE(b->sizeHint().width(), 132);
    EXPECT_GE(b->sizeHint().height(), 44);
    QAccessibleInterface* ia = QAccessible::queryAccessibleInterface(b);
    EXPECT_TRUE(ia->state().checkable);
    EXPECT_EQ(bool(ia->state().checked), c.tracked);
  }
}

TEST_F(DetailTest, LinkCardsCausesFirstInTwoColumnsWhenWide) {
  auto wide = panel("self");
  // "self" has one cause and three effects, four cards in all, so the wide layout fills two rows.
  const auto cards = childrenOf<CzLinkCard>(wide.get());
  ASSERT_EQ(cards.size(), 4);
  EXPECT_TRUE(cards[0]->isCause());
  EXPECT_EQ(cards[0]->edge().from, "c1");
  EXPECT_FALSE(cards[1]->isCause());
  // Two per row, equally wide, 16 apart.
  EXPECT_EQ(cards[0]->y(), cards[1]->y());
  // QRect::right() is the last pixel inside the card, hence the extra 1. A card at x 0 and 100
  // wide has right 99; its neighbour at 116 gives 116 - 99 - 1 = 16.
  EXPECT_EQ(cards[1]->x() - cards[0]->geometry().right() - 1, 16);
  EXPECT_GT(cards[2]->y(), cards[0]->y());
  auto narrow = panel("self", false);
  const auto stacked = childrenOf<CzLinkCard>(narrow.get());
  EXPECT_EQ(stacked[0]->x(), stacked[1]->x());
  EXPECT_GT(stacked[1]->y(), stacked[0]->geometry().bottom());
  // One link on a wide screen: a single card across the width.
  auto one = panel("c1");
  const auto single = childrenOf<CzLinkCard>(one.get());
  ASSERT_EQ(single.size(), 1);
  // The lone card takes the panel's full width less 56, so 944 of the 1000 here, instead of
  // staying in one of two columns.
  EXPECT_EQ(single[0]->width(), one->width() - 56);
  // Ends lead elsewhere except the panel's own node.
  single[0]->effectEnd()->activate();
  // The only link of "c1" runs to "self". The cause end is therefore the node already on show and
  // leads nowhere, while activating the effect end picks "self".
  EXPECT_FALSE(single[0]->causeEnd()->isTappable());
  EXPECT_EQ(calls, QStringList{"pick self"});
}

// A busy card's panel comes with its first link cards and makes the rest over later turns:
// in the end every link has its card, causes first, placed in order, and Tab goes through
// them in that order before what follows the panel (made before the later cards were).
TEST_F(DetailTest, ABusyCardsLinksAllComeInOrderAndTabFollowsThem) {
  std::vector<data::MapNode> nodes{mapNode("hub", CzSide::mid, "economy", 50, 60)};
  std::vector<data::MapEdge> edges;
  for (int i = 0; i < 41; ++i) {
    // Multiples of 3 from 0 to 39 are causes, which makes 14 causes and 27 effects. The check on
    // isCause() below counts on that 14.
    const bool cause = i % 3 == 0;  // causes and effects mixed in the view's order
    const std::string other = (cause ? "c" : "e") + std::to_string(i);
    nodes.push_back(mapNode(other.c_str(), cause ? CzSide::cause : CzSide::effect, "society",
                            cause ? 14 : 86, 60 + 20 * i));
    edges.push_back(cause ? mapEdge(other.c_str(), "hub") : mapEdge("hub", other.c_str()));
  }
  const data::MapViewPtr v = viewOf(std::move(nodes), std::move(edges));
  // Built from the view's own incoming and outgoing lists, so the order inside each group is the
  // view's and only the grouping is imposed.
  QStringList expected;
  for (const data::MapEdge& e : v->into("hub")) expected << e.key;
  for (const data::MapEdge& e : v->outOf("hub")) expected << e.key;
  ASSERT_EQ(expected.size(), 41);
  // Keeps the test meaningful: if the two constants together reached 41, the cards would no longer
  // need more than one later placing.
  ASSERT_GT(expected.size(), CzDetailPanel::kLinkCardsAtOnce + CzDetailPanel::kLinkCardsPerPlacing);

  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide" : "narrow");
    QWidget host;
    auto* col = new QVBoxLayout(&host);
    DetailArgs a;
    a.view = v;
    a.node = *v->byId("hub");
    a.wide = wide;
    a.onTrack = a.onOpen = a.onCenter = [] {};
    a.onPick = [](const QString&) {};
    auto* p = new CzDetailPanel(std::move(a));
    col->addWidget(p);
    // Qt puts a newly made widget at the end of its window's focus chain. Cards made after this
    // one would therefore come behind it unless the panel moves them, which the Tab check below
    // would show.
    auto* after = new QWidget;
    after->setFocusPolicy(Qt::TabFocus);
    col->addWidget(after);
    host.resize(wide ? 1000 : 380, 900);
    host.show();
    // Has to be read before waitUntil lets the event loop turn, since the remaining cards arrive
    // in those turns.
    EXPECT_LT(p->linkCardsPlaced(), p->linkCount()) << "the rest come in later turns";
    ASSERT_TRUE(testsupport::waitUntil([p] { return p->complete(); }, "every link card"));
    testsupport::settled();

    const auto cards = childrenOf<CzLinkCard>(p);
    ASSERT_EQ(cards.size(), expected.size());
    // Cards may sit in different parent blocks, so their own x and y can't be compared. Mapping to
    // the panel puts them all in one coordinate system.
    const auto box = [p](QWidget* w) { return QRect(w->mapTo(p, QPoint()), w->size()); };
    for (int i = 0; i < cards.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(cards[i]->edge().key, expected[i]);
      EXPECT_EQ(cards[i]->isCause(), i < 14);
      EXPECT_TRUE(cards[i]->isVisible());
      // Placed as in one grid (two columns) or one column, whatever block a card came in.
      const QRect at = box(cards[i]), column = box(cards[wide ? i % 2 : 0]);
      // Each card is compared with the first card of its column: card 7 with card 1 when wide,
      // with card 0 when narrow.
      EXPECT_EQ(at.x(), column.x());
      EXPECT_EQ(at.width(), column.width());
      // An odd card in the wide layout shares its row with the card before it, so the tops must
      // match and no gap is measured.
      if (wide && i % 2 == 1) {
        EXPECT_EQ(at.y(), box(cards[i - 1]).y());
      } else if (i >= (wide ? 2 : 1)) {
        // A new row starts below the taller card of the row above. For card 4 that is the lower
        // bottom of cards 3 and 2; in one column only the card before it matters. The first row
        // has nothing above it and is skipped.
        int above = box(cards[i - 1]).bottom();
        if (wide) above = std::max(above, box(cards[i - 2]).bottom());
        // bottom() is the last pixel inside, so 1 is taken off. With a bottom at 199 and the next
        // top at 216 the gap is 16, the same as between columns; stacked cards are 12 apart.
        EXPECT_EQ(at.y() - above - 1, wide ? 16 : 12);
      }
    }

    const auto tabStops = [](const QList<QWidget*>& ws) {
      QList<QWidget*> out;
      for (QWidget* w : ws)
        if (w->focusPolicy() & Qt::TabFocus) out << w;
      return out;
    };
    const auto inACard = [&cards](QWidget* w) {
      return std::any_of(cards.begin(), cards.end(),
                         [w](CzLinkCard* c) { return c->isAncestorOf(w); });
    };
    // The wanted order is the panel's own tab stops outside the cards, then the stops of each card
    // in card order, then the widget after the panel.
    QList<QWidget*> want;
    for (QWidget* w : tabStops(p->findChildren<QWidget*>()))
      if (!inACard(w)) want << w;
    ASSERT_GT(want.size(), 0) << "the panel's own buttons";
    for (CzLinkCard* c : cards) want << tabStops(c->findChildren<QWidget*>());
    want << after;
    QList<QWidget*> chain;
    // The focus chain is a ring. The walk ends once it has as many stops as wanted, or when it is
    // about to return to its start, so a lost stop makes the lists differ instead of looping
    // forever.
    for (QWidget* w = want.front(); chain.size() < want.size(); w = w->nextInFocusChain()) {
      if (w->focusPolicy() & Qt::TabFocus) chain << w;
      if (w->nextInFocusChain() == want.front()) break;
    }
    EXPECT_EQ(chain, want);
  }
}

TEST_F(DetailTest, ArrowLabelsByDays) {
  auto p = panel("self");
  // Keyed by "from>to", so the cases don't depend on the order of the cards.
  QHash<QString, causalmap::CzFlowArrow*> arrows;
  for (CzLinkCard* c : childrenOf<CzLinkCard>(p.get())) arrows[c->edge().key] = c->arrow();
  struct Case {
    const char* key;
    bool hasLabel;
    QString text;
  };
  const Case cases[] = {
      {"self>e1", true, l().czGapSame()},
      {"self>e2", false, QString()},   // a missing day
      {"self>ind", false, QString()},  // reversed days
      {"c1>self", true, l().czNewMark() + " · " + l().czGapDays(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // value() gives null for an unknown key, so a missing card stops the test here before the
    // arrow is dereferenced.
    ASSERT_TRUE(arrows.value(c.key));
    EXPECT_EQ(arrows[c.key]->hasLabel(), c.hasLabel);
    EXPECT_EQ(arrows[c.key]->labelText(), c.text);
  }
  // With no gap text the mark stands alone, without the dot that joins the two parts in the
  // "c1>self" case.
  causalmap::CzFlowArrow onlyNew(std::nullopt, true, false, l().czNewMark());
  EXPECT_EQ(onlyNew.labelText(), l().czNewMark());
  // A narrow horizontal arrow shrinks its label, a wide one never grows it.
  causalmap::CzFlowArrow arrow(l().czGapDays(30), true, false, l().czNewMark());
  // The same arrow is resized both ways. At 40 wide the label must shrink; at 400 there is room to
  // spare and the scale stays at exactly 1.
  arrow.resize(40, 40);
  EXPECT_LT(arrow.labelScale(), 1);
  arrow.resize(400, 40);
  EXPECT_DOUBLE_EQ(arrow.labelScale(), 1);
  // Vertical: it fades where it overflows.
  arrow.setVertical(true);
  arrow.resize(60, 34);
  EXPECT_TRUE(arrow.labelOverflows());
}

TEST_F(DetailTest, EndsSplitByWidthAndTextScale) {
  struct Case {
    double scale;
    int width;
    bool row;
  };
  // The ends go side by side from 420 times the text scale: 420 at scale 1 and 630 at 1.5. Each
  // pair of cases sits one pixel either side of that limit.
  for (const Case& c :
       {Case{1, 419, false}, Case{1, 420, true}, Case{1.5, 629, false}, Case{1.5, 630, true}}) {
    SCOPED_TRACE(testing::Message() << c.width << " at " << c.scale);
    // Set before the panel is built. The factor outlives the panel, so it is put back to 1 after
    // the loop for the tests that follow.
    widgets::setTextScaleFactor(c.scale);
    auto p = panel("c1");
    auto* ends = childOf<causalmap::CzLinkEnds>(p.get());
    // The ends are resized directly, past the panel's layout, so the limit is tested on their own
    // width.
    ends->resize(c.width, ends->heightForWidth(c.width));
    EXPECT_EQ(ends->inRow(), c.row);
    // The arrow turns with the layout: it points across in a row and down when the ends are
    // stacked.
    EXPECT_EQ(childOf<causalmap::CzFlowArrow>(p.get())->vertical(), !c.row);
  }
  widgets::setTextScaleFactor(1);
}

TEST_F(DetailTest, RightToLeftPutsTheCauseOnTheRightAndPointsLeft) {
  auto p = panel("c1");
  // Set on the panel alone; Qt hands the direction on to child widgets that have none of their
  // own.
  p->setLayoutDirection(Qt::RightToLeft);
  auto* card = childOf<CzLinkCard>(p.get());
  auto* ends = card->ends();
  ends->resize(600, ends->heightForWidth(600));
  EXPECT_GT(card->causeEnd()->x(), card->effectEnd()->x());
  // Without a painter only the returned outline matters. Point 2 is the tip, one pixel inside the
  // edge: x 1 when pointing left, 76 - 1 = 75 when pointing right.
  const QPolygonF rtl = causalmap::paintFlowArrow(nullptr, {76, 10}, Qt::black, false, true);
  const QPolygonF ltr = causalmap::paintFlowArrow(nullptr, {76, 10}, Qt::black, false, false);
  EXPECT_DOUBLE_EQ(rtl[2].x(), 1);   // the tip, at the left end
  EXPECT_DOUBLE_EQ(ltr[2].x(), 75);  // the tip, at the right end
  EXPECT_LT(rtl[2].x(), rtl[0].x());
  // A vertical arrow points down even with the right-to-left flag set, its tip at 34 - 1 = 33.
  const QPolygonF down = causalmap::paintFlowArrow(nullptr, {34, 34}, Qt::black, true, true);
  EXPECT_DOUBLE_EQ(down[2].y(), 33);
}

TEST_F(DetailTest, DaysDotsAndReportLines) {
  struct DayCase {
    QString in, out;
  };
  // A full time stamp and a plain date both shorten to month and day. Empty text stays empty, and
  // text already in the short form passes through unchanged.
  for (const DayCase& c : {DayCase{"2024-03-07T10:00:00", "03.07"}, DayCase{"2024-03-07", "03.07"},
                           DayCase{"", ""}, DayCase{"03.07", "03.07"}}) {
    EXPECT_EQ(causalmap::czMonthDay(c.in), c.out) << c.in.toStdString();
  }
  // Strength 2 inks the dots at index 0 and 1 and leaves the third in the line colour. The
  // strength is also given in words, so it doesn't rest on colour alone.
  causalmap::CzStrengthDots dots(2);
  EXPECT_EQ(dots.dotColor(0), ql.ink);
  EXPECT_EQ(dots.dotColor(1), ql.ink);
  EXPECT_EQ(dots.dotColor(2), ql.line);
  EXPECT_EQ(dots.label(), l().czMedium());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&dots)->text(QAccessible::Name), l().czMedium());

  // Records addresses instead of opening them, and is in place before any line is activated.
  auto launcher = std::make_shared<testsupport::RecordingLauncher>();
  services.setUrlLauncher(launcher);
  // The quote wins when there is one; otherwise the title stands in. Either is trimmed before it
  // gets its curly quotation marks.
  data::CzEvidence quoted{"https://example.org/a", "Title A", "Daily", "2024-03-05", "  a quote "};
  data::CzEvidence titled{"", "  Title B ", "", "2024-03-06", ""};
  QWidget* world = testsupport::AppHarness::view();
  causalmap::CzFactLine first(quoted, world), second(titled, world);
  EXPECT_EQ(first.quoteText(), "“a quote”");
  EXPECT_EQ(second.quoteText(), "“Title B”");
  first.activate();
  EXPECT_FALSE(second.isTappable()) << "an empty address does nothing";
  EXPECT_EQ(launcher->opened, QStringList{"https://example.org/a"});
}

}  // namespace
