// Map views, their layouts and the centred neighbourhood.
#include <gtest/gtest.h>

#include "map_fixture.h"

using namespace maptest;
using data::CzFilter;
using data::CzSide;

namespace {

data::MapGraph graphOf(std::vector<data::MapNode> nodes, std::vector<data::MapEdge> edges,
                       std::vector<data::MapNode> hidden = {}) {
  // Fields not set here keep their defaults, so these graphs have no flows, and a view test sees
  // only what it passes in.
  data::MapGraph g;
  g.nodes = std::move(nodes);
  g.edges = std::move(edges);
  g.hidden = std::move(hidden);
  return g;
}

data::MapNode withField(data::MapNode n, CzFilter f) {
  n.field = f;
  return n;
}

}  // namespace

TEST(MapView, ViewOfFilters) {
  auto ind = withField(node("ind:x", CzSide::effect), CzFilter::economy);
  ind.indicator = true;
  // "lonely" has no link and turns up in no case below, not even under its own field society. The
  // link p>h has its far end among the hidden nodes, so it is drawn only when those are shown.
  const data::MapGraph g = graphOf({withField(node("p", CzSide::cause), CzFilter::politics),
                                    withField(node("e", CzSide::effect), CzFilter::economy), ind,
                                    withField(node("lonely", CzSide::mid), CzFilter::society)},
                                   {edge("p", "e"), edge("ind:x", "e"), edge("p", "h")},
                                   {withField(node("h", CzSide::mid), CzFilter::society)});
  struct Case {
    const char* name;
    CzFilter filter;
    bool all;
    QStringList nodes, edges;
    int cols;
  };
  // A link found by one end brings the other end along: economy shows p although p is politics,
  // because p>e ends at an economy event. Columns count the sides in use, so p and e take 2,
  // adding h in mid makes 3, and an empty view still reports 1.
  const Case cases[] = {
      {"all", CzFilter::all, false, {"p", "e", "ind:x"}, {"p>e", "ind:x>e"}, 2},
      {"politics keeps the economy end, not the indicator",
       CzFilter::politics,
       false,
       {"p", "e"},
       {"p>e"},
       2},
      {"economy keeps the indicator's link to an economy event",
       CzFilter::economy,
       false,
       {"p", "e", "ind:x"},
       {"p>e", "ind:x>e"},
       2},
      {"hidden shown with all",
       CzFilter::all,
       true,
       {"p", "e", "ind:x", "h"},
       {"p>e", "ind:x>e", "p>h"},
       3},
      {"society: only the hidden one's link", CzFilter::society, true, {"p", "h"}, {"p>h"}, 2},
      {"international: nothing", CzFilter::international, true, {}, {}, 1},
  };
  for (const Case& c : cases) {
    const auto v = data::viewOf(g, c.filter, c.all);
    EXPECT_EQ(idsOf(v->nodes()), c.nodes) << c.name;
    EXPECT_EQ(keysOf(v->edges()), c.edges) << c.name;
    EXPECT_EQ(v->cols(), c.cols) << c.name;
    // The height is 0 exactly when nothing is shown, so it can serve as the sign of an empty map.
    EXPECT_EQ(v->height() == 0, c.nodes.isEmpty()) << c.name;
    EXPECT_FALSE(v->center()) << c.name;
  }
  // The graph's own nodes are never moved.
  for (const auto& n : g.nodes) EXPECT_EQ(n.y, 0);
}

TEST(MapView, LayoutNodesNumbers) {
  std::vector<data::MapNode> one = {node("a", CzSide::mid)};
  // These numbers fit a card 74 high with a margin of 12 above and below: 12 + 74 + 12 is 98, and
  // the middle of the card is at 12 + 37 = 49. The value of y is the middle of a card, not its
  // top.
  EXPECT_EQ(data::layoutNodes(one, {}), 98);
  EXPECT_EQ(one[0].x, 50);
  EXPECT_EQ(one[0].y, 49);

  std::vector<data::MapNode> two = {node("a", CzSide::cause), node("b", CzSide::effect)};
  data::layoutNodes(two, std::vector<data::MapEdge>{edge("a", "b")});
  EXPECT_EQ(two[0].x, 22);
  EXPECT_EQ(two[1].x, 78);

  // Three cards with gaps of 16 need 12 + 3 * 74 + 2 * 16 + 12 = 278, and their middles lie 90
  // apart at 49, 139 and 229. The one card in the effect column has room to move, so its place
  // shows the effect of a link.
  std::vector<data::MapNode> four = {node("c1", CzSide::cause), node("c2", CzSide::cause),
                                     node("c3", CzSide::cause), node("e", CzSide::effect)};
  std::vector<data::MapNode> centred = four;
  // Without links the effect card stays centred.
  EXPECT_EQ(data::layoutNodes(centred, {}), 278);
  EXPECT_EQ(centred[3].y, 139);
  EXPECT_EQ(data::layoutNodes(four, std::vector<data::MapEdge>{edge("c1", "e")}), 278);
  EXPECT_EQ(four[0].y, 49);
  EXPECT_EQ(four[1].y, 139);
  EXPECT_EQ(four[2].y, 229);
  EXPECT_EQ(four[3].y, 49);  // aligned to the top cause card

  std::vector<data::MapNode> three = {node("a", CzSide::cause), node("b", CzSide::mid),
                                      node("c", CzSide::effect)};
  // The function gives a measured height for a card, and no value means the default of 74. Here b
  // sets the height of the map with 200, and a is centred beside it: (200 - 74) / 2 = 63 above it,
  // then 37 to its middle.
  data::layoutNodes(three, {}, [](const data::MapNode& n) -> std::optional<double> {
    if (n.id == "b") return 200;
    return std::nullopt;
  });
  EXPECT_EQ(three[0].x, 14);
  EXPECT_EQ(three[1].x, 50);
  EXPECT_EQ(three[2].x, 86);
  EXPECT_EQ(three[1].y, 112);  // 12 + 200 / 2
  EXPECT_EQ(three[0].y, 12 + 63 + 37);
}

TEST(MapView, SortRecentFirst) {
  // The indicator has the highest heat, the fresh mark and the latest date, and must still come
  // last, so being an indicator outweighs all three.
  auto ind = node("ind", CzSide::effect, 99);
  ind.indicator = true;
  ind.fresh = true;
  ind.lastOn = "2099-01-01";
  auto fresh = node("fresh", CzSide::effect, 0);
  fresh.fresh = true;
  auto late = node("late", CzSide::effect, 1);
  late.lastOn = "2024-03-07";
  auto early = node("early", CzSide::effect, 1);
  early.lastOn = "2024-03-01";
  auto hot = node("hot", CzSide::effect, 9);
  auto twin1 = node("twin1", CzSide::effect, 1);
  auto twin2 = node("twin2", CzSide::effect, 1);
  // Among events the fresh one leads, then dates run from late to early, and events without a date
  // follow by heat. "early" with heat 1 therefore stands before "hot" with heat 9. The twins are
  // equal in all of this and must keep their order from the list.
  std::vector<data::MapNode> list = {ind, twin1, hot, early, twin2, late, fresh};
  data::sortRecentFirst(list);
  EXPECT_EQ(idsOf(list), QStringList({"fresh", "late", "early", "hot", "twin1", "twin2", "ind"}));
}

TEST(MapView, LayoutLevels) {
  std::vector<data::MapNode> none;
  const auto empty = data::layoutLevels(none);
  EXPECT_EQ(empty.cols, 1);
  EXPECT_EQ(empty.height, 0);
  // All three levels are on the right, yet space is kept for the same number on the left: the
  // farthest level is 2, so there are 2 * 2 + 1 = 5 columns, each 20 wide. Level 0 has its middle
  // at 50, level 1 at 70 and level 2 at 90. No column has more than one card, hence the height of
  // 98.
  std::vector<data::MapNode> right = {node("c", CzSide::mid).copy(std::nullopt, 0),
                                      node("e", CzSide::mid).copy(std::nullopt, 1),
                                      node("f", CzSide::mid).copy(std::nullopt, 2)};
  const auto l = data::layoutLevels(right);
  EXPECT_EQ(l.cols, 5);
  EXPECT_EQ(l.height, 98);
  EXPECT_EQ(right[0].x, 50);
  EXPECT_EQ(right[1].x, 70);
  EXPECT_EQ(right[2].x, 90);
}

TEST(MapView, Operations) {
  auto c = node("c", CzSide::mid);
  c.lastOn = "2024-03-10";
  const data::MapGraph g = graphOf({node("e1", CzSide::cause), node("e2", CzSide::mid),
                                    node("e3", CzSide::effect), node("e4", CzSide::cause)},
                                   {edge("e1", "e2"), edge("e2", "e3"), edge("e4", "e2")});
  const auto v = data::viewOf(g, CzFilter::all, false);
  // The walk lists the start first, then what follows from it, then what leads to it. From e2 that
  // is e3, then e1 and e4, and the edge keys keep the same order.
  const auto fromE2 = v->chain("e2");
  EXPECT_EQ(fromE2.nodeIds, QStringList({"e2", "e3", "e1", "e4"}));
  EXPECT_EQ(fromE2.edgeKeys, QStringList({"e2>e3", "e1>e2", "e4>e2"}));
  const auto fromE3 = v->chain("e3");
  EXPECT_EQ(fromE3.nodeIds, QStringList({"e3", "e2", "e1", "e4"}));
  EXPECT_EQ(fromE3.edgeKeys, QStringList({"e2>e3", "e1>e2", "e4>e2"}));
  // An id that is not in the view is no error: it comes back alone, without edges.
  const auto unknown = v->chain("zz");
  EXPECT_TRUE(unknown.edgeKeys.isEmpty());
  EXPECT_EQ(unknown.nodeIds, QStringList({"zz"}));
  EXPECT_EQ(keysOf(v->outOf("e2")), QStringList({"e2>e3"}));
  EXPECT_EQ(keysOf(v->into("e2")), QStringList({"e1>e2", "e4>e2"}));
  EXPECT_TRUE(v->into("zz").empty());
  EXPECT_EQ(v->levels(), std::vector<int>{0});
  EXPECT_TRUE(v->column(3).empty());
  EXPECT_EQ(v->lit({}), QStringList());
  // The ids do not follow the order in which the keys were passed.
  EXPECT_EQ(v->lit({"e4>e2", "e1>e2"}), QStringList({"e1", "e2", "e4"}));
  EXPECT_FALSE(v->centerNode());
  EXPECT_EQ(v->near(1).size(), 3);  // no centre: every edge is near

  const auto around =
      data::aroundView(graphOf({c, node("x", CzSide::cause)},
                               {edge("x", "c", 2, std::nullopt, "2024-03-17"), edge("c", "y")}),
                       "c", false);
  // The centre is lit even when no edge is chosen, while the view without a centre gave an empty
  // list above.
  EXPECT_EQ(around->lit({}), QStringList({"c"}));
  EXPECT_EQ(around->centerNode()->id, QString("c"));

  // laidOut keeps the view it is called on.
  const double y0 = v->nodes()[0].y;
  const auto tall = v->laidOut([](const data::MapNode&) -> std::optional<double> { return 200; });
  EXPECT_EQ(v->nodes()[0].y, y0);
  EXPECT_NE(tall->nodes()[0].y, y0);
  EXPECT_NE(tall.get(), v.get());
  EXPECT_EQ(tall->cols(), v->cols());
  const auto aroundTall = around->laidOut({});
  // A new layout changes places only; the centre and the count of hidden neighbours have to be
  // carried over.
  EXPECT_EQ(aroundTall->center(), around->center());
  EXPECT_EQ(aroundTall->hidden(), around->hidden());
}

TEST(MapView, ChainWalksCyclesStrayEndsAndRepeatedKeys) {
  // "ghost" is an end that is no node of the view; a>b twice under one key; b>c>a a cycle.
  data::MapEdge again = edge("a", "b");
  again.body = "again";
  // The view is made directly, not through viewOf, so that edges with a stray end or a repeated
  // key reach the walk just as written.
  const data::MapView v({node("a", CzSide::cause), node("b", CzSide::mid),
                         node("c", CzSide::effect), node("lone", CzSide::mid)},
                        {edge("a", "b"), edge("b", "c"), edge("c", "a"), again, edge("ghost", "b"),
                         edge("c", "ghost"), edge("lone", "lone")},
                        {}, 100);
  struct Case {
    const char* from;
    QStringList nodes, keys;
  };
  // Each id is walked once, which ends the cycle, and each key is listed once though two edges
  // carry a>b. From a the walk goes a>b, b>c, then c>a and c>ghost in edge order, and on through
  // ghost to ghost>b: a stray end is passed through like a node.
  const Case cases[] = {
      {"a", {"a", "b", "c", "ghost"}, {"a>b", "b>c", "c>a", "c>ghost", "ghost>b"}},
      {"ghost", {"ghost", "b", "c", "a"}, {"ghost>b", "b>c", "c>a", "c>ghost", "a>b"}},
      {"lone", {"lone"}, {"lone>lone"}},
      {"nowhere", {"nowhere"}, {}},
  };
  const auto laid = v.laidOut([](const data::MapNode&) -> std::optional<double> { return 120; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    // The view made by laidOut is asked the same questions, since it must answer as the first one
    // does.
    for (const data::MapView* view : {&v, laid.get()}) {
      const data::EdgeChain chain = view->chain(c.from);
      EXPECT_EQ(chain.nodeIds, c.nodes);
      EXPECT_EQ(chain.edgeKeys, c.keys);
    }
  }
  // Unlike chain, outOf keeps both edges with the key a>b, in the order in which they were given.
  EXPECT_EQ(v.outOf("a").size(), 2u);
  EXPECT_EQ(v.outOf("a")[1].body, "again");
  EXPECT_EQ(keysOf(laid->into("b")), QStringList({"a>b", "a>b", "ghost>b"}));
  EXPECT_EQ(keysOf(v.outOf("ghost")), QStringList({"ghost>b"}));
}

TEST(MapView, Days) {
  struct Gap {
    std::optional<QString> from, to;
    std::optional<int> want;
  };
  // A gap needs two full dates in the right order. The same day counts as 0, whereas a reversed
  // pair gives no value, not a negative one. 30 February, a month of one digit and a date with a
  // time are not taken as dates.
  const Gap gaps[] = {{"2024-03-05", "2024-03-07", 2},
                      {"2024-03-05", "2024-03-05", 0},
                      {"2024-03-07", "2024-03-05", std::nullopt},
                      {std::nullopt, "2024-03-05", std::nullopt},
                      {"2024-02-30", "2024-03-05", std::nullopt},
                      {"2024-3-05", "2024-03-05", std::nullopt},
                      {"2024-03-05T00:00:00Z", "2024-03-06", std::nullopt}};
  for (const Gap& g : gaps)
    EXPECT_EQ(edge("a", "b", 2, g.from, g.to).gapDays(), g.want) << g.from.value_or("-");
  struct Near {
    std::optional<QString> to, day;
    bool want;
  };
  // The span of 7 is inclusive and runs both ways: from 03-10 the days 03-03 and 03-17 are near,
  // 03-02 and 03-18 are not. A date that is missing or cannot be read counts as near, so such
  // links are not lost.
  const Near nears[] = {{"2024-03-17", "2024-03-10", true},  {"2024-03-18", "2024-03-10", false},
                        {"2024-03-02", "2024-03-10", false}, {"2024-03-03", "2024-03-10", true},
                        {std::nullopt, "2024-03-10", true},  {"2024-03-18", std::nullopt, true},
                        {"bad", "2024-03-10", true}};
  for (const Near& n : nears)
    EXPECT_EQ(data::nearCenter(edge("a", "b", 2, std::nullopt, n.to), n.day, 7), n.want)
        << n.to.value_or("-");
}

TEST(MapAround, Neighbourhood) {
  struct Case {
    const char* name;
    std::vector<data::MapEdge> edges;
    bool showAll;
    QStringList nodes;  // id:level in placement order
    QStringList edgeKeys;
    int cols, hidden;
  };
  const auto strong = [](const char* a, const char* b) { return edge(a, b, 3); };
  // Causes are placed before effects, and a node keeps its first place: y is a cause of x at -2,
  // so c>y is not drawn. The edges drawn lead from one level to the next, so e3>e1, from 1 back to
  // -2, is left out. Of six effects four are shown and 2 counted as hidden; the strong f6 comes
  // first among the nodes, while the edges keep the order of the graph. A node reached twice ranks
  // by its strongest link: z has 1 and 3, so it precedes y with 2.
  const Case cases[] = {
      {"alone", {edge("x", "y")}, false, {"c:0"}, {}, 1, 0},
      {"two steps of causes",
       {edge("e1", "e2"), edge("e2", "c")},
       false,
       {"c:0", "e2:-1", "e1:-2"},
       {"e1>e2", "e2>c"},
       5,
       0},
      {"one step of causes", {edge("e2", "c")}, false, {"c:0", "e2:-1"}, {"e2>c"}, 3, 0},
      {"a cause reached again as an effect stays a cause (mended example)",
       {edge("x", "c"), edge("c", "y"), edge("y", "x")},
       false,
       {"c:0", "x:-1", "y:-2"},
       {"x>c", "y>x"},
       5,
       0},
      {"e1>e2>c>e3 with e3>e1 undrawn",
       {edge("e1", "e2"), edge("e2", "c"), edge("c", "e3"), edge("e3", "e1")},
       false,
       {"c:0", "e2:-1", "e1:-2", "e3:1"},
       {"e1>e2", "e2>c", "c>e3"},
       5,
       0},
      {"six effects, four shown",
       {edge("c", "f1"), edge("c", "f2"), edge("c", "f3"), edge("c", "f4"), edge("c", "f5"),
        strong("c", "f6")},
       false,
       {"c:0", "f6:1", "f1:1", "f2:1", "f3:1"},
       {"c>f1", "c>f2", "c>f3", "c>f6"},
       3,
       2},
      {"six effects with show-all",
       {edge("c", "f1"), edge("c", "f2"), edge("c", "f3"), edge("c", "f4"), edge("c", "f5"),
        edge("c", "f6")},
       true,
       {"c:0", "f1:1", "f2:1", "f3:1", "f4:1", "f5:1", "f6:1"},
       {"c>f1", "c>f2", "c>f3", "c>f4", "c>f5", "c>f6"},
       3,
       0},
      {"the strong link of two frontier nodes ranks",
       {edge("c", "a"), edge("c", "b"), edge("a", "z", 1), edge("b", "z", 3), edge("a", "y", 2)},
       false,
       {"c:0", "a:1", "b:1", "z:2", "y:2"},
       {"c>a", "c>b", "a>z", "b>z", "a>y"},
       5,
       0},
      {"indicators only on the effect side",
       {edge("ind:i", "c"), edge("c", "ind:j")},
       false,
       {"c:0", "ind:j:1"},
       {"c>ind:j"},
       3,
       0},
  };
  for (const Case& c : cases) {
    std::vector<data::MapNode> nodes = {node("c", CzSide::mid)};
    // The nodes are made from the ends of the edges, each once, with the centre first. That way a
    // case needs to list only its edges.
    QSet<QString> seen{"c"};
    for (const auto& e : c.edges) {
      for (const QString& id : {e.from, e.to}) {
        if (seen.contains(id)) continue;
        seen.insert(id);
        auto n = node(qPrintable(id), CzSide::mid);
        n.indicator = id.startsWith("ind:");
        nodes.push_back(n);
      }
    }
    const data::MapGraph g = graphOf(nodes, c.edges);
    const auto v = data::aroundView(g, "c", c.showAll);
    QStringList got;
    for (const auto& n : v->nodes()) got << QStringLiteral("%1:%2").arg(n.id).arg(n.level);
    EXPECT_EQ(got, c.nodes) << c.name;
    EXPECT_EQ(keysOf(v->edges()), c.edgeKeys) << c.name;
    EXPECT_EQ(v->cols(), c.cols) << c.name;
    EXPECT_EQ(v->hidden(), c.hidden) << c.name;
    EXPECT_EQ(v->center(), QString("c")) << c.name;
    for (const auto& n : g.nodes) EXPECT_EQ(n.level, 0) << c.name;  // copies carry the levels
    if (QString(c.name) == "alone") {
      EXPECT_EQ(v->height(), 98);
    }
  }
  // Ties: heatW, then the id in text order.
  auto hot = node("b", CzSide::mid);
  // All three links have the same strength, so the weekly heat puts b first. The other two are
  // then ordered by code unit, where "B" comes before "a"; sorting by the rules of a language
  // could reverse them.
  hot.heatW = 5;
  const data::MapGraph ties =
      graphOf({node("c", CzSide::mid), node("a", CzSide::mid), hot, node("B", CzSide::mid)},
              {edge("c", "a"), edge("c", "b"), edge("c", "B")});
  const auto a = data::around(ties, "c", 4);
  EXPECT_EQ(idsOf(a.nodes), QStringList({"c", "b", "B", "a"}));
  // A centre that is not in the graph gives an empty view with one column and no centre, so
  // callers must check center() before they use centerNode().
  const auto missing = data::aroundView(ties, "nope", true);
  EXPECT_TRUE(missing->nodes().empty());
  EXPECT_EQ(missing->cols(), 1);
  EXPECT_FALSE(missing->center());
}
