/*
 * Builds small display widgets directly and reads back their spans, colours, sizes and focus
 * state. Expected colours come from ql, the light look that the fixture's SetUp also installs as
 * the current one, so both sides of a comparison use one palette. Tests of geometry give the
 * widget a size and read widths or limits after that, with an event loop pass where a layout has
 * to catch up. Focus tests wait for an active window before they move the focus.
 */
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "app/widgets/domain_pill.h"
#include "app/widgets/labeled_field.h"
#include "app/widgets/meta_line.h"
#include "app/widgets/photo_credits_line.h"
#include "app/widgets/sec_head.h"
#include "app/widgets/seg_choice.h"
#include "app/widgets/stat_strip.h"
#include "app/widgets/status_dot.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/tagline.h"
#include "find.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/tap_target.h"
#include "widget_env.h"

using namespace widgets;
using widgettest::joined;

namespace {

class PaperTest : public widgettest::WidgetTest {};

TEST_F(PaperTest, MetaLineSeparatorsHighlightAndBoldFirst) {
  struct Case {
    QStringList parts;
    std::optional<QString> highlight;
    bool boldFirst;
    QString text;  // spans joined by |
    int boldSpan;  // index of the one ink 700 span, -1: none
  };
  // Empty parts are dropped before separators are added, so {"", "a", "b"} gives a, separator, b,
  // and two empty parts give no spans. Bold goes to the first part that remains, at index 0. A
  // highlight takes that leading place and no part is bold then, even with boldFirst set.
  const Case cases[] = {
      {{"", "a", "b"}, std::nullopt, false, "a| · |b", -1},
      {{"", "a", "b"}, "H", false, "H| · |a| · |b", -1},
      {{"a", "b"}, std::nullopt, true, "a| · |b", 0},
      {{"", "a", "b"}, std::nullopt, true, "a| · |b", 0},
      {{"a", "b"}, "H", true, "H| · |a| · |b", -1},
      {{"", ""}, std::nullopt, false, "", -1},
  };
  for (const Case& c : cases) {
    const auto spans = MetaLine::spansFor(ql, c.parts, c.highlight, c.boldFirst);
    EXPECT_EQ(joined(spans), c.text) << c.text.toStdString();
    for (int i = 0; i < spans.size(); ++i) {
      // Weight and colour are tested together, so the gold highlight of weight 800 does not count
      // as the bold span.
      const bool bold = spans[i].style.weight == 700 && spans[i].style.color == ql.ink;
      EXPECT_EQ(bold, i == c.boldSpan) << c.text.toStdString() << " span " << i;
    }
    if (c.highlight) {
      EXPECT_EQ(spans[0].style.color, ql.gold);
      EXPECT_EQ(spans[0].style.weight, 800);
    }
  }
}

TEST_F(PaperTest, TaglineHighlightColourAndEmptyParts) {
  for (bool quiet : {true, false}) {
    Tagline line(nullptr, {.status = "ongoing",
                           .statusLabel = "Ongoing",
                           .highlight = "New",
                           .parts = {"", "Japan", ""},
                           .quiet = quiet});
    const auto& spans = line.mainText()->block().spans();
    // Fatal, because the next lines index spans 0 and 1. The gap before the highlight and the dot
    // before Japan sit inside the span they introduce, unlike MetaLine, where a separator is a
    // span of its own. The empty parts on both sides of Japan add no dot.
    ASSERT_EQ(joined(spans), "Ongoing|  New| · Japan");
    EXPECT_EQ(spans[1].style.color, quiet ? ql.ink : ql.gold);
    EXPECT_EQ(spans[0].style.color, ql.ink);
  }
  Tagline concluded(nullptr, {.status = "concluded", .statusLabel = "Concluded"});
  EXPECT_EQ(concluded.mainText()->block().spans()[0].style.color, ql.muted);
}

TEST_F(PaperTest, TaglineWidthsOfPillAndTrailing) {
  // The 40 and 60 letter texts are meant to run into the caps. With a pill of at most 120 and a
  // trailing text of at most 90 in 300 pixels, the main text must still keep some width.
  auto* pill = new DomainPill("politics", false, QString(40, QLatin1Char('P')));
  Tagline line(
      pill,
      {.status = "ongoing", .statusLabel = "Ongoing", .trailing = QString(60, QLatin1Char('t'))});
  line.resize(300, 24);
  line.show();
  EXPECT_LE(line.pill()->width(), 120);
  EXPECT_LE(line.trailingText()->width(), 90);
  EXPECT_GT(line.mainText()->width(), 0);
  line.setLayoutDirection(Qt::RightToLeft);
  // The changed direction reaches the children's positions through the event loop, so x() is read
  // after this pass.
  QApplication::processEvents();
  EXPECT_GT(line.pill()->x(), line.dot()->x());  // mirrored
}

TEST_F(PaperTest, TextInTheOtherDirectionKeepsItsOwnOrder) {
  // Backend text may be in another script than the interface; it is still aligned by the
  // interface's direction, but its runs read in their own order.
  struct Case {
    const char* text;
    Qt::LayoutDirection ui, want;
  } cases[] = {
      {"1997 외환위기와 IMF 구제금융.", Qt::RightToLeft, Qt::LeftToRight},
      {"example.org · مؤرشف", Qt::RightToLeft, Qt::RightToLeft},
      {"1999", Qt::RightToLeft, Qt::RightToLeft},
      {"שלום עולם.", Qt::LeftToRight, Qt::RightToLeft},
      {"Mixed שלום", Qt::LeftToRight, Qt::LeftToRight},
      {"2026.12.16", Qt::LeftToRight, Qt::LeftToRight},
  };
  // The cases expect the interface's direction to hold as soon as the text has a letter running
  // that way, so Latin followed by Arabic stays right to left in a right-to-left interface. Digits
  // alone, as in 1999, follow the interface too. The other direction is expected where its letters
  // stand alone, as for the Korean and the purely Hebrew text.
  for (const Case& c : cases) {
    TextLayout block({Span{QString::fromUtf8(c.text), ui::TextStyle{.pixelSize = 14}}});
    block.layout(300, c.ui);
    EXPECT_EQ(block.textDirection(), c.want) << c.text;
  }
}

TEST_F(PaperTest, LabeledFieldKeepsItsLabelOnceTyping) {
  QWidget window;
  auto* field = new LabeledField(QStringLiteral("Email"), &window);
  auto* other = new QLineEdit(&window);
  other->move(0, 80);
  window.show();
  window.activateWindow();
  // Qt gives a widget the focus only in an active window, so the focus checks below would mean
  // nothing without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Focus goes elsewhere first, since a focused field floats its label even when empty and would
  // fail the resting checks.
  other->setFocus();
  EXPECT_EQ(field->accessibleName(), "Email");
  EXPECT_TRUE(field->placeholderText().isEmpty());  // the label is drawn, never a placeholder
  EXPECT_FALSE(field->labelFloats());
  field->setText(QStringLiteral("ann@example.org"));
  EXPECT_TRUE(field->labelFloats());
  EXPECT_GT(field->textMargins().top(), 0);  // the text moves down under the label
  field->clear();
  EXPECT_FALSE(field->labelFloats());
  EXPECT_EQ(field->textMargins().top(), 0);
  field->setFocus();  // focus alone lifts it too
  EXPECT_TRUE(field->labelFloats());
  EXPECT_GT(field->textMargins().top(), 0);
}

TEST_F(PaperTest, KeyboardFocusShowsARingOnTapTargets) {
  QWidget window;
  auto* first = new StyledText(&window);
  // The handler does nothing; the test needs a tap target that can take the focus, not a tap.
  first->setOnTap([] {});
  auto* second = new StyledText(&window);
  second->setOnTap([] {});
  second->move(0, 40);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // A ring that was not created yet and one that is hidden both count as no ring.
  auto ring = [](QWidget* w) {
    auto* r = w->findChild<QWidget*>("focus-ring");
    return r && r->isVisible();
  };
  // Showing the window may already have focused a widget, and setFocus on the focus widget does
  // nothing, so its Tab reason would be lost.
  if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
  first->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(ring(first));
  // Qt's default tab order is the order of construction, so Tab leads from first to second.
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_TRUE(second->hasFocus());
  EXPECT_FALSE(ring(first));
  EXPECT_TRUE(ring(second));
  // The focus does move back to first; it is the mouse reason that keeps the ring away.
  first->setFocus(Qt::MouseFocusReason);  // a click shows none
  EXPECT_FALSE(ring(first));
}

TEST_F(PaperTest, StatusDotShapes) {
  const struct {
    const char* status;
    StatusDot::Shape shape;
    QColor color;
  } cases[] = {{"concluded", StatusDot::Shape::square, ql.muted},
               {"dormant", StatusDot::Shape::ring, ql.muted},
               {"ongoing", StatusDot::Shape::disc, ql.ink},
               {"whatever", StatusDot::Shape::disc, ql.ink}};
  // A status that is not known, such as "whatever", gets the same ink disc as "ongoing".
  for (const auto& c : cases) {
    const auto mark = StatusDot::markOf(QString::fromLatin1(c.status), ql);
    EXPECT_EQ(mark.shape, c.shape) << c.status;
    EXPECT_EQ(mark.color, c.color) << c.status;
  }
}

TEST_F(PaperTest, StatStripValueSizesAndSeparators) {
  // Three and four items lie on the two sides of the size step: values are 30 pixels high below
  // four items and 26 at four.
  for (int n : {3, 4}) {
    QList<StatItem> items;
    for (int i = 0; i < n; ++i) items.append({QStringLiteral("Label"), QStringLiteral("12")});
    StatStrip strip(items);
    strip.resize(400, strip.heightForWidth(400));
    EXPECT_EQ(strip.valueSize(), n < 4 ? 30 : 26);
    EXPECT_EQ(strip.valueBlock(0).spans()[0].style.pixelSize, n < 4 ? 30 : 26);
    // The first cell has no separator and the last one has, so the flag speaks of the line before
    // a cell.
    EXPECT_FALSE(strip.hasSeparator(0));
    EXPECT_TRUE(strip.hasSeparator(n - 1));
    // Cells share the width without rounding: 400 over three items gives 133.33 each, hence the
    // comparison of doubles.
    EXPECT_DOUBLE_EQ(strip.cellRect(1).width(), 400.0 / n);
  }
  // A value too wide for its cell shrinks instead of being cut.
  StatStrip wide({{"a", "123456789012345"}, {"b", "1"}});
  // Two cells of 100 pixels each: the fifteen digits do not fit and are scaled, while the
  // neighbour keeps its full size.
  wide.resize(200, wide.heightForWidth(200));
  EXPECT_LT(wide.valueBlock(0).scale(), 1.0);
  EXPECT_EQ(wide.valueBlock(1).scale(), 1.0);
}

TEST_F(PaperTest, SegChoiceSelectionAndTaps) {
  std::vector<QString> reported;
  SegChoice<QString> seg(
      {{"a", "A"}, {"b", "B"}, {"c", "C"}}, std::nullopt,
      [&](const QString& v) { reported.push_back(v); }, 40, 14);
  seg.resize(300, 40);
  seg.show();
  // With no initial selection, each segment starts unfilled and unselected.
  for (int i = 0; i < seg.count(); ++i) {
    EXPECT_EQ(seg.fillOf(i), 0.0);
    EXPECT_FALSE(seg.segment(i)->isSelected());
  }
  seg.setSelected(QStringLiteral("b"));  // reduced motion in tests: at once
  EXPECT_EQ(seg.fillOf(1), 1.0);
  EXPECT_TRUE(seg.segment(1)->isSelected());
  QTest::mouseClick(seg.segment(1), Qt::LeftButton);  // already selected: still reported
  QTest::mouseClick(seg.segment(2), Qt::LeftButton);
  EXPECT_EQ(reported, (std::vector<QString>{"b", "c"}));
  EXPECT_EQ(seg.selectedIndex(), 1);  // the caller decides what becomes selected
  // A value that matches no option clears the selection, giving index -1 and an empty fill for the
  // segment that had it.
  seg.setSelected(QStringLiteral("zzz"));
  EXPECT_EQ(seg.selectedIndex(), -1);
  EXPECT_EQ(seg.fillOf(1), 0.0);
}

TEST_F(PaperTest, DomainPillColours) {
  DomainPill stock("stock", false, "Stocks");
  // The "stock" key has the colours of the economy domain.
  EXPECT_EQ(stock.colors(), ql.dom(u"economy"));
  DomainPill quiet("stock", true, "Stocks");
  QColor faint = ql.ink;
  // The comparison below is exact, so the 8 percent alpha is set through QColor, which stores it
  // rounded.
  faint.setAlphaF(0.08);
  EXPECT_EQ(quiet.colors(), (core::DomainColors{ql.ink, faint}));
  // A quiet pill ignores its domain: politics and stock come out alike.
  EXPECT_EQ(DomainPill("politics", true, "x").colors(), quiet.colors());
}

TEST_F(PaperTest, SecHeadTrailingLimitFollowsTheWindow) {
  QWidget window;
  auto* trailing = new QWidget;
  trailing->setMinimumWidth(10);
  // An expanding widget with a small minimum takes what it is given, so its width shows the limit
  // and not its own size hint.
  trailing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* head = new SecHead("Title", QString("note"), trailing, true);
  auto* column = new QVBoxLayout(&window);
  column->addWidget(head);
  window.resize(400, 200);
  window.show();
  QApplication::processEvents();
  // The limit is 45 percent of the window's width: 180 of 400 here, and 450 of 1000 after the
  // resize.
  EXPECT_EQ(head->trailingLimit(), 180);
  EXPECT_LE(trailing->width(), 180);
  EXPECT_EQ(ui::accessibleRole(head->heading()), QAccessible::Heading);
  EXPECT_EQ(head->heading()->text(), "Title  note");
  window.resize(1000, 200);
  QApplication::processEvents();
  EXPECT_EQ(trailing->maximumWidth(), 450);
}

TEST_F(PaperTest, PhotoCreditsDistinctAndLinkText) {
  data::Photo a{"assets/photos/a.jpg", "위키미디어 공용 · 퍼블릭 도메인", "https://e.org/a",
                "광장"};
  data::Photo b{"assets/photos/b.jpg", "Someone", "https://e.org/b", "다리"};
  // The repeated photo counts once, so three entries give two credits.
  EXPECT_EQ(PhotoCreditsLine::distinct({a, b, a}).size(), 2);
  // For English the known source and licence phrases are translated and the Korean title is left
  // out; for Korean the title leads, with the credit in brackets.
  EXPECT_EQ(PhotoCreditsLine::linkText(a, "en"), "Wikimedia Commons · Public domain");
  EXPECT_EQ(PhotoCreditsLine::linkText(a, "ko"), "광장(위키미디어 공용 · 퍼블릭 도메인)");

  PhotoCreditsLine empty({});
  EXPECT_TRUE(empty.items().isEmpty());
  EXPECT_EQ(empty.heightForWidth(300), 0);
  // The widget removes duplicates itself, so callers may pass the same photo twice.
  PhotoCreditsLine twice({a, a});
  EXPECT_EQ(testsupport::childrenOf<StyledText>(&twice, "photo-credit").size(), 1);
}

}  // namespace
