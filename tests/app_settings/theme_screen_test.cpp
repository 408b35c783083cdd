// The look and accent page: what a tap stores, how the default swatch and the check marks
// follow the look, the reset and an accent outside the palette.
#include <gtest/gtest.h>

#include <QTest>

#include "app/core/settings.h"
#include "app/features/settings/theme_screen.h"
#include "app_harness.h"
#include "qt_print.h"
#include "settle.h"
#include "spin.h"
#include "task_run.h"

namespace {

using settings::Swatch;
using settings::ThemeScreen;
using settings::ThemeTile;
using testsupport::runTask;
using testsupport::spinUntil;

class ThemeScreenTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override { startHarness(); }
  void TearDown() override {
    // The page holds a raw pointer to the container, so it goes first; it has no parent that would
    // delete it.
    delete screen;
    // The page's taps do not wait for their store writes; writes finish in order, so one
    // more awaited write lets those setters end before the container goes.
    runTask(store->setString("theme-test-barrier", "x"));
    testsupport::settled();
    stopHarness();
  }
  void open() {
    screen = new ThemeScreen(nullptr, container.get());
    screen->resize(520, 1100);
    screen->show();
  }
  core::SettingsNotifier& settings() { return container->notifier(core::settingsProvider); }
  // Sets both values through the notifier, not through taps, so the page has to pick them up from
  // the provider. Each setter is awaited before the next starts.
  void setLook(core::AppTheme theme, QRgb accent) {
    runTask(settings().setTheme(theme));
    runTask(settings().setAccent(QColor::fromRgba(accent)));
  }
  // Waits for the page to show the stored values.
  void untilShown() {
    // The settings are read once and the widgets polled against them, so call this after the
    // change has reached the provider. On a timeout the assertion returns from this helper alone,
    // and the test goes on.
    const core::AppSettings s = container->read(core::settingsProvider);
    ASSERT_TRUE(spinUntil([&] {
      for (ThemeTile* t : screen->tiles())
        if (t->selected() != (t->theme() == s.theme)) return false;
      for (Swatch* w : screen->swatches())
        if (w->selected() != (w->colour() == s.accent.rgba())) return false;
      return true;
    }));
  }
  // Index 0 is the default accent; 1 to 8 line up with the same positions in accentPalette().
  Swatch* swatch(int i) { return screen->swatches()[i]; }

  ThemeScreen* screen = nullptr;
};

TEST_F(ThemeScreenTest, TapsStoreTheLookAndTheAccentAgainAndAgain) {
  open();
  struct Case {
    const char* what;
    std::function<void()> tap;
    const char* key;
    QVariant stored;
  };
  const Case cases[] = {
      {"gray tile", [&] { QTest::mouseClick(screen->tiles()[0], Qt::LeftButton); }, "theme",
       "gray"},
      {"dark tile", [&] { QTest::mouseClick(screen->tiles()[2], Qt::LeftButton); }, "theme",
       "dark"},
      {"fourth swatch", [&] { QTest::mouseClick(swatch(3), Qt::LeftButton); }, "accent",
       qint64(0xFF2F8F5B)},
      {"the same swatch again", [&] { QTest::mouseClick(swatch(3), Qt::LeftButton); }, "accent",
       qint64(0xFF2F8F5B)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With the key gone, contains() can turn true only through this case's tap. That is how the
    // repeated swatch shows that tapping a selected one still writes.
    runTask(store->remove(c.key));
    c.tap();
    ASSERT_TRUE(spinUntil([&] { return store->contains(c.key); }));
    // The look is stored as text and the accent as an integer. 0xFF2F8F5B is 4281306971, above the
    // signed 32-bit limit of 2147483647, so it is compared as 64 bits.
    if (c.stored.typeId() == QMetaType::LongLong) {
      EXPECT_EQ(store->getInt(c.key), c.stored.toLongLong());
    } else {
      EXPECT_EQ(store->getString(c.key), c.stored.toString());
    }
  }
  // The dark tile was tapped after the gray one, so dark is the look that remains.
  untilShown();
  EXPECT_TRUE(screen->tiles()[2]->selected());
  EXPECT_TRUE(swatch(3)->selected());
}

TEST_F(ThemeScreenTest, DefaultSwatchAndChecksFollowTheLook) {
  struct Case {
    core::AppTheme theme;
    QRgb accent;
    int selected;  // -1: no swatch marked
    QRgb firstFill, check;
  };
  // With the default accent, swatch 0 stays selected while its fill changes with the look: light
  // on dark with a dark check, dark on the other two with a white one. 0xFF123456 is not in the
  // palette, so its index is -1 and its check value goes unused.
  const Case cases[] = {
      {core::AppTheme::dark, core::kDefaultAccent, 0, 0xFFF1EFEA, 0xFF14120F},
      {core::AppTheme::light, core::kDefaultAccent, 0, 0xFF131311, 0xFFFFFFFF},
      {core::AppTheme::gray, core::kDefaultAccent, 0, 0xFF161618, 0xFFFFFFFF},
      // Only the yellow takes the dark check; the orange just passes the contrast bar.
      {core::AppTheme::light, 0xFFC9A227, 2, 0xFF131311, 0xFF14120F},
      {core::AppTheme::dark, 0xFFE07A1F, 1, 0xFFF1EFEA, 0xFFFFFFFF},
      {core::AppTheme::dark, 0xFF5B5B5B, 8, 0xFFF1EFEA, 0xFFFFFFFF},
      {core::AppTheme::light, 0xFF123456, -1, 0xFF131311, 0},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << core::themeName(c.theme) << " " << std::hex << c.accent);
    setLook(c.theme, c.accent);
    untilShown();
    EXPECT_EQ(swatch(0)->fill().rgba(), c.firstFill);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(swatch(i)->selected(), i == c.selected) << i;
      // Swatch 0 is left out because its fill follows the look and was checked above; the others
      // keep their palette colour in all the looks.
      if (i > 0) {
        EXPECT_EQ(swatch(i)->fill().rgba(), settings::accentPalette()[i]);
      }
    }
    // For -1 there is no swatch to ask, and the index would be out of range.
    if (c.selected >= 0) {
      EXPECT_EQ(swatch(c.selected)->check().rgba(), c.check);
    }
  }
  // Every palette colour but the yellow carries a white check.
  for (QRgb colour : settings::accentPalette().mid(1)) {
    EXPECT_EQ(settings::swatchCheck(colour, core::AppTheme::light).rgba(),
              colour == 0xFFC9A227 ? 0xFF14120F : 0xFFFFFFFF)
        << std::hex << colour;
  }
}

TEST_F(ThemeScreenTest, ResetGivesGrayAndTheDefaultAccent) {
  // The last start already equals the target, so resetting must also hold when there is nothing to
  // change.
  const std::pair<core::AppTheme, QRgb> starts[] = {{core::AppTheme::dark, 0xFF2D5BD3},
                                                    {core::AppTheme::light, 0xFF123456},
                                                    {core::AppTheme::gray, core::kDefaultAccent}};
  open();
  for (const auto& [theme, accent] : starts) {
    setLook(theme, accent);
    screen->reset();
    ASSERT_TRUE(spinUntil([&] {
      const core::AppSettings s = container->read(core::settingsProvider);
      return s.theme == core::AppTheme::gray && s.accent.rgba() == core::kDefaultAccent;
    }));
    // The provider can show the new accent before its write ends, so the store is waited for
    // separately. The look is then read without a wait, which relies on its write having finished
    // by the time the accent's has.
    ASSERT_TRUE(spinUntil([&] { return store->getInt("accent") == qint64(core::kDefaultAccent); }));
    EXPECT_EQ(store->getString("theme"), "gray");
    untilShown();
    EXPECT_TRUE(screen->tiles()[0]->selected());
    EXPECT_TRUE(swatch(0)->selected());
  }
}

}  // namespace
