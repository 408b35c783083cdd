// The shared controls of settings panels: the check box at both scales, the stepper and the
// ink button.
#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include "app/widgets/check_box.h"
#include "app/widgets/ink_button.h"
#include "app/widgets/stepper.h"
#include "app/widgets/styled_text.h"
#include "grab.h"
#include "widget_env.h"

namespace {

using widgets::CheckBox;
using widgets::InkButton;
using widgets::Stepper;

class Controls : public widgettest::WidgetTest {};

// Both scales keep their size, and Space flips the box with one click signal each time.
TEST_F(Controls, CheckBoxKeepsItsSizeAndTogglesFromTheKeyboard) {
  struct Case {
    CheckBox::Scale scale;
    QSize size;
  };
  const Case cases[] = {{CheckBox::Scale::regular, {26, 26}}, {CheckBox::Scale::small, {20, 20}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.scale));
    QWidget page;
    auto* row = new QHBoxLayout(&page);
    auto* box = new CheckBox(nullptr, c.scale);
    row->addWidget(box, 1);
    page.resize(300, 80);
    page.show();
    EXPECT_EQ(box->size(), c.size);
    QSignalSpy clicks(box, &QCheckBox::clicked);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(clicks.size(), 2);
  }
}

// The small box is an ink square while set and only an outline while clear.
TEST_F(Controls, SmallCheckBoxFillsWithInkOnlyWhileSet) {
  CheckBox box(nullptr, CheckBox::Scale::small);
  const int clear = testsupport::pixelsNear(box.grab().toImage(), ql.ink);
  box.setChecked(true);
  const int set = testsupport::pixelsNear(box.grab().toImage(), ql.ink);
  EXPECT_LT(clear, 20 * 20 / 4);
  EXPECT_GT(set, 20 * 20 / 2);
}

// A null action is the stepper's bound: that box is inert, the other one steps, by a tap or
// from the keyboard.
TEST_F(Controls, StepperStepsOnlyWithinItsBounds) {
  Stepper stepper;
  int value = 0;
  // What a panel does after each step: the new value refills the stepper.
  const auto refill = [&] {
    const auto step = [&value](int by) { return [&value, by] { value += by; }; };
    stepper.set(QStringLiteral("Lines"), QString::number(value),
                value > 0 ? std::function<void()>(step(-1)) : nullptr,
                value < 2 ? std::function<void()>(step(1)) : nullptr);
  };
  refill();
  stepper.show();
  EXPECT_EQ(stepper.valueText()->text(), QStringLiteral("0"));
  EXPECT_FALSE(stepper.minusBox()->isTappable());
  EXPECT_EQ(stepper.minusBox()->accessibleName(), QStringLiteral("Lines −"));
  stepper.minusBox()->activate();
  EXPECT_EQ(value, 0);

  stepper.plusBox()->activate();
  refill();
  stepper.plusBox()->setFocus();
  QTest::keyClick(stepper.plusBox(), Qt::Key_Space);
  refill();
  EXPECT_EQ(value, 2);
  EXPECT_EQ(stepper.valueText()->text(), QStringLiteral("2"));
  EXPECT_FALSE(stepper.plusBox()->isTappable());
  EXPECT_TRUE(stepper.minusBox()->isTappable());
  stepper.plusBox()->activate();
  EXPECT_EQ(value, 2);
}

// The small button is 30 px high and as wide as its label in a wide row; the regular one
// takes the row's width and at least 50 px of height.
TEST_F(Controls, InkButtonScalesSetTheSize) {
  QWidget page;
  auto* row = new QHBoxLayout(&page);
  row->setContentsMargins(0, 0, 0, 0);
  auto* small = new InkButton(InkButton::Scale::small);
  small->setLabel(QStringLiteral("Close"));
  auto* regular = new InkButton;
  regular->setLabel(QStringLiteral("Next"));
  row->addWidget(small);
  row->addWidget(regular);
  page.resize(600, 120);
  page.show();
  QApplication::processEvents();
  EXPECT_EQ(small->height(), InkButton::kSmallHeight);
  const qreal label = small->block().size().width();
  EXPECT_NEAR(small->width(), label + 2 * 14, 1.5);
  EXPECT_GE(regular->height(), InkButton::kHeight);
  EXPECT_EQ(small->width() + row->spacing() + regular->width(), 600);
  EXPECT_EQ(small->accessibleName(), QStringLiteral("Close"));
}

}  // namespace
