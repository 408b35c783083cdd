// The one focus ring (keyboard focus only, on every kind of control but text fields) and
// text fields that follow the direction of their text.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

#include "platform/ui/focus_ring.h"
#include "platform/ui/tap_target.h"
#include "platform/ui/text_direction.h"
#include "spin.h"

using namespace ui;

namespace {

// A target with child widgets (a row with its title) keeps them through focus in and out.
TEST(FocusRing, ChildrenOfTheHostAreNotTakenForTheRing) {
  installFocusRings();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* row = new TapTarget(&window);
  row->setOnTap([] {});
  auto* title = new QWidget(row);
  title->setGeometry(4, 4, 40, 10);
  auto* other = new QPushButton(QStringLiteral("Other"), &window);
  row->setMinimumHeight(30);
  column->addWidget(row);
  column->addWidget(other);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::MouseFocusReason}) {
    row->setFocus(reason);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(title->isVisible()) << reason;
    EXPECT_EQ(title->geometry(), QRect(4, 4, 40, 10)) << reason;
  }
}

TEST(FocusRing, KeyboardFocusOnlyOnEveryKindOfControl) {
  installFocusRings();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* overlay = new TapTarget(&window);  // a tab or menu entry: hover and press fill
  overlay->setOnTap([] {});
  auto* ring = new TapTarget(TapTarget::Feedback::ring, &window);
  ring->setOnTap([] {});
  auto* button = new QPushButton(QStringLiteral("Sign in"), &window);
  auto* optedOut = new QPushButton(QStringLiteral("Quiet"), &window);
  setFocusRingShown(optedOut, false);
  auto* field = new QLineEdit(&window);
  auto* start = new QWidget(&window);  // where each case starts from
  start->setFocusPolicy(Qt::StrongFocus);
  setFocusRingShown(start, false);
  for (QWidget* w :
       {static_cast<QWidget*>(overlay), static_cast<QWidget*>(ring), static_cast<QWidget*>(button),
        static_cast<QWidget*>(optedOut), static_cast<QWidget*>(field)}) {
    w->setMinimumHeight(30);
    column->addWidget(w);
  }
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  const struct {
    QWidget* w;
    Qt::FocusReason reason;
    bool ring;
  } cases[] = {
      {overlay, Qt::TabFocusReason, true},     {overlay, Qt::MouseFocusReason, false},
      {ring, Qt::BacktabFocusReason, true},    {button, Qt::TabFocusReason, true},
      {button, Qt::MouseFocusReason, false},   {button, Qt::OtherFocusReason, false},
      {button, Qt::ShortcutFocusReason, true}, {optedOut, Qt::TabFocusReason, false},
      {field, Qt::TabFocusReason, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w->metaObject()->className() + std::string(" reason ") +
                 std::to_string(c.reason));
    start->setFocus(Qt::OtherFocusReason);
    c.w->setFocus(c.reason);
    ASSERT_TRUE(c.w->hasFocus());
    EXPECT_EQ(focusRingOf(c.w) != nullptr, c.ring);
    // One ring at a time: it leaves with the focus.
    start->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(focusRingOf(c.w), nullptr);
  }
  // A focused tab no longer looks hovered: the overlay is for the pointer only.
  overlay->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(overlay->showsOverlay());

  // The focus leaving a control with children of its own hides only its ring, by keyboard
  // or by mouse.
  auto* box = new TapTarget(TapTarget::Feedback::ring, &window);
  box->setOnTap([] {});
  auto* label = new QWidget(box);
  column->addWidget(box);
  box->show();
  ASSERT_TRUE(label->isVisible());
  for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::MouseFocusReason}) {
    box->setFocus(reason);
    start->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(label->isVisible()) << reason;
    EXPECT_EQ(focusRingOf(box), nullptr);
  }
}

// A page that goes away takes the focus with it and Qt passes it on "with Tab": the next
// control shows the ring only if the hidden one showed it (the reader was using the keyboard).
TEST(FocusRing, PassedOnFromAHiddenControlOnlyAfterTheKeyboard) {
  installFocusRings();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* page = new QWidget(&window);
  auto* submit = new QPushButton(QStringLiteral("Sign in"), page);
  (new QVBoxLayout(page))->addWidget(submit);
  auto* next = new QPushButton(QStringLiteral("Lead"), &window);
  column->addWidget(page);
  column->addWidget(next);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const auto& [reason, ring] :
       {std::pair{Qt::MouseFocusReason, false}, std::pair{Qt::TabFocusReason, true}}) {
    SCOPED_TRACE(reason);
    page->show();
    submit->setFocus(reason);
    page->hide();
    ASSERT_TRUE(next->hasFocus());
    EXPECT_EQ(focusRingOf(next) != nullptr, ring);
    // A Tab of the reader's own afterwards shows it as ever.
    submit->parentWidget()->show();
    submit->setFocus(Qt::MouseFocusReason);
    next->setFocus(Qt::TabFocusReason);
    EXPECT_NE(focusRingOf(next), nullptr);
  }
}

// A menu opened from a control takes the focus and gives it back when it closes: the ring comes
// back with it where the control had it from the keyboard, not where it had it from the mouse.
TEST(FocusRing, ComesBackAfterAMenuOnlyWhereItWas) {
  installFocusRings();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* start = new QPushButton(QStringLiteral("Start"), &window);  // where each case starts
  setFocusRingShown(start, false);
  auto* button = new QPushButton(QStringLiteral("More"), &window);
  column->addWidget(start);
  column->addWidget(button);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const struct {
    Qt::FocusReason reason;
    bool ring;
  } cases[] = {{Qt::TabFocusReason, true}, {Qt::MouseFocusReason, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.reason));
    start->setFocus(Qt::OtherFocusReason);
    button->setFocus(c.reason);
    ASSERT_EQ(focusRingOf(button) != nullptr, c.ring);
    QWidget menu(&window, Qt::Popup);
    auto* entries = new QVBoxLayout(&menu);
    auto* entry = new QPushButton(QStringLiteral("Notify"), &menu);
    auto* next = new QPushButton(QStringLiteral("Archive"), &menu);
    entries->addWidget(entry);
    entries->addWidget(next);
    menu.show();
    entry->setFocus(Qt::PopupFocusReason);  // as a menu focuses its first entry
    ASSERT_TRUE(testsupport::spinUntil([&] { return !button->hasFocus(); }));
    EXPECT_EQ(focusRingOf(button), nullptr);
    next->setFocus(Qt::TabFocusReason);  // the reader moves down the menu
    menu.close();
    ASSERT_TRUE(testsupport::spinUntil([&] { return button->hasFocus(); }));
    EXPECT_EQ(focusRingOf(button) != nullptr, c.ring);
  }
}

TEST(TextDirection, FirstStrongLetterDecides) {
  const struct {
    const char16_t* text;
    std::optional<Qt::LayoutDirection> want;
  } cases[] = {
      {u"", std::nullopt},
      {u"2026 ...", std::nullopt},
      {u"flood", Qt::LeftToRight},
      {u"2026 فيضان", Qt::RightToLeft},
      {u"\"שלום\" hello", Qt::RightToLeft},
      {u"Seoul سيول", Qt::LeftToRight},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(textDirection(text), c.want);
  }
}

TEST(TextDirection, FieldsFollowTheirTextAndTheInterfaceWhenEmpty) {
  QWidget page;
  page.setLayoutDirection(Qt::RightToLeft);
  auto* line = new QLineEdit(&page);
  auto* area = new QPlainTextEdit(&page);
  followTextDirection(line);
  followTextDirection(area);
  EXPECT_EQ(line->layoutDirection(), Qt::RightToLeft);
  line->setText(QStringLiteral("me@example.org"));
  area->setPlainText(QStringLiteral("the bridge that fell"));
  EXPECT_EQ(line->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(area->layoutDirection(), Qt::LeftToRight);
  area->setPlainText(QString::fromUtf16(u"الجسر الذي سقط"));
  EXPECT_EQ(area->layoutDirection(), Qt::RightToLeft);
  // And it shows so: the text starts at the right edge of the box.
  page.resize(400, 200);
  area->setGeometry(0, 0, 400, 100);
  page.show();
  QTextCursor start(area->document());
  EXPECT_GT(area->cursorRect(start).x(), 300);
  area->setPlainText(QStringLiteral("the bridge that fell"));
  EXPECT_LT(area->cursorRect(QTextCursor(area->document())).x(), 100);
  area->setPlainText(QString::fromUtf16(u"الجسر الذي سقط"));
  line->clear();
  area->clear();
  EXPECT_EQ(line->layoutDirection(), Qt::RightToLeft);
  // Empty, they follow the interface again when it changes.
  page.setLayoutDirection(Qt::LeftToRight);
  EXPECT_EQ(line->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(area->layoutDirection(), Qt::LeftToRight);
}

}  // namespace
