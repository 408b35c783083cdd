// The branch diagram: which twigs show, in which order, and what each carries.
#include <gtest/gtest.h>

#include "app/features/causal_panel/branch_diagram.h"
#include "panel_data.h"
#include "qstring_print.h"

namespace paneltest {
namespace {

using causalpanel::BranchDiagram;
using causalpanel::BranchRow;
using causalpanel::causalDiagram;

// Repeated keys are kept, so a comparison checks order and duplicates as well as membership.
QStringList keysOf(const std::vector<BranchRow>& rows) {
  QStringList out;
  for (const BranchRow& r : rows) out << r.key;
  return out;
}

// The test is a plain function pointer, so a lambda passed here must capture nothing. The matching
// keys come back in row order, which lets the folded and before lists be compared as ordered
// lists.
QStringList where(const std::vector<BranchRow>& rows, bool (*test)(const BranchRow&)) {
  QStringList out;
  for (const BranchRow& r : rows)
    if (test(r)) out << r.key;
  return out;
}

// One input and the rows it must give. Twig keys in the expected lists carry the prefix "c:",
// while the stems are "first" and "last".
struct DiagramCase {
  const char* name;
  std::vector<LinkFields> causes, effects;
  QString first, last;
  QStringList order;   // every row, timeline order
  QStringList folded;  // twigs folded away
  QStringList before;  // rows ahead of the first stem
};

// Folding ranks causes and effects together by strength and keeps three. With causes 1, 2, 3 and
// effects 3, 3 the kept twigs are s, e1 and e2, so w and m fold, yet they hold their places in day
// order. In the shared key case k, p and q are kept. The effect k has strength 1 but its key is
// already kept, so r alone is folded.
TEST(BranchDiagramTest, FoldsAllButTheThreeStrongestAndOrdersByDay) {
  const QString d1 = "2024-03-01", d7 = "2024-03-07";
  const DiagramCase cases[] = {
      {"no links", {}, {}, d1, d7, {"first", "last"}, {}, {}},
      {"three twigs fold nothing",
       {{"a", 1, "2024-03-02"}, {"b", 2, "2024-03-03"}},
       {{"e", 1, "2024-03-08"}},
       d1,
       d7,
       {"first", "c:a", "c:b", "last", "c:e"},
       {},
       {}},
      {"causes 1 2 3, effects 3 3",
       {{"w", 1, "2024-03-02"}, {"m", 2, "2024-03-03"}, {"s", 3, "2024-03-04"}},
       {{"e1", 3, "2024-03-08"}, {"e2", 3, "2024-03-09"}},
       d1,
       d7,
       {"first", "c:w", "c:m", "c:s", "last", "c:e1", "c:e2"},
       {"c:w", "c:m"},
       {}},
      {"causes 3 3, effects 3 3: a cause wins a tie",
       {{"c1", 3, "2024-03-02"}, {"c2", 3, "2024-03-03"}},
       {{"e1", 3, "2024-03-08"}, {"e2", 3, "2024-03-09"}},
       d1,
       d7,
       {"first", "c:c1", "c:c2", "last", "c:e1", "c:e2"},
       {"c:e2"},
       {}},
      {"one record day gives one stem", {}, {}, d7, d7, {"first"}, {}, {}},
      {"causes stand above the first day's stem, effects below",
       {{"c", 3, d1}, {"x", 1, "2024-03-03"}},
       {{"e", 3, "2024-03-01T09:00:00Z"}},
       d1,
       d7,
       {"c:c", "first", "c:e", "c:x", "last"},
       {},
       {"c:c"}},
      {"a link without a day leads and is before",
       {{"c", 3, ""}, {"x", 1, "2024-03-03"}},
       {{"e", 3, "2024-02-20"}},
       d1,
       d7,
       {"c:c", "c:e", "first", "c:x", "last"},
       {},
       {"c:c", "c:e"}},
      {"twigs sharing a key fold together",
       {{"k", 3, "2024-03-02"}, {"p", 3, "2024-03-03"}, {"q", 3, "2024-03-04"}},
       {{"k", 1, "2024-03-08"}, {"r", 2, "2024-03-09"}},
       d1,
       d7,
       {"first", "c:k", "c:p", "c:q", "last", "c:k", "c:r"},
       {"c:r"},
       {}},
  };
  for (const DiagramCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BranchDiagram d =
        causalDiagram(makeCausal(c.causes, c.effects), c.first, c.last, kOwn, "ongoing", "T");
    EXPECT_EQ(keysOf(d.rows), c.order);
    // A stem row has no twig, so the pointer is tested before its folded flag is read.
    EXPECT_EQ(where(d.rows, [](const BranchRow& r) { return r.twig() && r.twig()->folded; }),
              c.folded);
    // The count has to agree with the flags on the rows: in the shared key case it is 1, although
    // five twigs compete for three places.
    EXPECT_EQ(d.hidden, c.folded.size());
    EXPECT_EQ(where(d.rows, [](const BranchRow& r) { return r.before; }), c.before);
    EXPECT_TRUE(d.ongoing);
    // visible(false) drops exactly the folded twigs; visible(true) keeps every row; both keep
    // the order.
    QStringList unfolded = c.order;
    // The removal goes by key and takes out every row with that key, which matches folding by key
    // rather than by row.
    for (const QString& k : c.folded) unfolded.removeAll(k);
    EXPECT_EQ(keysOf(d.visible(false)), unfolded);
    EXPECT_EQ(keysOf(d.visible(true)), c.order);
    EXPECT_EQ(d.hasIncoming(), !c.causes.empty());
    // The front row can be a twig, as when a cause falls on the first day or a link has no day.
    // The label is checked when a stem leads.
    if (const causalpanel::BranchStem* s = d.rows.front().stem()) {
      EXPECT_EQ(s->label, "T");
    }
  }
}

// One link and the values its twig must carry. The title is the linked event's title when the link
// leads to another event and the link's own label otherwise. A link back to the panel's own event
// loses its linkedId, so that case expects "label a".
struct TwigCase {
  const char* name;
  LinkFields link;
  bool cause;
  QString kind, field, title;
  std::optional<QString> linkedId;
  QString date;
  size_t evidence;
};

// An unknown or empty kind becomes "event" with the field "society", and the indicator flag
// outranks the kind given, so "policy" turns into "indicator". A full timestamp is cut to its day,
// a month such as "2024-03" is left as it is, and four reports become three.
TEST(BranchDiagramTest, TwigsNormaliseKindFieldTitleAndEvidence) {
  const TwigCase cases[] = {
      {"plain event",
       {"a", 2, "2024-03-05", "market", kOther},
       true,
       "market",
       "economy",
       "linked a",
       kOther,
       "2024-03-05",
       0},
      {"a link to the panel's own event",
       {"a", 2, "2024-03-05", "bill", kOwn},
       true,
       "bill",
       "politics",
       "label a",
       std::nullopt,
       "2024-03-05",
       0},
      {"an unknown kind",
       {"a", 1, "2024-03-05", "weather"},
       false,
       "event",
       "society",
       "label a",
       std::nullopt,
       "2024-03-05",
       0},
      {"an empty kind",
       {"a", 1, "2024-03-05", ""},
       false,
       "event",
       "society",
       "label a",
       std::nullopt,
       "2024-03-05",
       0},
      {"an indicator of kind policy",
       {"a", 1, "2024-03-05", "policy", {}, true},
       false,
       "indicator",
       "economy",
       "label a",
       std::nullopt,
       "2024-03-05",
       0},
      {"intl",
       {"a", 1, "2024-03-05T23:00:00+09:00", "intl"},
       false,
       "intl",
       "international",
       "label a",
       std::nullopt,
       "2024-03-05",
       0},
      {"a short day stays",
       {"a", 1, "2024-03", "election", {}, false, 2},
       true,
       "election",
       "politics",
       "label a",
       std::nullopt,
       "2024-03",
       2},
      {"a fourth report is cut",
       {"a", 1, "2024-03-05", "institution", {}, false, 4},
       true,
       "institution",
       "politics",
       "label a",
       std::nullopt,
       "2024-03-05",
       3},
  };
  for (const TwigCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The single link goes on one side and the other side stays empty, so the twig found below can
    // be no other.
    const data::Causal causal = c.cause ? makeCausal({c.link}, {}) : makeCausal({}, {c.link});
    // Equal first and last days give a single stem, which keeps the diagram to that stem and the
    // twig under test.
    const BranchDiagram d = causalDiagram(causal, "2024-01-01", "2024-01-01", kOwn, "ended", "T");
    EXPECT_FALSE(d.ongoing);
    const BranchRow* row = nullptr;
    for (const BranchRow& r : d.rows)
      if (r.twig()) row = &r;
    // The checks below dereference row, so the test has to stop here if no twig was made.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->key, "c:a");
    EXPECT_EQ(row->date, c.date);
    EXPECT_EQ(row->twig()->cause, c.cause);
    EXPECT_EQ(row->twig()->kind, c.kind);
    EXPECT_EQ(row->twig()->field, c.field);
    EXPECT_EQ(row->twig()->title, c.title);
    // The label stays the link's own even where the title comes from the linked event.
    EXPECT_EQ(row->twig()->label, "label a");
    EXPECT_EQ(row->twig()->linkedId, c.linkedId);
    EXPECT_EQ(row->twig()->evidence.size(), c.evidence);
    EXPECT_EQ(row->twig()->strength, c.link.strength);
  }
}

// Covers three helpers apart from the diagram: day formatting, the day an analysis was made, and
// the descending sort.
TEST(BranchDiagramTest, DaysAndTheStableSort) {
  struct DayCase {
    QDate date;
    QString iso;
  };
  // The year 999 must be padded to "0999". With four digits throughout, comparing the texts gives
  // the same order as comparing the dates.
  for (const DayCase& c : {DayCase{{2024, 3, 7}, "2024-03-07"}, DayCase{{999, 1, 5}, "0999-01-05"},
                           DayCase{{2024, 12, 31}, "2024-12-31"}})
    EXPECT_EQ(causalpanel::isoDay(c.date), c.iso);

  struct MadeCase {
    const char* generated;  // none: no generation time
    QString day;
  };
  // The day is counted at UTC+9. 20:00Z is 05:00 on the 7th there, 14:59:59Z is 23:59:59 and still
  // the 6th, and 20:00+09:00 is already that local time.
  for (const MadeCase& c :
       {MadeCase{"2024-03-06T20:00:00Z", "2024-03-07"},
        MadeCase{"2024-03-06T14:59:59Z", "2024-03-06"},
        MadeCase{"2024-03-06T20:00:00+09:00", "2024-03-06"}, MadeCase{nullptr, ""}}) {
    SCOPED_TRACE(c.generated ? c.generated : "none");
    data::Causal causal;
    // A null entry leaves generatedAt unset, and madeOn must then give an empty text.
    if (c.generated) causal.generatedAt = data::parseCausalTime(QString::fromLatin1(c.generated));
    EXPECT_EQ(causalpanel::madeOn(causal), c.day);
  }

  // The letters tell equal numbers apart. Sorted downwards, the 3s keep b before d, then comes e,
  // and the 1s keep a before c, giving "bdeac".
  std::vector<std::pair<int, char>> list = {{1, 'a'}, {3, 'b'}, {1, 'c'}, {3, 'd'}, {2, 'e'}};
  int calls = 0;
  // The key function counts its own calls. Five calls for five elements mean that keys are
  // computed up front and not again at each comparison.
  causalpanel::stableSortDesc(list, [&calls](const std::pair<int, char>& p) {
    ++calls;
    return p.first;
  });
  std::string order;
  for (const auto& p : list) order += p.second;
  EXPECT_EQ(order, "bdeac");
  EXPECT_EQ(calls, 5);  // once per element
}

}  // namespace
}  // namespace paneltest
