// Building a map graph from one causal_map answer.
#include <gtest/gtest.h>

#include "map_fixture.h"

using namespace maptest;
using data::CzSide;

// Builds graphs from small hand-made answers and follows the data from raw links to the finished
// map: which links become edges, how days and evidence are read, what a node takes from its event,
// which nodes are kept and on which side they stand. Edges are written as "from>to", so a cause b
// in the analysis of a gives "b>a", while an effect b of c gives "c>b". Most expected dates depend
// on the fixture's fixed present day, 2024-03-07. The last test skips the builder and calls the
// side-spreading step alone.
TEST(MapBuild, DropsAndCountsLinks) {
  struct Case {
    const char* name;
    std::vector<Json> analyses;
    QStringList edges;
    int backwards;
  };
  // A cause dated after the event it explains is dropped and counted: the link says 03-06, the
  // anchor 03-04. Links dropped for other reasons do not count. A strength of 강 is 3 and 약 is 1,
  // with 중 between them. When two links run in opposite directions the stronger stays, and at
  // equal strength neither does.
  const Case cases[] = {
      {"self link", {analysis("a", {czLink("a"), czLink("b")})}, {"b>a"}, 0},
      {"backward cause counted",
       {analysis("a", {czLink("b", "중", "2024-03-06", {{"anchor_on", "2024-03-04"}})})},
       {},
       1},
      {"anchor after on",
       {analysis("a", {czLink("b", "중", "2024-03-04", {{"anchor_on", "2024-03-06"}})})},
       {"b>a"},
       0},
      {"an effect never counts: its start is the earlier of first record and date",
       {analysis("c", {}, {czLink("b", "중", "2024-03-03")})},
       {"c>b"},
       0},
      {"before the period", {analysis("a", {czLink("b", "중", "2024-02-29")})}, {}, 0},
      {"no usable date passes", {analysis("a", {czLink("b", "중", "2024-2")})}, {"b>a"}, 0},
      {"unknown event", {analysis("a", {czLink("zz")}), analysis("zz", {czLink("a")})}, {}, 0},
      {"duplicate: the stronger replaces in place",
       {analysis("a", {czLink("b", "중"), czLink("c", "중")}),
        analysis("b", {}, {czLink("a", "강")})},
       {"b>a", "c>a"},
       0},
      {"reverse pair of equal strength: both go",
       {analysis("a", {czLink("b", "중"), czLink("c")}, {czLink("b", "중")})},
       {"c>a"},
       0},
      {"reverse pair 3 and 1: the strong stays",
       {analysis("a", {czLink("b", "강")}, {czLink("b", "약")})},
       {"b>a"},
       0},
  };
  // Event c has a first record of 2024-03-01, which the cases with effects of c depend on.
  const std::vector<Json> events = {event("a", "가"), event("b", "나"),
                                    event("c", "다", "society", {{"first_on", "2024-03-01"}})};
  for (const Case& c : cases) {
    const auto g = build(answer(events, c.analyses));
    // The list is compared in order, so a stronger duplicate must take the place of the first link
    // and not move to the end.
    EXPECT_EQ(keysOf(g->edges), c.edges) << c.name;
    EXPECT_EQ(g->backwards, c.backwards) << c.name;
  }
  // The replacing link brings its label and strength; equal strength keeps the first.
  const auto dup = build(answer(
      events, {analysis("a", {czLink("b", "중"), czLink("c")}),
               analysis("b", {}, {czLink("a", "강", "2024-03-06", {{"label", "strong"}})})}));
  EXPECT_EQ(dup->edges[0].strength, 3);
  EXPECT_EQ(dup->edges[0].label, QString("strong"));
  const auto same = build(
      answer(events, {analysis("a", {czLink("b", "중", "2024-03-06", {{"label", "first"}}),
                                     czLink("b", "중", "2024-03-06", {{"label", "second"}})})}));
  EXPECT_EQ(same->edges[0].label, QString("first"));
  // An effect starts at the event's first record when that is earlier.
  const auto start = build(answer(events, {analysis("c", {}, {czLink("b", "중", "2024-03-06")})}));
  EXPECT_EQ(start->edges[0].fromOn, QString("2024-03-01"));
  EXPECT_EQ(start->edges[0].toOn, QString("2024-03-06"));
  EXPECT_TRUE(start->edges[0].recent);
}

TEST(MapBuild, DaysSinceAndEvidence) {
  const std::vector<Json> events = {event("a", "가"), event("b", "나")};
  const std::vector<Json> links = {
      analysis("a", {czLink("b", "중", "2024-03-06", {{"evidence", Json::parse(R"([
      {"title": "t1", "quote": "q1", "url": "u1"}, {"title": "t2"}, {"title": "t3"}])")}})})};
  struct Case {
    Json days;
    int fallback;
    int want;
    const char* since;
  };
  // The span includes today, so the start is days - 1 back: 7 days up to 03-07 begin on 03-01, and
  // 30 begin on 02-07. A fraction is cut off, 7.9 to 7. The string "7" is not a number and gives
  // the fallback, 1, and 1e300 is held at the largest int.
  const Case cases[] = {{nullptr, 30, 30, "2024-02-07"},
                        {7.9, 1, 7, "2024-03-01"},
                        {"7", 1, 1, "2024-03-06"},
                        {1e300, 7, std::numeric_limits<int>::max(), "2024-03-07"}};
  for (const Case& c : cases) {
    Json a = answer(events, links, nullptr);
    // The answer is made without a day count, and the null row leaves it so, which makes the
    // fallback apply.
    if (!c.days.is_null()) a["days"] = c.days;
    const auto g = build(a, true, c.fallback);
    EXPECT_EQ(g->days, c.want) << c.days;
    if (c.want < 1000) {
      EXPECT_EQ(g->since, QString(c.since)) << c.days;
    }
  }
  const auto g = build(answer(events, links));
  // Of three pieces of evidence two are kept. The first shows its quote as the title and leaves
  // the quote field empty, so the text does not appear twice; the second has no quote and shows
  // its own title.
  ASSERT_EQ(g->edges[0].evidence.size(), 2u);
  EXPECT_EQ(g->edges[0].evidence[0].title, QString("q1"));
  EXPECT_EQ(g->edges[0].evidence[0].quote, QString());
  EXPECT_EQ(g->edges[0].evidence[1].title, QString("t2"));
  // An answer that is not an object gives an empty graph that still carries the fallback days.
  const auto empty = build(Json::array({1}), true, 30);
  EXPECT_EQ(empty->days, 30);
  EXPECT_TRUE(empty->nodes.empty());
}

TEST(MapBuild, NodeFields) {
  // The three events mix good and unusable fields: a fraction as heat, a blank current status, a
  // year alone as a date, an unknown category and a number as status.
  const std::vector<Json> events = {
      event("e", "하람은행 규제 강화", "finance",
            {{"heat", 12.7},
             {"heat_w", 3},
             {"status", "ongoing"},
             {"current_status", "  "},
             {"last_update_at", "2024-03-06T16:30:00Z"},
             {"first_on", "2024-03-05T00:00"}}),
      event("p", "코스피 반등 기대", "politics",
            {{"current_status", " 진행 "}, {"first_on", "2024"}}),
      event("s", "도서관 개관", "weird", {{"status", 3}}),
  };
  const auto g = build(
      answer(events, {analysis("e", {czLink("p")}, {czLink("s"), indicatorLink("cpi")})}), false);
  // The order follows the links and not the list of events: p>e names p and then e, after which
  // come s and the indicator.
  ASSERT_EQ(idsOf(g->nodes), QStringList({"p", "e", "s", "ind:cpi"}));
  const data::MapNode& e = g->nodes[1];
  EXPECT_EQ(e.baseSide, CzSide::cause);  // an economy title with a policy word
  // The tone and the field differ on purpose: the policy word turns the tone to politics, while
  // the filter field still comes from the category, finance, and is economy.
  EXPECT_EQ(e.tone, QString("politics"));
  EXPECT_TRUE(e.policyTone);
  EXPECT_EQ(e.field, data::CzFilter::economy);
  EXPECT_EQ(e.heat, 12);
  EXPECT_EQ(e.heatW, 3);
  EXPECT_EQ(e.status, QString("ongoing"));
  // A status of spaces only counts as absent, but one with text keeps the spaces around it, as p
  // shows below.
  EXPECT_FALSE(e.currentStatus);
  // 16:30 UTC on the 6th is shown as the 7th, so the day is taken in a time zone ahead of UTC and
  // not cut from the text.
  EXPECT_EQ(e.lastDay, QString("03.07"));
  EXPECT_EQ(e.lastOn, QString("2024-03-07"));
  EXPECT_EQ(e.firstOn, QString("2024-03-05"));
  EXPECT_TRUE(e.fresh);
  const data::MapNode& p = g->nodes[0];
  EXPECT_EQ(p.baseSide, CzSide::effect);  // a politics title naming a stock index
  EXPECT_EQ(p.tone, QString("economy"));
  EXPECT_TRUE(p.marketTone);
  EXPECT_EQ(p.currentStatus, QString(" 진행 "));
  // A year alone is no usable date, so p has no first day and cannot be fresh.
  EXPECT_FALSE(p.firstOn);
  EXPECT_FALSE(p.fresh);
  const data::MapNode& s = g->nodes[2];
  EXPECT_EQ(s.baseSide, CzSide::mid);
  // An unknown category falls back to society.
  EXPECT_EQ(s.field, data::CzFilter::society);
  EXPECT_FALSE(s.status);
  const data::MapNode& i = g->nodes[3];
  EXPECT_TRUE(i.indicator);
  // The indicator has no event behind it, so its title is made from the code and its heat is 1.
  EXPECT_EQ(i.title, QString("지표 cpi"));
  EXPECT_EQ(i.heat, 1);
  EXPECT_EQ(i.side, CzSide::effect);
}

TEST(MapBuild, ToneOf) {
  struct Case {
    const char* title;
    const char* category;
    const char* tone;
    bool policy, market;
  };
  // The policy flag marks an economy title moved to politics, and the market flag a politics title
  // moved to economy. The second title has a policy word and a market word; the market word keeps
  // it in economy, and since nothing moved neither flag is set. Culture has no tone of its own and
  // becomes society.
  const Case cases[] = {
      {"관세 협상", "economy", "politics", true, false},
      {"관세 여파 주가 급락", "economy", "economy", false, false},
      {"코스피 급락", "politics", "economy", false, true},
      {"선거", "politics", "politics", false, false},
      {"축제", "culture", "society", false, false},
      {"회담", "international", "international", false, false},
  };
  for (const Case& c : cases) {
    const data::Tone t = data::toneOf(QString::fromUtf8(c.title), c.category);
    EXPECT_EQ(t.tone, QString(c.tone)) << c.title;
    EXPECT_EQ(t.policy, c.policy) << c.title;
    EXPECT_EQ(t.market, c.market) << c.title;
  }
}

TEST(MapBuild, CutFillLimitAndHidden) {
  // A hub linked weakly to 19 events (no chains): the fill alone decides the kept set.
  std::vector<Json> events = {event("hub", "중심", "society", {{"heat", 100}}),
                              event("z", "지표원")};
  std::vector<Json> effects;
  for (int i = 0; i < 19; ++i) {
    const std::string id = "x" + std::to_string(100 + i);
    // Heat falls from 50 to 32 along the list, so the order in which events fill the map is known.
    events.push_back(event(id.c_str(), id.c_str(), "society", {{"heat", 50 - i}}));
    effects.push_back(czLink(id.c_str(), "약"));
  }
  struct Case {
    int indicators;
    size_t kept;
  };
  // Indicators take room from the events, but only up to a point: one costs a place, 14 to 13,
  // while five cost three, 14 to 11.
  for (const Case c : {Case{0, 14}, Case{1, 13}, Case{5, 11}}) {
    std::vector<Json> dropped;  // indicator links before the period still count
    for (int i = 0; i < c.indicators; ++i)
      dropped.push_back(indicatorLink(("c" + std::to_string(i)).c_str(), "2024-01-01"));
    const auto g =
        build(answer(events, {analysis("hub", {}, effects), analysis("z", {}, dropped)}));
    EXPECT_EQ(g->nodes.size(), c.kept) << c.indicators;
    EXPECT_EQ(g->nodes.size() + g->hidden.size(), 20u) << c.indicators;
    EXPECT_EQ(g->edges.size(), 19u);  // edges to hidden nodes stay
    // The hub takes one kept place, so with 14 kept the events x100 to x112 are shown and x113 is
    // the first hidden one.
    EXPECT_EQ(g->hidden.front().id, QString("x%1").arg(100 + c.kept - 1)) << c.indicators;
    EXPECT_EQ(g->since, QString("2024-03-01"));
  }
  // With the cut turned off every node is kept, and the graph has neither flows nor a start date.
  const auto uncut = build(answer(events, {analysis("hub", {}, effects)}), false);
  EXPECT_EQ(uncut->nodes.size(), 20u);
  EXPECT_TRUE(uncut->hidden.empty());
  EXPECT_TRUE(uncut->flows.empty());
  EXPECT_EQ(uncut->since, QString());
  EXPECT_EQ(uncut->nodes.front().id, QString("hub"));
}

TEST(MapBuild, SpreadSides) {
  struct Case {
    const char* name;
    std::vector<data::MapNode> nodes;
    std::vector<data::MapEdge> edges;
    std::vector<CzSide> want;
  };
  using maptest::edge;
  // An edge between two nodes on the same side pushes one of them a step away. Edges are taken
  // once, in order, which is why the third and fourth cases differ. With a>b first, a is still fed
  // by a mid node, so b goes right, and then f goes left. With f>a first, f has already left the
  // middle when a>b comes, so a goes left instead, and f>a is not looked at again.
  const Case cases[] = {
      {"cause to cause: b moves right",
       {node("a", CzSide::cause), node("b", CzSide::cause)},
       {edge("a", "b")},
       {CzSide::cause, CzSide::mid}},
      {"effect to effect without a fed start: a moves left",
       {node("a", CzSide::effect), node("b", CzSide::effect)},
       {edge("a", "b")},
       {CzSide::mid, CzSide::effect}},
      {"mid fed by mid: b moves right, then the feeder moves left",
       {node("f", CzSide::mid), node("a", CzSide::mid), node("b", CzSide::mid)},
       {edge("a", "b"), edge("f", "a")},
       {CzSide::cause, CzSide::mid, CzSide::effect}},
      {"later edges see earlier moves",
       {node("f", CzSide::mid), node("a", CzSide::mid), node("b", CzSide::mid)},
       {edge("f", "a"), edge("a", "b")},
       {CzSide::cause, CzSide::cause, CzSide::mid}},
      {"an indicator never moves",
       {node("a", CzSide::effect),
        [] {
          // The indicator stays put, and its neighbour a is not moved to make up for it.
          auto n = node("ind:x", CzSide::effect);
          n.indicator = true;
          return n;
        }()},
       {edge("a", "ind:x")},
       {CzSide::effect, CzSide::effect}},
  };
  // Each case is copied, because spreading changes the nodes in place while the table is const.
  for (Case c : cases) {
    // Hand-made nodes get their starting side recorded here; spreading may change side, but
    // baseSide must still hold a value afterwards.
    for (auto& n : c.nodes) n.baseSide = n.side;
    data::spreadSides(c.nodes, c.edges);
    std::vector<CzSide> got;
    for (const auto& n : c.nodes) got.push_back(n.side);
    EXPECT_EQ(got, c.want) << c.name;
    for (const auto& n : c.nodes) EXPECT_NE(n.baseSide, std::nullopt);
  }
}
