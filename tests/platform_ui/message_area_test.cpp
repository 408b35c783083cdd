/*
 * Exercises the in-window message: toast() and MessageArea::show() replace what is shown and
 * restart its time, and the root messenger lets rootToast() work without a widget at hand for as
 * long as its window lives.
 */
#include <gtest/gtest.h>
#include <QTest>

#include "platform/ui/message_area.h"

using namespace ui;
using namespace std::chrono_literals;

TEST(MessageArea, NewMessageReplacesTheShownOne) {
  QWidget window;
  window.resize(600, 400);
  auto* child = new QWidget(&window);
  toast(child, QStringLiteral("Saved"));
  toast(&window, QStringLiteral("Removed"));
  // The search is recursive, so a second area made under the child would be counted too.
  const auto areas = window.findChildren<MessageArea*>();
  ASSERT_EQ(areas.size(), 1);
  EXPECT_EQ(areas[0]->currentText(), QStringLiteral("Removed"));
  // The window itself is never shown, so isVisible() would be false here; isVisibleTo() leaves the
  // window's own state out.
  EXPECT_TRUE(areas[0]->isVisibleTo(&window));
  // Floating at the bottom, inside the window.
  EXPECT_GT(areas[0]->geometry().top(), 200);
  EXPECT_LE(areas[0]->geometry().bottom(), 400);
}

TEST(MessageArea, HidesAfterItsDuration) {
  QWidget window;
  window.resize(600, 400);
  MessageArea* area = MessageArea::of(&window);
  area->show(QStringLiteral("first"), 5000ms);
  // With the first 5000 ms still in force, the wait of 2000 ms below would run out.
  area->show(QStringLiteral("second"), 20ms);  // the new duration counts from now
  EXPECT_TRUE(area->isVisibleTo(&window));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !area->isVisibleTo(&window); }, 2000));
  EXPECT_EQ(area->currentText(), QString());
}

TEST(MessageArea, RootMessengerWithoutAWidget) {
  setRootMessenger(nullptr);
  EXPECT_FALSE(rootToast(QStringLiteral("nobody")));
  {
    QWidget window;
    window.resize(400, 300);
    setRootMessenger(&window);
    EXPECT_TRUE(rootToast(QStringLiteral("Link expired")));
    EXPECT_EQ(rootMessenger()->currentText(), QStringLiteral("Link expired"));
  }
  EXPECT_EQ(rootMessenger(), nullptr);  // the window is gone
}
