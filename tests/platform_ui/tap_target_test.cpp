#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ui/tap_target.h"
#include "platform/ui/text_block.h"

using namespace ui;

TEST(TapTarget, AccessibilityRoles) {
  const std::pair<TapTarget::Role, QAccessible::Role> cases[] = {
      {TapTarget::Role::button, QAccessible::Button},
      {TapTarget::Role::link, QAccessible::Link},
      {TapTarget::Role::heading, QAccessible::Heading},
  };
  for (const auto& [role, want] : cases) {
    TapTarget target(nullptr, role);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&target);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), want);
  }
}

TEST(TapTarget, NameFromInnerTextOrAccessibleName) {
  TapTarget target(nullptr, TapTarget::Role::link);
  new TextBlock(QStringLiteral("See all"), TextStyle{}, &target);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&target);
  EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("See all"));
  target.setAccessibleName(QStringLiteral("See all events"));
  EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("See all events"));
  target.setSelected(true);
  EXPECT_TRUE(a->state().selected);
}

TEST(TapTarget, ClickKeysAndPressActionActivate) {
  TapTarget target;
  target.resize(80, 40);
  int taps = 0;
  target.setOnTap([&] { ++taps; });
  QSignalSpy spy(&target, &TapTarget::tapped);

  QTest::mouseClick(&target, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps, 1);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    QTest::keyClick(&target, key);
  }
  EXPECT_EQ(taps, 4);
  QTest::keyClick(&target, Qt::Key_A);
  QTest::keyClick(&target, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(taps, 4);

  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&target);
  ASSERT_TRUE(a->actionInterface());
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(taps, 5);
  EXPECT_EQ(spy.count(), 5);

  // Released outside: no tap. Disabled: nothing.
  QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_EQ(taps, 5);
  target.setEnabled(false);
  QTest::mouseClick(&target, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps, 5);
}

TEST(TapTarget, TapMayDeleteTheTarget) {
  auto* target = new TapTarget;
  target->setOnTap([target] { delete target; });
  target->activate();  // no use after free (run under ASan to see)
  SUCCEED();
}
