// The window service on a real X server with a window manager (run by under_openbox.sh;
// skipped elsewhere): the frame the manager adds must not creep into the bounds.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>

#include "host/widget_window_control.h"
#include "spin.h"

namespace host {
namespace {

using testsupport::spinUntil;

TEST(WindowX11Test, BoundsRoundTripWithoutCreep) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    GTEST_SKIP() << "needs an X server with a window manager";
  }
  QWidget window;
  window.resize(480, 600);
  WidgetWindowControl control(&window);
  control.show();
  // The manager has framed the window once its frame is larger than its client area.
  ASSERT_TRUE(spinUntil([&] { return window.frameGeometry().size() != window.size(); }))
      << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " "
      << window.geometry().x() << "," << window.geometry().y();
  const QRect start(200, 150, 480, 600);
  control.setBounds(start);
  ASSERT_TRUE(spinUntil([&] { return control.bounds() == start; })) << control.bounds().x();
  for (int i = 0; i < 5; ++i) {
    control.setBounds(control.bounds());
    EXPECT_FALSE(spinUntil([&] { return control.bounds() != start; }, 300)) << "round trip " << i;
  }
  EXPECT_EQ(control.bounds(), start);
}

}  // namespace
}  // namespace host
