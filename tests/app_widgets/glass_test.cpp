/*
 * Checks the measurements and fixed properties of small widgets: group dividers, the scaffold's
 * column, pills, marks and headings. The geometry tests give the widget a size, show it and turn
 * the event loop before they read positions, because layouts settle only then.
 */
#include <QApplication>
#include <QLabel>
#include <QLayout>

#include "app/widgets/app_mark.h"
#include "app/widgets/country_code.h"
#include "app/widgets/glass_group.h"
#include "app/widgets/pill.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/section_label.h"
#include "platform/ui/accessibility.h"
#include "widget_env.h"

using namespace widgets;

namespace {

class GlassTest : public widgettest::WidgetTest {};

TEST_F(GlassTest, GlassGroupDividersOnlyBetweenChildren) {
  // One child gives no divider and three give two.
  for (int n : {1, 3}) {
    QList<QWidget*> rows;
    for (int i = 0; i < n; ++i) {
      auto* row = new QWidget;
      row->setFixedHeight(40);
      rows << row;
    }
    GlassGroup group(rows);
    group.resize(360, group.sizeHint().height());
    group.show();
    QApplication::processEvents();
    const auto dividers = group.dividerRects();
    ASSERT_EQ(dividers.size(), n - 1);
    for (const QRectF& d : dividers) {
      EXPECT_EQ(d.height(), 1);
      EXPECT_EQ(d.left(), 12 + 16);
      // In a group 360 wide a divider runs from 28 to 332, inset by 12 and 16 on both sides.
      // QRectF's right edge is left plus width, without the off-by-one of QRect.
      EXPECT_EQ(d.right(), 360 - 12 - 16);
    }
  }
}

TEST_F(GlassTest, ScaffoldColumnIsCentredAndCapped) {
  const struct {
    int window, expectedWidth, expectedX;
  } cases[] = {{600, 600, 0}, {920, 920, 0}, {1200, 920, 140}};
  for (const auto& c : cases) {
    QlScaffold scaffold(new QWidget, new QWidget, nullptr);
    scaffold.resize(c.window, 500);
    scaffold.show();
    QApplication::processEvents();
    EXPECT_EQ(scaffold.column()->width(), c.expectedWidth) << c.window;
    EXPECT_EQ(scaffold.column()->x(), c.expectedX) << c.window;
    EXPECT_EQ(scaffold.column()->height(), 500);
  }
}

TEST_F(GlassTest, SmallGlassWidgets) {
  EXPECT_EQ(CountryCode("kr").text(), "KR");
  // The radius is 0.18 of the size: 60 * 0.18 = 10.8.
  EXPECT_DOUBLE_EQ(AppMark(60).cornerRadius(), 10.8);
  // The icon asset is bundled.
  EXPECT_FALSE(QPixmap(QString::fromLatin1(AppMark::kAsset)).isNull());
  for (bool flag : {true, false}) {
    auto* label = new QLabel("pending");
    // Neither value of the flag may add margins around the child.
    Pill pill(label, flag);
    EXPECT_EQ(pill.child(), label);
    EXPECT_EQ(pill.layout()->contentsMargins(), QMargins());
  }
  SectionLabel heading("General");
  EXPECT_EQ(ui::accessibleRole(&heading), QAccessible::Heading);
  EXPECT_EQ(heading.padding(), QMarginsF(16, 24, 16, 10));
}

}  // namespace
