// The device record, the mini window's geometry and the hotkey texts.
#include <gtest/gtest.h>

#include "qstring_print.h"

#include "app/core/hotkey_text.h"
#include "app/data/mini_device.h"
#include "app/desktop/window/mini_geometry.h"

using data::MiniDevice;
using Json = nlohmann::ordered_json;

namespace {

// Builds a record the way a stored one arrives: the JSON is serialised and goes through decode, so
// a test's input meets the same parsing and defaults as saved text. The value need not be a valid
// record; a wrongly typed field such as a number for pin_hotkey can be passed too.
MiniDevice device(const Json& value) {
  return MiniDevice::decode(QString::fromStdString(value.dump()));
}

// Decoding never fails: unusable text, a non-object or another version reads like a missing
// record, with no place, open true, no mode and a start in the mini shape. Within a version 1
// record each bad field falls back alone, so "open": "no" still reads as open.
TEST(MiniDeviceRecord, Reading) {
  // A null text stands for no stored record; a null rect or mode means the getter must report
  // none, not a default.
  struct Case {
    const char* name;
    std::optional<QString> text;
    std::optional<QRectF> rect;
    bool open;
    std::optional<QString> mode;
    bool startMini;
  };
  const auto text = [](const Json& v) { return QString::fromStdString(v.dump()); };
  // startMini needs open to be true and the mode to be other than "main": open false wins over
  // mode "mini", and mode "main" wins over the default open. A place counts only when x, y, w and
  // h are all numbers, both sizes are above zero and the far edges are finite: 1.5e308 + 1.5e308
  // overflows a double to infinity, so that rect is dropped whole. The version compares as a
  // number, so 1.0 passes for 1.
  const Case cases[] = {
      {"missing", std::nullopt, std::nullopt, true, std::nullopt, true},
      {"broken", QStringLiteral("{\"v\":1,"), std::nullopt, true, std::nullopt, true},
      {"other version", text({{"v", 2}, {"x", 5}, {"open", false}}), std::nullopt, true,
       std::nullopt, true},
      {"not an object", text(Json::array({1})), std::nullopt, true, std::nullopt, true},
      {"closed whatever the mode", text({{"v", 1}, {"open", false}, {"mode", "mini"}}),
       std::nullopt, false, "mini", false},
      {"main without open", text({{"v", 1}, {"mode", "main"}}), std::nullopt, true, "main", false},
      {"unknown mode", text({{"v", 1}, {"mode", "side"}, {"open", "no"}}), std::nullopt, true,
       std::nullopt, true},
      {"a place", text({{"v", 1.0}, {"x", -20}, {"y", 30.5}, {"w", 320}, {"h", 560}}),
       QRectF(-20, 30.5, 320, 560), true, std::nullopt, true},
      {"zero width", text({{"v", 1}, {"x", 0}, {"y", 0}, {"w", 0}, {"h", 10}}), std::nullopt, true,
       std::nullopt, true},
      {"negative height", text({{"v", 1}, {"x", 0}, {"y", 0}, {"w", 10}, {"h", -1}}), std::nullopt,
       true, std::nullopt, true},
      {"x as text", text({{"v", 1}, {"x", "0"}, {"y", 0}, {"w", 10}, {"h", 10}}), std::nullopt,
       true, std::nullopt, true},
      {"right edge past every number",
       text({{"v", 1}, {"x", 1.5e308}, {"y", 0}, {"w", 1.5e308}, {"h", 10}}), std::nullopt, true,
       std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MiniDevice d = MiniDevice::decode(c.text);
    EXPECT_EQ(d.rect(), c.rect);
    EXPECT_EQ(d.open(), c.open);
    EXPECT_EQ(d.mode(), c.mode);
    EXPECT_EQ(d.startMini(), c.startMini);
  }
  // A record of another version is discarded, not migrated: x does not survive, and encoding
  // writes a bare version 1 record.
  EXPECT_EQ(MiniDevice::decode(QStringLiteral("{\"v\":2,\"x\":5}")).encode(), "{\"v\":1}");
}

// An absent, empty or non-text hotkey gives the default. Other text is handed back without being
// parsed, so "x" comes through here although a key without a modifier is no valid hotkey for
// parseHotkey.
TEST(MiniDeviceRecord, HotkeyTexts) {
  EXPECT_EQ(MiniDevice().hotkey(), "Alt+Shift+G");
  EXPECT_EQ(MiniDevice().pinHotkey(), "Alt+Shift+P");
  const MiniDevice odd = device({{"v", 1}, {"hotkey", ""}, {"pin_hotkey", 7}});
  EXPECT_EQ(odd.hotkey(), "Alt+Shift+G");
  EXPECT_EQ(odd.pinHotkey(), "Alt+Shift+P");
  const MiniDevice set = device({{"v", 1}, {"hotkey", "Ctrl+Alt+M"}, {"pin_hotkey", "x"}});
  EXPECT_EQ(set.hotkey(), "Ctrl+Alt+M");
  EXPECT_EQ(set.pinHotkey(), "x");
}

// copyWith changes only the fields given and returns a new record, carrying along keys it does not
// know, such as "future", so they survive a save. The exact texts also fix key order: a replaced
// key keeps its position and a new one goes to the end.
TEST(MiniDeviceRecord, CopyWithRoundsAndKeepsTheRest) {
  const MiniDevice base = device({{"v", 1}, {"future", {1, 2}}, {"open", false}});
  // Each number is rounded by itself, halves away from zero: 10.5 gives 11, 20.4 gives 20, 300.5
  // gives 301 and 99.5 gives 100. Below zero, -10.5 gives -11.
  const MiniDevice moved = base.copyWith({.rect = QRectF(10.5, 20.4, 300.5, 99.5)});
  EXPECT_EQ(moved.encode(), R"({"v":1,"future":[1,2],"open":false,"x":11,"y":20,"w":301,"h":100})");
  const MiniDevice negative = base.copyWith({.rect = QRectF(-10.5, -0.4, 170, 36)});
  EXPECT_EQ(negative.map()["x"], -11);
  EXPECT_EQ(negative.map()["y"], 0);
  const MiniDevice all =
      moved.copyWith({.display = "HDMI-1", .open = true, .mode = "main", .autostart = true});
  EXPECT_EQ(all.encode(), R"({"v":1,"future":[1,2],"open":true,"x":11,"y":20,"w":301,)"
                          R"("h":100,"display":"HDMI-1","mode":"main","autostart":true})");
  EXPECT_EQ(moved.rect(), QRectF(11, 20, 301, 100));
  EXPECT_EQ(base.encode(), R"({"v":1,"future":[1,2],"open":false})");  // untouched
  EXPECT_EQ(MiniDevice().copyWith({}).encode(), R"({"v":1})");
}

// Clearing drops the place, the display, both hotkeys and unknown keys. The switches come out as
// open, mode, autostart whatever their order in the input.
TEST(MiniDeviceRecord, ClearedKeepsOnlyTheSwitches) {
  const MiniDevice full = device({{"v", 1},
                                  {"x", 1},
                                  {"y", 2},
                                  {"w", 300},
                                  {"h", 400},
                                  {"display", "eDP-1"},
                                  {"mode", "mini"},
                                  {"hotkey", "Alt+K"},
                                  {"pin_hotkey", "Alt+L"},
                                  {"autostart", false},
                                  {"open", true},
                                  {"other", 1}});
  EXPECT_EQ(full.cleared().encode(), R"({"v":1,"open":true,"mode":"mini","autostart":false})");
  // Switches that were absent stay absent; no defaults are written in their place.
  EXPECT_EQ(device({{"v", 1}, {"x", 1}}).cleared().encode(), R"({"v":1})");
}

// Each axis snaps on its own when an edge is at most 14 from the area's edge, 14 included. For a
// right or bottom edge the size is subtracted: 1100 + 330 = 1430 is 10 short of 1440, so x becomes
// 1440 - 330 = 1110.
TEST(MiniGeometry, Snap) {
  const QList<QRectF> areas = {QRectF(0, 0, 1440, 900), QRectF(1440, 0, 1920, 1080)};
  struct Case {
    const char* name;
    QRectF rect;
    QPointF snapped;
  };
  const Case cases[] = {
      {"left edge", QRectF(10, 300, 320, 560), {0, 300}},
      {"right edge", QRectF(1100, 300, 330, 560), {1110, 300}},
      {"stays", QRectF(15, 300, 320, 560), {15, 300}},
      {"exactly 14", QRectF(14, 14, 320, 560), {0, 0}},
      {"just past 14", QRectF(14.01, 14.01, 320, 560), {14.01, 14.01}},
      {"bottom edge", QRectF(500, 330, 320, 560), {500, 340}},
      {"narrow window snaps left first", QRectF(5, 100, 20, 50), {0, 100}},
      {"second display", QRectF(1450, 1000, 300, 70), {1440, 1010}},
      {"off every display", QRectF(-5000, -5000, 300, 300), {-5000, -5000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRectF snapped = desktop::snapMiniRect(c.rect, areas);
    EXPECT_EQ(snapped.topLeft(), c.snapped);
    // Snapping moves the window but must never resize it.
    EXPECT_EQ(snapped.size(), c.rect.size());
  }
}

// The result is an index into the list, or none when no area shares a positive surface with the
// rect. The third area repeats the first, so equal overlaps must resolve to the lowest index.
TEST(MiniGeometry, MostOverlap) {
  const QList<QRectF> areas = {QRectF(0, 0, 100, 100), QRectF(100, 0, 100, 100),
                               QRectF(0, 0, 100, 100)};
  EXPECT_EQ(desktop::mostOverlap(QRectF(50, 0, 100, 10), areas), 0);  // a tie: the first
  // From 60 to 160 the rect has 40 on the first area and 60 on the second.
  EXPECT_EQ(desktop::mostOverlap(QRectF(60, 0, 100, 10), areas), 1);
  EXPECT_EQ(desktop::mostOverlap(QRectF(100, 0, 0, 10), areas), std::nullopt);
  EXPECT_EQ(desktop::mostOverlap(QRectF(200, 0, 10, 10), areas), std::nullopt);  // touching
  EXPECT_EQ(desktop::mostOverlap(QRectF(0, 0, 10, 10), {}), std::nullopt);
}

// A saved place is kept if at least 60 by 24 of it shows on an area, after its size is raised to
// the minimum of 170 by 36. Otherwise the window goes to the primary's top right corner, 16 in
// from both edges, keeping its saved size if that was usable.
TEST(MiniGeometry, FitAndDefault) {
  const QRectF primary(0, 25, 1440, 860);
  const QList<QRectF> areas = {primary, QRectF(1440, 0, 1920, 1080)};
  struct Case {
    const char* name;
    std::optional<QRectF> saved;
    QList<QRectF> areas;
    QRectF fitted;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // With nothing saved, x is 1440 - 16 - 320 = 1104 and y is 25 + 16 = 41; a lost 300 wide window
  // lands at 1440 - 16 - 300 = 1124. At x -240 a 300 wide window shows exactly 60, and at y 861 it
  // shows 885 - 861 = 24, so it stays although mostly hidden.
  const Case cases[] = {
      {"nothing saved", std::nullopt, areas, QRectF(1104, 41, 320, 560)},
      {"not finite", QRectF(inf, 0, 100, 100), areas, QRectF(1104, 41, 320, 560)},
      {"small and inside", QRectF(200, 200, 100, 20), areas, QRectF(200, 200, 170, 36)},
      {"off every display", QRectF(-900, -900, 300, 400), areas, QRectF(1124, 41, 300, 400)},
      {"only 50 wide on a display", QRectF(-250, 100, 300, 400), areas, QRectF(1124, 41, 300, 400)},
      {"60 by 24 is enough", QRectF(-240, 861, 300, 400), areas, QRectF(-240, 861, 300, 400)},
      {"on the second display", QRectF(2000, 500, 320, 560), areas, QRectF(2000, 500, 320, 560)},
      {"no areas: the primary alone", QRectF(2000, 500, 320, 560), {}, QRectF(1104, 41, 320, 560)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(desktop::fitMiniRect(c.saved, c.areas, primary), c.fitted);
  }
  EXPECT_EQ(desktop::defaultMiniRect(QRectF(0, 0, 1440, 860)), QRectF(1104, 16, 320, 560));
  // Shrunk to the area less 32, but never below the minimum.
  EXPECT_EQ(desktop::defaultMiniRect(QRectF(0, 0, 300, 400)), QRectF(16, 16, 268, 368));
  // The minimum wins over fitting: 150 - 32 = 118 is raised to 170, so x is 150 - 16 - 170 = -36
  // and the window overhangs the left edge.
  EXPECT_EQ(desktop::defaultMiniRect(QRectF(0, 0, 150, 50)), QRectF(-36, 16, 170, 36));
  // A preferred size that fits is used as given, and the area's own offset counts: 1100 - 16 - 200
  // = 884.
  EXPECT_EQ(desktop::defaultMiniRect(QRectF(100, 0, 1000, 1000), QSizeF(200, 100)),
            QRectF(884, 16, 200, 100));
}

// Modifier names ignore case, surrounding spaces and repeats, and have aliases: option and opt
// mean alt; cmd, command and win mean meta. Exactly one ASCII letter or digit must follow, stored
// in upper case; an empty part between plus signs refuses the whole text.
TEST(Hotkeys, Parse) {
  using core::HotKey;
  struct Case {
    const char* text;
    std::optional<HotKey> parsed;
  };
  const Case cases[] = {
      {"Alt+Shift+G", HotKey{.alt = true, .shift = true, .key = "G"}},
      {" option + shift + g ", HotKey{.alt = true, .shift = true, .key = "G"}},
      {"cmd+shift+1", HotKey{.meta = true, .shift = true, .key = "1"}},
      {"Control+Opt+Win+z", HotKey{.alt = true, .ctrl = true, .meta = true, .key = "Z"}},
      {"COMMAND+META+ctrl+P", HotKey{.ctrl = true, .meta = true, .key = "P"}},
      {"alt+alt+9", HotKey{.alt = true, .key = "9"}},
      {"G", std::nullopt},
      {"Alt+GG", std::nullopt},
      {"Alt+F1", std::nullopt},
      {"Hyper+G", std::nullopt},
      {"Alt++G", std::nullopt},
      {"+G", std::nullopt},
      {"Alt+", std::nullopt},
      {"Alt+Shift+-", std::nullopt},
      {"Alt+é", std::nullopt},
      {"", std::nullopt},
      // Without Ctrl, Alt or Super the grab would take a plain key from every program.
      {"Shift+A", std::nullopt},
      {"shift+shift+1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::parseHotkey(QString::fromUtf8(c.text)), c.parsed) << c.text;
  }
  // A text longer than any hotkey is refused unread.
  EXPECT_EQ(core::parseHotkey(QString(core::kMaxHotkeyText, ' ') + "Alt+G"), std::nullopt);
}

// Labels list modifiers as Ctrl, Alt, Shift whatever the input order. Meta is shown as Ctrl, so
// ctrl+cmd+k yields a single Ctrl. Text that does not parse is shown unchanged if short enough.
TEST(Hotkeys, LabelsAsALinuxKeyboardShowsThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"Alt+Shift+G", "Alt + Shift + G"},
      {"Alt+Shift+P", "Alt + Shift + P"},
      {"cmd+shift+1", "Ctrl + Shift + 1"},
      {"ctrl+cmd+k", "Ctrl + K"},
      {"shift+option+control+q", "Ctrl + Alt + Shift + Q"},
      {"Hyper+G", "Hyper+G"},
      {"nonsense", "nonsense"},
  };
  for (const auto& [text, label] : cases) {
    EXPECT_EQ(core::hotkeyText(QString::fromUtf8(text)), QString::fromUtf8(label)) << text;
  }
  // Overlong text is cut so that the closing ellipsis (U+2026) counts within the limit, which
  // bounds the label whatever was stored.
  const QString label = core::hotkeyText(QString(1'000'000, 'x'));
  EXPECT_EQ(label.size(), core::kMaxHotkeyText);
  EXPECT_TRUE(label.endsWith(QChar(0x2026)));
}

}  // namespace
