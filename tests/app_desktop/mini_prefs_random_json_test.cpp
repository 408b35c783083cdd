// Reading the mini window records never throws, whatever JSON arrives: generated trees that favour
// the records' own keys and the values that trip readers (NaN, huge numbers, wrong kinds).
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>
#include <limits>

#include "app/data/mini_device.h"
#include "app/desktop/mini/mini_prefs.h"
#include "app/desktop/mini/mini_rules.h"
#include "zone_pin.h"

using desktop::Json;
using desktop::MiniPrefs;

namespace {

// Member names from both records, names nested in `sections` and `quiet`, and unknown ones such as
// `other` and the empty key. They share one list because each round reads the same tree as a
// preferences record and as a device record.
const char* const kKeys[] = {"v",
                             "preset",
                             "opacity",
                             "idle_opacity",
                             "idle_fade_ms",
                             "pin_top",
                             "hide_fullscreen",
                             "snap",
                             "sections",
                             "font_scale",
                             "refresh_sec",
                             "highlight",
                             "sound",
                             "os_notify",
                             "quiet",
                             "at",
                             "key",
                             "lines",
                             "on",
                             "start",
                             "end",
                             "x",
                             "y",
                             "w",
                             "h",
                             "open",
                             "mode",
                             "hotkey",
                             "display",
                             "autostart",
                             "other",
                             ""};

// Each draw advances the one generator, so a round's tree depends on every draw before it. With a
// fixed seed a run repeats exactly, but adding, removing or reordering a draw changes all later
// trees.
class TreeMaker {
 public:
  explicit TreeMaker(quint32 seed) : random_(seed) {}

  // Recursion ends because past depth 3 only the nine scalar cases can be drawn. From value(0)
  // that allows containers at depths 1 to 4, and a container at depth 4 holds scalars only.
  Json value(int depth) {
    switch (random_.bounded(depth > 3 ? 9 : 12)) {
      case 0:
        return nullptr;
      case 1:
        return random_.bounded(2) == 1;
      case 2:
        // The full 64 bits are used, so about half of these are negative. The unsigned case below
        // reaches numbers too large for a signed 64-bit integer.
        return std::int64_t(random_.generate64());
      case 3:
        return number();
      case 4:
        return std::uint64_t(random_.generate64());
      case 5:
        return text();
      case 6:
        // 1 and 1.0 are different JSON kinds, and readers must cope with either where they expect
        // a number or a version.
        return random_.bounded(3) == 0 ? Json(1) : Json(1.0);
      case 7:
        return std::int64_t(random_.bounded(-20, 20));
      case 8:
        // Gives reals from -2 up to but not including 2000, so they fall on both sides of limits
        // such as the 1800 of `refresh_sec`.
        return random_.bounded(2002.0) - 2.0;
      case 9:
      case 10:
        return object(depth + 1);
      default:
        return array(depth + 1);
    }
  }

  Json object(int depth) {
    Json o = Json::object();
    const int n = random_.bounded(8);
    // A record without version 1 is replaced by the defaults, and its other members are then never
    // read. Two objects in three get a `v` here and three in four of those get the integer 1, so
    // about half start out as readable records.
    if (random_.bounded(3) != 0) o["v"] = random_.bounded(4) == 0 ? value(depth) : Json(1);
    // A key drawn twice overwrites its earlier value, and `v` can be drawn too, so n is only an
    // upper bound on what the loop adds.
    for (int i = 0; i < n; ++i) o[kKeys[random_.bounded(int(std::size(kKeys)))]] = value(depth);
    return o;
  }

  Json array(int depth) {
    Json a = Json::array();
    const int n = random_.bounded(5);
    for (int i = 0; i < n; ++i) a.push_back(value(depth));
    return a;
  }

 private:
  Json number() {
    const double special[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::max(),
                              -std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              -0.0,
                              12.5,
                              0.5};
    return special[random_.bounded(int(std::size(special)))];
  }
  Json text() {
    const char* texts[] = {"",
                           "22:00",
                           "7:00",
                           "mini",
                           "main",
                           "rank",
                           "tracking",
                           "fresh",
                           "quiet",
                           "active",
                           "2025-03-01T09:00:00Z",
                           "2025-02-30",
                           "Alt+Shift+G",
                           "\xea\xb0\x80",
                           "1"};
    return texts[random_.bounded(int(std::size(texts)))];
  }
  QRandomGenerator random_;
};

TEST(MiniRecordsOverRandomJson, NeverThrowAndNormalizeOnce) {
  desktoptest::ZonePin zone;
  TreeMaker make(2026);
  const data::Instant now = data::Instant::fromMicros(1'741'000'000'000'000);
  for (int round = 0; round < 4000; ++round) {
    // Even rounds give an object at the root, which can be a record; odd rounds give any kind, so
    // scalars and arrays at the root are covered as well.
    const Json tree = round % 2 == 0 ? make.object(0) : make.value(0);
    // Kept as its JSON text: NaN and infinities are written as null, as stored.
    const QString text = data::compactJson(tree);
    SCOPED_TRACE(text.toStdString());
    // The checks sit in a lambda so that ASSERT_NO_THROW can run them as one statement.
    const auto check = [&] {
      // This path meets NaN and infinities as real numbers, while decode() below meets null in
      // their place, so both ways in are exercised.
      const MiniPrefs p = MiniPrefs::normalize(tree);
      const MiniPrefs decoded = MiniPrefs::decode(text);
      // Normalizing a normalized record changes nothing.
      EXPECT_EQ(MiniPrefs::normalize(p.map()).encode(), p.encode());
      EXPECT_EQ(MiniPrefs::decode(decoded.encode()).encode(), decoded.encode());
      // Every reader of a normalized record holds.
      (void)p.opacity(), (void)p.idleOpacity(), (void)p.idleFadeMs(), (void)p.pinTop();
      (void)p.hideFullscreen(), (void)p.snap(), (void)p.fontScale(), (void)p.refreshSec();
      (void)p.highlight(), (void)p.sound(), (void)p.osNotify(), (void)p.at();
      (void)p.quietNow(now.toDateTime());
      // Missing sections are filled in and repeated or unknown ones dropped, so the count is three
      // whatever the tree held.
      EXPECT_EQ(p.sections().size(), 3);
      (void)p.bumpLines("rank", 3, now).moveSection(0, 1, now).applyPreset("quiet", now);
      (void)p.patch(tree, "custom", now).reset(now).toJson();
      (void)desktop::pickMiniSync(true, p.at(), tree);

      const data::MiniDevice d = data::MiniDevice::decode(text);
      (void)d.rect(), (void)d.open(), (void)d.mode(), (void)d.startMini(), (void)d.hotkey();
      (void)d.pinHotkey(), (void)d.cleared().encode();
      (void)d.copyWith({.rect = QRectF(1e300, -1e300, 1e300, 0.5)}).rect();
    };
    // The first round that throws ends the test, and the trace above prints the text that caused
    // it.
    ASSERT_NO_THROW(check());
  }
}

// A record nested past the parser's limit (a damaged file) reads as no record at all,
// instead of overflowing the stack of each reader that walks it.
TEST(MiniRecordsOverRandomJson, NestingPastTheLimitReadsAsNoRecord) {
  // `head` ends inside an open object, and the closing brace is added here: depth 2 gives
  // `...:[[]]}`. The text is therefore valid JSON, and only its depth can make it unreadable.
  const auto nested = [](const char* head, int depth) {
    return QString::fromLatin1(head) + QString(depth, '[') + QString(depth, ']') + '}';
  };
  for (const int depth : {300, 60000}) {
    SCOPED_TRACE(depth);
    // The preset is `quiet` because the defaults say `normal`: keeping the readable members and
    // dropping just the deep one would show up here.
    const MiniPrefs p = MiniPrefs::decode(nested(R"({"v":1,"preset":"quiet","sections":)", depth));
    EXPECT_EQ(p.encode(), MiniPrefs::defaults().encode());
    // `open` is false for the same reason, as a device record without that member reads as open.
    const data::MiniDevice d =
        data::MiniDevice::decode(nested(R"({"v":1,"open":false,"other":)", depth));
    EXPECT_TRUE(d.open());
    // Only the version and the new rectangle are written, so neither `open` nor `other` came
    // through from the unreadable text.
    EXPECT_EQ(d.copyWith({.rect = QRectF(10, 20, 320, 560)}).encode(),
              R"({"v":1,"x":10,"y":20,"w":320,"h":560})");
  }
}

}  // namespace
