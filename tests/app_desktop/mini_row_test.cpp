// The mini window's rows and bar on the fake clock: marks, highlight borders, the one flash,
// the count running to a new value, reduced motion and what a narrow bar drops.
#include <gtest/gtest.h>

#include "app/core/theme.h"
#include "app/widgets/styled_text.h"
#include "find.h"
#include "mini_world.h"
#include "settle.h"

using namespace desktoptest;
using desktop::RankMove;
using desktop::mini::Line;
using desktop::mini::Row;
using desktop::mini::RowData;

namespace {

// Builds Row and Bar widgets from hand-made data and compares what they show with expected text,
// colours and sizes. Data goes from rankLine into a Line, through rowData into a RowData, and
// reaches a Row when RowWorld::make builds it or when setRowData updates it, which is where old
// and new values meet. Tests that depend on motion declare MotionPin before the world, so the
// setting is in place when the row is built, and then move the world's clock by hand. A Row
// pointer is good only until the next make.
Line rankLine(std::optional<RankMove> move, int steps, bool changed = true) {
  Line l;
  l.id = eid(1);
  l.title = QStringLiteral("Event 1");
  l.rank = 4;
  l.sub = QStringLiteral("3 new entries");
  l.move = move;
  l.steps = steps;
  l.changed = changed;
  l.count = 3;
  l.subOf = [](qint64 n) { return QStringLiteral("%1 new entries").arg(n); };
  return l;
}

// twoLines is true for every row built here, so a row that comes out one line high does so because
// its line has no sub text.
RowData rowData(Line line, const char* highlight = "soft", bool first = false) {
  RowData s;
  s.line = std::move(line);
  s.first = first;
  s.twoLines = true;
  s.highlight = QString::fromLatin1(highlight);
  s.newTag = QStringLiteral("New");
  return s;
}

// A row in a parent view of its own in the world (its frames run on the world's clock),
// deleted with the fixture.
struct RowWorld : MiniWorld {
  Row* make(RowData s) {
    // Assigning a new view deletes the one before it, and Qt's parent ownership deletes its row
    // too. Read what is needed from an earlier row before calling make again.
    parent = std::make_unique<testsupport::WorldView>(nullptr, container.get());
    auto* row = new Row(std::move(s), parent.get());
    row->resize(300, row->rowHeight());
    return row;
  }
  // As a member of the derived struct it is destroyed before the MiniWorld base, so the view and
  // its row go while the container they were given still exists.
  std::unique_ptr<QWidget> parent;
};

// Fixes the motion setting through the environment for one scope: "0" lets flashes and counts run,
// "1" makes changes immediate. The variable is removed at the end of the scope, so the next test
// starts without it.
struct MotionPin {
  explicit MotionPin(const char* value) { qputenv("QUILLET_REDUCED_MOTION", value); }
  ~MotionPin() { qunsetenv("QUILLET_REDUCED_MOTION"); }
};

TEST(MiniRow, MarksShowHowTheEventMoved) {
  MotionPin motion("0");
  RowWorld w;
  const core::Ql q = core::Ql::of();
  struct Case {
    const char* name;
    std::optional<RankMove> move;
    int steps;
    const char* mode;
    bool solemn;
    const char* text;  // "" : no mark
    QColor color;
  };
  // The mark shows the size of the move without its sign, so steps of -3 give "▼3". Mode "none"
  // and a solemn line each hide a mark that the same move would otherwise show.
  const Case cases[] = {
      {"up 7 to 4", RankMove::up, 3, "soft", false, "▲3", q.ink},
      {"down 4 to 7", RankMove::down, -3, "soft", false, "▼3", q.muted},
      {"new", RankMove::fresh, 0, "normal", false, "New", q.gold},
      {"mode none", RankMove::up, 3, "none", false, "", {}},
      {"solemn", RankMove::up, 3, "soft", true, "", {}},
      {"no move", std::nullopt, 0, "soft", false, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Line line = rankLine(c.move, c.steps);
    line.solemn = c.solemn;
    Row* row = w.make(rowData(line, c.mode));
    widgets::StyledText* mark = row->mark();
    EXPECT_EQ(mark->objectName(), "mini-move-" + eid(1));
    const bool shown = mark->isVisibleTo(row);
    ASSERT_EQ(shown, QString::fromUtf8(c.text) != "");
    // A hidden mark is checked for visibility only; its text and colour are left open.
    if (!shown) continue;
    EXPECT_EQ(mark->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(mark->block().spans().first().style.color, c.color);
  }
}

TEST(MiniRow, HighlightBackgroundAndBorders) {
  MotionPin motion("0");
  RowWorld w;
  const core::Ql q = core::Ql::of();
  const QColor none = QColor(0, 0, 0, 0);
  struct Case {
    const char* name;
    const char* mode;
    bool changed, first;
    QColor background, top, sides;
  };
  // A first row normally has no top rule, but a changed first row in mode "normal" keeps it,
  // because there the line is part of the highlight's border. Side rules need both mode "normal"
  // and a changed line.
  const Case cases[] = {
      {"soft", "soft", true, false, q.highlight, q.line, none},
      {"normal", "normal", true, false, q.highlight, q.line, q.line},
      {"normal, first row", "normal", true, true, q.highlight, q.line, q.line},
      {"not changed", "normal", false, false, none, q.line, none},
      {"first row", "soft", false, true, none, none, none},
      {"mode none", "none", true, false, none, q.line, none},
  };
  // Two fully transparent colours count as equal whatever their red, green and blue values, since
  // neither paints anything.
  const auto same = [](const QColor& a, const QColor& b) {
    return a.alpha() == 0 ? b.alpha() == 0 : a == b;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Row* row = w.make(rowData(rankLine(RankMove::up, 3, c.changed), c.mode, c.first));
    EXPECT_TRUE(same(row->background(), c.background));
    EXPECT_TRUE(same(row->topRule(), c.top));
    EXPECT_TRUE(same(row->sideRule(), c.sides));
  }
}

TEST(MiniRow, FlashesOnceForAMoveAndAgainOnlyForANewOne) {
  MotionPin motion("0");
  RowWorld w;
  // The flash starts as the row is built, at its peak of 0.5, without a setRowData call.
  Row* row = w.make(rowData(rankLine(RankMove::up, 3)));
  EXPECT_NEAR(row->flashOpacity(), 0.5, 1e-9);
  EXPECT_EQ(QColor::fromRgba(desktop::mini::kFlashTint), QColor(0xC9, 0xA8, 0x6A));
  w.clock.advance(700);
  EXPECT_GT(row->flashOpacity(), 0);
  EXPECT_LT(row->flashOpacity(), 0.5);
  w.clock.advance(700);
  EXPECT_EQ(row->flashOpacity(), 0);
  w.clock.advance(16);  // the next frame finds the flash done
  EXPECT_FALSE(row->animating());
  row->setRowData(rowData(rankLine(RankMove::up, 3)));  // a refresh with the same move
  EXPECT_EQ(row->flashOpacity(), 0);
  // Still a move up, but by 2 steps instead of 3, which is enough to count as a new move and start
  // the flash again.
  row->setRowData(rowData(rankLine(RankMove::up, 2)));
  EXPECT_NEAR(row->flashOpacity(), 0.5, 1e-9);
}

TEST(MiniRow, TheCountRunsToItsNewValue) {
  MotionPin motion("0");
  RowWorld w;
  Row* row = w.make(rowData(rankLine(std::nullopt, 0)));
  EXPECT_EQ(row->secondLineText(), "3 new entries");
  // Only the count and its text differ from the first line. The texts for 4, 5 and 6 appear in
  // neither line's sub, so they have to come from subOf.
  Line seven = rankLine(std::nullopt, 0);
  seven.count = 7;
  seven.sub = QStringLiteral("7 new entries");
  row->setRowData(rowData(seven));
  QStringList seen{row->secondLineText()};
  for (int ms = 16; ms <= 896; ms += 16) {
    w.clock.advance(16);
    // Each change of text is recorded once, so a skipped number or a step backwards would break
    // the expected list.
    if (row->secondLineText() != seen.last()) seen << row->secondLineText();
  }
  EXPECT_EQ(seen, QStringList({"3 new entries", "4 new entries", "5 new entries", "6 new entries",
                               "7 new entries"}));
  w.clock.advance(4);  // 900 ms
  EXPECT_EQ(row->secondLineText(), "7 new entries");
  w.clock.advance(16);  // the next frame finds the count done
  EXPECT_FALSE(row->animating());
}

TEST(MiniRow, ReducedMotionChangesAtOnce) {
  MotionPin motion("1");
  RowWorld w;
  // Starts from an unchanged line with count 3, so the update brings a move, a new count and a
  // highlight together. The highlight must still appear; only the motion is left out.
  Row* row = w.make(rowData(rankLine(std::nullopt, 0, false)));
  Line moved = rankLine(RankMove::up, 3);
  moved.count = 7;
  moved.sub = QStringLiteral("7 new entries");
  row->setRowData(rowData(moved, "normal"));
  EXPECT_EQ(row->flashOpacity(), 0);
  EXPECT_EQ(row->secondLineText(), "7 new entries");
  EXPECT_EQ(row->background(), core::Ql::of().highlight);
  EXPECT_EQ(row->sideRule(), core::Ql::of().line);
  EXPECT_FALSE(row->animating());
}

TEST(MiniRow, ALineWithoutSubTextStaysOneLineHigh) {
  RowWorld w;
  Line line;
  line.id = eid(2);
  line.title = QStringLiteral("Tracked 2");
  line.tag = QStringLiteral("2 new updates");
  Row* plain = w.make(rowData(line));
  // Taken now because the next make deletes this row. At 13.5 the height is 1.4 * 13.5 + 11 =
  // 29.9, rounded to 30; with sub text it is 2.5 * 13.5 + 11 = 44.75, rounded to 45.
  const int one = plain->rowHeight();
  EXPECT_EQ(one, int(std::lround(1.4 * 13.5 + 11)));
  line.sub = QStringLiteral("Latest of 2");
  Row* two = w.make(rowData(line));
  EXPECT_EQ(two->rowHeight(), int(std::lround(2.5 * 13.5 + 11)));
}

TEST(MiniBar, NarrowBarsDropTheNameThenTheTime) {
  MiniWorld w;
  desktop::mini::Bar bar;
  desktop::mini::BarLook s;
  s.asOf.emplace(QStringLiteral("As of 09:15"));
  bar.setLook(s);
  bar.show();
  struct Case {
    int width;
    bool name, asOf;
  };
  // The name needs a width of 230 and the time 200, each tested one pixel below and at its limit.
  // One bar goes through all four widths, so parts that were dropped must also come back.
  for (const Case& c : {Case{229, false, true}, Case{230, true, true}, Case{199, false, false},
                        Case{200, false, true}}) {
    SCOPED_TRACE(c.width);
    bar.resize(c.width, desktop::mini::kBarHeight);
    testsupport::settled();
    auto* asOf = testsupport::childOf<widgets::StyledText>(&bar, QStringLiteral("mini-as-of"));
    auto* name = testsupport::childOf<widgets::StyledText>(&bar, QStringLiteral("mini-app-name"));
    EXPECT_EQ(name->isVisibleTo(&bar), c.name);
    EXPECT_EQ(asOf->isVisibleTo(&bar), c.asOf);
  }
  auto* close = testsupport::childOf<desktop::mini::BarButton>(&bar, QStringLiteral("mini-close"));
  ASSERT_TRUE(close);
  EXPECT_EQ(close->accessibleName(), "Close mini window");
}

}  // namespace
