// The series tree's rows: the painter's geometry as a table, and the rows' content.
#include <gtest/gtest.h>

#include "app/data/causal.h"
#include "app/features/event_track/series_tree.h"
#include "app/l10n/l.h"
#include "app/widgets/cz_link_text.h"
#include "app/widgets/styled_text.h"
#include "app_harness.h"
#include "find.h"

namespace {

using eventpage::SeriesPainterInputs;
using eventpage::SeriesRowGeometry;

QLineF line(qreal x1, qreal y1, qreal x2, qreal y2) { return QLineF(x1, y1, x2, y2); }

// Each piece as the span of x or y it covers along a straight line.
QList<std::pair<qreal, qreal>> spans(const QList<QPolygonF>& pieces, bool vertical) {
  // Reads just the first and last point of each piece, along y for the trunk's tail and along x
  // for the arrow. A piece from (11, 23) to (11, 26) gives {23, 26}.
  QList<std::pair<qreal, qreal>> out;
  for (const QPolygonF& p : pieces) {
    const qreal a = vertical ? p.first().y() : p.first().x();
    const qreal b = vertical ? p.last().y() : p.last().x();
    out.append({a, b});
  }
  return out;
}

TEST(SeriesTreeGeometry, TrunkTailDotAndArrowOfEachKindOfRow) {
  using Spans = QList<std::pair<qreal, qreal>>;
  // An unset line means that the part is not drawn at all, while empty spans next to a set arrow
  // mean that it is drawn solid.
  struct Case {
    const char* name;
    SeriesPainterInputs in;
    std::optional<QLineF> trunk, tail;
    Spans tailSpans;
    bool dot;
    std::optional<QLineF> arrow;
    Spans arrowSpans;  // empty: solid
    qreal width;
    bool ink;
  };
  // The tail runs from 23 to 46 in dashes of 3 with gaps of 4. The fourth dash starts at 44 and
  // would end at 47, so it is cut to 46.
  const Spans tail46{{23, 26}, {30, 33}, {37, 40}, {44, 46}};
  // The arrow runs from 11 to 28 in dashes of 4 with gaps of 3. The third would reach 29 and is
  // cut to 28, where the line ends.
  const Spans dashed{{11, 15}, {18, 22}, {25, 28}};
  // All rows are 46 high, which puts the middle at 23. The trunk stands at x = 11 and is cut at
  // the middle on the first and last row, so the pieces of neighbouring rows join into one line
  // from the first row to the last.
  const Case cases[] = {
      {"single row: no trunk",
       {.stem = true, .first = true, .last = true},
       {},
       {},
       {},
       true,
       {},
       {},
       0,
       false},
      {"single row of a going series: its tail",
       {.stem = true, .first = true, .last = true, .tail = true},
       {},
       line(11, 23, 11, 46),
       tail46,
       true,
       {},
       {},
       0,
       false},
      {"first row: the trunk's lower half",
       {.stem = true, .first = true},
       line(11, 23, 11, 46),
       {},
       {},
       true,
       {},
       {},
       0,
       false},
      {"middle twig: the whole trunk, a thin dashed arrow",
       {.twigWidth = 1.25, .twig = true},
       line(11, 0, 11, 46),
       {},
       {},
       false,
       line(11, 23, 28, 23),
       dashed,
       1.25,
       false},
      {"last twig: the trunk's upper half",
       {.twigWidth = 1.25, .last = true, .twig = true},
       line(11, 0, 11, 23),
       {},
       {},
       false,
       line(11, 23, 28, 23),
       dashed,
       1.25,
       false},
      {"strong twig: a wide dashed arrow",
       {.twigWidth = 2, .twig = true},
       line(11, 0, 11, 46),
       {},
       {},
       false,
       line(11, 23, 28, 23),
       dashed,
       2,
       false},
      {"current twig, last of a going series: solid ink and the tail",
       {.twigWidth = 2, .last = true, .tail = true, .twig = true, .current = true},
       line(11, 0, 11, 23),
       line(11, 23, 11, 46),
       tail46,
       false,
       line(11, 23, 28, 23),
       {},
       2,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The geometry is worked out from plain inputs and the height alone, so no widget or
    // application is needed here.
    const SeriesRowGeometry g = eventpage::seriesRowGeometry(c.in, 46);
    EXPECT_EQ(g.trunk, c.trunk);
    EXPECT_EQ(g.tail, c.tail);
    EXPECT_EQ(spans(g.tailPieces, true), c.tailSpans);
    EXPECT_EQ(g.dot.has_value(), c.dot);
    if (c.dot) {
      EXPECT_EQ(*g.dot, QPointF(11, 23));
    }
    EXPECT_EQ(g.arrowLine, c.arrow);
    EXPECT_EQ(spans(g.arrowPieces, false), c.arrowSpans);
    // Width and ink are compared only where there is an arrow, so the 0 and false in the stem
    // cases are never checked.
    if (c.arrow) {
      EXPECT_EQ(g.headTip, QPointF(34, 23));  // the head's base meets the line's end at 28
      EXPECT_EQ(g.arrowWidth, c.width);
      EXPECT_EQ(g.arrowInk, c.ink);
    } else {
      EXPECT_FALSE(g.headTip);
    }
  }
}

TEST(SeriesTreeGeometry, ArrowWidthFollowsTheTwigsStrength) {
  struct Case {
    int level;
    bool current;
    qreal width;
  };
  // Levels 1 and 2 share the thin stroke and level 3 gets the wide one. The current twig is wide
  // whatever its level, as the last case shows with level 1.
  for (const Case& c :
       {Case{1, false, 1.25}, Case{2, false, 1.25}, Case{3, false, 2}, Case{1, true, 2}}) {
    data::SeriesTwig t;
    t.level = c.level;
    t.current = c.current;
    EXPECT_EQ(eventpage::twigStrokeWidth(t), c.width) << c.level << c.current;
  }
}

// The tests below build real widgets, so they need the harness running around each one.
class SeriesRowsTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override { startHarness(); }
  void TearDown() override { stopHarness(); }
};

TEST_F(SeriesRowsTest, StemAndTwigContentLeaveOutWhatIsEmpty) {
  const l10n::L& l = l10n::L::of();
  struct StemCase {
    const char* name;
    QString date, label;
    // Unset when the page shows the root itself, which leaves the label nothing to link to.
    std::optional<QString> rootId;
    bool dateShown, labelShown, link;
  };
  const StemCase stems[] = {
      {"both", "2025-01-02", "Old bridge", QString("r"), true, true, true},
      {"no label", "2025-01-02", "", QString("r"), true, false, false},
      {"no date", "", "Old bridge", QString("r"), false, true, true},
      {"the root itself: plain text", "2025-01-02", "Old bridge", std::nullopt, true, true, false},
  };
  for (const StemCase& c : stems) {
    SCOPED_TRACE(c.name);
    data::SeriesStem stem;
    stem.date = c.date;
    stem.label = c.label;
    stem.rootId = c.rootId;
    // Lives on the stack without a parent, so the row and its children are gone before the next
    // case builds its own.
    eventpage::SeriesRowView row({.row = stem, .first = true, .last = true});
    auto* date = testsupport::childOf<widgets::StyledText>(&row, "series-stem-date");
    EXPECT_EQ(date != nullptr, c.dateShown);
    if (date) {
      EXPECT_EQ(date->text(), data::dotDay(c.date));
    }
    auto* label = testsupport::childOf<widgets::StyledText>(&row, "series-stem-label");
    EXPECT_EQ(label != nullptr, c.labelShown);
    // A missing label also casts to null, which is why a case without a label expects no link.
    EXPECT_EQ(dynamic_cast<widgets::CzLinkText*>(label) != nullptr, c.link);
    // Checked for every case, since the stem's closing line does not depend on the date, the label
    // or the link.
    EXPECT_EQ(testsupport::childOf<widgets::StyledText>(&row, "series-stem-meta")->text(),
              l.seriesStemStart());
  }
  // Zero must add nothing to the date. Two adds the count of new records after two spaces.
  for (const int n : {0, 2}) {
    SCOPED_TRACE(n);
    data::SeriesTwig twig;
    twig.key = "d:x";
    twig.id = "x";
    twig.title = "A ferry starts";
    twig.date = "2026-02-03";
    eventpage::SeriesRowView row({.row = twig, .newCount = n});
    const QString meta =
        testsupport::childOf<widgets::StyledText>(&row, "series-twig-meta")->text();
    EXPECT_EQ(meta, n ? "2026.02.03  " + l.trackNewN(2) : QString("2026.02.03"));
  }
}

}  // namespace
