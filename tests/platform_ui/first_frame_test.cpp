/*
 * Checks when ui::afterFirstFrame runs its callback: once, after the window has painted, or at the
 * time limit for a window that never paints.
 */
#include <gtest/gtest.h>
#include <QPaintEvent>
#include <QWidget>

#include "platform/ui/first_frame.h"
#include "spin.h"

using testsupport::spinUntil;

namespace {

class CountingWindow final : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

TEST(FirstFrame, WorkRunsOnceAfterTheFirstPaint) {
  CountingWindow window;
  window.resize(200, 100);
  int runs = 0, paintsSeen = -1;
  // The limit is set far off so that the paint, not the limit, is what starts the work.
  ui::afterFirstFrame(&window, 60'000, [&] {
    ++runs;
    paintsSeen = window.paints;
  });
  window.show();
  ASSERT_TRUE(spinUntil([&] { return runs > 0; }));
  EXPECT_GE(paintsSeen, 1);  // the frame was drawn first
  // A second paint is forced so that a callback tied to each paint would show up as a second run.
  window.update();
  ASSERT_TRUE(spinUntil([&] { return window.paints > 1; }));
  EXPECT_EQ(runs, 1);
}

TEST(FirstFrame, AWindowThatNeverPaintsGetsTheWorkAtTheLimit) {
  QWidget window;  // never shown
  bool ran = false;
  ui::afterFirstFrame(&window, 20, [&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(spinUntil([&] { return ran; }));
}
