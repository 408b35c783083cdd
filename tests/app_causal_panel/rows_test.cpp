// The timeline rows: what each row's painter is told, the trunk, tail, dot, arm and head it
// works out from that, and where the twig box sits and takes taps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/core/theme.h"
#include "app/features/causal_panel/branch_rows.h"
#include "app/l10n/lookup.h"
#include "app/widgets/branch_painter.h"
#include "panel_data.h"
#include "platform/intl/locale.h"
#include "qstring_print.h"

namespace paneltest {
namespace {

using causalpanel::BranchRow;
using causalpanel::RowArgs;
using widgets::BranchGeometry;
using widgets::BranchPaint;

// A stem row with a fixed day and label, for cases where just its place in the timeline matters.
BranchRow stemRow(bool before = false) {
  return {QStringLiteral("first"), QStringLiteral("2024-03-01"), before,
          causalpanel::BranchStem{QStringLiteral("T"), false}};
}

// A twig row that varies by side, strength and place. The field "economy" decides the arm colour,
// and the title is what the box later reports as its accessible name.
BranchRow twigRow(bool cause, int strength, bool before = false) {
  causalpanel::BranchTwig t;
  t.cause = cause;
  t.strength = strength;
  t.field = QStringLiteral("economy");
  t.title = QStringLiteral("A linked event");
  return {QStringLiteral("c:k"), QStringLiteral("2024-03-02"), before, t};
}

// A painter's input and the lines and points expected from it. An empty optional means that the
// part is not drawn, and tip and dir are compared only when there is an arm.
struct GeometryCase {
  const char* name;
  BranchPaint paint;
  QSizeF size;
  std::optional<QLineF> trunk;
  bool dashed;
  qreal opacity;
  std::optional<QLineF> tail;
  std::optional<QPointF> dot;
  std::optional<QLineF> arm;
  QPointF tip, dir;
};

// Trunk parts depend on the row's place: the first row starts at mid-height, the last one stops
// there, and a row that is both has no trunk but can still have a tail. Rows ahead of the first
// record are dashed, at opacity 0.45 instead of 0.55.
TEST(BranchRowsTest, PainterGeometryMatchesTheRowsPlace) {
  const QColor ink(Qt::black), arm(Qt::red);
  // Both rows are 50 high, so dots and arms lie at y 25. With x at 11 an arm of 22 ends at 33: a
  // cause has its tip at 13 and its line from 18 to 33, an effect its line from 11 to 28 and its
  // tip at 34. Without x the trunk is at the middle of 400, so a mirrored arm of 30 reaches back
  // to 170.
  const QSizeF one(300, 50), two(400, 50);
  const GeometryCase cases[] = {
      {"the only row: no trunk",
       {.x = 11, .color = ink, .stem = true, .first = true, .last = true},
       one,
       std::nullopt,
       false,
       0.55,
       std::nullopt,
       QPointF(11, 25),
       std::nullopt,
       {},
       {}},
      {"the only row of an ongoing event: only the tail",
       {.x = 11, .color = ink, .stem = true, .first = true, .last = true, .tail = true},
       one,
       std::nullopt,
       false,
       0.55,
       QLineF(11, 25, 11, 50),
       QPointF(11, 25),
       std::nullopt,
       {},
       {}},
      {"first row starts at its middle",
       {.x = 11, .color = ink, .first = true},
       one,
       QLineF(11, 25, 11, 50),
       false,
       0.55,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {},
       {}},
      {"a middle row runs through",
       {.x = 11, .color = ink},
       one,
       QLineF(11, 0, 11, 50),
       false,
       0.55,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {},
       {}},
      {"last row stops at its middle",
       {.x = 11, .color = ink, .last = true},
       one,
       QLineF(11, 0, 11, 25),
       false,
       0.55,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {},
       {}},
      {"ahead of the first record: dashed and fainter",
       {.x = 11, .color = ink, .before = true},
       one,
       QLineF(11, 0, 11, 50),
       true,
       0.45,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {},
       {}},
      {"one-sided cause: head at the trunk",
       {.x = 11, .color = ink, .incoming = true, .armColor = arm, .armWidth = 3, .armLength = 22},
       one,
       QLineF(11, 0, 11, 50),
       false,
       0.55,
       std::nullopt,
       std::nullopt,
       QLineF(18, 25, 33, 25),
       QPointF(13, 25),
       QPointF(-1, 0)},
      {"one-sided effect: head at the box",
       {.x = 11, .color = ink, .armColor = arm, .armWidth = 2, .armLength = 22},
       one,
       QLineF(11, 0, 11, 50),
       false,
       0.55,
       std::nullopt,
       std::nullopt,
       QLineF(11, 25, 28, 25),
       QPointF(34, 25),
       QPointF(1, 0)},
      {"two-sided cause is mirrored",
       {.color = ink, .mirror = true, .incoming = true, .armColor = arm, .armLength = 30},
       two,
       QLineF(200, 0, 200, 50),
       false,
       0.55,
       std::nullopt,
       std::nullopt,
       QLineF(193, 25, 170, 25),
       QPointF(198, 25),
       QPointF(1, 0)},
      {"two-sided effect hangs right",
       {.color = ink, .armColor = arm, .armLength = 30},
       two,
       QLineF(200, 0, 200, 50),
       false,
       0.55,
       std::nullopt,
       std::nullopt,
       QLineF(200, 25, 225, 25),
       QPointF(231, 25),
       QPointF(1, 0)},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BranchGeometry g = widgets::branchGeometry(c.paint, c.size);
    EXPECT_EQ(g.trunk, c.trunk);
    EXPECT_EQ(g.trunkDashed, c.dashed);
    EXPECT_DOUBLE_EQ(g.trunkOpacity, c.opacity);
    EXPECT_EQ(g.tail, c.tail);
    EXPECT_EQ(g.dot, c.dot);
    EXPECT_EQ(g.arm, c.arm);
    // Without an arm the head has no meaning, so its point and direction are left unchecked.
    if (c.arm) {
      EXPECT_EQ(g.headTip, c.tip);
      EXPECT_EQ(g.headDir, c.dir);
    }
  }
}

// One-sided rows fix the trunk at 11 with arms of 22, while two-sided rows leave x unset and use
// 30. Strengths 1, 2 and 3 give widths of 1.25, 2 and 3. Causes are incoming in both layouts but
// mirrored only when two-sided, and the tail needs a last row and an ongoing event together.
TEST(BranchRowsTest, RowsTellThePainterTheirPlaceSideAndStrength) {
  const core::Ql ql = core::Ql::build(core::AppTheme::light);
  struct Case {
    const char* name;
    BranchRow row;
    RowArgs args;
    // Empty means that the painter places the trunk at the middle of the row itself.
    std::optional<qreal> x;
    bool stem, mirror, incoming, tail, hasArm;
    qreal armWidth, armLength;
  };
  const Case cases[] = {
      {"stem, one-sided",
       stemRow(),
       {.first = true},
       11,
       true,
       false,
       false,
       false,
       false,
       1.25,
       22},
      {"last stem of an ongoing event",
       stemRow(),
       {.last = true, .ongoing = true},
       11,
       true,
       false,
       false,
       true,
       false,
       1.25,
       22},
      {"strong cause, one-sided", twigRow(true, 3), {}, 11, false, false, true, false, true, 3, 22},
      {"medium effect, one-sided",
       twigRow(false, 2),
       {},
       11,
       false,
       false,
       false,
       false,
       true,
       2,
       22},
      {"weak cause, two-sided",
       twigRow(true, 1),
       {.twoSided = true},
       std::nullopt,
       false,
       true,
       true,
       false,
       true,
       1.25,
       30},
      {"effect, two-sided, not mirrored",
       twigRow(false, 3),
       {.twoSided = true},
       std::nullopt,
       false,
       false,
       false,
       false,
       true,
       3,
       30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BranchPaint p = causalpanel::rowPaint(c.row, c.args, ql);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.color, ql.ink);
    EXPECT_EQ(p.stem, c.stem);
    EXPECT_EQ(p.mirror, c.mirror);
    EXPECT_EQ(p.incoming, c.incoming);
    EXPECT_EQ(p.tail, c.tail);
    // The arm colour doubles as the sign that there is an arm, so a stem must leave it unset even
    // though its arm length is filled in.
    EXPECT_EQ(p.armColor.has_value(), c.hasArm);
    if (c.hasArm) {
      // The colour comes from the twig's field, here "economy", and not from its side or strength.
      EXPECT_EQ(*p.armColor, ql.dom(u"economy").text);
      EXPECT_DOUBLE_EQ(p.armWidth, c.armWidth);
    }
    EXPECT_DOUBLE_EQ(p.armLength, c.armLength);
  }
}

// Checks the built row rather than its painter: where the box lies beside the trunk, which clicks
// count as taps, and how selection shows on the box.
TEST(BranchRowsTest, OnlyTwigBoxesTakeTapsAndCausesSitLeftWhenTwoSided) {
  // The row view is given neither look nor language, so both are made current before it is built.
  core::Ql::setCurrent(core::Ql::build(core::AppTheme::light));
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("en")));
  struct Case {
    const char* name;
    BranchRow row;
    bool twoSided;
    bool leftOfTrunk;
  };
  const Case cases[] = {
      {"stem", stemRow(), false, false},
      {"cause, one-sided", twigRow(true, 3), false, false},
      {"cause, two-sided", twigRow(true, 3), true, true},
      {"effect, two-sided", twigRow(false, 3), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int taps = 0;
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);  // rows stay left to right regardless
    // The row is declared after its parent and so is destroyed first, which takes it out of the
    // host. In the other order the host would delete a row that lives on the stack.
    causalpanel::BranchRowView row(
        c.row, {.twoSided = c.twoSided}, false, [&] { ++taps; }, &host);
    row.resize(600, 60);
    host.resize(600, 60);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // QTest sends a click to the widget it is given, so these two reach the row itself and show
    // that it does not pass them on as taps.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(300, 30));
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(11, 30));
    EXPECT_EQ(taps, 0);  // the trunk and the empty area are not the box
    // A stem has no box, and the remaining checks are about the box.
    if (!c.row.twig()) {
      EXPECT_EQ(row.box(), nullptr);
      continue;
    }
    causalpanel::TwigBox* box = row.box();
    ASSERT_NE(box, nullptr);
    // The box is mapped into the row's coordinates, so its edges can be compared with the trunk,
    // at 300 in the middle of 600 or at 11 when one-sided.
    const QRect r(box->mapTo(&row, QPoint(0, 0)), box->size());
    EXPECT_EQ(r.right() < (c.twoSided ? 300 : 11), c.leftOfTrunk) << r.left() << "-" << r.right();
    // The box begins 5 px beyond the arm's end.
    const int boxStart = c.leftOfTrunk ? 300 - (r.right() + 1) : r.left() - (c.twoSided ? 300 : 0);
    // Two-sided this is 35, an arm of 30 and the gap of 5. One-sided it is 38, the trunk at 11, an
    // arm of 22 and the same gap.
    EXPECT_EQ(boxStart, c.twoSided ? 13 + 22 : 22 + 16);
    // One click near the corner and one in the centre, where the box's contents are, so the whole
    // box has to answer and not just its margin.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(box->accessibleName(), "A linked event");
    row.setSelected(true);  // no motion in tests: at once
    EXPECT_TRUE(box->selectedState());
    EXPECT_DOUBLE_EQ(box->selectedAmount(), 1);
  }
  // The current look is shared, so it is cleared for whatever test runs next.
  core::Ql::clearCurrent();
}

}  // namespace
}  // namespace paneltest
