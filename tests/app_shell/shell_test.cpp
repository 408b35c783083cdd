/*
 * Drives an assembled shell by window width, taps, badge counts and incoming links, then checks
 * what its widgets show and where the router stands. A change reaches the widgets through the
 * event loop, so tests settle, or ask at(), which settles too, before they look. Branch numbers
 * are shared by the router, the top menu and the more sheet, while the tab bar gathers the higher
 * branches under its cell 4. The link parser, the repeat guard and the inset rule are plain
 * functions or objects and are tested without a shell.
 */
#include <gtest/gtest.h>
#include <QTest>

#include "app/core/theme.h"

#include "app/features/ads/ad_slots.h"
#include "app/features/shell/app_tab_bar.h"
#include "app/features/shell/app_top_menu.h"
#include "app/features/shell/deep_links.h"
#include "app/features/shell/shell_button.h"
#include "app/features/shell/tab_cell.h"
#include "platform/ui/modal.h"
#include "settle.h"
#include "shell_fixture.h"

using testsupport::settled;

using namespace testshell;
using shell::ShellButton;
using shell::TabCell;

namespace {

// Lower case on purpose: the link parser refuses the same id in capitals.
const QString kEventId = "0f8c2a9e-1b2c-4d3e-8f90-a1b2c3d4e5f6";

// Each limit is tried from both sides: at 767 the tab bar shows, at 768 the top menu replaces it,
// and the name joins the menu only from 1180, not yet at 1179.
TEST(Shell, LayoutFollowsTheWindowWidth) {
  ShellFixture f;
  f.router();
  struct Case {
    int width;
    bool menu;
    bool name;
  };
  for (const Case c : {Case{767, false, false}, Case{768, true, false}, Case{1179, true, false},
                       Case{1180, true, true}}) {
    SCOPED_TRACE(c.width);
    f.window.resize(c.width, 700);
    settled();
    auto* s = f.homeShell();
    EXPECT_EQ(s->topMenu()->isVisible(), c.menu);
    EXPECT_EQ(s->tabBar()->isVisible(), !c.menu);
    // The name is a matter for the menu alone, so it is not asked about while the menu is hidden.
    if (c.menu) {
      EXPECT_EQ(s->topMenu()->showsName(), c.name);
    }
  }
}

TEST(Shell, AdBannerBelowThePageOrAboveTheTabsExceptOnThreeBranches) {
  ShellFixture f;
  f.router();
  // The index in this list is the branch number, which the exceptions below rely on.
  const char* paths[] = {"/",     "/map",      "/ranking", "/tracking",
                         "/live", "/comments", "/about",   "/settings"};
  for (int width : {500, 1000}) {
    f.window.resize(width, 700);
    for (int branch = 0; branch < 8; ++branch) {
      SCOPED_TRACE(testing::Message() << width << " " << paths[branch]);
      f.router().go(paths[branch]);
      settled();
      auto* s = f.homeShell();
      const bool wide = width >= 768;
      // Branches 3, 6 and 7 are /tracking, /about and /settings, which carry no banner at either
      // width.
      const bool shown = branch != 3 && branch != 6 && branch != 7;
      // The shell has one banner for each layout. The argument picks it, and the cast is
      // unchecked, so adBanner must go on returning an AdBanner.
      auto* here = static_cast<ads::AdBanner*>(s->adBanner(wide));
      EXPECT_EQ(here->atBottom(), wide);
      EXPECT_EQ(here->isVisible(), shown);
      EXPECT_FALSE(s->adBanner(!wide)->isVisible());
      if (!wide) {
        // The added 1 makes this "at or above": with the tab bar's top at 600, a banner top of 600
        // passes and 601 fails.
        EXPECT_LT(here->geometry().top(), s->tabBar()->geometry().top() + 1);
      }
    }
  }
}

TEST(Shell, TopMenuSwitchesBranches) {
  ShellFixture f;
  f.router();
  f.window.resize(1000, 700);
  settled();
  auto* menu = f.homeShell()->topMenu();
  // A real mouse click, so the entry must be visible and reachable at this width; the later steps
  // call activate() directly.
  QTest::mouseClick(find<ShellButton>(menu, "menu-2"), Qt::LeftButton);
  EXPECT_EQ(f.at(), "/ranking");
  EXPECT_EQ(f.branch(), 2);
  // The current entry is set apart by weight 800 and an underline; the one left behind falls back
  // to 500.
  EXPECT_EQ(menu->entry(2)->weight(), 800);
  EXPECT_TRUE(menu->entry(2)->isUnderlined());
  EXPECT_EQ(menu->entry(0)->weight(), 500);

  find<ShellButton>(menu, "menu-settings")->activate();
  EXPECT_EQ(f.at(), "/settings");
  settled();
  EXPECT_TRUE(find<ShellButton>(menu, "menu-settings")->isSelected());
  find<ui::TapTarget>(menu, "menu-mark")->activate();
  EXPECT_EQ(f.at(), "/");
}

TEST(Shell, TrackingTapReloadsEvenWhenCurrent) {
  // Declared before the fixture, because the slot's callback keeps a reference to it.
  int reloads = 0;
  ShellFixture f(
      {.guest = true}, true,
      {shell::trackingReloadSlot.overrideWithValue([&](state::Container&) { ++reloads; })});
  f.router();
  // The first tap moves to the branch and the second finds it current. Both must call the slot,
  // hence two reloads.
  f.homeShell()->tap(3);
  f.homeShell()->tap(3);
  EXPECT_EQ(f.at(), "/tracking");
  EXPECT_EQ(reloads, 2);
}

TEST(Shell, MoreSheetFromTheTabBar) {
  ShellFixture f;
  // /comments is branch 5, which has no cell of its own, so the bar marks cell 4, the one that
  // opens the sheet.
  f.router().go("/comments");
  settled();
  auto* bar = f.homeShell()->tabBar();
  EXPECT_EQ(bar->index(), 4);
  EXPECT_TRUE(bar->cell(4)->isHighlighted());
  bar->cell(4)->activate();
  QWidget* more = nullptr;
  // The sheet appears some time after the tap. The condition also stores the entry it finds, for
  // use below.
  ASSERT_TRUE(spinUntil([&] { return (more = f.window.findChild<QWidget*>("more-5")); }));
  EXPECT_EQ(more->property("weight").toInt(), 800);
  // The sheet stands on the page background, its handle band too. Its own panel: the
  // country question may stand open beside it.
  QWidget* panel = more;
  // Climbs from the entry to the panel that holds it; a search by name from the window could
  // return the other dialog's panel.
  while (panel && panel->objectName() != QLatin1String("modal-panel"))
    panel = panel->parentWidget();
  ASSERT_NE(panel, nullptr);
  // A point close to the corner, clear of the entries, shows the bare background.
  EXPECT_EQ(panel->grab().toImage().pixelColor(4, 4).rgb(), core::Ql::of(panel).bg.rgb());
  EXPECT_EQ(f.window.findChild<QWidget*>("more-4")->property("weight").toInt(), 500);
  EXPECT_EQ(f.window.findChild<QWidget*>("more-7")->accessibleName(), "Settings");
  // Entry 6 leads to /about, which also belongs under the more cell, so the bar's index stays 4.
  static_cast<ui::TapTarget*>(f.window.findChild<QWidget*>("more-6"))->activate();
  EXPECT_TRUE(spinUntil([&] { return f.router().currentLocation() == "/about"; }));
  EXPECT_EQ(bar->index(), 4);
}

TEST(Shell, TrackingBadge) {
  ShellFixture f;
  f.router();
  auto* s = f.homeShell();
  const l10n::L& l = l10n::L::of();
  struct Case {
    int count;
    const char* shown;
  };
  // The badge stops at 99 while the spoken label keeps the true count: 150 shows "99" but is
  // announced as 150. Zero gives an empty badge and a label with no count added.
  for (const Case c : {Case{0, ""}, Case{7, "7"}, Case{150, "99"}}) {
    SCOPED_TRACE(c.count);
    f.container->set(testBadge, c.count);
    settled();
    // Menu and bar are both checked although one of them is hidden at this width: each must be up
    // to date when a resize reveals it.
    EXPECT_EQ(s->topMenu()->entry(3)->badgeShown(), c.shown);
    EXPECT_EQ(s->tabBar()->cell(3)->badgeShown(), c.shown);
    const QString label = s->tabBar()->cell(3)->accessibleName();
    EXPECT_EQ(label, c.count ? l.tabTracking() + ", " + l.trackNewN(c.count) : l.tabTracking());
  }
}

TEST(Shell, DeepLinksOpenOnceWithinThreeSeconds) {
  ShellFixture f;
  f.router();
  // Returns the location after the link was handled; a dropped link shows as an unchanged one.
  auto deliver = [&](const QString& link) {
    f.services.appLinks().deliver(QUrl(link));
    return f.at();
  };
  EXPECT_EQ(deliver("quillet://open/ranking"), "/ranking");
  // Leaves /ranking first, or a dropped repeat could not be told from an opened one.
  f.homeShell()->tap(0);
  f.clock.advance(2999);
  EXPECT_EQ(deliver("quillet://open/ranking"), "/");  // a repeat: dropped
  // Now 3000 after the link that opened. The repeat dropped at 2999 did not start the wait anew,
  // or this one would be dropped as well.
  f.clock.advance(1);
  EXPECT_EQ(deliver("quillet://open/ranking"), "/ranking");
  EXPECT_EQ(deliver("quillet://open/live"), "/live");  // another link opens at once
  EXPECT_EQ(deliver("https://example.org/open/live"), "/live");

  const QString event = "quillet://event/" + kEventId;
  EXPECT_EQ(deliver(event), "/event/" + kEventId);  // pushed over the live section
  // The page has to be closed first, so that the dropped repeat is seen to leave /live in place.
  f.router().pop();
  EXPECT_EQ(f.at(), "/live");
  EXPECT_EQ(deliver(event), "/live");
  f.clock.advance(3000);
  EXPECT_EQ(deliver(event), "/event/" + kEventId);
}

// An event link needs a full lower-case id, or there is no route at all. An "open" link with an
// unknown or missing place still opens the app at home. Further segments are ignored. "OPEN" works
// because QUrl lowers the case of a host, while the path keeps its case, so "Ranking" is unknown.
TEST(DeepLinks, WidgetRoute) {
  const struct {
    const char* link;
    const char* route;  // nullptr: none
  } cases[] = {
      {"quillet://event/0f8c2a9e-1b2c-4d3e-8f90-a1b2c3d4e5f6",
       "/event/0f8c2a9e-1b2c-4d3e-8f90-a1b2c3d4e5f6"},
      {"quillet://event/0F8C2A9E-1B2C-4D3E-8F90-A1B2C3D4E5F6", nullptr},
      {"quillet://event/abc", nullptr},
      {"quillet://event", nullptr},
      {"quillet://open/ranking", "/ranking"},
      {"quillet://open/live", "/live"},
      {"quillet://open/following", "/tracking"},
      {"quillet://open/tracking", "/tracking"},
      {"quillet://open/cat/economy", "/list/cat/economy"},
      {"quillet://open/cat/weather", "/"},
      {"quillet://open", "/"},
      {"quillet://event/0f8c2a9e-1b2c-4d3e-8f90-a1b2c3d4e5f", nullptr},  // 35 characters
      {"quillet://event/0f8c2a9e-1b2c-4d3e-8f90-a1b2c3d4e5f6/more/segments",
       "/event/0f8c2a9e-1b2c-4d3e-8f90-a1b2c3d4e5f6"},
      {"quillet://open/cat/sports/extra", "/list/cat/sports"},
      {"quillet://open/cat", "/"},
      {"quillet://open/Ranking", "/"},
      {"quillet://OPEN/ranking", "/ranking"},
      {"quillet://other/ranking", nullptr},
      {"https://open/ranking", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // "none" stands in for a missing route on both sides, so one comparison serves both kinds of
    // row.
    EXPECT_EQ(shell::widgetRoute(QUrl(c.link)).value_or("none"), c.route ? c.route : "none");
  }
}

// Times are in microseconds: 2'999'999 is two whole seconds and still a repeat, 3'000'000 is three
// and passes. The other link accepted in between does not hold "/a" back.
TEST(DeepLinks, RepeatGuardCountsWholeSeconds) {
  shell::LinkRepeatGuard guard;
  const qint64 t0 = 1'700'000'000'000'000;
  EXPECT_TRUE(guard.accept("/a", t0));
  EXPECT_FALSE(guard.accept("/a", t0 + 2'999'999));
  EXPECT_TRUE(guard.accept("/b", t0 + 2'999'999));
  EXPECT_TRUE(guard.accept("/a", t0 + 3'000'000));
}

// The result does not grow evenly: negative values become 0, 10 stays, 20 and 34 are cut to 14,
// yet 35 and 48 pass whole. The pair 34 and 35 holds the edge between the cut and the full inset.
TEST(TabBar, CompactBottomInset) {
  const int cases[][2] = {{0, 0}, {-3, 0}, {10, 10}, {20, 14}, {34, 14}, {35, 35}, {48, 48}};
  for (const auto& c : cases) EXPECT_EQ(shell::compactBottomInset(c[0]), c[1]) << c[0];
}

}  // namespace

namespace {

// A control whose subsystem has not joined yet is not shown: the top menu's mini-window
// button until the mini window fills its slot, the event page's share button until sharing
// does.
TEST(Shell, ControlsOfEmptySlotsAreNotShown) {
  {
    ShellFixture f;
    f.router();
    // Wide enough for the top menu to show; in the narrow layout the button would be hidden
    // whatever its slot held.
    f.window.resize(1000, 700);
    settled();
    auto* mini = f.window.findChild<QWidget*>("menu-mini");
    // The button exists even with an empty slot, so what is checked is its visibility.
    ASSERT_NE(mini, nullptr);
    EXPECT_FALSE(mini->isVisible());
  }
  {
    // A callback that does nothing is enough: a filled slot shows the button, whatever it would
    // do.
    ShellFixture f({.guest = true}, true, {shell::openMiniSlot.overrideWithValue([] {})});
    f.router();
    f.window.resize(1000, 700);
    settled();
    EXPECT_TRUE(f.window.findChild<QWidget*>("menu-mini")->isVisible());
  }
  ShellFixture f;
  // Stored before the page is pushed, so that its load finds the event and the body can appear.
  f.fake->setRows("events", nlohmann::ordered_json::array({nlohmann::ordered_json{
                                {"id", kEventId.toStdString()},
                                {"title", "A bridge closes"},
                                {"summary", "The river bridge closed for repairs."},
                                {"current_status", ""},
                                {"category", "society"},
                                {"status", "ongoing"},
                                {"started_on", "2026-01-10"},
                                {"last_update_at", "2026-03-01T00:00:00Z"},
                                {"entry_count", 1},
                                {"follower_count", 3},
                                {"memorial", false},
                                {"sensitive", false},
                                {"people", nlohmann::ordered_json::array()},
                                {"tags", nlohmann::ordered_json::array()},
                                {"countries", nlohmann::ordered_json::array({"KR"})}}}));
  f.router().go("/");
  f.router().push("/event/" + kEventId);
  EXPECT_EQ(f.at(), "/event/" + kEventId);
  QWidget* share = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (share = f.window.findChild<QWidget*>("event-share")); }));
  // The page has its event (its title shows) and still no share button.
  ASSERT_TRUE(spinUntil([&] { return f.window.findChild<QWidget*>("event-body") != nullptr; }));
  // One more settle after the body, so a button shown late would still be caught.
  settled();
  EXPECT_FALSE(share->isVisible());
}

}  // namespace
