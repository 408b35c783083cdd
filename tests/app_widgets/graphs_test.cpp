/*
 * Checks the geometry and colours of the flow graph and the date bar. The painters return their
 * bars or marks as lists for a given canvas, so most expectations are worked numbers compared
 * without looking at pixels. The remaining tests build the widgets around those painters and check
 * sizes, colours, accessible names and layout direction, with flow data from flowWith().
 */
#include <QApplication>

#include "app/data/clock.h"
#include "app/widgets/date_bar_painter.h"
#include "app/widgets/date_line.h"
#include "app/widgets/flow_graph.h"
#include "app/widgets/flow_painter.h"
#include "widget_env.h"

using namespace widgets;

namespace {

class GraphsTest : public widgettest::WidgetTest {};

// Makes one bin for each day from 1 March 2024, so {1, 0, 2} ends on 3 March with a peak of 2. The
// bins must not be empty, because the largest one is dereferenced.
data::EventFlow flowWith(std::vector<int> bins, int lastIndex) {
  data::EventFlow f;
  f.firstDay = QDate(2024, 3, 1);
  // The size is read before the move on the next line empties the argument; the peak is then taken
  // from the moved bins.
  f.lastDay = f.endDay = f.firstDay.addDays(qint64(bins.size()) - 1);
  f.bins = std::move(bins);
  f.peak = *std::max_element(f.bins.begin(), f.bins.end());
  f.lastIndex = lastIndex;
  return f;
}

// Three different colours, so a bar's colour tells which role it was given.
const FlowColors kColors{Qt::gray, Qt::darkGray, Qt::black};

TEST_F(GraphsTest, FlowBarsGeometry) {
  // Two bins (0, 3) on 100 x 18: a 1-pixel tick of width 14 centred at 25, then a full bar.
  auto bars = FlowPainter(flowWith({0, 3}, 1), kColors).bars({100, 18});
  ASSERT_EQ(bars.size(), 2);
  EXPECT_EQ(bars[0].rect, QRectF(18, 17, 14, 1));
  EXPECT_EQ(bars[0].color, kColors.empty);
  // The second slot runs from 50 to 100, so a bar 14 wide centred at 75 starts at 68. The peak is
  // 17 high and leaves one pixel free at the top.
  EXPECT_EQ(bars[1].rect, QRectF(68, 1, 14, 17));
  EXPECT_EQ(bars[1].color, kColors.last);

  // 400 bins on 200 pixels: slots of 0.5, bars clamped to 0.8.
  std::vector<int> many(400, 1);
  bars = FlowPainter(flowWith(many, 399), kColors).bars({200, 18});
  EXPECT_DOUBLE_EQ(bars[10].rect.width(), 0.8);
  // Slot 10 starts at 5 and is centred at 5.25. The clamped bar is wider than its slot and
  // overlaps its neighbours.
  EXPECT_DOUBLE_EQ(bars[10].rect.center().x(), 10 * 0.5 + 0.25);
  EXPECT_EQ(bars[10].color, kColors.bar);

  // 1 record against a peak of 100 is lifted to 2.5 pixels.
  bars = FlowPainter(flowWith({1, 100}, 1), kColors).bars({100, 18});
  // In proportion to the peak it would be only 0.17 pixels high.
  EXPECT_DOUBLE_EQ(bars[0].rect.height(), 2.5);
  EXPECT_DOUBLE_EQ(bars[1].rect.height(), 17);
}

TEST_F(GraphsTest, FlowGraphNeedsTwoBins) {
  EXPECT_TRUE(FlowGraph(std::nullopt).isEmpty());
  EXPECT_TRUE(FlowGraph(flowWith({4}, 0)).isEmpty());
  FlowGraph one(flowWith({4}, 0));
  EXPECT_EQ(one.sizeHint(), QSize(0, 0));
  FlowGraph compact(flowWith({1, 2}, 1), true);
  EXPECT_EQ(compact.size(), QSize(76, 18));
  FlowGraph full(flowWith({1, 2}, 1), false, 52);
  // 52 + 6 + 14.95 is 72.95, rounded up to 73 so that the caption is not cut.
  EXPECT_EQ(full.heightForWidth(300), int(std::ceil(52 + 6 + 11.5 * 1.3)));
  EXPECT_EQ(full.accessibleName(), l10n::L::of().graphByDay() + ", " + l10n::L::of().graphPeak(2));
  const FlowColors c = full.colors();
  EXPECT_NEAR(c.empty.alphaF(), 0.22, 0.01);
  EXPECT_NEAR(c.bar.alphaF(), 0.42, 0.01);
  EXPECT_EQ(c.last, ql.ink);
}

struct MarkCase {
  const char* name;
  QString status;
  bool large;
  QSizeF canvas;
  QList<BarMark> expected;
};

TEST_F(GraphsTest, DateBarMarks) {
  const DateBarColors colors{Qt::black, Qt::blue, Qt::gray};
  // In the first case the start dot of radius 3.5 ends at 7, where the line begins, and the line
  // stops at 22, where the end block fills the last 4 pixels. In the second the ring reaches 4.25
  // plus half its stroke of 2.5, or 5.5, from its centre at 28.5, so the line stops at 23.
  const MarkCase cases[] = {
      {"concluded same day",
       "concluded",
       false,
       {26, 13},
       {{BarMark::disc, {3.5, 6.5}, {}, 3.5, 0, Qt::black},
        {BarMark::line, {7, 6.5}, {22, 6.5}, 1.5, 0, Qt::black},
        {BarMark::rect, {22, 0}, {26, 13}, 0, 0, Qt::black}}},
      {"ongoing days",
       "ongoing",
       false,
       {46, 13},
       {{BarMark::disc, {3.5, 6.5}, {}, 3.5, 0, Qt::black},
        {BarMark::line, {7, 6.5}, {23, 6.5}, 1.5, 0, Qt::black},
        {BarMark::ring, {28.5, 6.5}, {}, 4.25, 2.5, Qt::blue},
        {BarMark::disc, {37, 6.5}, {}, 1.1, 0, Qt::blue},
        {BarMark::disc, {40.4, 6.5}, {}, 1.1, 0, Qt::blue},
        {BarMark::disc, {43.8, 6.5}, {}, 1.1, 0, Qt::blue}}},
  };
  // Positions and sizes are computed fractions and get a tolerance; kind, stroke and colour must
  // match exactly.
  auto same = [](const BarMark& a, const BarMark& b) {
    auto near = [](QPointF p, QPointF q) {
      return std::abs(p.x() - q.x()) < 1e-9 && std::abs(p.y() - q.y()) < 1e-9;
    };
    return a.kind == b.kind && near(a.a, b.a) && near(a.b, b.b) &&
           std::abs(a.size - b.size) < 1e-9 && a.stroke == b.stroke && a.color == b.color;
  };
  for (const MarkCase& c : cases) {
    const auto marks = DateBarPainter(c.status, c.large, colors).marks(c.canvas);
    ASSERT_EQ(marks.size(), c.expected.size()) << c.name;
    for (int i = 0; i < marks.size(); ++i)
      EXPECT_TRUE(same(marks[i], c.expected[i])) << c.name << i;
  }
  // Dormant: muted dashes and ring, no trailing dots.
  const auto dormant = DateBarPainter("dormant", false, colors).marks({46, 13});
  // Skips the start dot, which is itself a disc and would fail the check on kind.
  for (const BarMark& m : dormant.mid(1)) {
    EXPECT_EQ(m.color, colors.fade);
    EXPECT_NE(m.kind, BarMark::disc);
  }
  EXPECT_EQ(dormant.last().kind, BarMark::ring);
  // Without trailing dots the ring moves to the right edge, from 28.5 to 40.5.
  EXPECT_DOUBLE_EQ(dormant.last().a.x(), 46 - 5.5);
  EXPECT_DOUBLE_EQ(dormant[1].a.x(), 8);  // first dash after the start dot
}

TEST_F(GraphsTest, DateLineColoursLabelAndDirection) {
  pinToday(QDate(2024, 3, 20));
  data::EventFlow flow = flowWith({1, 0, 2}, 2);
  DateLine quiet(
      flow, {.status = "ongoing", .quiet = true, .showSpan = true, .today = QDate(2024, 3, 20)});
  const DateBarColors c = quiet.barColors();
  EXPECT_EQ(c.line, ql.ink);
  EXPECT_EQ(c.end, ql.muted);
  EXPECT_EQ(quiet.barSize(), QSizeF(46, 13));
  // Only the start is compared, as more text follows the dates.
  EXPECT_TRUE(quiet.accessibleName().startsWith("2024.03.01 ~ 2024.03.03, "));

  // A single day is named once and not as a range, even with the span asked for.
  data::EventFlow single = flowWith({1}, 0);
  DateLine sameDay(
      single,
      {.status = "concluded", .large = true, .showSpan = true, .today = QDate(2024, 3, 20)});
  EXPECT_EQ(sameDay.barSize(), QSizeF(34, 16));
  EXPECT_EQ(sameDay.accessibleName(), "2024.03.01");

  // Right to left still puts the first date on the left.
  QWidget host;
  // Set on the parent, because a child takes over its parent's direction unless it sets its own.
  host.setLayoutDirection(Qt::RightToLeft);
  auto* line = new DateLine(
      flow, {.status = "ongoing", .showSpan = true, .today = QDate(2024, 3, 20)}, &host);
  line->resize(400, line->heightForWidth(400));
  host.show();
  EXPECT_EQ(line->layoutDirection(), Qt::LeftToRight);
  EXPECT_GT(line->barRect().left(), 0);
  EXPECT_LT(line->barRect().left(), 200);

  // Narrow: the row scales down and the age text moves to its own line.
  line->resize(60, line->heightForWidth(60));
  EXPECT_LT(line->rowScale(), 1.0);
  EXPECT_TRUE(line->spanWrapped());
}

}  // namespace
