// Random graphs and random JSON: the indexed build steps agree with their plain forms, and
// no input crashes the readers or the builder (run under the sanitizers too).
#include <gtest/gtest.h>

#include <QDate>
#include <random>

#include "causal_answers.h"
#include "map_fixture.h"
#include "platform/json/json.h"

using namespace maptest;
using data::CzSide;

namespace {

// The spreading rule as written: "fed" scans every edge for every edge.
void naiveSpread(std::vector<data::MapNode>& nodes, const std::vector<data::MapEdge>& edges) {
  // The search does not stop at the first hit, so with a repeated id the last node wins. The
  // indexed version has to make the same choice, and the test below gives some graphs a duplicate
  // id for this.
  const auto find = [&](const QString& id) -> data::MapNode* {
    data::MapNode* found = nullptr;
    for (auto& n : nodes)
      if (n.id == id) found = &n;
    return found;
  };
  // Sides change while the edges are walked, so a later edge sees what an earlier one did, and the
  // order of the edges is part of the rule. Both passes use the same order.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& e : edges) {
      data::MapNode* a = find(e.from);
      data::MapNode* b = find(e.to);
      // Only a link inside one column moves anything. An edge with an end that names no node is
      // passed over, and so is one that leads to an indicator.
      if (!a || !b || a->side != b->side || b->indicator) continue;
      bool fed = false;
      // Whether a is fed is worked out again for each edge, because an earlier step may have moved
      // a or one of its sources. An edge from a node to itself counts as feeding it, so a cause
      // node with one loop and no other edge becomes mid in the first pass and effect in the
      // second.
      for (const auto& f : edges) {
        const data::MapNode* s = f.to == a->id ? find(f.from) : nullptr;
        if (s && s->side == a->side) fed = true;
      }
      // A cause cannot move left and a fed node has a source in its own column, so in both cases
      // the target moves right, unless it is in the last column already. Otherwise the source
      // moves left: with a>b both in mid and nothing feeding a, a becomes a cause and b stays. The
      // casts need the sides numbered 0, 1, 2 from cause to effect.
      if (a->side == CzSide::cause || fed) {
        if (b->side != CzSide::effect) b->side = CzSide(int(b->side) + 1);
      } else if (a->side != CzSide::cause) {
        a->side = CzSide(int(a->side) - 1);
      }
    }
  }
}

std::vector<data::MapNode> randomNodes(std::mt19937& rng, int count) {
  std::vector<data::MapNode> nodes;
  for (int i = 0; i < count; ++i) {
    auto n = node(qPrintable(QStringLiteral("n%1").arg(i)), CzSide(rng() % 3));
    n.indicator = rng() % 7 == 0;
    nodes.push_back(n);
  }
  return nodes;
}

std::vector<data::MapEdge> randomEdges(std::mt19937& rng, int nodeCount, int count) {
  std::vector<data::MapEdge> edges;
  for (int k = 0; k < count; ++k) {
    // Some ends name no node, some edges loop.
    const int a = int(rng() % (nodeCount + 2)), b = int(rng() % (nodeCount + 2));
    // Each qPrintable points into a temporary that lives until the end of this statement. That is
    // long enough, because edge copies the text into its own strings.
    edges.push_back(edge(qPrintable(QStringLiteral("n%1").arg(a)),
                         qPrintable(QStringLiteral("n%1").arg(b)), 1 + int(rng() % 3)));
  }
  return edges;
}

// Draws 0 to 3 give a leaf, 4 to 6 an array and 7 to 9 an object. Each container passes on a depth
// one lower and depth 0 gives a leaf, so the recursion ends: a call with depth 5 nests at most
// five containers.
Json randomJson(std::mt19937& rng, int depth) {
  static const char* keys[] = {"id",
                               "event_id",
                               "title",
                               "causes",
                               "effects",
                               "days",
                               "events",
                               "analyses",
                               "key",
                               "linked",
                               "on",
                               "anchor_on",
                               "strength",
                               "indicator",
                               "code",
                               "name",
                               "from",
                               "to",
                               "v",
                               "heat",
                               "heat_w",
                               "first_on",
                               "last_update_at",
                               "evidence",
                               "quote",
                               "views",
                               "text",
                               "generated_at"};
  // The numbers reach the ends of the 64-bit integer types and go far beyond them with 1e300. The
  // lowest signed value is written as a subtraction because 9223372036854775808 does not fit a
  // signed 64-bit literal. The texts mix good dates, one with month 13, and the ids that
  // randomAnswer uses, so that random links can hit a real event.
  static const Json leaves[] = {nullptr,
                                true,
                                0,
                                -1,
                                7,
                                7.5,
                                1e300,
                                -1e300,
                                1e-300,
                                18446744073709551615u,
                                -9223372036854775807LL - 1,
                                "",
                                "강",
                                "중",
                                "2024-03-06",
                                "2024-03-06T16:30:00Z",
                                "2024-13-45",
                                "e1",
                                "e2",
                                "ind:x",
                                "9999-12-31T23:59:59+14:00",
                                "x\u00a0y"};
  const int kind = int(rng() % 10);
  if (depth <= 0 || kind < 4) return leaves[rng() % std::size(leaves)];
  if (kind < 7) {
    Json a = Json::array();
    for (int i = int(rng() % 5); i > 0; --i) a.push_back(randomJson(rng, depth - 1));
    return a;
  }
  Json o = Json::object();
  // A name drawn twice overwrites the earlier value, so an object may end up with fewer members
  // than the count drawn. The count can also be 0, which gives an empty object.
  for (int i = int(rng() % 6); i > 0; --i)
    o[keys[rng() % std::size(keys)]] = randomJson(rng, depth - 1);
  return o;
}

// An answer of the right shape around random values: two events and random analyses.
Json randomAnswer(std::mt19937& rng) {
  // The ids and the outer shape are fixed so that reading gets past the first lookups, while the
  // values stay random. Depth 0 gives plain leaves for the dates and heat; depth 4 lets "analyses"
  // be anything from a number to nested lists.
  return Json::object({{"days", randomJson(rng, 1)},
                       {"events", Json::array({{{"id", "e1"},
                                                {"title", randomJson(rng, 1)},
                                                {"heat", randomJson(rng, 0)},
                                                {"first_on", randomJson(rng, 0)},
                                                {"last_update_at", randomJson(rng, 0)}},
                                               {{"id", "e2"}, {"category", "economy"}}})},
                       {"analyses", randomJson(rng, 4)}});
}

// Every field of a graph as text, so two builds can be compared whole.
QString describe(const data::MapGraph& g) {
  QString out;
  // The quotes keep a missing value apart from a present one: missing is -, an empty text is ''
  // and a text holding a dash is '-'.
  const auto opt = [](const std::optional<QString>& t) {
    return t ? "'" + *t + "'" : QString("-");
  };
  // A field added to MapNode has to be added here as well, or a difference in it between two
  // builds goes unseen.
  const auto nodeText = [&](const data::MapNode& n) {
    return QStringList{n.id,
                       n.title,
                       toString(n.side),
                       n.baseSide ? toString(*n.baseSide) : QString("-"),
                       toString(n.field),
                       QString::number(n.heat),
                       QString::number(n.indicator),
                       opt(n.status),
                       opt(n.currentStatus),
                       opt(n.category),
                       opt(n.lastDay),
                       QString::number(n.heatD),
                       QString::number(n.heatW),
                       opt(n.lastOn),
                       opt(n.firstOn),
                       QString::number(n.fresh),
                       n.tone,
                       QString::number(n.policyTone),
                       QString::number(n.marketTone)}
        .join('|');
  };
  out +=
      QStringLiteral("days %1 since %2 backwards %3\n").arg(g.days).arg(g.since).arg(g.backwards);
  for (const auto& n : g.nodes) out += "node " + nodeText(n) + "\n";
  // Hidden nodes get their own prefix, so a node that lands in the other list changes the text.
  // The order within each list counts too.
  for (const auto& n : g.hidden) out += "hidden " + nodeText(n) + "\n";
  for (const auto& e : g.edges) {
    QStringList f{e.key,         e.from,      e.to,
                  e.label,       e.body,      QString::number(e.strength),
                  opt(e.fromOn), opt(e.toOn), QString::number(e.recent)};
    if (e.fact) {
      const auto& i = *e.fact;
      f << i.code << i.name << i.unit << i.fromT << i.toT << i.href << i.source
        << QString::number(i.fromV) << QString::number(i.toV) << QString::number(i.diff);
    }
    for (const auto& ev : e.evidence) f << ev.url << ev.title << ev.publisher << ev.on << ev.quote;
    out += "edge " + f.join('|') + "\n";
  }
  for (const auto& c : g.flows) out += "flow " + c.join('>') + "\n";
  return out;
}

// Builds an answer from its tree and from its parsed text; both must give the same graph.
void expectSameFromDocument(const Json& a, bool cut, const std::string& what) {
  // The tree is written out and parsed again by the other JSON reader, so both builds start from
  // the same values and can differ only in how these are read.
  const json::Document doc = json::Document::parse(a.dump());
  const QString fromTree = describe(*data::buildGraph(a, cut, 7, now()));
  const QString fromDocument = describe(*data::buildGraph(doc.root(), cut, 7, now()));
  // A failed ASSERT returns from this helper only; the calling test carries on with its next case.
  // The text in what is therefore the way to tell which case failed.
  ASSERT_EQ(fromTree, fromDocument) << what << (cut ? " cut" : " uncut");
}

}  // namespace

TEST(MapRandom, DocumentAndTreeGiveTheSameGraph) {
  // Generated answers of every size class, both builds.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    // Seeds 1 to 12 give 100 to 760 links. Every third seed asks for 7 days and the others for
    // 400, and today is the same day as now(), so the dates fit the fixed clock.
    const Json a = fakebackend::generateCausalMap({.links = 40 + int(seed) * 60,
                                                   .days = int(seed % 3 == 0 ? 7 : 400),
                                                   .seed = seed,
                                                   .today = QDate(2024, 3, 7)});
    for (const bool cut : {true, false})
      expectSameFromDocument(a, cut, "generated " + std::to_string(seed));
  }
  // Ids and texts the byte-keyed tables must read as the texts they print as: numbers as
  // ids, ids holding '>' whose keys meet, an event named like an indicator, dates that are
  // not ASCII or too short, evidence, and an indicator of every shape.
  const Json ind = {{"code", "x"}, {"name", "지표"},
                    {"unit", "%"}, {"from", {{"t", "a"}, {"v", "3.5"}}},
                    {"to", 7},     {"diff", -1.25}};
  // The list holds an entry that is no object, a title that is a number, and entries with only
  // some of their fields.
  const Json ev = Json::array({{{"url", "u"}, {"quote", "q"}}, 3, {{"title", 7.5}}, {{"on", "d"}}});
  // In the first answer a key alone does not tell its two ends: "a" joined to "b>c" and "a>b"
  // joined to "c" both read a>b>c. In the second, events 7 and 7.5 carry numbers as ids, while
  // analyses and links name the first by the text "7".
  const std::vector<Json> cases = {
      answer({event("a>b", "규제 법안"), event("c", "x"), event("a", "환율"), event("b>c", "y")},
             {analysis("a>b", {czLink("c"), czLink("a")}, {czLink("c", "강")}),
              analysis("a", {czLink("b>c", "강")}, {czLink("a>b")}),
              analysis("c", {czLink("a>b", "강")})}),
      answer(
          {{{"id", 7}, {"title", "seven"}},
           {{"id", 7.5}, {"first_on", "2024-03-01"}},
           event("8", "eight", "economy"),
           event("ind:x", "이름이 같은 사건")},
          {analysis("7", {czLink("8", "강", "2024-03-05", {{"linked", {{"id", 7.5}}}})},
                    {czLink("8", "중", "2024-03-06", {{"evidence", ev}}),
                     {{"key", 1}, {"on", 20240306}, {"indicator", ind}},
                     {{"key", "k"}, {"on", "2024-03-06"}, {"indicator", ind}, {"strength", "강"}}}),
           analysis("ind:x", {}, {{{"key", "i"}, {"on", "2024-03-06"}, {"indicator", ind}}}),
           analysis("8", {czLink("7", "강", "２０２４-03-06")}, {czLink("7", "중", "2024-3-6")})}),
  };
  for (size_t i = 0; i < cases.size(); ++i)
    for (const bool cut : {true, false})
      expectSameFromDocument(cases[i], cut, "case " + std::to_string(i));
  // Hostile answers.
  std::mt19937 rng(11);
  // Odd rounds pass free JSON whose root may be a bare number or null; even rounds have the shape
  // of an answer. Since cut follows the remainder by 3, both kinds are built cut and uncut within
  // any six rounds.
  for (int round = 0; round < 1500; ++round) {
    Json j = randomJson(rng, 5);
    if (round % 2 == 0) {
      j = randomAnswer(rng);
      // This append relies on randomAnswer having made "events" an array; the free JSON of the odd
      // rounds would not allow it.
      j["events"].push_back({{"id", "ind:x"}});  // an event named like an indicator
    }
    expectSameFromDocument(j, round % 3 == 0, "round " + std::to_string(round));
  }
}

TEST(MapRandom, IndexedSpreadAgreesWithThePlainRule) {
  // The standard fixes the output of this generator for a given seed, and the helpers take plain
  // remainders of it, so the round number in a failure is enough to find the same graph again.
  std::mt19937 rng(20240307);
  for (int round = 0; round < 1200; ++round) {
    const int n = 1 + int(rng() % 12);
    std::vector<data::MapNode> indexed = randomNodes(rng, n);
    // Both first nodes are now called n0, and edges that name n1 lead nowhere. The copy for the
    // plain rule is made after this, so both start from the same nodes.
    if (round % 5 == 0 && n > 1) indexed[1].id = indexed[0].id;  // a duplicate id
    std::vector<data::MapNode> plain = indexed;
    const auto edges = randomEdges(rng, n, int(rng() % 30));
    data::spreadSides(indexed, edges);
    naiveSpread(plain, edges);
    for (size_t i = 0; i < plain.size(); ++i)
      ASSERT_EQ(indexed[i].side, plain[i].side) << "round " << round << " node " << i;
  }
}

TEST(MapRandom, GraphsKeepTheirInvariants) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const Json a = fakebackend::generateCausalMap({.links = 50 + int(seed) * 10,
                                                   .days = int(seed % 3 == 0 ? 1 : 30),
                                                   .seed = seed,
                                                   .today = QDate(2024, 3, 7)});
    for (const bool cut : {true, false}) {
      const auto g = data::buildGraph(a, cut, 7, now());
      QSet<QString> ids, edgeKeys;
      for (const auto& n : g->nodes) ASSERT_FALSE(ids.contains(n.id)) << seed;
      for (const auto& n : g->nodes) ids.insert(n.id);
      for (const auto& n : g->hidden) {
        // The set already holds the ids of the shown nodes, so this checks that no hidden node is
        // also shown and that none is hidden twice.
        ASSERT_FALSE(ids.contains(n.id)) << seed << " " << n.id;
        ids.insert(n.id);
      }
      for (const auto& e : g->edges) {
        ASSERT_EQ(e.key, e.from + ">" + e.to);
        ASSERT_FALSE(edgeKeys.contains(e.key));
        edgeKeys.insert(e.key);
        ASSERT_TRUE(ids.contains(e.from) && ids.contains(e.to)) << e.key;
        // Two nodes may be linked in one direction only. Looking among the edges seen so far is
        // enough, because the later edge of such a pair finds the earlier one. A loop is its own
        // reverse and its key has just been inserted, so it is left out of the check.
        ASSERT_FALSE(edgeKeys.contains(e.to + ">" + e.from) && e.from != e.to) << e.key;
      }
      // The checks after this line concern what the cut keeps.
      if (!cut) continue;
      EXPECT_LE(g->nodes.size(), 14u + 6u) << seed;  // indicators join without a limit
      // Every indicator a kept event points to is kept.
      QSet<QString> kept;
      // This set holds only the shown nodes, unlike ids, which has the hidden ones too. An
      // indicator that was hidden while its source is shown would pass the check on ids and fail
      // here.
      for (const auto& n : g->nodes) kept.insert(n.id);
      for (const auto& e : g->edges)
        if (e.to.startsWith("ind:") && kept.contains(e.from)) {
          EXPECT_TRUE(kept.contains(e.to)) << e.key;
        }
    }
  }
}

// Apart from the walk through the results there is nothing to compare: the test passes if no call
// crashes or throws. Results are cast to void because only making them matters.
TEST(MapRandom, AnyJsonIsReadWithoutFault) {
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    Json j = randomJson(rng, 5);
    if (round % 3 == 0) {
      j = randomAnswer(rng);
    }
    const auto c = data::Causal::fromJson(j);
    // The reader may give no value for input it cannot use, and only a value it did give is looked
    // into.
    if (c) {
      for (const auto& l : c->effects)
        if (l.indicator) (void)data::factText(*l.indicator);
    }
    const auto g = data::buildGraph(j, round % 2 == 0, 7, now());
    const auto v = data::viewOf(*g, data::CzFilter::all, true);
    // Calling front() on an empty list is undefined, and random input often gives a graph with no
    // nodes.
    if (!g->nodes.empty()) (void)data::aroundView(*g, g->nodes.front().id, true);
    (void)v->laidOut({});
  }
}
