// Main chains and subjects.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "map_fixture.h"

using namespace maptest;
using data::CzSide;

namespace {

// Subjects as the rule is written: a split by a Unicode-aware pattern, a particle at the end
// of each piece removed by another (the stop words and duplicates are left to the caller).
QStringList piecesByPattern(const QString& title) {
  // With this option \s also matches spaces outside ASCII, such as U+00A0 and U+3000, which stand
  // in some of the titles below.
  constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;
  static const QRegularExpression split(QStringLiteral("[\\s·,()/'\"‘’“”\\-]+"), unicode);
  // The pattern is tied to the end of the piece and takes one syllable, so at most one particle
  // goes.
  static const QRegularExpression josa(QStringLiteral("(의|은|는|이|가|을|를|과|와|에|도)$"),
                                       unicode);
  QStringList out;
  for (QString piece : title.split(split)) {
    const QRegularExpressionMatch m = josa.match(piece);
    if (m.hasMatch()) piece.remove(m.capturedStart(), m.capturedLength());
    // Length is measured after the particle is gone: "예금을" leaves "예금" with two units and stays,
    // while "다의" leaves "다" and is dropped. A piece that is nothing but a particle becomes empty
    // and goes the same way.
    if (piece.size() >= 2 && !out.contains(piece)) out << piece;
  }
  return out;
}

std::vector<data::Chain> flows(const std::vector<data::MapNode>& nodes,
                               const std::vector<data::MapEdge>& edges, int max = 6) {
  return data::flowsOf(nodes, edges, max);
}

}  // namespace

TEST(MapFlows, WorkedExample) {
  const std::vector<data::MapNode> nodes = {node("P", CzSide::cause, 8), node("Q", CzSide::mid, 40),
                                            node("R", CzSide::effect)};
  // Both links are strong enough, their dates rise and the columns run cause, mid, effect, so they
  // join. The shorter P-Q and Q-R are not listed beside the full chain, since their ids are all
  // used by it.
  const auto got = flows(nodes, {edge("P", "Q", 3, "2024-03-01", "2024-03-02"),
                                 edge("Q", "R", 2, "2024-03-02", "2024-03-03")});
  EXPECT_EQ(got, (std::vector<data::Chain>{{"P", "Q", "R"}}));
}

TEST(MapFlows, Rules) {
  struct Case {
    const char* name;
    std::vector<data::MapNode> nodes;
    std::vector<data::MapEdge> edges;
    std::vector<data::Chain> want;
    int max = 6;
  };
  auto ind = node("ind:x", CzSide::effect);
  ind.indicator = true;
  auto indMid = node("ind:y", CzSide::mid);
  indMid.indicator = true;
  auto based = node("b", CzSide::cause);
  based.baseSide = CzSide::mid;  // chains follow the side before spreading
  // In the date case b-c ends on 03-04, before the 03-05 of a-b, so the two links stay separate
  // chains; sharing b uses only one of two ids. Along five nodes the limit of four leaves b-c-d-e,
  // and a-b-c-d is not added because three of its four ids are taken by then; a-b, a step inside
  // the cause column, is not listed either. In the last case side puts b in the cause column and
  // baseSide puts it in mid.
  const Case cases[] = {
      {"strength 1 never joins",
       {node("a", CzSide::cause), node("b", CzSide::effect)},
       {edge("a", "b", 1)},
       {}},
      {"no start at an indicator or an effect node; may end at one",
       {indMid, node("e", CzSide::effect), node("f", CzSide::effect), node("a", CzSide::cause),
        ind},
       {edge("ind:y", "e"), edge("e", "f"), edge("a", "ind:x")},
       {{"a", "ind:x"}}},
      {"never to a lower column",
       {node("a", CzSide::mid), node("b", CzSide::cause)},
       {edge("a", "b")},
       {}},
      {"never to an earlier end date",
       {node("a", CzSide::cause), node("b", CzSide::mid), node("c", CzSide::effect)},
       {edge("a", "b", 2, std::nullopt, "2024-03-05"),
        edge("b", "c", 2, std::nullopt, "2024-03-04")},
       {{"a", "b"}, {"b", "c"}}},  // b-c alone starts without a date
      {"a backward link is not usable",
       {node("a", CzSide::cause), node("b", CzSide::effect)},
       {edge("a", "b", 3, "2024-03-05", "2024-03-04")},
       {}},
      {"a step inside one column is extended into the next",
       {node("a", CzSide::cause), node("b", CzSide::cause), node("c", CzSide::mid)},
       {edge("a", "b"), edge("b", "c")},
       {{"a", "b", "c"}}},
      {"at most four ids along five",
       {node("a", CzSide::cause), node("b", CzSide::cause), node("c", CzSide::mid),
        node("d", CzSide::mid), node("e", CzSide::effect)},
       {edge("a", "b"), edge("b", "c"), edge("c", "d"), edge("d", "e")},
       {{"b", "c", "d", "e"}}},
      {"chains read baseSide", {node("a", CzSide::cause), based}, {edge("a", "b")}, {{"a", "b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(flows(c.nodes, c.edges, c.max), c.want) << c.name;
}

TEST(MapFlows, ChoosingByUsedIds) {
  // a-b-c-d scores highest; then e-b-f-d (two of four used: allowed), while g-b-c and e-b-c
  // (two of three used) are skipped.
  std::vector<data::MapNode> nodes = {node("a", CzSide::cause, 24), node("b", CzSide::mid, 24),
                                      node("c", CzSide::mid, 24),   node("d", CzSide::effect, 24),
                                      node("e", CzSide::cause, 0),  node("f", CzSide::mid, 0),
                                      node("g", CzSide::cause, 0)};
  // The three links of strength 3 make a-b-c-d the best chain. After it e-b-f-d brings in e and f,
  // and from then on b, f and d are used as well, so g-b-f has two of three ids used and g-b-f-d
  // three of four. Only g-b is left for g.
  const std::vector<data::MapEdge> edges = {edge("a", "b", 3), edge("b", "c", 3), edge("c", "d", 3),
                                            edge("e", "b", 2), edge("b", "f", 2), edge("f", "d", 2),
                                            edge("g", "b", 2)};
  const auto got = flows(nodes, edges);
  // This has to be an ASSERT, as reading got[0] from an empty list would be undefined.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], (data::Chain{"a", "b", "c", "d"}));
  EXPECT_TRUE(std::find(got.begin(), got.end(), data::Chain{"e", "b", "f", "d"}) != got.end());
  for (const auto& c : got) {
    EXPECT_NE(c, (data::Chain{"g", "b", "c"}));
    EXPECT_NE(c, (data::Chain{"e", "b", "c"}));
  }
  // g-b: one of two used is not more than half.
  EXPECT_EQ(got,
            (std::vector<data::Chain>{{"a", "b", "c", "d"}, {"e", "b", "f", "d"}, {"g", "b"}}));
  EXPECT_EQ(flows(nodes, edges, 1).size(), 1u);
}

TEST(MapFlows, MaxThree) {
  std::vector<data::MapNode> nodes;
  std::vector<data::MapEdge> edges;
  static const char* ids[] = {"c0", "e0", "c1", "e1", "c2", "e2", "c3", "e3", "c4", "e4"};
  for (int i = 0; i < 5; ++i) {
    nodes.push_back(node(ids[2 * i], CzSide::cause));
    nodes.push_back(node(ids[2 * i + 1], CzSide::effect));
    // The five pairs share no id, so the rule on used ids drops none of them. The default limit of
    // 6 lets all five through, and only the limit of 3 in the last check shortens the list.
    edges.push_back(edge(ids[2 * i], ids[2 * i + 1]));
  }
  EXPECT_EQ(flows(nodes, edges).size(), 5u);
  EXPECT_EQ(flows(nodes, edges, 3).size(), 3u);
}

TEST(MapFlows, Subjects) {
  struct Case {
    const char* title;
    QStringList want;
  };
  // "관련" and "인상" are pieces that piecesByPattern would keep, so their absence here comes from the
  // stop words. "논의" goes by length too: without its last syllable one unit is left. In the last
  // title "가" is itself a particle, "나" is too short and "다의" shrinks to "다", which leaves "AB".
  const Case cases[] = {
      {"대통령의 발언 논란", {}},
      {"반도체 수출 규제", {"반도체", "수출", "규제"}},
      {"청솔전자의 \u00a0 반도체·배터리 (관련) 논의", {"청솔전자", "반도체", "배터리"}},
      {"하람은행\u3000예금을 인상", {"하람은행", "예금"}},
      {"가 나 다의 AB", {"AB"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(data::subjectsOf(QString::fromUtf8(c.title)), c.want) << c.title;
  // Every code unit between two words, alone and before a particle, splits them exactly
  // where the pattern does; so does a text that is not valid UTF-16.
  for (char32_t u = 1; u < 0x10000; ++u) {
    // Code units from 0xD800 to 0xDFFF are halves of surrogate pairs and no characters alone. The
    // title with an unpaired one after the loop covers that kind of text.
    if (u >= 0xD800 && u < 0xE000) continue;
    const QChar c{char16_t(u)};
    // The second title tells a separator from a letter next to a particle. With '-' the piece "와"
    // stands alone and vanishes, giving "반도체" and "xy"; with 'a' the piece is "반도체a와" and gives
    // "반도체a" and "xy".
    for (const QString& title : {QStringLiteral("반도체") + c + QStringLiteral("항만"),
                                 QStringLiteral("반도체") + c + QStringLiteral("와 xy")}) {
      ASSERT_EQ(data::subjectsOf(title), piecesByPattern(title)) << int(u);
    }
  }
  const QString unpaired = QStringLiteral("반도체 ") + QChar(0xD800) + QStringLiteral(" 항만");
  EXPECT_EQ(data::subjectsOf(unpaired), piecesByPattern(unpaired));

  auto policy = node("p", CzSide::cause, 0, "반도체 수출 규제");
  auto market = node("m", CzSide::effect, 0, "반도체 주가 급락");
  auto mid = node("x", CzSide::mid, 0, "반도체 공장 점검");
  auto president = node("q", CzSide::cause, 0, "대통령의 발언 논란");
  auto presidentToo = node("r", CzSide::cause, 0, "대통령의 발언 논란");
  // The order of the arguments matters: the cause goes first and the market effect second.
  // Swapping them turns the answer round, as the next line shows, so callers must keep the
  // direction of the link.
  EXPECT_FALSE(data::sameSubject(policy, market));  // a market reaction in another column
  EXPECT_TRUE(data::sameSubject(market, policy));
  EXPECT_TRUE(data::sameSubject(policy, mid));  // other column, no market word
  // Two equal titles still share no subject here, because this title yields an empty list of
  // subjects.
  EXPECT_FALSE(data::sameSubject(president, presidentToo));
  auto ind = market;
  ind.indicator = true;
  EXPECT_FALSE(data::sameSubject(policy, ind));
  // A same-subject link never joins a chain.
  EXPECT_TRUE(flows({policy, mid}, {edge("p", "x", 3)}).empty());
  // This link does join, since sameSubject is false for policy followed by market even though both
  // titles name "반도체".
  EXPECT_EQ(flows({policy, market}, {edge("p", "m", 3)}).size(), 1u);
}
