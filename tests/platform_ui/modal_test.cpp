/*
 * Drives dialogs and bottom sheets through real key and mouse events and checks how each way of
 * closing ends the awaited task. The body calls closeModal() with a value, which the task hands
 * back; Esc, a click outside, dismissModal() and the loss of the window all end it with nullopt.
 * The fixture supplies the active window that the focus checks depend on.
 */
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/modal.h"
#include "settle.h"

using namespace ui;

namespace {

// A dialog body with a text field and an OK button that closes with the text.
QWidget* askName() {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  auto* edit = new QLineEdit(content);
  edit->setObjectName("name");
  auto* ok = new QPushButton(QStringLiteral("OK"), content);
  ok->setObjectName("ok");
  layout->addWidget(edit);
  layout->addWidget(ok);
  // With content as the context object the connection ends with the body, so the lambda can't run
  // on a deleted field.
  QObject::connect(ok, &QPushButton::clicked, content,
                   [content, edit] { closeModal(content, edit->text()); });
  return content;
}

struct ModalTest : ::testing::Test {
  QWidget window;
  void SetUp() override {
    window.resize(800, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Looked up anew on each call, so it gives null once the host has been deleted.
  ModalHost* host() { return window.findChild<ModalHost*>(); }
};

}  // namespace

TEST_F(ModalTest, DialogGivesTheValueItClosesWith) {
  auto task = showDialog(&window, askName());
  ASSERT_TRUE(host());
  auto* edit = host()->findChild<QLineEdit*>("name");
  EXPECT_TRUE(edit->hasFocus());
  QTest::keyClicks(edit, QStringLiteral("Ada"));
  QTest::mouseClick(host()->findChild<QPushButton*>("ok"), Qt::LeftButton);
  EXPECT_EQ(resultAs<QString>(QCoro::waitFor(task)), QStringLiteral("Ada"));
  // The host is expected to be gone only after settled(), not at the moment the task has its
  // result.
  testsupport::settled();
  EXPECT_EQ(host(), nullptr);
}

TEST_F(ModalTest, EscOutsideClickAndClosedWindowGiveNoResult) {
  {
    auto task = showDialog(&window, askName());
    QTest::keyClick(host()->findChild<QLineEdit*>("name"), Qt::Key_Escape);
    EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
  }
  testsupport::settled();
  {
    auto task = showBottomSheet(&window, askName(), 0.5);
    ModalHost* h = host();
    ASSERT_TRUE(h);
    // A sheet sits at the bottom, never taller than the fraction.
    EXPECT_EQ(h->panel()->geometry().bottom(), 599);
    // Half of the window's 600 is 300. The bottom edge is 599 because QRect::bottom() is top +
    // height - 1.
    EXPECT_LE(h->panel()->height(), 300);
    // The point is in the top left corner, well above a panel that takes up at most the lower 300
    // pixels.
    QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
  }
  testsupport::settled();
  {
    auto* other = new QWidget;
    other->resize(300, 300);
    auto task = showDialog(other, askName());
    // The task must still finish when its window is deleted under it, or whoever awaits it would
    // wait forever.
    delete other;
    EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
  }
}

TEST_F(ModalTest, TabStaysInsideTheDialog) {
  auto* behind = new QLineEdit(&window);
  behind->show();
  auto task = showDialog(&window, askName());
  // Four Tabs are more than the field and the button can take, so the focus has to wrap around
  // instead of moving on to the field behind.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(host()->isAncestorOf(QApplication::focusWidget()));
  }
  dismissModal(host()->content());
  EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
}
