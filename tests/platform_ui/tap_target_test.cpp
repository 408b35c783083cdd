/*
 * Drives TapTarget with simulated clicks and keys and through its accessibility interface,
 * checking that a click, a key and the press action all end at the same handler and tapped signal.
 * The later tests cover a handler that deletes its target, the ring variant's focus rules, and the
 * free functions that give a plain widget a role or hide it. Only the ring test shows a window,
 * because keyboard focus needs an active one.
 */
#include <gtest/gtest.h>
#include <QAccessible>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "platform/ui/accessibility.h"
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
  // The target owns this block as its child and takes its name from the text until an explicit
  // accessible name replaces it.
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
  // One mouse click plus one tap for each of the three keys makes 4.
  EXPECT_EQ(taps, 4);
  QTest::keyClick(&target, Qt::Key_A);
  // Return activates only when bare: with Control held it must stay free for shortcuts, so the
  // count does not move.
  QTest::keyClick(&target, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(taps, 4);

  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&target);
  ASSERT_TRUE(a->actionInterface());
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(taps, 5);
  // The signal comes once per tap alongside the handler: 1 click, 3 keys and 1 press action.
  EXPECT_EQ(spy.count(), 5);

  // Released outside: no tap. Disabled: nothing.
  QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(10, 10));
  // The target is 80 wide, so x = 200 lies outside it although the press began inside.
  QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_EQ(taps, 5);
  target.setEnabled(false);
  QTest::mouseClick(&target, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps, 5);
}

TEST(TapTarget, TapMayDeleteTheTarget) {
  auto* target = new TapTarget;
  // Deleting the target also destroys the handler that is still running, so activate() must not
  // touch any member once the handler has been called.
  target->setOnTap([target] { delete target; });
  target->activate();  // no use after free (run under ASan to see)
  SUCCEED();
}

// A ring target is a target only while it has a handler: before, it takes no focus and its
// parent gets the click; after, Tab reaches it and shows the ring, a click does not.
TEST(TapTarget, RingTargetTakesTapsOnlyWithAHandler) {
  struct Parent : QWidget {
    int presses = 0;
    // Qt passes a mouse press that a child ignores on to its parent, so this count tells whether
    // the target let the click through.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
  } window;
  auto* target = new TapTarget(TapTarget::Feedback::ring, &window);
  target->resize(80, 40);
  auto* other = new QWidget(&window);
  // Gives focus somewhere else to go, so the target can lose it and gain it again below.
  other->setFocusPolicy(Qt::StrongFocus);
  other->move(0, 60);
  window.show();
  window.activateWindow();
  // hasFocus() is false for everything in an inactive window, which would let the focus checks
  // below pass or fail for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  EXPECT_EQ(target->focusPolicy(), Qt::NoFocus);
  QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(window.presses, 1);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(target);
  EXPECT_FALSE(
      a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

  int taps = 0;
  target->setOnTap([&] { ++taps; });
  QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps, 1);
  // Still 1 from the earlier click: with a handler set, the target keeps the press to itself.
  EXPECT_EQ(window.presses, 1);
  EXPECT_FALSE(target->hasFocus());  // a click leaves no focused look behind
  EXPECT_FALSE(target->showsOverlay());

  auto ring = [&] {
    // Looked up at each call, and a ring that does not exist counts as not shown.
    auto* r = target->findChild<QWidget*>("focus-ring");
    return r && r->isVisible();
  };
  other->setFocus(Qt::OtherFocusReason);
  target->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(ring());
  other->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(ring());
  // The target gains focus here just as it did by Tab; only the reason differs, and that decides
  // whether the ring shows.
  target->setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(ring());
  EXPECT_FALSE(target->showsOverlay());
}

TEST(Accessibility, RoleAndHiddenOnAPlainWidget) {
  QWidget heading;
  setAccessibleRole(&heading, QAccessible::Heading);
  EXPECT_EQ(accessibleRole(&heading), QAccessible::Heading);
  heading.setAccessibleName(QStringLiteral("Latest"));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&heading);
  EXPECT_EQ(a->role(), QAccessible::Heading);
  EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Latest"));

  QWidget link;
  setAccessibleRole(&link, QAccessible::Link);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(&link)->state().linked);

  QWidget graph;
  setAccessibleHidden(&graph);
  QAccessibleInterface* g = QAccessible::queryAccessibleInterface(&graph);
  EXPECT_EQ(g->role(), QAccessible::Graphic);
  EXPECT_TRUE(g->state().invisible);
  // A child without a role of its own does not take over the Graphic role its hidden parent
  // reports.
  EXPECT_EQ(accessibleRole(new QWidget(&graph)), QAccessible::NoRole);
}
