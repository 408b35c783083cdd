// Link labels against the sample backend's maps: on the busiest views, full and centred, at
// the widths the section gives them, no label lies on a card; a label left out for want of
// room reads in its link's tooltip.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/data/causal_maps.h"
#include "app/features/causal_map/label_places.h"
#include "app/features/causal_map/map_board.h"
#include "app_harness.h"
#include "procedures/sample_procedures.h"
#include "repo_fixture.h"

namespace {

using causalmap::CzMapBoard;
using causalmap::EdgePainter;

// Every test gets a freshly started harness and its own loaded maps. A fatal failure in SetUp
// keeps the test body from running, so the bodies use maps without checking it.
class LabelPlacesTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override {
    // Set before the harness starts and removed in TearDown, so the setting doesn't leak into
    // tests that run later in the same process.
    qputenv("QUILLET_REDUCED_MOTION", "1");
    startHarness(testsupport::HarnessOptions{.eventTables = false});
    ASSERT_TRUE(fake->loadDataDir(QStringLiteral(QUILLET_DEVBACKEND_DATA)));
    registerSampleProcedures(*fake, QStringLiteral(QUILLET_DEVBACKEND_DATA));
    pinned.setNowMicros(QDateTime::currentMSecsSinceEpoch() * 1000);
    // Held until SetUp returns, so the provider has a listener while its future is awaited.
    auto sub = container->listen(data::causalMapsProvider, [](const auto&) {});
    maps = testdata::run(container->future(data::causalMapsProvider));
    ASSERT_TRUE(maps);
  }
  void TearDown() override {
    stopHarness();
    qunsetenv("QUILLET_REDUCED_MOTION");
  }

  // The busiest event of the uncut graph: the most links.
  QString hub() const {
    // Each link counts for both of its ends, so causes and effects weigh the same.
    QHash<QString, int> links;
    for (const data::MapEdge& e : maps->full()->edges) {
      ++links[e.from];
      ++links[e.to];
    }
    QString best;
    // QHash has no fixed order, so a tie goes to the smaller id and every run picks the same
    // event. Without links the result is empty.
    for (auto it = links.cbegin(); it != links.cend(); ++it)
      if (best.isEmpty() || it.value() > links.value(best) ||
          (it.value() == links.value(best) && it.key() < best))
        best = it.key();
    return best;
  }

  data::CausalMapsPtr maps;
};

struct Shown {
  const char* name;
  data::MapViewPtr view;
  // Null marks a full map. The width loop tests this to choose its narrowest board, 560 or 760.
  causalmap::KeySet near;
};

TEST_F(LabelPlacesTest, NoLabelLiesOnACardOfTheBusiestViews) {
  const QString centre = hub();
  ASSERT_FALSE(centre.isEmpty());
  data::MapViewPtr busiest;
  for (data::CzPeriod p : {data::CzPeriod::day, data::CzPeriod::week, data::CzPeriod::month}) {
    data::MapViewPtr v = data::viewOf(*maps->of(p), data::CzFilter::all, true);
    // Only a larger number of links replaces the pick, so on a tie the earlier period stays.
    if (!busiest || v->edges().size() > busiest->edges().size()) busiest = v;
  }
  const data::MapViewPtr around = data::aroundView(*maps->full(), centre, true);
  const std::vector<Shown> views = {{"busiest full map", busiest, nullptr},
                                    {"centred view", around, causalmap::keySet(around->near(30))}};
  int placed = 0;
  for (const Shown& s : views) {
    // The board widths of a 480, 900 and 1340 wide window (narrow full maps scroll at 760).
    for (const double width : {s.near ? 560.0 : 760.0, 816.0, 1256.0}) {
      for (const bool selected : {false, true}) {
        SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(int(width)) +
                     (selected ? ", hub selected" : ""));
        causalmap::BoardArgs args;
        args.view = s.view;
        args.width = width;
        args.near = s.near;
        // A period's map may not hold the hub. The selected round then runs with nothing selected.
        if (selected && s.view->byId(centre)) args.selected = centre;
        CzMapBoard board(args);
        board.show();
        const std::vector<EdgePainter::Drawn> plan = board.painter().plan(1);
        std::vector<QRectF> cards;
        for (const data::MapNode& n : board.laid()->nodes()) {
          ASSERT_NE(board.card(n.id), nullptr);
          // Card geometry is in board coordinates, while the painter's origin lies kOriginDown
          // lower. Moving the cards up by that much puts them in the same coordinates as the
          // labels.
          cards.push_back(
              QRectF(board.card(n.id)->geometry()).translated(0, -EdgePainter::kOriginDown));
        }
        for (const EdgePainter::Drawn& d : plan) {
          if (!d.label) continue;
          ++placed;
          // QRectF counts only a real overlap as intersecting, so a label may touch the edge of a
          // card.
          for (const QRectF& c : cards)
            ASSERT_FALSE(d.label->intersects(c)) << "label of link " << d.edge << " on a card";
        }
      }
    }
  }
  // The total over both views, three widths and both selection states. It keeps the test from
  // passing merely because hardly any labels were drawn.
  EXPECT_GT(placed, 20);
}

TEST_F(LabelPlacesTest, ALabelWithoutRoomReadsInItsLinksTooltip) {
  const data::MapViewPtr around = data::aroundView(*maps->full(), hub(), true);
  causalmap::BoardArgs args;
  args.view = around;
  args.width = 560;  // narrow gaps between five columns: some labels find no room
  CzMapBoard board(args);
  board.show();
  const EdgePainter& painter = board.painter();
  int checked = 0;
  for (const EdgePainter::Drawn& d : painter.plan(1)) {
    const data::MapEdge& e = around->edges()[size_t(d.edge)];
    const auto spans = painter.inputs().labelOf(e);
    // Leaves the links that have label text, got no place for it and are not too faint to carry
    // one.
    if (d.label || !spans || d.alpha < EdgePainter::kLabelMinAlpha) continue;
    QString text;
    for (const widgets::Span& s : *spans) text += s.text;
    // A point of the link clear of the other links' bright stretches.
    const causalmap::EdgeShape* shape = painter.shape(size_t(d.edge));
    ASSERT_NE(shape, nullptr);
    // The middle is tried first, then a point towards either end. The first usable point settles
    // the link, so each counts once at most.
    for (const double t : {0.5, 0.3, 0.7}) {
      // The link's shape is in painter coordinates and the board is asked in its own, so the
      // offset is added here and taken off again for linkAt.
      const QPointF at = causalmap::pointOn(*shape, t) + QPointF(0, EdgePainter::kOriginDown);
      if (board.childAt(at.toPoint())) continue;  // under a card
      const std::optional<size_t> link =
          causalmap::linkAt(painter, at - QPointF(0, EdgePainter::kOriginDown), 0.5);
      // An empty result also differs from the index, so a point that hits no link is passed over
      // just like one that hits another link.
      if (link != size_t(d.edge)) continue;
      EXPECT_EQ(board.linkTextAt(at), text);
      ++checked;
      break;
    }
  }
  // Fails if no link could be tried, since the loop alone would then prove nothing.
  EXPECT_GT(checked, 0);
  EXPECT_TRUE(board.linkTextAt(QPointF(-50, -50)).isEmpty());
}

}  // namespace
