// The mini window's settings panel over the mini window's preference store and the desktop's fake
// window: what each control shows, what a tap stores, and the window actions it starts.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>

#include "app/core/theme.h"
#include "app/core/theme_fonts.h"
#include "app/desktop/desktop.h"
#include "app/desktop/mini/mini_settings.h"
#include "app/l10n/lookup.h"
#include "app/widgets/seg_choice.h"
#include "app/widgets/styled_text.h"
#include "fake_desktop_services.h"
#include "grab.h"
#include "mini_prefs_world.h"
#include "settle.h"

using namespace desktoptest;
using desktop::Desktop;
using desktop::MiniSettings;

namespace {

// Drives the mini window's settings panel from the outside: a test seeds preferences or a device
// record, opens the panel, activates controls by object name, and compares both the stored value
// and what the panel then shows. PanelWorld holds the shared state: fake window, screens and tray,
// the Desktop over them, and the panel in its frame. Preferences are seeded before open(), so the
// panel is first filled with them. A tap's stored value is read straight after the tap, while the
// panel's own refresh is waited for through shows(), which runs the event loop.
const char kDevice[] = "quillet.popup.device.v1";

// The panel in a 320-wide mini window over the fake window, screens and tray.
class PanelWorld : public MiniPrefsWorld {
 public:
  // `device`: the stored device record (null: a fresh device, which starts in the mini shape).
  explicit PanelWorld(const Json& device = Json()) {
    // The record has to be in the store before the Desktop is built over that store and
    // beforeRun() starts it.
    if (!device.is_null()) storeText(kDevice, device);
    // The Desktop gets plain pointers to the fakes, the clock and the store. The world owns them,
    // so they must outlive it.
    desktop = std::make_unique<Desktop>(
        Desktop::Services{&window, &screens, &tray, nullptr, &clock, store.get()});
    container->set(desktop::desktopProvider, desktop.get());
    // Start-up goes in order: beforeRun(), the window becoming visible, a router with one empty
    // page, then afterRun(), which needs that router to exist.
    runTask(desktop->beforeRun());
    EXPECT_TRUE(spinUntil([&] { return window.visible; }));
    router::Config config;
    const auto page = [](const router::RouteState&) { return new QWidget; };
    config.routes = {router::Route{.path = "/", .builder = page}};
    useRouter(std::move(config));
    desktop->afterRun(*container, *router);
    // Start-up records window steps of its own. Dropping them leaves a test with only the steps
    // its taps cause.
    window.steps.clear();
  }
  ~PanelWorld() {
    // The panel goes with its frame while the desktop and the container it was built with still
    // exist; only then is the desktop taken down. A test that never called open() deletes a null
    // frame, which does nothing.
    delete frame;
    desktop.reset();
  }

  // Opens the panel on the current preferences.
  MiniSettings* open(int height = 560) {
    // Call this once per world: a second call would overwrite frame, and the destructor deletes
    // only the frame it finds there.
    frame = new QWidget;
    frame->resize(320, height);
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 0, 0, 0);
    panel = new MiniSettings([this] { ++closes; }, nullptr, container.get());
    // Adding the panel to the layout makes it a child of frame, so deleting the frame deletes the
    // panel too.
    col->addWidget(panel);
    frame->show();
    return panel;
  }

  // Looks up a control by object name at any depth below the panel. A name that isn't found fails
  // the test with that name in the message, and null is returned.
  QWidget* part(const QString& name) const {
    QWidget* w = panel->findChild<QWidget*>(name);
    EXPECT_TRUE(w) << name.toStdString();
    return w;
  }
  // Lines share box names such as "minus" and "plus", so the search starts at the line and not at
  // the panel.
  ui::TapTarget* box(const QString& line, const char* which) const {
    return part(line)->findChild<ui::TapTarget*>(QLatin1String(which));
  }
  // The text as the user reads it, after formatting: a stored opacity of 0.3 comes back as "30%".
  QString valueOf(const QString& line) const {
    auto* value = part(line)->findChild<QWidget*>(QStringLiteral("value"));
    return dynamic_cast<widgets::StyledText*>(value)->text();
  }
  // The shortcut label at the end of a line, such as "Alt + Shift + G".
  QString keyOf(const QString& line) const {
    auto* key = part(line)->findChild<QWidget*>(QStringLiteral("key"));
    return dynamic_cast<widgets::StyledText*>(key)->text();
  }
  // The common base lets one helper serve text size, refresh, highlight and presets. Its
  // selectedIndex() is -1 while no segment is selected.
  widgets::SegChoiceBase* seg(const QString& name) const {
    return dynamic_cast<widgets::SegChoiceBase*>(part(name));
  }
  // Reads the ticked state through the accessibility interface, so the tests check what a screen
  // reader is told.
  bool checked(const QString& name) const {
    return QAccessible::queryAccessibleInterface(part(name))->state().checked;
  }
  // Looks into the current preference record by JSON pointer, for example "/sections/0/lines". A
  // path that isn't there throws, so a test can only name values the record holds.
  Json at(const char* pointer) { return value().map().at(Json::json_pointer(pointer)); }
  // Runs the event loop until the panel shows `done`.
  bool shows(const std::function<bool()>& done) { return spinUntil(done); }

  // The fakes are declared before desktop because members are destroyed in reverse order, and the
  // Desktop holds pointers to them.
  testsupport::FakeWindowControl window;
  testsupport::FakeScreens screens;
  testsupport::FakeTray tray;
  std::unique_ptr<Desktop> desktop;
  QWidget* frame = nullptr;
  MiniSettings* panel = nullptr;
  // How often the panel has called its close callback.
  int closes = 0;
};

// One section at the upper limit of 12 lines, one at 0, which shows as hidden, and one in between.
// The order differs from the one the first preset stores, so a restored order can be told from
// this one.
const Json kSections = Json::array({{{"key", "rank"}, {"lines", 12}},
                                    {{"key", "fresh"}, {"lines", 0}},
                                    {{"key", "tracking"}, {"lines", 4}}});

// Steppers and arrows: the value they show, whether the box takes taps, and what it stores.
TEST(MiniSettingsPanel, SteppersShowTheValueAndStepWithinTheirBounds) {
  struct Row {
    const char* name;
    Json start;          // changes before the panel opens
    const char* line;    // the control's line
    const char* shows;   // its value text; null: not checked
    const char* box;     // "minus", "plus", "up" or "down"
    const char* stored;  // JSON pointer of the value the tap changes
    Json after;          // that value after the tap; null: the box is disabled
  };
  // A fade time between two choices counts as the next longer one: 800 shows 1.2 sec, minus stores
  // 600 and plus 2500. Anything above the last choice counts as 2500, so 4000 steps down to 1200.
  // Opacities move on a grid of 0.05: 0.93 counts as 0.95, giving 1.0 or 0.9, and 0.12 stops at
  // the floor of 0.1. Quiet times move by 30 minutes and wrap at midnight, so they have no
  // disabled end. An arrow swaps two neighbours, so the tapped position then holds the other
  // section's key.
  const Row rows[] = {
      {"fade 800 shows 1.2 s, minus",
       {{"idle_fade_ms", 800}},
       "mini-fade",
       "1.2 sec",
       "minus",
       "/idle_fade_ms",
       600},
      {"fade 800, plus",
       {{"idle_fade_ms", 800}},
       "mini-fade",
       "1.2 sec",
       "plus",
       "/idle_fade_ms",
       2500},
      {"fade 4000 is the last choice",
       {{"idle_fade_ms", 4000}},
       "mini-fade",
       "2.5 sec",
       "plus",
       "/idle_fade_ms",
       nullptr},
      {"fade 4000, minus",
       {{"idle_fade_ms", 4000}},
       "mini-fade",
       "2.5 sec",
       "minus",
       "/idle_fade_ms",
       1200},
      {"fade 0 is whole seconds",
       {{"idle_fade_ms", 0}},
       "mini-fade",
       "0 sec",
       "minus",
       "/idle_fade_ms",
       nullptr},
      {"fade 300", {{"idle_fade_ms", 300}}, "mini-fade", "0.3 sec", "minus", "/idle_fade_ms", 0},
      {"opacity 0.3 at the floor",
       {{"opacity", 0.3}},
       "mini-opacity",
       "30%",
       "minus",
       "/opacity",
       nullptr},
      {"opacity 0.3, plus", {{"opacity", 0.3}}, "mini-opacity", "30%", "plus", "/opacity", 0.35},
      {"opacity 0.93 plus snaps to 1.0",
       {{"opacity", 0.93}},
       "mini-opacity",
       "93%",
       "plus",
       "/opacity",
       1.0},
      {"opacity 0.93 minus snaps to 0.9",
       {{"opacity", 0.93}},
       "mini-opacity",
       "93%",
       "minus",
       "/opacity",
       0.9},
      {"opacity 1.0 at the top",
       {{"opacity", 1.0}},
       "mini-opacity",
       "100%",
       "plus",
       "/opacity",
       nullptr},
      // The stored idle value shows, even above the opacity the window would use.
      {"idle above opacity",
       {{"opacity", 0.4}, {"idle_opacity", 0.9}},
       "mini-idle-opacity",
       "90%",
       "plus",
       "/idle_opacity",
       0.95},
      {"idle at its floor",
       {{"idle_opacity", 0.1}},
       "mini-idle-opacity",
       "10%",
       "minus",
       "/idle_opacity",
       nullptr},
      {"idle 0.12 minus",
       {{"idle_opacity", 0.12}},
       "mini-idle-opacity",
       "12%",
       "minus",
       "/idle_opacity",
       0.1},
      {"12 lines: plus disabled",
       {{"sections", kSections}},
       "mini-section-0",
       "12 lines",
       "plus",
       "/sections/0/lines",
       nullptr},
      {"12 lines: minus",
       {{"sections", kSections}},
       "mini-section-0",
       "12 lines",
       "minus",
       "/sections/0/lines",
       11},
      {"0 lines shows Hidden, minus disabled",
       {{"sections", kSections}},
       "mini-section-1",
       "Hidden",
       "minus",
       "/sections/1/lines",
       nullptr},
      {"0 lines, plus",
       {{"sections", kSections}},
       "mini-section-1",
       "Hidden",
       "plus",
       "/sections/1/lines",
       1},
      {"first section cannot go up",
       {{"sections", kSections}},
       "mini-section-0",
       nullptr,
       "up",
       "/sections/0/key",
       nullptr},
      {"first section goes down",
       {{"sections", kSections}},
       "mini-section-0",
       nullptr,
       "down",
       "/sections/0/key",
       "fresh"},
      {"last section cannot go down",
       {{"sections", kSections}},
       "mini-section-2",
       "4 lines",
       "down",
       "/sections/2/key",
       nullptr},
      {"last section goes up",
       {{"sections", kSections}},
       "mini-section-2",
       nullptr,
       "up",
       "/sections/2/key",
       "fresh"},
      {"quiet start 23:30 plus",
       {{"quiet", {{"on", true}, {"start", "23:30"}}}},
       "mini-quiet-start",
       "23:30",
       "plus",
       "/quiet/start",
       "00:00"},
      {"quiet end 00:00 minus",
       {{"quiet", {{"on", true}, {"end", "00:00"}}}},
       "mini-quiet-end",
       "00:00",
       "minus",
       "/quiet/end",
       "23:30"},
      {"quiet end 00:00 plus",
       {{"quiet", {{"on", true}, {"end", "00:00"}}}},
       "mini-quiet-end",
       "00:00",
       "plus",
       "/quiet/end",
       "00:30"},
  };
  // A fresh world for each row keeps one row's stored change out of the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelWorld w;
    w.miniPrefs().change(row.start);
    // Taken after the row's changes and before the tap, this is the value a disabled box must
    // leave alone.
    const Json before = w.at(row.stored);
    w.open();
    if (row.shows) {
      EXPECT_EQ(w.valueOf(row.line), row.shows);
    }
    ui::TapTarget* box = w.box(row.line, row.box);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->isTappable(), !row.after.is_null());
    // Disabled boxes are activated as well: looking disabled is not enough, the activation itself
    // must store nothing.
    box->activate();
    // Json compares numbers exactly, so a step has to store the very double written in the row:
    // 0.3 plus one step must equal 0.35, with no rounding remainder.
    EXPECT_EQ(w.at(row.stored), row.after.is_null() ? before : row.after);
  }
}

// Segmented choices: what is selected for a stored value, and what a tap stores.
TEST(MiniSettingsPanel, ChoicesSelectOnlyTheirOwnValues) {
  struct Row {
    const char* name;
    Json start;
    const char* choice;
    int selected;  // -1: none
    int tap;
    const char* stored;
    Json after;
  };
  // A stored value between the choices selects nothing instead of the nearest one: refresh 90 lies
  // between 60 and 120 and gives -1. Text size allows a small difference, so 1.205 still selects
  // index 2, while 0.8 is too far from 0.85. A tap stores the choice's own value, whatever was
  // there before.
  const Row rows[] = {
      {"font 0.8 from the account selects none",
       {{"font_scale", 0.8}},
       "mini-font",
       -1,
       0,
       "/font_scale",
       0.85},
      {"font 1.205 is within 0.01 of Large",
       {{"font_scale", 1.205}},
       "mini-font",
       2,
       3,
       "/font_scale",
       1.4},
      {"font Normal stores exactly 1.0",
       {{"font_scale", 0.8}},
       "mini-font",
       -1,
       1,
       "/font_scale",
       1.0},
      {"refresh 90 selects none", {{"refresh_sec", 90}}, "mini-refresh", -1, 1, "/refresh_sec", 60},
      {"refresh 600", {{"refresh_sec", 600}}, "mini-refresh", 4, 0, "/refresh_sec", 30},
      {"highlight none", {{"highlight", "none"}}, "mini-highlight", 0, 2, "/highlight", "normal"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelWorld w;
    w.miniPrefs().change(row.start);
    w.open();
    widgets::SegChoiceBase* seg = w.seg(row.choice);
    ASSERT_TRUE(seg);
    EXPECT_EQ(seg->selectedIndex(), row.selected);
    seg->segment(row.tap)->activate();
    EXPECT_EQ(w.at(row.stored), row.after);
    // The selection follows once the event loop has run. The pointer taken before the tap is used
    // again here, which works because the panel refills its controls and keeps the widgets.
    EXPECT_TRUE(w.shows([&] { return seg->selectedIndex() == row.tap; }));
  }
}

// Someone stepping with the keyboard keeps the focus on the box: a new value refills the
// panel's controls instead of making new ones.
TEST(MiniSettingsPanel, StepsKeepTheFocusOnTheBox) {
  PanelWorld w;
  w.open();
  // A widget only has the keyboard focus while its window is active, so the frame is activated
  // before setFocus() and the focus is waited for.
  w.frame->activateWindow();
  ui::TapTarget* minus = w.box("mini-opacity", "minus");
  minus->setFocus();
  ASSERT_TRUE(spinUntil([&] { return minus->hasFocus(); }));
  QTest::keyClick(minus, Qt::Key_Space);
  // The default opacity of 95% goes down one step. Waiting for the new text makes sure the refill
  // has happened before the box and its focus are checked.
  ASSERT_TRUE(w.shows([&] { return w.valueOf("mini-opacity") == "90%"; }));
  // Comparing the pointers shows that the line still holds the very same box, not a new one under
  // the same name.
  EXPECT_EQ(w.box("mini-opacity", "minus"), minus);
  EXPECT_TRUE(minus->hasFocus());
}

// Screen readers move by headings: the nine groups, in the panel's order.
TEST(MiniSettingsPanel, GroupTitlesAreHeadingsInOrder) {
  PanelWorld w;
  w.open();
  QStringList headings;
  // The titles are compared in the order findChildren() returns them, so the widget tree has to
  // hold the groups in their reading order.
  for (QWidget* title : w.panel->findChildren<QWidget*>(QStringLiteral("group-title"))) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(title);
    EXPECT_EQ(a->role(), QAccessible::Heading) << title->accessibleName().toStdString();
    headings << a->text(QAccessible::Name);
  }
  EXPECT_EQ(headings, (QStringList{"Quick presets", "Text size", "Sections, order and lines",
                                   "Refresh interval", "Highlight changed rows", "Appearance",
                                   "Behavior", "Quiet hours", "Mini window shortcut"}));
}

// The segments stand for 30, 60, 120, 300 and 600 seconds. Below a minute the label counts
// seconds, and from 60 on whole minutes, so 60 reads "1 min" and not "60 sec".
TEST(MiniSettingsPanel, RefreshLabelsCountSecondsThenMinutes) {
  PanelWorld w;
  w.open();
  widgets::SegChoiceBase* seg = w.seg("mini-refresh");
  QStringList labels;
  for (int i = 0; i < seg->count(); ++i) labels << seg->segment(i)->accessibleName();
  EXPECT_EQ(labels, (QStringList{"30 sec", "1 min", "2 min", "5 min", "10 min"}));
}

// Every control but a preset makes the record "custom", so the presets show no choice.
TEST(MiniSettingsPanel, AnySingleChangeClearsThePresetChoice) {
  // These helpers return the action to run later in a row's own world. The arguments are captured
  // by value, since the helper's parameters are gone by the time the action runs.
  const auto segment = [](const char* name, int i) {
    return [=](PanelWorld& w) { w.seg(name)->segment(i)->activate(); };
  };
  const auto boxOf = [](const char* line, const char* which) {
    return [=](PanelWorld& w) { w.box(line, which)->activate(); };
  };
  const auto tap = [](const char* name) {
    return [=](PanelWorld& w) { dynamic_cast<ui::TapTarget*>(w.part(name))->activate(); };
  };
  struct Row {
    const char* name;
    std::function<void(PanelWorld&)> act;
  };
  // The two "already selected" rows tap a segment that is selected under the preset. The value
  // stays the same, yet the tap still counts as the user's own choice and makes the record custom.
  const Row rows[] = {
      {"text size", segment("mini-font", 2)},
      {"text size already selected", segment("mini-font", 1)},
      {"refresh", segment("mini-refresh", 0)},
      {"refresh already selected", segment("mini-refresh", 2)},
      {"highlight", segment("mini-highlight", 0)},
      {"lines", boxOf("mini-section-1", "plus")},
      {"order", boxOf("mini-section-1", "down")},
      {"opacity", boxOf("mini-opacity", "minus")},
      {"idle opacity", boxOf("mini-idle-opacity", "plus")},
      {"fade", boxOf("mini-fade", "plus")},
      {"keep on top", tap("mini-check-pin_top")},
      {"full screen", tap("mini-check-hide_fullscreen")},
      {"snap", tap("mini-check-snap")},
      {"sound", tap("mini-check-sound")},
      {"desktop notices", tap("mini-check-os_notify")},
      {"quiet hours", tap("mini-quiet")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelWorld w;
    // The preset goes in before the panel opens. The check for index 2 below proves that a choice
    // was showing, so the later -1 is a real change.
    w.miniPrefs().applyPreset("active");
    w.open();
    widgets::SegChoiceBase* presets = w.seg("mini-preset");
    ASSERT_EQ(presets->selectedIndex(), 2);
    row.act(w);
    EXPECT_EQ(w.value().preset(), "custom");
    EXPECT_TRUE(w.shows([&] { return presets->selectedIndex() == -1; }));
  }
}

TEST(MiniSettingsPanel, APresetRestoresTheSectionOrder) {
  PanelWorld w;
  // Changing the sections alone makes the record custom, so no preset is selected when the panel
  // opens.
  w.miniPrefs().change({{"sections", kSections}});
  w.open();
  widgets::SegChoiceBase* presets = w.seg("mini-preset");
  EXPECT_EQ(presets->selectedIndex(), -1);
  EXPECT_EQ(w.part("mini-section-0")->accessibleName(), "Trending events");
  presets->segment(0)->activate();
  // The whole array is compared, since the preset must bring back the order as well as the line
  // counts: tracking moves from last to first, and rank drops from 12 lines to 5.
  EXPECT_EQ(w.at("/sections"), Json::parse(R"([{"key":"tracking","lines":3},
      {"key":"rank","lines":5},{"key":"fresh","lines":0}])"));
  // Only the preset choice is waited for. The names, line counts and refresh choice below are read
  // without another wait, so they must change in the same refresh.
  EXPECT_TRUE(w.shows([&] { return presets->selectedIndex() == 0; }));
  EXPECT_EQ(w.part("mini-section-0")->accessibleName(), "New in my tracking");
  EXPECT_EQ(w.valueOf("mini-section-0"), "3 lines");
  EXPECT_EQ(w.valueOf("mini-section-2"), "Hidden");
  EXPECT_EQ(w.part("mini-section-2")->accessibleName(), "Just recorded");
  // The refresh choice follows the preset's period.
  EXPECT_EQ(w.seg("mini-refresh")->selectedIndex(), 3);
}

// The two time lines exist even while quiet hours are off and are only hidden, which is why part()
// finds them at any time. isVisibleTo() asks whether a line is hidden within the panel, whatever
// the state of the window around it.
TEST(MiniSettingsPanel, QuietTimesShowOnlyWhileQuietHoursAreOn) {
  PanelWorld w;
  w.open();
  EXPECT_FALSE(w.checked("mini-quiet"));
  EXPECT_FALSE(w.part("mini-quiet-start")->isVisibleTo(w.panel));
  EXPECT_FALSE(w.part("mini-quiet-end")->isVisibleTo(w.panel));
  dynamic_cast<ui::TapTarget*>(w.part("mini-quiet"))->activate();
  EXPECT_EQ(w.at("/quiet/on"), true);
  ASSERT_TRUE(w.shows([&] { return w.part("mini-quiet-start")->isVisibleTo(w.panel); }));
  EXPECT_TRUE(w.checked("mini-quiet"));
  EXPECT_EQ(w.valueOf("mini-quiet-start"), "22:00");
  EXPECT_EQ(w.valueOf("mini-quiet-end"), "08:00");
  dynamic_cast<ui::TapTarget*>(w.part("mini-quiet"))->activate();
  // Switching quiet hours off keeps the times, so switching them on again brings back 22:00 to
  // 08:00.
  EXPECT_EQ(w.at("/quiet"), Json::parse(R"({"on":false,"start":"22:00","end":"08:00"})"));
  EXPECT_TRUE(w.shows([&] { return !w.part("mini-quiet-end")->isVisibleTo(w.panel); }));
}

TEST(MiniSettingsPanel, ChecksReportAndFlipTheirValues) {
  struct Row {
    const char* check;
    const char* key;
    bool initially;
  };
  // The middle value of each row's outcome is the default of a fresh record: the three window
  // options start on, sound and desktop notices start off.
  const Row rows[] = {{"mini-check-pin_top", "/pin_top", true},
                      {"mini-check-hide_fullscreen", "/hide_fullscreen", true},
                      {"mini-check-snap", "/snap", true},
                      {"mini-check-sound", "/sound", false},
                      {"mini-check-os_notify", "/os_notify", false}};
  // One world serves all the rows, because each check has a key of its own and flipping one leaves
  // the starting value of the next alone.
  PanelWorld w;
  w.open();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.check);
    EXPECT_EQ(w.checked(row.check), row.initially);
    dynamic_cast<ui::TapTarget*>(w.part(row.check))->activate();
    EXPECT_EQ(w.at(row.key), !row.initially);
    EXPECT_TRUE(w.shows([&] { return w.checked(row.check) != row.initially; }));
  }
}

// This line is drawn among the checks but is a command: it has no state to report, so it reads
// unticked both before the tap and after it.
TEST(MiniSettingsPanel, TurnOffIsNeverTickedAndShowsTheMainWindow) {
  PanelWorld w;
  w.open();
  ASSERT_TRUE(w.desktop->inMini());
  EXPECT_FALSE(w.checked("mini-turn-off"));
  EXPECT_EQ(w.part("mini-turn-off")->accessibleName(), "Turn off mini window");
  dynamic_cast<ui::TapTarget*>(w.part("mini-turn-off"))->activate();
  // The tap only starts the change of shape. Waiting until the desktop is idle lets the window
  // steps and the stored record finish first.
  runTask(w.desktop->whenIdle());
  EXPECT_FALSE(w.desktop->inMini());
  EXPECT_TRUE(w.window.visible);
  EXPECT_EQ(w.window.steps.last(), "focus");  // shown, not hidden
  // The fallback is true, so a record without "open" fails here as well: false must really have
  // been stored.
  EXPECT_FALSE(w.stored(kDevice).value("open", true));
  EXPECT_FALSE(w.checked("mini-turn-off"));
}

TEST(MiniSettingsPanel, ShortcutLinesShowTheLinuxLabelsAndOpenMainShowsTheMainWindow) {
  // The record sets only the pin shortcut. That line shows the stored keys with spaces around the
  // plus signs, while the other two show their defaults.
  PanelWorld w({{"v", 1}, {"pin_hotkey", "Ctrl+Alt+P"}});
  w.open();
  EXPECT_EQ(w.keyOf("mini-key-mini"), "Alt + Shift + G");
  EXPECT_EQ(w.keyOf("mini-key-pin"), "Ctrl + Alt + P");
  EXPECT_EQ(w.keyOf("mini-open-main"), "Ctrl + Shift + G");
  dynamic_cast<ui::TapTarget*>(w.part("mini-open-main"))->activate();
  runTask(w.desktop->whenIdle());
  EXPECT_FALSE(w.desktop->inMini());
  EXPECT_TRUE(w.window.visible);
}

// The window moves back only after the cleared device record is on the disk: moving first
// would let the move's own bounds be stored over the reset.
TEST(MiniSettingsPanel, ResetAwaitsTheStoreBeforeTheDefaultBounds) {
  PanelWorld w({{"v", 1},
                {"mode", "mini"},
                {"x", 40},
                {"y", 50},
                {"w", 300},
                {"h", 400},
                {"display", "eDP-1"},
                {"hotkey", "Ctrl+Alt+M"}});
  // The opacity must return to its default, while "unknown", a key the panel has no control for,
  // must survive the reset.
  w.miniPrefs().change({{"opacity", 0.5}, {"unknown", 3}});
  w.open();
  EXPECT_EQ(w.keyOf("mini-key-mini"), "Ctrl + Alt + M");
  const QString file = w.store->path();
  Json onDiskAtMove;
  // The hook runs while the fake window records a step, so the file is read at the very moment of
  // the move. Reading it after the tap would not show which came first.
  w.window.onStep = [&](const QString& line) {
    if (!line.startsWith("bounds")) return;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
      // Exceptions are turned off for this parse: unreadable content gives a value that contains
      // no key, and the step is passed over.
      const Json all = Json::parse(f.readAll().toStdString(), nullptr, false);
      // The store keeps each record as a string of JSON inside its own JSON file, hence the second
      // parse.
      if (all.contains(kDevice)) onDiskAtMove = Json::parse(all[kDevice].get<std::string>());
    }
  };
  dynamic_cast<ui::TapTarget*>(w.part("mini-reset"))->activate();
  ASSERT_TRUE(spinUntil([&] { return !onDiskAtMove.is_null(); }));
  // Position, size, display and shortcut are gone, and only the version and the mini shape remain.
  // A move made before the write would have left the old x of 40 in this copy.
  EXPECT_EQ(onDiskAtMove, Json::parse(R"({"v":1,"mode":"mini"})"));
  EXPECT_EQ(w.window.steps.filter("bounds").last(), "bounds 1104,41 320x560");
  EXPECT_EQ(w.value().preset(), "normal");
  EXPECT_DOUBLE_EQ(w.value().opacity(), 0.95);
  EXPECT_EQ(w.at("/unknown"), 3);
  EXPECT_TRUE(w.shows([&] { return w.valueOf("mini-opacity") == "95%"; }));
  EXPECT_TRUE(w.shows([&] { return w.keyOf("mini-key-mini") == "Alt + Shift + G"; }));
}

// The panel only reports the tap. Removing it is up to whoever passed the callback, and the
// desktop stays in the mini shape.
TEST(MiniSettingsPanel, CloseCallsTheCallback) {
  PanelWorld w;
  w.open();
  dynamic_cast<ui::TapTarget*>(w.part("mini-settings-close"))->activate();
  EXPECT_EQ(w.closes, 1);
  EXPECT_TRUE(w.desktop->inMini());
}

// The catalogs count in whole numbers; tenths replace the "7" of their "7 sec", in either
// reading direction.
TEST(MiniSettingsPanel, FadeTimesInEveryLanguageKeepTheCatalogsUnit) {
  struct Row {
    const char* language;
    int ms;
    const char* shows;
  };
  // Zero is written whole, "0 sec" and not "0.0 sec". The rows cover units with and without a
  // space before them and right-to-left scripts, where the number still stands before the unit in
  // the string.
  const Row rows[] = {
      {"en", 1200, "1.2 sec"}, {"en", 0, "0 sec"},      {"ar", 1200, "1.2 ث"},
      {"ar", 600, "0.6 ث"},    {"he", 2500, "2.5 שנ׳"}, {"fa", 300, "0.3 ثانیه"},
      {"ja", 1200, "1.2秒"},   {"hu", 600, "0.6 mp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.ms));
    PanelWorld w;
    // The language is set before open(), so the panel is filled in it from the start.
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(row.language)));
    w.miniPrefs().change({{"idle_fade_ms", row.ms}});
    w.open();
    EXPECT_EQ(w.valueOf("mini-fade"), QString::fromUtf8(row.shows));
  }
}

TEST(MiniSettingsPanel, ANewLanguageReplacesTheTexts) {
  PanelWorld w;
  w.open();
  EXPECT_EQ(w.valueOf("mini-section-0"), "4 lines");
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("ar")));
  // The opacity change makes the panel refresh and gives the wait below something to see. The
  // section's line count has not changed, so its Arabic text proves that the refresh renews texts
  // along with values.
  w.miniPrefs().change({{"opacity", 0.5}});
  ASSERT_TRUE(w.shows([&] { return w.valueOf("mini-opacity") == "50%"; }));
  EXPECT_EQ(w.valueOf("mini-section-0"), QString::fromUtf8("4 أسطر"));
}

// Pictures of the panel for a look by eye (QUILLET_SHOT_DIR): the three looks, a right-to-left
// language and the longest texts.
TEST(MiniSettingsPanel, Grabs) {
  core::loadAppFonts();
  struct Row {
    const char* name;
    const char* language;
    core::AppTheme theme;
  };
  // The three themes are pictured in English; Arabic and Hungarian need only the light one.
  const Row rows[] = {{"mini-settings-light", "en", core::AppTheme::light},
                      {"mini-settings-gray", "en", core::AppTheme::gray},
                      {"mini-settings-dark", "en", core::AppTheme::dark},
                      {"mini-settings-ar", "ar", core::AppTheme::light},
                      {"mini-settings-hu", "hu", core::AppTheme::light}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelWorld w;
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(row.language)));
    core::applyTheme(core::buildTheme(row.theme));
    // With quiet hours on, the two time lines are in the picture as well.
    w.miniPrefs().change({{"quiet", {{"on", true}}}, {"idle_fade_ms", 800}});
    w.open();
    // Setting the language changes the texts, and the layout direction is set here by hand so that
    // the Arabic picture is mirrored.
    w.frame->setLayoutDirection(QString(row.language) == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
    testsupport::settled();
    EXPECT_TRUE(testsupport::grabShowsSomething(w.frame, row.name));
    // The whole list, as scrolling would show it.
    QWidget* content = w.part("mini-settings-content");
    EXPECT_TRUE(testsupport::grabShowsSomething(content, QString(row.name) + "-all"));
  }
  // The theme is shared by the whole process, so the light one is put back for the tests that run
  // after this.
  core::applyTheme(core::buildTheme(core::AppTheme::light));
}

}  // namespace
