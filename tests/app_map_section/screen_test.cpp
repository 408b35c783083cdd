// The page of "/map": the spinner of the first load, the map kept through a refresh, the
// retry box and a retry that brings the map; the page in the looks and in Arabic, wide and
// narrow (kept in QUILLET_SHOT_DIR when set, for a look by eye).
#include <QGuiApplication>

#include "app/core/theme.h"
#include "app/features/map_section/causal_screen.h"
#include "app/l10n/languages.h"
#include "app/l10n/lookup.h"
#include "app/widgets/error_retry.h"
#include "find.h"
#include "grab.h"
#include "platform/ui/pull_to_refresh.h"
#include "section_fixture.h"
#include "settle.h"

using testsupport::settled;
using testsupport::waitUntil;

namespace sectiontest {
namespace {

// Shows the whole page instead of the bare section, on the same scripted answers. `window` takes
// the page, so TearDown() deletes it. `section` stays null until a test sets it from the page, and
// card(), tapCard(), named() and tap() work only after that.
class ScreenTest : public SectionTest {
 protected:
  // Returns without waiting for the maps, unlike open(), so a test can look at the page while it
  // loads. A test that opens a second page deletes `window` first.
  mapsection::CausalScreen* openScreen() {
    auto* screen = new mapsection::CausalScreen(nullptr, container.get());
    window = screen;
    screen->resize(1100, 900);
    screen->show();
    return screen;
  }
  // Counts the requests of all periods since the test began. One load asks for four, so a refresh
  // after the first load brings the count to 8.
  int mapCalls() const { return int(fake->requestsTo("/rest/v1/rpc/causal_map").size()); }
};

TEST_F(ScreenTest, TheSpinnerShowsUntilTheFourCallsFinish) {
  // Held before the page opens: the requests still arrive and are counted, but no answer ends the
  // loading until release().
  fake->hold();
  mapsection::CausalScreen* screen = openScreen();
  ASSERT_TRUE(waitUntil([&] { return mapCalls() == 4; }, "the four map calls"));
  EXPECT_TRUE(screen->spinner()->isVisible());
  EXPECT_FALSE(screen->retry()->isVisible());
  EXPECT_EQ(screen->section(), nullptr);
  fake->release();
  ASSERT_TRUE(waitUntil([&] { return screen->section() != nullptr; }, "the map"));
  // Still 4: the section that appears uses the maps the page has loaded and doesn't ask again.
  EXPECT_EQ(mapCalls(), 4);
  EXPECT_FALSE(screen->spinner()->isVisible());
}

TEST_F(ScreenTest, ARefreshKeepsTheMapOnScreen) {
  mapsection::CausalScreen* screen = openScreen();
  ASSERT_TRUE(spinUntil([&] { return screen->section() && screen->section()->board(); }));
  mapsection::HomeLeadSlot* shown = screen->section();
  const auto view = shown->shownView();
  fake->hold();
  auto refresh = screen->refresh();
  // With the answers held, the checks below look at the page in the middle of its refresh.
  ASSERT_TRUE(waitUntil([&] { return mapCalls() == 8; }, "the refresh's four map calls"));
  EXPECT_EQ(screen->section(), shown);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_FALSE(screen->spinner()->isVisible());
  fake->release();
  // Compares the view objects, not their content: the answers are unchanged, so a new object is
  // the sign that the refresh has come through.
  ASSERT_TRUE(waitUntil([&] { return shown->shownView() != view; }, "the refreshed view"));
  EXPECT_EQ(screen->section(), shown);
  EXPECT_EQ(mapCalls(), 8);
}

TEST_F(ScreenTest, WithTheBackendDownARetryBringsTheMap) {
  // Set before the page opens, so the first load fails and there is no earlier map to keep.
  mapsDown = true;
  mapsection::CausalScreen* screen = openScreen();
  ASSERT_TRUE(spinUntil([&] { return screen->retry()->isVisible(); }));
  EXPECT_EQ(screen->section(), nullptr);
  auto* retry = testsupport::childOf<widgets::ErrorRetry>(screen->retry());
  ASSERT_NE(retry, nullptr);
  QStringList texts;
  for (auto* t : testsupport::childrenOf<widgets::StyledText>(retry)) texts << t->text();
  EXPECT_TRUE(texts.contains(l().errNetwork())) << texts.join('|').toStdString();
  // Still down: the box stays.
  static_cast<ui::TapTarget*>(retry->button())->activate();
  const int asked = mapCalls();
  // Waits for a further request as well as for the end of loading, so the state left by the first
  // failure isn't taken for the result of the retry.
  ASSERT_TRUE(spinUntil([&] {
    return mapCalls() > asked && !container->read(data::causalMapsProvider).isLoading();
  }));
  settled();
  EXPECT_TRUE(screen->retry()->isVisible());
  mapsDown = false;
  // Looked up again, as the second failure may have built the box anew.
  retry = testsupport::childOf<widgets::ErrorRetry>(screen->retry());
  static_cast<ui::TapTarget*>(retry->button())->activate();
  ASSERT_TRUE(spinUntil([&] { return screen->section() && screen->section()->board(); }));
  EXPECT_FALSE(screen->retry()->isVisible());
}

TEST_F(ScreenTest, AFailedRefreshKeepsTheMapCentreAndSelection) {
  mapsection::CausalScreen* screen = openScreen();
  ASSERT_TRUE(spinUntil([&] { return screen->section() && screen->section()->board(); }));
  mapsection::HomeLeadSlot* shown = screen->section();
  // The fixture's helpers search under `section`, so it has to point at the page's own.
  section = shown;
  shown->enter(id(3));
  // Waits for the card too, because tapCard() fails at once when the card isn't there yet.
  ASSERT_TRUE(spinUntil([&] { return shown->centerInEffect() == id(3) && card(id(2)); }));
  tapCard(id(2));
  const auto view = shown->shownView();
  ASSERT_EQ(shown->selectedInEffect(), id(2));
  mapsDown = true;
  auto refresh = screen->refresh();
  ASSERT_TRUE(spinUntil([&] { return named("cz-refresh-failed") != nullptr; }));
  EXPECT_EQ(screen->section(), shown);
  EXPECT_FALSE(screen->retry()->isVisible());
  // The very same view object, so the failed refresh neither dropped the maps nor made the view
  // again.
  EXPECT_EQ(shown->shownView(), view);
  EXPECT_EQ(shown->centerInEffect(), id(3));
  EXPECT_EQ(shown->selectedInEffect(), id(2));
  EXPECT_NE(shown->board(), nullptr);
  EXPECT_NE(shown->detail(), nullptr);
  // The note's retry brings new maps, and the note goes.
  mapsDown = false;
  tap("cz-refresh-retry");
  ASSERT_TRUE(spinUntil([&] { return named("cz-refresh-failed") == nullptr; }));
  EXPECT_EQ(screen->section(), shown);
  EXPECT_EQ(shown->centerInEffect(), id(3));
  EXPECT_EQ(shown->selectedInEffect(), id(2));
}

TEST_F(ScreenTest, ThePageInTheLooksAndInArabicWideAndNarrow) {
  struct Look {
    const char* name;
    core::AppTheme theme;
    const char* lang;
  };
  const Look looks[] = {{"light", core::AppTheme::light, "en"},
                        {"dark", core::AppTheme::dark, "en"},
                        {"arabic", core::AppTheme::light, "ar"}};
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    // Theme, texts and direction hold for the whole program and are set before the page is built.
    // The language comes before the direction, since l() gives the current texts, from which the
    // direction is taken.
    core::applyTheme(core::buildTheme(look.theme));
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(look.lang)));
    QGuiApplication::setLayoutDirection(l10n::directionOf(l()));
    for (const int width : {1280, 500}) {
      delete window;
      mapsection::CausalScreen* screen = openScreen();
      screen->resize(width, 900);
      ASSERT_TRUE(spinUntil([&] { return screen->section() != nullptr; }));
      // Deleting the window above also deleted the section of the previous pass, so the helpers
      // must not be used until this line.
      section = screen->section();
      settled();
      EXPECT_EQ(section->wide(), width == 1280);
      const QString name = QStringLiteral("map-%1-%2").arg(look.name).arg(width);
      // A rebuild's blocks show and settle their heights over later turns of the event loop,
      // which a fresh look's first layouts can push past the settling time.
      const auto shown = [&] {
        if (!spinUntil([&] { return section->titleRow() && section->titleRow()->isVisible(); }))
          return false;
        // Settles until the height stays the same over a round, at most 20 times. With heights
        // 700, 820, 820 it runs twice: the first round starts at 700 and ends at 820, the second
        // leaves 820 and the loop stops. The -1 makes sure of at least one round.
        for (int h = -1, i = 0; i < 20 && section->height() != h; ++i) {
          h = section->height();
          settled();
        }
        return true;
      };
      // Opens the help box and selects a card, so the first picture shows the head and the detail
      // panel at their fullest.
      tap("cz-help");
      tapCard(id(2));
      ASSERT_TRUE(shown());
      EXPECT_TRUE(testsupport::grabShowsSomething(section, name + "-selected"));
      section->enter(id(3));
      settled();
      ASSERT_TRUE(shown());
      EXPECT_TRUE(testsupport::grabShowsSomething(section, name + "-centred"));
    }
  }
  // Puts back the left-to-right, English and light settings, which would otherwise carry over into
  // the tests that run after this one.
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("en")));
  core::applyTheme(core::buildTheme(core::AppTheme::light));
}

}  // namespace
}  // namespace sectiontest
