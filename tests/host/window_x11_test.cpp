// The window service on a real X server with a window manager (run by under_openbox.sh;
// skipped elsewhere): the frame the manager adds must not creep into the bounds.
#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "host/widget_window_control.h"
#include "host/x11_workspaces.h"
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

struct MoveCounter final : services::WindowListener {
  void onWindowMoved() override { ++reports; }
  void onWindowResized() override { ++reports; }
  int reports = 0;
};

// Changes asked while the manager is still taking a window it has just mapped wait for it and
// go on together; the bounds asked for read back at once and are where the window lands; a
// minimise waits for the flag changes; none of it is reported as the user's moves.
TEST(WindowX11Test, ChangesWhileTheManagerTakesTheWindowLandTogether) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    GTEST_SKIP() << "needs an X server with a window manager";
  }
  QWidget window;
  window.setGeometry(200, 150, 480, 600);
  WidgetWindowControl control(&window);
  MoveCounter counter;
  control.addListener(&counter);
  const auto framed = [&] {
    window.winId();
    return readWorkspaceHints(window.windowHandle()->winId()).frameTop > 0;
  };
  const Qt::WindowFlags shape = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

  control.show();
  EXPECT_TRUE(control.settling());  // mapped, not yet exposed
  control.setAsFrameless();
  control.setAlwaysOnTop(true);
  const QRect mini(900, 40, 320, 560);
  control.setBounds(mini);
  EXPECT_EQ(control.bounds(), mini);
  ASSERT_TRUE(spinUntil([&] { return !control.settling(); }));
  EXPECT_EQ(window.windowFlags() & shape, shape);
  EXPECT_TRUE(spinUntil([&] { return window.geometry() == mini && !framed(); }))
      << window.geometry().x() << "," << window.geometry().y();

  control.setAlwaysOnTop(false);
  control.setTitleBarStyle(services::TitleBarStyle::Normal, true);
  control.setBounds(QRect(200, 150, 480, 600));
  control.minimize();
  EXPECT_FALSE(control.isVisible());
  ASSERT_TRUE(spinUntil([&] { return window.isMinimized() && !control.settling(); }));
  EXPECT_EQ(window.windowFlags() & shape, Qt::WindowFlags());

  control.show();  // the window the changes left behind maps again, framed
  EXPECT_TRUE(spinUntil([&] { return window.windowHandle()->isExposed() && framed(); }));
  EXPECT_TRUE(spinUntil([&] { return window.geometry() == QRect(200, 150, 480, 600); }));
  EXPECT_EQ(counter.reports, 0);
  control.removeListener(&counter);
}

// The opacity as another X client reads it: what a compositor would show.
std::optional<quint32> opacitySeenFromOutside(xcb_connection_t* c, WId window) {
  const char name[] = "_NET_WM_WINDOW_OPACITY";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
  if (!atom) return std::nullopt;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, xcb_window_t(window), atom->atom, XCB_ATOM_CARDINAL, 0, 1),
      nullptr);
  std::free(atom);
  std::optional<quint32> value;
  if (reply && xcb_get_property_value_length(reply) == 4) {
    value = *static_cast<quint32*>(xcb_get_property_value(reply));
  }
  std::free(reply);
  return value;
}

// Each step of a fade reaches the X server as it is set, not when some later event happens to
// send it along.
// The manager's report of an earlier size can come after the window was hidden and given its
// next bounds (a busy machine; the main window then came back at its minimum size): shown
// again, it is where the service last put it. Another client resizing the hidden window
// stands in for the late report.
TEST(WindowX11Test, AHiddenWindowShowsWhereItWasLastPut) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    GTEST_SKIP() << "needs an X server with a window manager";
  }
  QWidget window;
  window.setMinimumSize(300, 400);
  window.resize(480, 600);
  WidgetWindowControl control(&window);
  control.show();
  ASSERT_TRUE(spinUntil([&] { return window.frameGeometry().size() != window.size(); }));
  ASSERT_TRUE(spinUntil([&] { return !control.settling(); }));
  control.hide();
  ASSERT_TRUE(spinUntil([&] { return !window.isVisible(); }));
  const QRect put(260, 110, 500, 700);
  control.setBounds(put);
  ASSERT_EQ(window.geometry(), put);

  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  const quint32 size[] = {380, 600};
  xcb_configure_window(other, quint32(window.windowHandle()->winId()),
                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_flush(other);
  ASSERT_TRUE(spinUntil([&] { return window.size() == QSize(380, 600); }))
      << window.width() << "x" << window.height();

  control.show();
  EXPECT_TRUE(spinUntil([&] { return window.geometry() == put && !control.settling(); }))
      << window.width() << "x" << window.height() << " at " << window.x() << "," << window.y();
  xcb_disconnect(other);
}

TEST(WindowX11Test, OpacityReachesTheServerAtOnce) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    GTEST_SKIP() << "needs an X server with a window manager";
  }
  QWidget window;
  window.setGeometry(200, 150, 320, 560);
  WidgetWindowControl control(&window);
  control.show();
  ASSERT_TRUE(spinUntil([&] { return !control.settling(); }));
  xcb_connection_t* outside = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(outside));
  const WId id = window.windowHandle()->winId();
  for (const double value : {0.55, 0.95, 0.3, 0.55}) {
    control.setOpacity(value);
    const quint32 wanted = quint32(qRound64(value * 0xFFFFFFFFu));
    EXPECT_TRUE(spinUntil([&] { return opacitySeenFromOutside(outside, id) == wanted; }))
        << value << " read " << opacitySeenFromOutside(outside, id).value_or(0);
  }
  xcb_disconnect(outside);
}

}  // namespace
}  // namespace host
