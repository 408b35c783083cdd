// Keyboard focus and the scroll areas around the control it lands on.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/widgets/page_scroll.h"
#include "task_run.h"
#include "widget_env.h"

namespace {

class FocusScrollingTest : public widgettest::WidgetTest {};

// The only control of a tall page sits at its start or its end, out of view; buttons above and
// below the page stand for the app bar and a footer. The focus comes by Tab from above, by
// Shift+Tab from below, or by a click.
TEST_F(FocusScrollingTest, KeyboardFocusBringsTheControlIntoView) {
  widgets::installFocusScrolling();
  enum class Way { tabFromAbove, backtabFromBelow, click };
  const struct {
    const char* name;
    bool atEnd;
    Way way;
    bool seen;
  } cases[] = {
      {"Tab from above to the end", true, Way::tabFromAbove, true},
      {"Shift+Tab from below to the start", false, Way::backtabFromBelow, true},
      {"a click leaves the view alone", true, Way::click, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* above = new QPushButton(QStringLiteral("above"));
    auto* content = new QWidget;
    auto* inside = new QVBoxLayout(content);
    auto* control = new QPushButton(QStringLiteral("control"));
    if (c.atEnd) inside->addSpacing(1500);
    inside->addWidget(control);
    if (!c.atEnd) inside->addSpacing(1500);
    QScrollArea* area = widgets::pageScroll(content, QStringLiteral("page"));
    auto* below = new QPushButton(QStringLiteral("below"));
    column->addWidget(above);
    column->addWidget(area);
    column->addWidget(below);
    window.resize(300, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(testsupport::spinUntil([&] { return QApplication::activeWindow() == &window; }));
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(c.atEnd ? 0 : bar->maximum());
    const auto seen = [&] {
      const QRect at(control->mapTo(area->viewport(), QPoint()), control->size());
      return area->viewport()->rect().contains(at);
    };
    ASSERT_FALSE(seen());

    const auto press = [](QWidget* from, Qt::Key key, Qt::KeyboardModifiers mods) {
      from->setFocus(Qt::OtherFocusReason);
      QKeyEvent e(QEvent::KeyPress, key, mods);
      QApplication::sendEvent(from, &e);
    };
    switch (c.way) {
      case Way::tabFromAbove:
        press(above, Qt::Key_Tab, Qt::NoModifier);
        break;
      case Way::backtabFromBelow:
        press(below, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
      case Way::click:
        control->setFocus(Qt::MouseFocusReason);
        break;
    }
    ASSERT_TRUE(control->hasFocus());
    EXPECT_EQ(seen(), c.seen);
  }
}

}  // namespace
