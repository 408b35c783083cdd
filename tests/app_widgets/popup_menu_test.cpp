/*
 * Opens a popup menu at an anchor widget and checks its items, its place and the answer it gives
 * when it closes. open() starts the menu, connects its future answer to an outcome and stores the
 * menu found in the window. A test then closes the menu by a click, a key, hiding it, finish() or
 * deleting the anchor, and spins the event loop until the outcome is done. The menu pointer
 * belongs to the latest open() and is not meant for use after that menu has closed.
 */
#include <QAccessible>
#include <QTest>
#include <QVBoxLayout>

#include "app/widgets/popup_menu.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/tap_target.h"
#include "repo_fixture.h"
#include "widget_env.h"

using namespace widgets;

namespace {

class PopupMenuTest : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    // The harness and the look must be in place before the first widget is shown.
    WidgetTest::SetUp();
    window.resize(600, 400);
    auto* layout = new QVBoxLayout(&window);
    anchor = new QWidget(&window);
    anchor->setFixedSize(22, 22);
    layout->addWidget(anchor, 0, Qt::AlignRight | Qt::AlignTop);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // Opens the menu; the outcome fills in when it closes.
  std::shared_ptr<testdata::Outcome<std::optional<QString>>> open() {
    // Shared between the test and the capture that fills it in. The value has two layers: the
    // outer optional tells that an answer came, the inner one is empty when the menu was dismissed
    // without a choice.
    auto out = std::make_shared<testdata::Outcome<std::optional<QString>>>();
    testdata::capture(showPopupMenu(anchor, items), out);
    menu = openPopupMenu(&window);
    return out;
  }

  std::vector<MenuItem> items{{"notify", "Notifications for this event"},
                              {"archive", "Move to archive"},
                              {"stop", "Stop tracking"}};
  QWidget window;
  QWidget* anchor = nullptr;
  PopupMenu* menu = nullptr;
};

TEST_F(PopupMenuTest, ItemsAreFortyEightHighMenuItemsInOrder) {
  auto out = open();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(ui::accessibleRole(menu), QAccessible::PopupMenu);
  ASSERT_EQ(menu->count(), 3);
  // Starts below zero so that a first item at y 0 passes.
  int lastTop = -1;
  for (int i = 0; i < menu->count(); ++i) {
    ui::TapTarget* item = menu->item(i);
    EXPECT_EQ(item->height(), PopupMenu::kItemHeight);
    EXPECT_GT(item->y(), lastTop);
    lastTop = item->y();
    EXPECT_EQ(item->objectName(), "popup-menu-" + items[size_t(i)].value);
    EXPECT_EQ(item->accessibleName(), items[size_t(i)].label);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::MenuItem);
  }
  // Closes without a choice, and the wait below lets the answer arrive before the fixture is torn
  // down.
  menu->finish(std::nullopt);
  ASSERT_TRUE(testdata::spinUntil([&] { return out->done; }));
}

TEST_F(PopupMenuTest, ChoosingAnsweringAndDismissing) {
  struct Case {
    const char* name;
    std::function<void(PopupMenu*)> act;
    std::optional<QString> want;
  };
  const std::vector<Case> cases = {
      {"click", [](PopupMenu* m) { QTest::mouseClick(m->item(1), Qt::LeftButton); }, "archive"},
      {"keys",
       [](PopupMenu* m) {
         QTest::keyClick(m->item(0), Qt::Key_Up);  // wraps to the last
         // Up has moved the focus from item 0 to the last one, so Return goes to the focus widget;
         // sent to item 0 it would test the wrong item.
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
       },
       "stop"},
      {"escape", [](PopupMenu* m) { QTest::keyClick(m->item(0), Qt::Key_Escape); }, std::nullopt},
      {"hidden", [](PopupMenu* m) { m->hide(); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = open();
    ASSERT_NE(menu, nullptr);
    c.act(menu);
    ASSERT_TRUE(testdata::spinUntil([&] { return out->done; }));
    ASSERT_TRUE(out->value.has_value());
    EXPECT_EQ(*out->value, c.want);
    // The next case opens another menu in the same window, and open() must not find this one still
    // there.
    EXPECT_TRUE(testdata::spinUntil([&] { return openPopupMenu(&window) == nullptr; }));
  }
}

TEST_F(PopupMenuTest, ClosesWhenItsAnchorGoes) {
  auto out = open();
  ASSERT_NE(menu, nullptr);
  delete anchor;
  // Deleting the widget also takes it out of its parent and layout, so the window will not delete
  // it again; the pointer is cleared because it now dangles.
  anchor = nullptr;
  ASSERT_TRUE(testdata::spinUntil([&] { return out->done; }));
  EXPECT_EQ(*out->value, std::nullopt);
}

TEST_F(PopupMenuTest, OpensAtTheTrailingEdgeOfItsAnchor) {
  for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
    window.setLayoutDirection(dir);
    // Mirroring moves the anchor from the right side to the left, and it must have settled before
    // the menu is placed by it.
    QApplication::processEvents();
    auto out = open();
    ASSERT_NE(menu, nullptr);
    const QRect a(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect m = menu->geometry();
    if (dir == Qt::LeftToRight) {
      // QRect::right() is left plus width minus one for both rectangles, so equal values mean that
      // the edges are flush.
      EXPECT_EQ(m.right(), a.right());
    } else {
      EXPECT_EQ(m.left(), a.left());
    }
    EXPECT_EQ(menu->layoutDirection(), dir);
    menu->finish(std::nullopt);
    ASSERT_TRUE(testdata::spinUntil([&] { return out->done; }));
  }
}

}  // namespace
