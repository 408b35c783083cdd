/*
 * Checks the text layout in Paragraph and the TextBlock widget built on it. A Paragraph takes
 * spans, a base style and options; layout(width) has to come before its line count, size, shown
 * text or drawing are read, and may be called again with another width. Expected heights come from
 * pixel size times line height, while checks that depend on glyph widths compare paragraphs or
 * allow a tolerance, so that they hold with different fonts. The last test draws into an image and
 * looks for the ink.
 */
#include <gtest/gtest.h>
#include <QAccessible>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "platform/ui/paragraph.h"
#include "platform/ui/text_block.h"

using namespace ui;

namespace {

const QString kLong = QStringLiteral(
    "The committee met again on Tuesday and agreed to publish the full record of the "
    "hearings, together with every written answer the ministries had sent since spring.");

// With the default factor a line is 14 * 1.5 = 21 pixels high, the figure behind the heights
// expected below.
TextStyle base(qreal height = 1.5) { return TextStyle{.pixelSize = 14, .lineHeight = height}; }

}  // namespace

TEST(Paragraph, MaxLinesCutsTheLastLineWithAnEllipsis) {
  struct Case {
    QString text;
    int maxLines;
    // -1 stands for no exact count, since the number of lines without a limit depends on the font.
    int wantLines;
    bool truncated;
  } cases[] = {
      {kLong, 2, 2, true},
      {kLong, 1, 1, true},
      {kLong, 0, -1, false},  // no limit: every line
      {QStringLiteral("Short"), 2, 1, false},
      {QStringLiteral("اجتمعت اللجنة مرة أخرى يوم الثلاثاء واتفقت على نشر السجل الكامل "
                      "لجلسات الاستماع مع كل إجابة مكتوبة أرسلتها الوزارات منذ الربيع"),
       2, 2, true},
      // One long word breaks anywhere and is still cut.
      {QString(200, QLatin1Char('x')), 2, 2, true},
  };
  for (const auto& c : cases) {
    // For example, kLong limited to two lines must come out 2 * 14 * 1.5 = 42 high and no wider
    // than 200.
    Paragraph p({TextSpan{.text = c.text}}, base(), {.maxLines = c.maxLines});
    p.layout(200);
    if (c.wantLines > 0) {
      EXPECT_EQ(p.lineCount(), c.wantLines) << c.text.toStdString();
    } else {
      EXPECT_GT(p.lineCount(), 3);
    }
    EXPECT_EQ(p.truncated(), c.truncated) << c.text.toStdString();
    // Checked both ways: a cut text ends with the ellipsis, and a text that fits must not gain
    // one.
    EXPECT_EQ(p.shownText().endsWith(QChar(0x2026)), c.truncated) << p.shownText().toStdString();
    EXPECT_LE(p.size().width(), 200);
    // Line height is the factor of the size, per line.
    EXPECT_DOUBLE_EQ(p.size().height(), p.lineCount() * 14 * 1.5);
  }
}

TEST(Paragraph, EllipsisFollowsTheCutSpanAndSkipsTrailingBlanks) {
  // The first span ends in two blanks, so a cut just behind it would leave a gap before the
  // ellipsis if blanks were kept.
  Paragraph p({TextSpan{.text = QStringLiteral("Lead  "), .weight = 800}, TextSpan{.text = kLong}},
              base(), {.maxLines = 1});
  p.layout(120);
  ASSERT_TRUE(p.truncated());
  EXPECT_FALSE(p.shownText().contains(QStringLiteral(" \u2026")));
  EXPECT_TRUE(p.shownText().startsWith(QStringLiteral("Lead")));
}

TEST(Paragraph, SwitchingBetweenWidthsGivesTheLayoutOfEachWidth) {
  // Earlier widths are kept: going back must show that width's lines, not the last ones.
  const ParagraphOptions options{.maxLines = 3};
  // The reference is a new Paragraph that has seen only this one width, so nothing kept from
  // earlier widths can colour it.
  auto fresh = [&](qreal w) {
    Paragraph p({TextSpan{.text = kLong}}, base(), options);
    p.layout(w);
    return std::tuple(p.size(), p.lineCount(), p.truncated(), p.shownText());
  };
  Paragraph p({TextSpan{.text = kLong}}, base(), options);
  // 120 and 400 come back after both wider and narrower widths, and 120 once more after the
  // negative width, so a kept layout handed out for the wrong width would differ from the fresh
  // one.
  for (qreal w : {120.0, 400.0, 120.0, 900.0, 60.0, 250.0, 400.0, 120.0, -1.0, 120.0}) {
    p.layout(w);
    EXPECT_EQ(std::tuple(p.size(), p.lineCount(), p.truncated(), p.shownText()), fresh(w)) << w;
  }
}

TEST(Paragraph, SpansChangeTheLayout) {
  const QString word = QStringLiteral("Headline");
  Paragraph regular({TextSpan{.text = word}}, base());
  Paragraph bold({TextSpan{.text = word, .weight = 800}}, base());
  Paragraph larger({TextSpan{.text = word, .pixelSize = 28}}, base());
  Paragraph spaced({TextSpan{.text = word, .letterSpacing = 2}}, base());
  EXPECT_GT(bold.naturalWidth(), regular.naturalWidth());
  // Twice the pixel size gives about twice the width; 1.8 leaves room for rounding and hinting in
  // the font.
  EXPECT_GT(larger.naturalWidth(), 1.8 * regular.naturalWidth());
  // The spacing is added per letter: 2 pixels for each of the 8 letters makes 16, give or take
  // one.
  EXPECT_NEAR(spaced.naturalWidth() - regular.naturalWidth(), 2 * word.size(), 1.0);
  // A larger span raises the line height.
  larger.layout(-1);
  // The span's 28 counts, not the base size of 14: 42 pixels instead of 21.
  EXPECT_DOUBLE_EQ(larger.size().height(), 28 * 1.5);
  // The spans join into one text, as plain text.
  Paragraph joined({TextSpan{.text = "<b>a</b>"}, TextSpan{.text = " · b"}}, base());
  // The tags must survive as typed; read as rich text, they would vanish from the text.
  EXPECT_EQ(joined.text(), QStringLiteral("<b>a</b> · b"));
}

TEST(Paragraph, ScaleDownToFitShrinksOneLine) {
  const QString value = QStringLiteral("1,234,567,890");
  const TextStyle style{.pixelSize = 30, .weight = 800, .lineHeight = 1.15};
  Paragraph p({TextSpan{.text = value}}, style, {.scaleDownToFit = true});
  const qreal natural = p.naturalWidth();
  // Half the natural width asks for a scale of about 0.5, which brings the height from 30 * 1.15 =
  // 34.5 down to about 17.25. The tolerances are there because the scaled text need not fill the
  // width exactly.
  p.layout(natural / 2);
  EXPECT_EQ(p.lineCount(), 1);
  EXPECT_NEAR(p.scale(), 0.5, 0.02);
  EXPECT_LE(p.size().width(), natural / 2 + 0.5);
  EXPECT_NEAR(p.size().height(), 30 * 1.15 * p.scale(), 0.5);
  p.layout(natural * 2);  // room to spare: never enlarged
  EXPECT_DOUBLE_EQ(p.scale(), 1);
}

TEST(TextBlock, HeightForWidthAndAccessibility) {
  TextBlock block(kLong, base());
  block.setMaxLines(3);
  EXPECT_TRUE(block.hasHeightForWidth());
  // Three lines of 21 make 63: the limit caps the height although the text needs more lines at
  // this width. At 5000 it fits on one line.
  EXPECT_EQ(block.heightForWidth(200), 3 * 21);
  EXPECT_EQ(block.heightForWidth(5000), 21);
  // Resizing alone must lay the text out again; the box is exactly the 63 pixels that the three
  // lines ask for.
  block.resize(200, 63);
  EXPECT_TRUE(block.paragraph().truncated());

  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&block);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->role(), QAccessible::StaticText);
  EXPECT_EQ(a->text(QAccessible::Name), kLong);  // the whole text, not the cut one
  block.setHeading(true);
  // The same interface object is asked again, so the role has to follow the block's current state
  // and not the one it had when the interface was made.
  EXPECT_EQ(a->role(), QAccessible::Heading);
}

TEST(TextBlock, FollowsTheWidgetDirection) {
  TextBlock block(QStringLiteral("Hello"), base());
  EXPECT_EQ(block.paragraph().options().direction, Qt::LeftToRight);
  // The text stays the same; the change of the widget's direction alone has to reach the
  // paragraph's options.
  block.setLayoutDirection(Qt::RightToLeft);
  EXPECT_EQ(block.paragraph().options().direction, Qt::RightToLeft);
}

// A line that fits is shaped once and moved in a wider box; where its ink lands must follow
// the alignment in the paragraph's direction, whatever script the text starts with.
TEST(Paragraph, AOneLineTextInAWiderBoxSitsWhereItsAlignmentSays) {
  const QString arabic = QStringLiteral("سياسات عامة");
  const QString latin = QStringLiteral("Policy");
  // Starts with Arabic letters and ends in digits, which run left to right, with two blanks
  // between them.
  const QString mixed = QStringLiteral("السياسة  03.06");
  enum Side { left, centre, right };
  // Leading and trailing are relative to the direction given, not to the script: leading is the
  // right edge for Latin text in a right-to-left paragraph, and the left edge for Arabic in a
  // left-to-right one.
  struct Case {
    QString text;
    Qt::LayoutDirection direction;
    Qt::Alignment alignment;
    Side side;
  } cases[] = {
      {latin, Qt::LeftToRight, Qt::AlignLeading, left},
      {latin, Qt::RightToLeft, Qt::AlignLeading, right},
      {arabic, Qt::RightToLeft, Qt::AlignLeading, right},
      {arabic, Qt::LeftToRight, Qt::AlignLeading, left},
      {mixed, Qt::RightToLeft, Qt::AlignLeading, right},
      {arabic, Qt::RightToLeft, Qt::AlignTrailing, left},
      {latin, Qt::LeftToRight, Qt::AlignHCenter, centre},
      {arabic, Qt::RightToLeft, Qt::AlignHCenter, centre},
  };
  constexpr int kBox = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + (c.direction == Qt::RightToLeft ? " rtl" : " ltr") +
                 " alignment " + std::to_string(int(c.alignment)));
    Paragraph p({TextSpan{.text = c.text}}, base(),
                {.alignment = c.alignment, .direction = c.direction});
    p.layout(kBox);
    QImage image(kBox, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      // The inner scope ends the painter before the pixels are read.
      QPainter painter(&image);
      p.draw(painter, {0, 0}, Qt::black);
    }
    // Both start outside the image on the far side, so a drawing without ink leaves last below
    // first and stops at the assertion instead of passing as aligned.
    int first = kBox, last = -1;
    // Finds the outermost columns with ink. Only pixels darker than mid grey count, so the faint
    // edges of smoothed glyphs don't shift the result.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < kBox; ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    ASSERT_GE(last, first);
    const int centreOfInk = (first + last) / 2;
    switch (c.side) {
      case left:
        EXPECT_LT(first, 4);
        break;
      case right:
        // Mirrors the left case: ink has to reach one of the last four columns, 396 to 399, as it
        // has to start in columns 0 to 3 there.
        EXPECT_GT(last, kBox - 5);
        break;
      case centre:
        // The middle of the ink may be up to 4 pixels off 200, as glyphs rarely fill their advance
        // evenly on both sides.
        EXPECT_NEAR(centreOfInk, kBox / 2, 4);
        break;
    }
  }
}
