// The main window's place and size across starts, and where it opens when the saved place
// is off every screen.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/desktop/window/window_memory.h"

namespace {

using desktop::placeMainWindow;

// placeMainWindow is checked here as plain arithmetic on made-up screens, with no window shown, so
// the results don't depend on the machine's real display.
TEST(WindowMemory, PlaceFromSavedBoundsAndScreens) {
  const QRect primary(0, 0, 1920, 1050);
  const QRect second(1920, 0, 1280, 1000);
  const QList<QRect> screens{primary, second};
  const QSize standard(480, 860), minimum(380, 600);
  // QRect works in whole pixels, so the primary's centre is (959, 524). A 480 x 860 window centred
  // there starts at (720, 95), and a 600 x 900 one at (660, 75).
  auto centred = [&](QSize size) {
    QRect r(QPoint(), size);
    r.moveCenter(primary.center());
    return r;
  };
  // A dropped place still keeps its saved size. At x = -590 a 600-wide window shows only 10 pixels
  // and is recentred; at -300 half of it shows and it stays. Sizes are limited both ways: 200 x
  // 200 grows to the minimum 380 x 600, and the 5000-high window on the second screen shrinks to
  // 1050, the primary's height rather than that screen's 1000.
  const struct {
    const char* what;
    std::optional<QRect> saved;
    QRect want;
  } cases[] = {
      {"first start", std::nullopt, centred(standard)},
      {"on the primary screen", QRect(100, 80, 600, 900), QRect(100, 80, 600, 900)},
      {"on the second screen", QRect(2100, 50, 500, 700), QRect(2100, 50, 500, 700)},
      {"off every screen", QRect(5000, 4000, 600, 900), centred(QSize(600, 900))},
      {"above the screens", QRect(200, -2000, 600, 900), centred(QSize(600, 900))},
      {"a sliver left on screen", QRect(-590, 100, 600, 900), centred(QSize(600, 900))},
      {"half on screen stays", QRect(-300, 100, 600, 900), QRect(-300, 100, 600, 900)},
      {"smaller than allowed", QRect(100, 100, 200, 200), QRect(100, 100, 380, 600)},
      {"larger than any screen", QRect(0, 0, 32767, 32767), QRect(0, 0, 1920, 1050)},
      {"taller than its screen", QRect(2000, 0, 800, 5000), QRect(2000, 0, 800, 1050)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(placeMainWindow(c.saved, screens, primary, standard, minimum), c.want);
  }
}

TEST(WindowMemory, SizeAndPlaceSurviveARestart) {
  const QString path = desktop::windowStatePath();
  ASSERT_TRUE(path.endsWith("/quillet/window.json"));
  ASSERT_TRUE(path.startsWith(qEnvironmentVariable("XDG_STATE_HOME")));
  // A file left by another test would turn the first block into a restart, so it goes first.
  QFile::remove(path);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize standard(480, 560), minimum(300, 300);
  {
    QWidget window;
    // Declared after the window so that it is destroyed before it, while its pointer is still
    // valid. The constructor does the placing: the size is checked before show().
    desktop::WindowMemory memory(&window, path, standard, minimum);
    EXPECT_EQ(window.size(), standard);  // the first start: standard size, centred
    EXPECT_EQ(QRect(window.pos(), window.size()).center(), area.center());
    window.show();
    window.resize(420, 500);
    window.move(area.topLeft() + QPoint(30, 40));
    // Saving and then leaving the block stands in for quitting; the next block reads the file as a
    // new start would.
    memory.save();
  }
  ASSERT_TRUE(QFile::exists(path));
  // The mask leaves only the read bits of group and others, so zero means neither can read the
  // file.
  EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), 0);
  {
    QWidget window;
    desktop::WindowMemory memory(&window, path, standard, minimum);
    EXPECT_EQ(window.size(), QSize(420, 500));
    EXPECT_EQ(window.pos(), area.topLeft() + QPoint(30, 40));
  }
  // A place off every screen (a monitor since unplugged): centred on the primary one.
  ASSERT_TRUE(desktop::saveWindowBounds(path, QRect(9000, 9000, 420, 500)).isEmpty());
  {
    QWidget window;
    desktop::WindowMemory memory(&window, path, standard, minimum);
    EXPECT_EQ(window.size(), QSize(420, 500));
    EXPECT_EQ(QRect(window.pos(), window.size()).center(), area.center());
  }
  // Nothing is written while the window has another shape.
  {
    QWidget window;
    desktop::WindowMemory memory(&window, path, standard, minimum);
    // The callback answers true throughout, so the move and the explicit save below must both
    // leave the file alone.
    memory.setPaused([] { return true; });
    window.show();
    window.move(area.topLeft() + QPoint(5, 5));
    memory.save();
  }
  // Still the off-screen rectangle, which also shows that the recentred start before the paused
  // one did not overwrite it.
  EXPECT_EQ(desktop::loadWindowBounds(path), QRect(9000, 9000, 420, 500));
}

// Saves cut short by a kill leave temporaries beside the file; the next start removes them.
TEST(WindowMemory, StartRemovesTemporariesOfKilledSaves) {
  const QString path = desktop::windowStatePath();
  ASSERT_TRUE(desktop::saveWindowBounds(path, QRect(10, 10, 420, 500)).isEmpty());
  for (const char* suffix : {".tmp-a1B2c3", ".tmp-Zz9988"}) {
    QFile stale(path + suffix);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  QWidget window;
  // Constructing the memory is enough to trigger the clean-up; the window is never shown and
  // nothing is saved.
  desktop::WindowMemory memory(&window, path, QSize(480, 560), QSize(300, 300));
  const QFileInfo info(path);
  EXPECT_EQ(info.dir().entryList({info.fileName() + ".tmp-*"}, QDir::Files), QStringList{});
  EXPECT_TRUE(QFile::exists(path));
}

// Works on a file of its own beside the real one, so broken text never reaches the state other
// tests load.
TEST(WindowMemory, UnreadableFilesGiveNothing) {
  const QString path = desktop::windowStatePath() + QStringLiteral(".test");
  for (const char* text :
       {"", "{", "[]", R"({"x":1,"y":2,"width":"3","height":4})",
        R"({"x":1,"y":2,"width":0,"height":4})", R"({"x":1,"y":2,"width":3.5,"height":4})",
        R"({"x":1e9,"y":2,"width":300,"height":400})"}) {
    SCOPED_TRACE(text);
    QFile file(path);
    // Truncate matters because the same file is reused: a shorter text would otherwise keep the
    // tail of the previous one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    EXPECT_EQ(desktop::loadWindowBounds(path), std::nullopt);
  }
  // A missing file gives the same empty result as a broken one, which placeMainWindow treats as a
  // first start.
  EXPECT_EQ(desktop::loadWindowBounds(path + QStringLiteral(".missing")), std::nullopt);
}

}  // namespace
