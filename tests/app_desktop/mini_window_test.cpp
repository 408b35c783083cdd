// The mini window over the in-process backend, the fake clock and the desktop's fake window:
// its shapes by size, refreshing while shown, comparing rankings, the notice with its sound
// and desktop notice, the tracked-count beep, the sections' texts and the fading.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QScrollArea>

#include "app/core/theme.h"
#include "app/core/theme_fonts.h"
#include "app/desktop/mini/mini_settings.h"
#include "app/l10n/lookup.h"
#include "app/widgets/styled_text.h"
#include "find.h"
#include "grab.h"
#include "mini_world.h"
#include "settle.h"

using namespace desktoptest;
using desktop::mini::Row;

namespace {

QString textOf(QWidget* root, const char* name) {
  auto* t = testsupport::childOf<widgets::StyledText>(root, QLatin1String(name));
  return t && t->isVisibleTo(root) ? t->text() : QString();
}

QString noticeOf(MiniWorld& w) { return textOf(w.mini(), "mini-notice-text"); }

TEST(MiniWindow, StripBelow80PxAndTheBarFrom80) {
  for (const int height : {79, 80}) {
    SCOPED_TRACE(height);
    MiniWorld w;
    w.serve({1, 2, 3});
    MiniWindowState* mini = w.open(320, height);
    EXPECT_EQ(mini->showsStrip(), height < 80);
    EXPECT_EQ(mini->bar()->isVisibleTo(mini), height >= 80);
    EXPECT_EQ(mini->strip()->isVisibleTo(mini), height < 80);
    if (height < 80) {
      EXPECT_EQ(mini->strip()->shownText(), "Event 1");
    }
  }
}

TEST(MiniWindow, BeforeAnyValueOnlyTheBarShows) {
  MiniWorld w;
  fakebackend::ScriptedAnswer none;
  none.body = Json::array();
  w.fake->script("POST", "/rest/v1/rpc/event_ranking", none);
  w.fake->hold();  // the first ranking waits until the empty window is checked
  // Every section hidden: once the ranking has a value this says so, not before.
  w.miniPrefs().change({{"sections", Json::array({{{"key", "tracking"}, {"lines", 0}},
                                                  {{"key", "rank"}, {"lines", 0}},
                                                  {{"key", "fresh"}, {"lines", 0}}})}});
  MiniWindowState* mini = w.open(320, 560, false);
  EXPECT_TRUE(textOf(mini, "mini-as-of").isEmpty());
  EXPECT_TRUE(mini->sections()->rows().isEmpty());
  EXPECT_TRUE(textOf(mini, "mini-all-hidden").isEmpty());
  w.fake->release();
  ASSERT_TRUE(spinUntil([&] { return w.rankings() == 1; }));
  EXPECT_EQ(textOf(mini, "mini-all-hidden"), "All sections are hidden. Add lines in settings.");
  EXPECT_EQ(textOf(mini, "mini-as-of"), "As of 22:13");
}

TEST(MiniWindow, TheStripsEmptyTexts) {
  MiniWorld w;
  fakebackend::ScriptedAnswer none;
  none.body = Json::array();
  w.fake->script("POST", "/rest/v1/rpc/event_ranking", none);
  w.fake->hold();  // the first ranking waits until the empty window is checked
  MiniWindowState* mini = w.open(320, 60, false);
  ASSERT_TRUE(mini->showsStrip());
  EXPECT_EQ(mini->strip()->shownText(), "");
  w.fake->release();
  ASSERT_TRUE(spinUntil([&] { return w.rankings() == 1; }));
  EXPECT_EQ(mini->strip()->shownText(), "Nothing to show yet.");
}

TEST(MiniWindow, RowsTakeTwoLinesFrom240PxWide) {
  for (const int width : {239, 240}) {
    SCOPED_TRACE(width);
    MiniWorld w;
    w.serve({1, 2, 3});
    w.open(width, 560);
    Row* first = w.row("rank:" + eid(1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->showsSecondLine(), width >= 240);
  }
}

TEST(MiniWindow, HiddenTicksWaitForTheWindowToShow) {
  MiniWorld w;
  w.serve({1, 2, 3});
  w.open();
  const auto setVisible = [&](bool v) { w.container->set(shell::windowVisibleProvider, v); };
  const auto requestsAfter = [&](const std::function<void()>& step) {
    const int before = w.rankingRequests();
    step();
    testsupport::settled();
    return w.rankingRequests() - before;
  };
  setVisible(false);
  EXPECT_EQ(requestsAfter([&] { w.clock.advance(120'000); }), 0) << "a hidden tick only marks";
  EXPECT_EQ(requestsAfter([&] { setVisible(true); }), 1) << "showing catches up";
  EXPECT_EQ(requestsAfter([&] {
              setVisible(false);
              w.clock.advance(5000);
              setVisible(true);
            }),
            0)
      << "shown again within 5 s";
  EXPECT_EQ(requestsAfter([&] {
              setVisible(false);
              w.clock.advance(1);
              setVisible(true);
            }),
            1)
      << "more than 5 s after the last reload";
  EXPECT_EQ(requestsAfter([&] { w.clock.advance(120'000); }), 1) << "a shown tick reloads";
}

TEST(MiniWindow, FirstRankingsOnlySetTheBaseline) {
  MiniWorld w;
  w.miniPrefs().change({{"sound", true}, {"os_notify", true}});
  w.serve({1, 2, 3, 4, 5});
  w.open();
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(w.markOf(n), "") << n;
  EXPECT_EQ(noticeOf(w), "");

  ASSERT_TRUE(w.nextRanking({6, 1, 2, 3, 4}));
  EXPECT_EQ(w.markOf(6), "New");
  EXPECT_EQ(w.markOf(1), QString::fromUtf8("▼1"));
  EXPECT_EQ(noticeOf(w), QString::fromUtf8("Newly risen event · Event 6"));
  EXPECT_EQ(w.sound->plays, 1);
  EXPECT_EQ(w.notifications.shown.size(), 1u);

  // After a new language, then a new country, the first ranking is a baseline again: the
  // last marks and the notice stay, nothing is announced.
  const data::ContentSettings changes[] = {{"en", "KR"}, {"en", "US"}};
  for (const data::ContentSettings& change : changes) {
    SCOPED_TRACE((change.lang + change.country).toStdString());
    w.serve({7, 8, 6, 1, 2});
    const int before = w.rankings();
    w.container->set(data::contentSettingsProvider, change);
    ASSERT_TRUE(spinUntil([&] { return w.rankings() > before; }));
    EXPECT_EQ(w.markOf(6), "New");
    EXPECT_EQ(w.markOf(1), QString::fromUtf8("▼1"));
    EXPECT_EQ(noticeOf(w), QString::fromUtf8("Newly risen event · Event 6"));
    EXPECT_EQ(w.sound->plays, 1);
    EXPECT_EQ(w.notifications.shown.size(), 1u);
  }
  ASSERT_TRUE(w.nextRanking({9, 7, 8, 6, 1}));
  EXPECT_EQ(noticeOf(w), QString::fromUtf8("Newly risen event · Event 9"));
  EXPECT_EQ(w.markOf(7), QString::fromUtf8("▼1"));
  EXPECT_EQ(w.sound->plays, 2);
}

// The shell keeps the one widget; each entry into the mini shape starts a fresh state,
// whose first ranking is a baseline again.
TEST(MiniWindow, EachEntryIntoTheMiniShapeStartsAfresh) {
  MiniWorld w;
  w.serve({1, 2, 3});
  w.open();
  ASSERT_TRUE(w.nextRanking({2, 1, 3}));
  EXPECT_EQ(w.markOf(2), QString::fromUtf8("▲1"));
  w.container->set(shell::miniModeProvider, false);
  ASSERT_TRUE(spinUntil([&] { return w.host->current() == nullptr; }));
  const int before = w.rankings();
  w.container->set(shell::miniModeProvider, true);
  ASSERT_TRUE(spinUntil([&] { return w.host->current() && w.rankings() > before; }));
  EXPECT_EQ(w.markOf(2), "");
  ASSERT_TRUE(w.nextRanking({3, 2, 1}));
  EXPECT_EQ(w.markOf(3), QString::fromUtf8("▲2"));
}

TEST(MiniWindow, ABigEventIsAnnouncedAsThePreferencesAllow) {
  struct Case {
    const char* name;
    bool sound, notify;
    bool quiet = false;      // quiet hours on and now
    bool solemn = false;     // the risen event is memorial
    bool flagsFail = false;  // the memorial and sensitive flags cannot be read
    bool twoRisen = false;   // events 9 and 8 both enter the top 3
    int beeps, notices;
  };
  const Case cases[] = {
      {"sound and notices", true, true, false, false, false, false, 1, 1},
      {"sound only", true, false, false, false, false, false, 1, 0},
      {"notices only", false, true, false, false, false, false, 0, 1},
      {"neither", false, false, false, false, false, false, 0, 0},
      {"quiet hours", true, true, true, false, false, false, 0, 0},
      {"memorial", true, true, false, true, false, false, 0, 0},
      {"flags unreadable", true, true, false, false, true, false, 0, 0},
      {"two risen: the higher one", true, true, false, false, false, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniWorld w;
    w.miniPrefs().change({{"sound", c.sound}, {"os_notify", c.notify}});
    if (c.quiet) w.miniPrefs().setQuiet({.on = true, .start = "22:00", .end = "23:00"});
    w.flagSolemn(c.solemn ? QList<int>{9} : QList<int>{});
    if (c.flagsFail) {
      fakebackend::ScriptedAnswer broken;
      broken.status = 500;
      broken.body = {{"message", "down"}};
      broken.count = -1;
      w.fake->script("GET", "/rest/v1/events", broken);
    }
    w.serve({1, 2, 3, 4, 5});
    w.open();
    ASSERT_TRUE(w.nextRanking(c.twoRisen ? QList<int>{1, 9, 8, 2, 3} : QList<int>{9, 1, 2, 3, 4}));
    testsupport::settled();
    EXPECT_EQ(noticeOf(w), QString::fromUtf8("Newly risen event · Event 9"));
    EXPECT_EQ(w.sound->plays, c.beeps);
    ASSERT_EQ(int(w.notifications.shown.size()), c.notices);
    if (c.notices) {
      EXPECT_EQ(w.notifications.lines().first(), "Newly risen event | Event 9");
    }
    // Unreadable flags leave the whole ranking unmarked (event 2 moved down in every case).
    EXPECT_EQ(w.markOf(2).isEmpty(), c.flagsFail || c.quiet);
  }
}

TEST(MiniWindow, MarksStayUntilTheNextRankingAndHighlightsEndAfter40s) {
  MiniWorld w;
  w.serve({1, 2, 3, 4, 5});
  w.open();
  ASSERT_TRUE(w.nextRanking({2, 1, 3, 4, 5}));
  EXPECT_EQ(w.markOf(2), QString::fromUtf8("▲1"));
  const auto highlighted = [&](int n) { return w.row("rank:" + eid(n))->background().alpha() > 0; };
  w.clock.advance(1200);  // the background has come in
  EXPECT_TRUE(highlighted(2));
  EXPECT_FALSE(highlighted(3));
  w.clock.advance(40'000 - 1200 - 1);
  EXPECT_TRUE(highlighted(2));
  w.clock.advance(1 + 1200);  // cleared at 40 s, then faded out
  EXPECT_FALSE(highlighted(2));
  EXPECT_EQ(w.markOf(2), QString::fromUtf8("▲1")) << "marks wait for the next ranking";
  ASSERT_TRUE(w.nextRanking({2, 1, 3, 4, 5}));
  EXPECT_EQ(w.markOf(2), "");

  // In quiet hours a ranking with moves shows neither marks nor highlights.
  w.miniPrefs().setQuiet({.on = true, .start = "22:00", .end = "23:00"});
  ASSERT_TRUE(w.nextRanking({1, 2, 3, 4, 5}));
  w.clock.advance(1200);
  EXPECT_EQ(w.markOf(1), "");
  EXPECT_FALSE(highlighted(1));
}

TEST(MiniWindow, ARisingTrackedCountBeepsOnce) {
  struct Case {
    const char* name;
    bool signedIn;
    data::TrackRow before, after;
    int beeps;
    bool sound = true, quiet = false;
  };
  const auto memorial = [](data::TrackRow r) {
    r.memorial = true;
    return r;
  };
  const auto sensitive = [](data::TrackRow r) {
    r.sensitive = true;
    return r;
  };
  const Case cases[] = {
      {"a rise", false, tracked(1, 2), tracked(1, 3), 1},
      {"archived", false, tracked(1, 2, true), tracked(1, 3, true), 0},
      {"memorial", false, memorial(tracked(1, 2)), memorial(tracked(1, 3)), 0},
      {"sensitive", false, sensitive(tracked(1, 2)), sensitive(tracked(1, 3)), 0},
      {"notify off, signed in", true, tracked(1, 2, false, false), tracked(1, 3, false, false), 0},
      {"notify off, guest", false, tracked(1, 2, false, false), tracked(1, 3, false, false), 1},
      {"newly tracked", false, tracked(2, 0), tracked(1, 3), 0},
      {"no rise", false, tracked(1, 3), tracked(1, 3), 0},
      {"sound off", false, tracked(1, 2), tracked(1, 3), 0, false},
      {"quiet hours", false, tracked(1, 2), tracked(1, 3), 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniWorld w;
    w.miniPrefs().change({{"sound", c.sound}});
    if (c.quiet) w.miniPrefs().setQuiet({.on = true, .start = "22:00", .end = "23:00"});
    if (c.signedIn) w.signIn();
    w.tracks = {c.before, tracked(5, 1)};
    w.open();
    w.nextTracks({c.after, tracked(5, 1)});
    EXPECT_EQ(w.sound->plays, c.beeps);
  }
}

TEST(MiniWindow, TheTrackingSectionShowsNewRecordsOrOneEmptyLine) {
  struct Case {
    const char* name;
    std::vector<data::TrackRow> rows;
    bool section;
    const char* empty;  // the one line instead of rows
  };
  const Case cases[] = {
      {"new records", {tracked(1, 2), tracked(2, 0)}, true, ""},
      {"nothing new",
       {tracked(1, 0), tracked(2, 3, true)},
       true,
       "No new updates in tracked events."},
      {"archived only", {tracked(1, 2, true)}, false, ""},
      {"nothing tracked", {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniWorld w;
    w.tracks = c.rows;
    w.serve({1, 2});
    MiniWindowState* mini = w.open();
    auto* head = mini->findChild<QWidget*>(QStringLiteral("mini-head-tracking"));
    EXPECT_EQ(head != nullptr, c.section);
    EXPECT_EQ(textOf(mini, "mini-empty-tracking"), c.empty);
    EXPECT_EQ(w.row("tracking:" + eid(1)) != nullptr, QString(c.name) == "new records");
  }
}

// The bar's settings button opens the panel in place of the sections and keeps the window at
// its opacity; the panel's close button and the bar's button both close it again.
TEST(MiniWindow, TheSettingsPanelOpensInPlaceOfTheSections) {
  MiniWorld w;
  w.serve({1, 2});
  MiniWindowState* mini = w.open();
  mini->setHover(false);
  w.clock.advance(1500 + 19 * 33);  // idle, wherever the pointer was
  auto* button = mini->findChild<ui::TapTarget*>(QStringLiteral("mini-settings-button"));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->accessibleName(), "Mini window settings");
  for (const char* closer : {"mini-settings-close", "mini-settings-button"}) {
    SCOPED_TRACE(closer);
    w.window.steps.clear();
    button->activate();
    auto* panel = mini->findChild<desktop::MiniSettings*>();
    ASSERT_TRUE(panel && panel->isVisibleTo(mini));
    EXPECT_FALSE(mini->sections()->isVisibleTo(mini));
    EXPECT_EQ(button->accessibleName(), "Close");
    w.clock.advance(7 * 33);
    EXPECT_EQ(w.opacitySteps().size(), 7);
    EXPECT_EQ(w.opacitySteps().last(), "opacity 0.95");
    mini->findChild<ui::TapTarget*>(QLatin1String(closer))->activate();
    testsupport::settled();
    EXPECT_FALSE(mini->findChild<desktop::MiniSettings*>());
    EXPECT_TRUE(mini->sections()->isVisibleTo(mini));
    w.clock.advance(7 * 33);
    EXPECT_EQ(w.opacitySteps().last(), "opacity 0.55");
  }
}

// A press that moves a few pixels on a row or the bar moves the window; a press that stays
// put is still a tap on the row (which opens its event in the main window).
TEST(MiniWindow, DraggingMovesTheWindowAndATapStillOpensTheRow) {
  struct Case {
    const char* name;
    const char* target;  // object name of the pressed widget
    int moveBy;
    bool drag, opened;
  };
  const Case cases[] = {
      {"tap on a row", "mini-row-rank:", 2, false, true},
      {"drag from a row", "mini-row-rank:", 12, true, false},
      {"drag from the bar", "mini-as-of", 12, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniWorld w;
    w.serve({1, 2, 3});
    MiniWindowState* mini = w.open();
    QString name = QString::fromLatin1(c.target);
    if (name.endsWith(u':')) name += eid(2);
    auto* target = mini->findChild<QWidget*>(name);
    ASSERT_TRUE(target);
    const QPointF at = QRectF(target->rect()).center();
    const auto send = [&](QEvent::Type type, QPointF local, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
      QMouseEvent e(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
      QApplication::sendEvent(target, &e);
    };
    const QPointF to = at + QPointF(c.moveBy, 0);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    testsupport::settled();
    EXPECT_EQ(w.window.steps.contains("drag"), c.drag);
    EXPECT_EQ(!w.desktop->inMini(), c.opened);
  }
}

TEST(MiniWindow, FadesFollowThePointer) {
  MiniWorld w;
  w.serve({1});
  MiniWindowState* mini = w.open();
  ASSERT_EQ(mini->opacityApplied(), 0.95);
  w.clock.advance(2000);  // past the first fade, wherever the pointer was
  mini->setHover(true);
  w.clock.advance(300);
  // The pointer leaving fades in 600 ms: 19 steps of 33 ms.
  w.window.steps.clear();
  mini->setHover(false);
  w.clock.advance(19 * 33);
  QStringList steps = w.opacitySteps();
  EXPECT_EQ(steps.size(), 19);
  EXPECT_EQ(steps.last(), "opacity 0.55");
  // Coming back in fades in at most 200 ms: 7 steps.
  w.window.steps.clear();
  mini->setHover(true);
  w.clock.advance(7 * 33);
  steps = w.opacitySteps();
  EXPECT_EQ(steps.size(), 7);
  EXPECT_EQ(steps.last(), "opacity 0.95");
  // No fade time: at once.
  w.miniPrefs().change({{"idle_fade_ms", 0}});
  w.window.steps.clear();
  mini->setHover(false);
  EXPECT_EQ(w.opacitySteps(), QStringList{"opacity 0.55"});
  // An idle opacity above the opacity fades to the opacity, applied at once on the change.
  w.window.steps.clear();
  w.miniPrefs().change({{"opacity", 0.4}, {"idle_opacity", 0.9}});
  testsupport::settled();
  EXPECT_EQ(w.opacitySteps(), QStringList{"opacity 0.4"});
}

// Pictures for a look by eye (QUILLET_SHOT_DIR): three sections with marks and a notice in
// the three looks, in Arabic and in Hungarian; two-line rows; the strip; narrow bars; the
// settings panel.
TEST(MiniWindow, Grabs) {
  core::loadAppFonts();
  struct Shot {
    const char* name;
    const char* language;
    core::AppTheme theme;
    int width, height;
    bool settings = false;
  };
  const Shot shots[] = {
      {"mini-light", "en", core::AppTheme::light, 320, 560},
      {"mini-gray", "en", core::AppTheme::gray, 320, 560},
      {"mini-dark", "en", core::AppTheme::dark, 320, 560},
      {"mini-ar", "ar", core::AppTheme::light, 320, 560},
      {"mini-hu", "hu", core::AppTheme::light, 320, 560},
      {"mini-two-lines", "en", core::AppTheme::light, 320, 820},
      {"mini-strip", "en", core::AppTheme::light, 320, 60},
      {"mini-bar-220", "en", core::AppTheme::light, 220, 300},
      {"mini-bar-190", "en", core::AppTheme::light, 190, 300},
      {"mini-settings", "en", core::AppTheme::light, 320, 560, true},
      {"mini-settings-hu", "hu", core::AppTheme::light, 320, 560, true},
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.name);
    MiniWorld w;
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(s.language)));
    QApplication::setLayoutDirection(QString(s.language) == "ar" ? Qt::RightToLeft
                                                                 : Qt::LeftToRight);
    core::applyTheme(core::buildTheme(s.theme));
    w.flagSolemn({4});
    data::TrackRow quiet = tracked(11, 2);
    quiet.latestTitle = std::nullopt;
    w.tracks = {tracked(10, 3), quiet, tracked(12, 1)};
    w.live = {liveEvent(13), liveEvent(14)};
    w.serve({1, 2, 3, 4, 5, 6, 7, 8, 9, 15});
    MiniWindowState* mini = w.open(s.width, s.height);
    ASSERT_TRUE(w.nextRanking({16, 1, 3, 2, 5, 4, 6, 8, 7, 9}, {{1, 4}}));
    if (s.settings) mini->toggleSettings();
    w.clock.advance(700);  // mid-flash and mid-count
    testsupport::settled();
    EXPECT_TRUE(testsupport::grabShowsSomething(w.host, s.name));
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
  core::applyTheme(core::buildTheme(core::AppTheme::light));
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("en")));
}

}  // namespace
