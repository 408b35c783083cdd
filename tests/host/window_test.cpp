#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include "host/reopen_windows.h"
#include "host/widget_window_control.h"
#include "settle.h"
#include "spin.h"

namespace host {
namespace {

struct Recorder final : services::WindowListener {
  void onWindowClose() override { events << QStringLiteral("close"); }
  void onWindowMinimize() override { events << QStringLiteral("minimize"); }
  void onWindowRestore() override { events << QStringLiteral("restore"); }
  QStringList events;
};

struct BoundsRecorder final : services::WindowListener {
  void onWindowMoved() override { events << QStringLiteral("moved"); }
  void onWindowResized() override { events << QStringLiteral("resized"); }
  QStringList events;
};

TEST(WindowTest, ReopenBringsHiddenOrMinimisedWindowBack) {
  QWidget window;
  WidgetWindowControl control(&window);
  reopenWindows(control, &window);  // hidden: shown
  EXPECT_TRUE(window.isVisible());
  window.showMinimized();
  reopenWindows(control, &window);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());

  QDialog hiddenDialog;  // only windows that are up come forward besides the main one
  reopenWindows(control, &window);
  EXPECT_FALSE(hiddenDialog.isVisible());
}

// A second start shows the main window where its service last put it, not where the hidden
// native window was last reported (under X a late report of its last mapping can come after
// the hide).
TEST(WindowTest, ReopenShowsTheWindowWhereItWasLastPut) {
  QWidget window;
  WidgetWindowControl control(&window);
  control.show();
  const QRect put(100, 50, 600, 700);
  control.setBounds(put);
  control.hide();
  window.setGeometry(QRect(900, 16, 380, 600));  // the late report
  reopenWindows(control, &window);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), put);
}

TEST(WindowTest, InterceptedCloseOnlyReportsAndRestoreFollowsHide) {
  QWidget window;
  WidgetWindowControl control(&window);
  Recorder recorder;
  control.addListener(&recorder);
  control.show();
  EXPECT_EQ(recorder.events, QStringList{QStringLiteral("restore")});
  recorder.events.clear();

  control.setPreventClose(true);
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(recorder.events, QStringList{QStringLiteral("close")});

  control.setPreventClose(false);
  EXPECT_TRUE(window.close());  // closing hides; the program is not ended by it
  EXPECT_FALSE(control.isVisible());
  recorder.events.clear();
  control.show();
  EXPECT_EQ(recorder.events, QStringList{QStringLiteral("restore")});

  control.setOpacity(1.5);
  EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
  control.setAlwaysOnTop(true);  // a flag change keeps the window up
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  control.removeListener(&recorder);
}

TEST(WindowTest, EachMoveAndResizeIsReportedOnce) {
  QWidget window;
  WidgetWindowControl control(&window);
  control.setBounds(QRect(100, 100, 400, 500));
  control.show();
  testsupport::settled();
  BoundsRecorder recorder;
  control.addListener(&recorder);
  control.setBounds(QRect(120, 90, 420, 500));
  testsupport::settled();
  EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("moved"), QStringLiteral("resized")}));
  control.removeListener(&recorder);
}

}  // namespace
}  // namespace host
