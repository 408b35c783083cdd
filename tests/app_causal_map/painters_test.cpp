// The link painter read through its geometry and per-frame plan, and the small painters.
#include <algorithm>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include "app/features/causal_map/map_painters.h"
#include "app/l10n/l.h"
#include "board_fixture.h"
#include "pixels.h"
#include "settle.h"

using namespace boardtest;
using causalmap::EdgePainter;
using causalmap::KeySet;
using data::CzSide;

namespace {

struct ShapeCase {
  const char* name;
  CzSide sideA;
  double ax, ay, bx, by;
  QPointF p0, p1, p2, p3;
  double tipX;
};

// Column positions in percent of a 760-wide board with 205-wide cards.
TEST(EdgeShape, MatchesTheBoardsColumns) {
  const ShapeCase cases[] = {
      {"between columns",
       CzSide::cause,
       14,
       80,
       86,
       120,
       {208.9, 80},
       {376.5, 80},
       {376.5, 120},
       {544.1, 120},
       550.5},
      {"loop right in the middle",
       CzSide::mid,
       50,
       49,
       50,
       139,
       {482.5, 49},
       {531.5, 49},
       {538.5, 139},
       {489.5, 139},
       483.1},
      {"loop left in the effect column",
       CzSide::effect,
       50,
       49,
       50,
       139,
       {277.5, 49},
       {228.5, 49},
       {221.5, 139},
       {270.5, 139},
       276.9},
      {"bulge capped at 74",
       CzSide::cause,
       50,
       0,
       50,
       500,
       {482.5, 0},
       {556.5, 0},
       {563.5, 500},
       {489.5, 500},
       483.1},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = viewOf({mapNode("a", c.sideA, "politics", c.ax, c.ay),
                        mapNode("b", CzSide::effect, "economy", c.bx, c.by)},
                       {mapEdge("a", "b")});
    const auto s = causalmap::edgeShape(*view, view->edges()[0], 760, 205);
    ASSERT_TRUE(s);
    for (auto [got, want] : {std::pair{s->p0, c.p0}, {s->p1, c.p1}, {s->p2, c.p2}, {s->p3, c.p3}}) {
      EXPECT_NEAR(got.x(), want.x(), 1e-9);
      EXPECT_NEAR(got.y(), want.y(), 1e-9);
    }
    EXPECT_NEAR(s->tip.x(), c.tipX, 1e-9);
    EXPECT_EQ(s->tip.y(), c.p3.y());
  }
  // The head stops 0.6 before the effect card, which begins at 653.6 - 102.5.
  auto view = viewOf({mapNode("a", CzSide::cause, "politics", 14, 80),
                      mapNode("b", CzSide::effect, "economy", 86, 80)},
                     {mapEdge("a", "b")});
  const auto s = causalmap::edgeShape(*view, view->edges()[0], 760, 205);
  EXPECT_NEAR(86.0 / 100 * 760 - 205.0 / 2 - s->tip.x(), 0.6, 1e-9);
  // Same height between columns: the gradient runs along the link.
  EXPECT_TRUE(s->shaded);
}

TEST(EdgeShape, MissingEndGivesNothing) {
  auto view = viewOf({mapNode("a", CzSide::cause)}, {mapEdge("a", "gone")});
  EXPECT_FALSE(causalmap::edgeShape(*view, view->edges()[0], 760, 205));
}

TEST(EdgePainterOp, ByStrengthNearAndChain) {
  const KeySet none;
  const KeySet holds = causalmap::keySet({"a>b"});
  const KeySet other = causalmap::keySet({"x>y"});
  struct Case {
    KeySet chain, near;
    int strength;
    double want;
  };
  const Case cases[] = {
      {none, none, 3, 1},      {none, none, 2, 0.72},  {none, none, 1, 0.4},
      {none, other, 3, 0.16},  {none, holds, 1, 0.4},  {other, none, 3, 0.05},
      {other, holds, 3, 0.05}, {holds, none, 1, 0.75}, {holds, other, 2, 1},
      {holds, none, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "strength " << c.strength << " chain " << bool(c.chain)
                                    << " near " << bool(c.near));
    EXPECT_DOUBLE_EQ(EdgePainter::op(c.chain, c.near, mapEdge("a", "b", c.strength)), c.want);
  }
}

class PainterTest : public BoardTest {
 protected:
  EdgePainter painterFor(data::MapViewPtr view, KeySet chain = {}, KeySet prevChain = {},
                         KeySet near = {}, KeySet prevNear = {}) {
    causalmap::EdgeLayerInputs in;
    in.view = std::move(view);
    in.boardWidth = 760;
    in.cardWidth = 205;
    in.chain = std::move(chain);
    in.prevChain = std::move(prevChain);
    in.near = std::move(near);
    in.prevNear = std::move(prevNear);
    const core::Ql q = ql;
    in.colorOf = [q](const data::MapNode& n) { return q.dom(n.tone).text; };
    in.labelOf = [q](const data::MapEdge& e) {
      return causalmap::edgeLabel(l10n::L::of(), q, 1, e);
    };
    in.labelBackground = ql.surface;
    return EdgePainter(std::move(in));
  }
};

TEST_F(PainterTest, WidthsDashesAndLabelsWithoutSelection) {
  auto view = viewOf({mapNode("a", CzSide::cause, "politics", 14, 40),
                      mapNode("b", CzSide::effect, "economy", 86, 40),
                      mapNode("c", CzSide::effect, "economy", 86, 200),
                      mapNode("d", CzSide::effect, "economy", 86, 400)},
                     {mapEdge("a", "b", 3), mapEdge("a", "c", 2), mapEdge("a", "d", 1)});
  EdgePainter p = painterFor(view);
  const auto plan = p.plan(1);
  ASSERT_EQ(plan.size(), 3u);
  const double alphas[] = {1, 0.72, 0.4};
  const double widths[] = {3.2, 1.8, 1.1};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(plan[i].alpha, alphas[i]);
    EXPECT_DOUBLE_EQ(p.shape(i)->width, widths[i]);
    EXPECT_EQ(p.shape(i)->dashed, i == 2);
    EXPECT_TRUE(plan[i].label) << "a weak link's label is still drawn (0.4 >= 0.3)";
  }
}

TEST_F(PainterTest, NearSetAndChainDimLinksAndDropTheirLabels) {
  auto view = viewOf({mapNode("a", CzSide::cause, "politics", 14, 40),
                      mapNode("b", CzSide::effect, "economy", 86, 40),
                      mapNode("c", CzSide::effect, "economy", 86, 300)},
                     {mapEdge("a", "b", 1), mapEdge("a", "c", 3)});
  {
    EdgePainter p =
        painterFor(view, {}, {}, causalmap::keySet({"a>b"}), causalmap::keySet({"a>b"}));
    const auto plan = p.plan(1);
    EXPECT_DOUBLE_EQ(plan[1].alpha, 0.16);
    EXPECT_FALSE(plan[1].label);
    EXPECT_TRUE(plan[0].label);
  }
  {
    const KeySet chain = causalmap::keySet({"a>b"});
    EdgePainter p = painterFor(view, chain, chain);
    const auto plan = p.plan(1);
    EXPECT_DOUBLE_EQ(plan[0].alpha, 0.75);
    EXPECT_TRUE(plan[0].label);
    EXPECT_DOUBLE_EQ(plan[1].alpha, 0.05);
    EXPECT_FALSE(plan[1].label);
  }
}

TEST_F(PainterTest, LabelAppearsAndVanishesAsTheFadeCrossesThreeTenths) {
  auto view = viewOf({mapNode("a", CzSide::cause, "politics", 14, 40),
                      mapNode("b", CzSide::effect, "economy", 86, 40)},
                     {mapEdge("a", "b", 1)});
  // From no selection (0.4) to a chain without this link (0.05): alpha = 0.4 - 0.35 t,
  // 0.3 at t = 2/7.
  const KeySet chain = causalmap::keySet({"x>y"});
  EdgePainter leaving = painterFor(view, chain, {});
  // The reverse: selecting nothing again.
  EdgePainter coming = painterFor(view, {}, chain);
  struct Case {
    double t;
    bool leavingShown, comingShown;
  };
  const Case cases[] = {{0, true, false},     {0.28, true, false}, {0.29, false, false},
                        {0.71, false, false}, {0.72, false, true}, {1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(bool(leaving.plan(c.t)[0].label), c.leavingShown);
    EXPECT_EQ(bool(coming.plan(c.t)[0].label), c.comingShown);
  }
  EXPECT_NEAR(leaving.plan(0.5)[0].alpha, 0.225, 1e-9);
}

TEST_F(PainterTest, CollidingLabelsFirstComeFirstServed) {
  // Two links from a to b and b' at the same height share their middle; a third far away.
  auto view = viewOf({mapNode("a", CzSide::cause, "politics", 14, 40),
                      mapNode("b", CzSide::effect, "economy", 86, 40),
                      mapNode("b2", CzSide::effect, "economy", 86, 40.5),
                      mapNode("c", CzSide::effect, "economy", 86, 400),
                      mapNode("far", CzSide::cause, "economy", 14, 400)},
                     {mapEdge("a", "b", 2), mapEdge("a", "b2", 3), mapEdge("far", "c", 2)});
  EdgePainter p = painterFor(view);
  const auto plan = p.plan(1);
  ASSERT_EQ(plan.size(), 3u);
  ASSERT_TRUE(plan[0].label);
  ASSERT_TRUE(plan[1].label) << "the later link's label moves along its link";
  EXPECT_FALSE(plan[1].label->intersects(*plan[0].label));
  EXPECT_NE(plan[1].label->center(), p.shape(1)->middle())
      << "the later, stronger link still yields the middle";
  EXPECT_TRUE(plan[2].label);
  // Labels are centred on the curve's middle, padded 4 and 1.
  const QPointF m = p.shape(0)->middle();
  EXPECT_NEAR(plan[0].label->center().x(), m.x(), 1e-9);
  EXPECT_NEAR(plan[0].label->center().y(), m.y(), 1e-9);
}

TEST_F(PainterTest, LabelsNeedDatesUnlessRecent) {
  struct Case {
    const char* name;
    std::optional<QString> fromOn, toOn;
    bool recent;
    std::optional<QString> want;
  };
  const l10n::L& t = l();
  const Case cases[] = {
      {"no dates", std::nullopt, std::nullopt, false, std::nullopt},
      {"reversed", "2024-03-05", "2024-03-01", false, std::nullopt},
      {"recent without dates", std::nullopt, std::nullopt, true, t.czNewMark()},
      {"same day", "2024-03-05", "2024-03-05", false, t.czGapSame()},
      {"recent three days", "2024-03-01", "2024-03-04", true,
       t.czNewMark() + " · " + t.czGapDays(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto spans =
        causalmap::edgeLabel(t, ql, 1, mapEdge("a", "b", 2, c.fromOn, c.toOn, c.recent));
    ASSERT_EQ(bool(spans), bool(c.want));
    if (!spans) continue;
    QString text;
    for (const auto& s : *spans) text += s.text;
    EXPECT_EQ(text, *c.want);
    if (c.recent) {
      EXPECT_EQ(spans->front().style.color, ql.gold);
    }
    EXPECT_DOUBLE_EQ(spans->back().style.pixelSize, 10.5);
  }
}

TEST_F(PainterTest, EdgeWithMissingEndIsSkippedOthersDrawn) {
  auto view = viewOf({mapNode("a", CzSide::cause, "politics", 14, 40),
                      mapNode("b", CzSide::effect, "economy", 86, 40)},
                     {mapEdge("a", "gone", 3), mapEdge("a", "b", 3)});
  EdgePainter p = painterFor(view);
  const auto plan = p.plan(1);
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].edge, 1);
  QImage image(760, 300, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  p.paint(painter, QRectF(0, 0, 760, 300), 1);
  painter.end();
  // The drawn link shows (its middle, moved down 4).
  const QPointF m = p.shape(1)->middle() + QPointF(-60, 4);
  EXPECT_GT(qAlpha(image.pixel(m.toPoint())), 0);
}

TEST_F(PainterTest, OnlyExposedEdgesArePaintedButLabelsStillPlaced) {
  auto view = viewOf({mapNode("a", CzSide::cause, "politics", 14, 40),
                      mapNode("b", CzSide::effect, "economy", 86, 40),
                      mapNode("c", CzSide::cause, "economy", 14, 600),
                      mapNode("d", CzSide::effect, "economy", 86, 600)},
                     {mapEdge("a", "b", 3), mapEdge("c", "d", 3)});
  EdgePainter p = painterFor(view);
  QImage image(760, 700, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  p.paint(painter, QRectF(0, 500, 760, 200), 1);
  painter.end();
  const QPointF top = p.shape(0)->middle() + QPointF(-60, 4);
  const QPointF low = p.shape(1)->middle() + QPointF(-60, 4);
  EXPECT_EQ(qAlpha(image.pixel(top.toPoint())), 0);
  EXPECT_GT(qAlpha(image.pixel(low.toPoint())), 0);
}

// A frame that exposes only part of a long link paints there what a full frame paints:
// cutting the link to the exposed area must not move caps, joins or dashes into view.
TEST_F(PainterTest, PartlyExposedLinkMatchesTheFullFrameInside) {
  struct Case {
    const char* name;
    double ax, bx;
    int strength;
    QRect area;
  };
  const Case cases[] = {
      {"solid across columns, middle", 14, 86, 3, {0, 1200, 760, 300}},
      {"solid across columns, strip at the top", 14, 86, 3, {0, 30, 760, 25}},
      {"dashed across columns, middle", 14, 86, 1, {0, 1500, 760, 333}},
      {"medium loop, narrow window", 50, 50, 2, {470, 900, 110, 140}},
      {"dashed loop, lower end", 50, 50, 1, {400, 2880, 300, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = viewOf({mapNode("a", CzSide::cause, "politics", c.ax, 40),
                        mapNode("b", CzSide::effect, "economy", c.bx, 3000)},
                       {mapEdge("a", "b", c.strength)});
    EdgePainter p = painterFor(view);
    const auto frame = [&](const QRect& exposed) {
      QImage image(760, 3100, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      painter.setClipRect(exposed);
      p.paint(painter, QRectF(exposed), 1);
      painter.end();
      return image.copy(c.area);
    };
    const QImage part = frame(c.area), full = frame(QRect(0, 0, 760, 3100));
    int inked = 0, worst = 0;
    for (int y = 0; y < part.height(); ++y) {
      for (int x = 0; x < part.width(); ++x) {
        const QRgb a = part.pixel(x, y), b = full.pixel(x, y);
        inked += qAlpha(b) > 0 ? 1 : 0;
        worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                          std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      }
    }
    EXPECT_GT(inked, 0);
    // Rounding of the cut ends may move a coverage value by a step or two, never more.
    EXPECT_LE(worst, 2);
  }
}

// Mid-fade, the links whose opacity stays come from bands drawn once per fade, under the
// moving ones and the labels. The frame differs from one drawn edge by edge only where such
// a link crosses a moving link or a label: by about its opacity (0.05 off a chain), more for
// a strong link that stays; the bands follow each new fade and go once the view settles.
TEST_F(PainterTest, FadeFrameThroughTheKeptBandsMatchesOneDrawnEdgeByEdge) {
  // Links between the side columns cross in the middle; one is weak (dashed).
  auto view = viewOf({mapNode("a", CzSide::cause, "politics", 14, 40),
                      mapNode("b", CzSide::effect, "economy", 86, 420),
                      mapNode("c", CzSide::cause, "society", 14, 300),
                      mapNode("d", CzSide::effect, "politics", 86, 90),
                      mapNode("e", CzSide::mid, "economy", 50, 200)},
                     {mapEdge("a", "b", 3), mapEdge("c", "d", 2), mapEdge("a", "d", 1),
                      mapEdge("c", "b", 3), mapEdge("e", "b", 2), mapEdge("e", "d", 1)});
  const KeySet ab = causalmap::keySet({"a>b", "e>b"}), cd = causalmap::keySet({"c>d"});
  const KeySet near = causalmap::keySet({"a>b", "c>d", "e>d"});
  struct Case {
    const char* name;
    KeySet prevChain, chain, prevNear, near;
    double t;
    QRect exposed;
    int worst;  // the most a crossing may move a pixel; -1: a strong link stays
  };
  const Case cases[] = {
      {"chain to chain, whole board", ab, cd, {}, {}, 0.5, {0, 0, 760, 500}, 13},
      {"chain to chain, later, a strip", ab, cd, {}, {}, 0.8, {0, 150, 760, 120}, 13},
      {"another fade on the same painter", cd, ab, {}, {}, 0.3, {0, 0, 760, 500}, 13},
      {"one near set to another", {}, {}, near, cd, 0.5, {0, 0, 760, 500}, -1},
  };
  EdgePainter p = painterFor(view);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    causalmap::EdgeLayerInputs in = p.inputs();
    in.prevNear = c.prevNear;
    in.near = c.near;
    in.prevChain = c.prevChain;
    in.chain = c.chain;
    p.setInputs(std::move(in));
    const auto frame = [&](bool kept) {
      QImage image(760, 500, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      painter.setClipRect(c.exposed);
      if (kept)
        p.paint(painter, QRectF(c.exposed), c.t);
      else
        p.paintDirect(painter, QRectF(c.exposed), c.t);
      painter.end();
      return image.copy(c.exposed);
    };
    const QImage kept = frame(true), direct = frame(false);
    EXPECT_GT(p.keptBands(), 0);
    int inked = 0, worst = 0;
    double total = 0;
    for (int y = 0; y < kept.height(); ++y) {
      for (int x = 0; x < kept.width(); ++x) {
        const QRgb a = kept.pixel(x, y), b = direct.pixel(x, y);
        const int d = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        if (qAlpha(b) == 0 && qAlpha(a) == 0) continue;
        ++inked;
        total += d;
        worst = std::max(worst, d);
      }
    }
    EXPECT_GT(inked, 500);
    if (c.worst >= 0) {
      EXPECT_LE(worst, c.worst + 3);
    }
    EXPECT_LT(total / inked, 1.0);
  }
  // Settled: drawn edge by edge, and the bands are gone.
  QImage image(760, 500, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  p.paint(painter, QRectF(0, 0, 760, 500), 1);
  EXPECT_EQ(p.keptBands(), 0);
}

// The links of a frame are drawn on the pool's workers, the labels on this thread. With idle
// workers expiring at once and other work starting threads around every frame, each frame
// comes out the same: settled, it equals one drawn wholly on this thread; mid-fade (through
// the kept bands) it equals the first such frame.
TEST_F(PainterTest, FramesOnComingAndGoingWorkersEqualOnesDrawnOnTheUiThread) {
  QThreadPool* pool = QThreadPool::globalInstance();
  const int expiry = pool->expiryTimeout();
  pool->setExpiryTimeout(0);
  auto view = viewOf(
      {mapNode("a", CzSide::cause, "politics", 14, 40),
       mapNode("b", CzSide::effect, "economy", 86, 420),
       mapNode("c", CzSide::cause, "society", 14, 300),
       mapNode("d", CzSide::effect, "politics", 86, 90),
       mapNode("e", CzSide::mid, "economy", 50, 200)},
      {mapEdge("a", "b", 3, "2024-03-01", "2024-03-04", true), mapEdge("c", "d", 2),
       mapEdge("a", "d", 1), mapEdge("c", "b", 3), mapEdge("e", "b", 2), mapEdge("e", "d", 1)});
  const KeySet ab = causalmap::keySet({"a>b", "e>b"}), cd = causalmap::keySet({"c>d"});
  struct Case {
    const char* name;
    KeySet prevChain, chain;
    double t;
  };
  const Case cases[] = {
      {"settled, nothing selected", {}, {}, 1},
      {"settled on a chain", cd, cd, 1},
      {"mid-fade between chains", ab, cd, 0.5},
  };
  const auto frame = [](const EdgePainter& p, double t, bool direct = false) {
    QImage image(760, 500, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (direct)
      p.paintDirect(painter, QRectF(0, 0, 760, 500), t);
    else
      p.paint(painter, QRectF(0, 0, 760, 500), t);
    return image;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto painter = [&] { return painterFor(view, c.chain, c.prevChain); };
    int labels = 0;
    for (const auto& d : painter().plan(c.t)) labels += d.label ? 1 : 0;
    EXPECT_GT(labels, 0);
    const QImage want = c.t >= 1 ? frame(painter(), c.t, true) : frame(painter(), c.t);
    for (int round = 0; round < 12; ++round) {
      SCOPED_TRACE(round);
      for (int k = 0; k < 3; ++k) pool->start([] {});  // threads start, and end once idle
      EdgePainter p = painter();
      EXPECT_EQ(frame(p, c.t), want);
      EXPECT_EQ(frame(p, c.t), want) << "again, from the same caches";
    }
  }
  pool->waitForDone();
  pool->setExpiryTimeout(expiry);
}

// A board of many links draws its frames in tiles on workers, each shown as it comes. A tile
// on screen that is still being drawn must come however small the frames after it are (a card
// fading in): dropped then, nothing asked for it again and its links stayed missing.
TEST_F(PainterTest, TilesOnScreenComeThoughSmallFramesFollowThem) {
  std::vector<data::MapNode> nodes;
  std::vector<data::MapEdge> edges;
  std::vector<std::string> ids;
  const int links = 320;
  for (int i = 0; i < links; ++i) {
    ids.push_back("c" + std::to_string(i));
    ids.push_back("e" + std::to_string(i));
  }
  for (int i = 0; i < links; ++i) {
    const std::string &from = ids[size_t(2 * i)], &to = ids[size_t(2 * i + 1)];
    nodes.push_back(mapNode(from.c_str(), CzSide::cause, "politics", 14, 40 + 50 * i));
    nodes.push_back(mapNode(to.c_str(), CzSide::effect, "economy", 86, 40 + 50 * i));
    edges.push_back(mapEdge(from.c_str(), to.c_str(), 3));
  }
  const double height = 40 + 50 * links + 100;
  EdgePainter p = painterFor(viewOf(std::move(nodes), std::move(edges), std::nullopt, 1, height));
  std::vector<QRectF> came;
  p.drawInBackground([&came](const QRectF& area) { came.push_back(area); });
  const auto frame = [&p](const QRectF& exposed, const QRectF& shown) {
    QImage image(760, int(shown.height()), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.translate(0, -shown.top());
    p.paint(painter, exposed, 1, shown);
  };
  const QRectF top(0, 0, 760, 1000);
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        frame(top, top);
        return p.planned();
      },
      "the links' plan"));
  came.clear();  // the plan's coming repaints the whole board
  // A drag of the scroll bar passes tiles far below (as many as the painter keeps before it
  // drops far ones), then stops; a card there fades in.
  for (int k = 13; k < 21; ++k) frame(QRectF(0, k * 512, 760, 100), QRectF(0, k * 512, 760, 1000));
  const QRectF shown(0, 5000, 760, 1000);
  frame(shown, shown);
  // The tiles the drag passed are dropped (their drawing with them), those on screen kept.
  EXPECT_LE(p.pendingTiles(), 5);
  frame(QRectF(0, 5010, 760, 40), shown);
  ASSERT_TRUE(testsupport::waitUntil([&] { return p.pendingTiles() == 0; }, "the tiles"));
  for (qreal y = shown.top(); y < shown.bottom(); y += 100) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(std::any_of(came.begin(), came.end(),
                            [y](const QRectF& a) { return a.contains(QPointF(10, y)); }));
  }
  // Laid on from the tiles, the frame is the one drawn edge by edge, without seams.
  const auto image = [&](bool direct) {
    QImage out(760, int(shown.height()), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.translate(0, -shown.top());
    if (direct)
      p.paintDirect(painter, shown, 1);
    else
      p.paint(painter, shown, 1, shown);
    return out;
  };
  EXPECT_LE(testsupport::largestChannelDifference(image(false), image(true)), 2);
}

TEST(SmallPainters, GradArrowNeedsNinePixels) {
  struct Case {
    QSize size;
    bool draws;
  };
  for (const Case& c : {Case{{12, 8}, false}, Case{{12, 9}, true}, Case{{12, 20}, true}}) {
    SCOPED_TRACE(c.size.height());
    EXPECT_EQ(causalmap::gradArrowDraws(QSizeF(c.size)), c.draws);
    QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    causalmap::paintGradArrow(p, QSizeF(c.size), Qt::black, Qt::black);
    p.end();
    bool any = false;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) any = any || qAlpha(image.pixel(x, y)) > 0;
    EXPECT_EQ(any, c.draws);
  }
}

}  // namespace
