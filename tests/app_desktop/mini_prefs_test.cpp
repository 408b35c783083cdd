// The mini window's preferences record: normalization, presets, edits and quiet hours.
#include <gtest/gtest.h>

#include "qstring_print.h"

#include <cmath>
#include <limits>

#include "app/data/quiet_hours.h"
#include "app/desktop/mini/mini_prefs.h"
#include "zone_pin.h"

using desktop::Json;
using desktop::MiniPrefs;
using desktoptest::utc;

namespace {

// Compared as text, so the order of keys and the kind of each number count: `font_scale` is the
// real 1.0, while `refresh_sec` is an integer.
const char kDefaults[] =
    R"({"v":1,"preset":"normal","opacity":0.95,"idle_opacity":0.55,"idle_fade_ms":600,)"
    R"("pin_top":true,"hide_fullscreen":true,"snap":true,"sections":[{"key":"tracking",)"
    R"("lines":4},{"key":"rank","lines":7},{"key":"fresh","lines":1}],"font_scale":1.0,)"
    R"("refresh_sec":120,"highlight":"soft","sound":false,"os_notify":false,)"
    R"("quiet":{"on":false,"start":"22:00","end":"08:00"}})";

const data::Instant kNow = data::Instant::fromMicros(1'741'000'000'123'456);  // .123456 s

MiniPrefs stored(const Json& value) { return MiniPrefs::normalize(value); }

TEST(MiniPrefsDecode, AnythingButAVersionOneObjectGivesTheDefaults) {
  EXPECT_EQ(MiniPrefs::defaults().encode(), kDefaults);
  // The texts with a wrong or missing version also carry an opacity of 0.5. It must be ignored,
  // since a record of an unknown version is not read in part.
  const std::optional<QString> texts[] = {std::nullopt,
                                          QString(),
                                          QStringLiteral("{}"),
                                          QStringLiteral("[]"),
                                          QStringLiteral("not json"),
                                          QStringLiteral("{\"v\":2,\"opacity\":0.5}"),
                                          QStringLiteral("{\"v\":\"1\",\"opacity\":0.5}"),
                                          QStringLiteral("{\"v\":true,\"opacity\":0.5}"),
                                          QStringLiteral("{\"opacity\":0.5,\"x\":1}"),
                                          QStringLiteral("null"),
                                          QStringLiteral("7")};
  for (const auto& text : texts) {
    SCOPED_TRACE(text.value_or("(none)").toStdString());
    const MiniPrefs p = MiniPrefs::decode(text);
    EXPECT_EQ(p.encode(), kDefaults);
    EXPECT_FALSE(p.at().has_value());
  }
  // 1.0 equals 1: the record is read and `v` written back as the integer.
  const MiniPrefs real = MiniPrefs::decode(QStringLiteral("{\"v\":1.0,\"sound\":true}"));
  EXPECT_TRUE(real.sound());
  // Other readers of the stored text then find a single form of the version, whichever one was
  // read.
  EXPECT_EQ(real.map()["v"].dump(), "1");
}

TEST(MiniPrefsNormalize, ClampsAndKeepsIntegersAndRealsApart) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* key;
    Json stored;
    const char* written;  // the normalized value as JSON text (1 and 1.0 differ)
  };
  // Finite numbers outside a range go to the nearest limit, while wrong kinds, NaN and infinities
  // give the default: 1e300 becomes 1800, -inf becomes 120. Halves round away from zero, as in 2.5
  // to 3 and 45.5 to 46. 1e300 fits no integer type, so it must be limited before it is converted.
  const Case cases[] = {
      {"opacity", 0.1, "0.3"},
      {"opacity", 1, "1.0"},
      {"opacity", "0.5", "0.95"},
      {"opacity", true, "0.95"},
      {"opacity", nan, "0.95"},
      {"opacity", inf, "0.95"},
      {"opacity", 0.5, "0.5"},
      {"idle_opacity", 0.05, "0.1"},
      {"idle_opacity", nullptr, "0.55"},
      {"idle_fade_ms", -5, "0"},
      {"idle_fade_ms", 2.5, "3"},
      {"idle_fade_ms", -0.5, "0"},
      {"idle_fade_ms", 9000.7, "5000"},
      {"idle_fade_ms", 100.0, "100"},
      {"refresh_sec", 45.6, "46"},
      {"refresh_sec", 45.5, "46"},
      {"refresh_sec", 10, "30"},
      {"refresh_sec", 1e300, "1800"},
      {"refresh_sec", -inf, "120"},
      {"refresh_sec", false, "120"},
      {"font_scale", 2, "1.6"},
      {"font_scale", 1, "1.0"},
      {"font_scale", Json::array({1.2}), "1.0"},
      {"pin_top", "yes", "true"},
      {"pin_top", false, "false"},
      {"hide_fullscreen", 0, "true"},
      {"snap", nullptr, "true"},
      {"sound", 1, "false"},
      {"os_notify", true, "true"},
      {"preset", "active", "\"active\""},
      {"preset", "loud", "\"custom\""},
      {"preset", 3, "\"custom\""},
      {"highlight", "normal", "\"normal\""},
      {"highlight", "Soft", "\"soft\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.stored.dump());
    // Each case holds just the version and one member; the others are filled from the defaults and
    // cannot affect the result.
    const MiniPrefs p = stored(Json{{"v", 1}, {c.key, c.stored}});
    // Comparing the dumped text catches a changed number kind, which comparing values would miss
    // because 1 equals 1.0.
    EXPECT_EQ(p.map()[c.key].dump(), c.written);
  }
  const MiniPrefs p = stored(Json{{"v", 1}, {"refresh_sec", 45.6}, {"opacity", 1}});
  EXPECT_EQ(p.refreshSec(), 46);
  EXPECT_DOUBLE_EQ(p.opacity(), 1.0);
}

// A stored member and how it is written back after normalizing.
struct WrittenCase {
  const char* name;
  Json stored;
  const char* written;
};

TEST(MiniPrefsNormalize, Sections) {
  // The first entry for a key wins: `rank` keeps 2.5, rounded to 3, and its second entry is
  // dropped, as is the unknown `other`. Line counts are limited to 0 through 12. An entry with
  // missing or non-numeric `lines` gets 0, whereas a section with no entry at all is added at the
  // end with its default, so an absent `tracking` has 4 lines but a bare one has 0.
  const WrittenCase cases[] = {
      {"mixed",
       Json::array({{{"key", "fresh"}, {"lines", 20}},
                    {{"key", "rank"}, {"lines", 2.5}},
                    {{"key", "rank"}, {"lines", 1}},
                    {{"key", "other"}, {"lines", 3}},
                    {{"key", "tracking"}}}),
       R"([{"key":"fresh","lines":12},{"key":"rank","lines":3},{"key":"tracking","lines":0}])"},
      {"only rank", Json::array({{{"key", "rank"}, {"lines", 5}}}),
       R"([{"key":"rank","lines":5},{"key":"tracking","lines":4},{"key":"fresh","lines":1}])"},
      {"not a list", Json{{"rank", 5}},
       R"([{"key":"tracking","lines":4},{"key":"rank","lines":7},{"key":"fresh","lines":1}])"},
      {"odd elements and entries",
       Json::array({"rank",
                    5,
                    nullptr,
                    {{"key", 1}},
                    {{"lines", "3"}, {"key", "fresh"}, {"extra", true}},
                    {{"key", "tracking"}, {"lines", -2}}}),
       R"([{"key":"fresh","lines":0},{"key":"tracking","lines":0},{"key":"rank","lines":7}])"},
  };
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stored(Json{{"v", 1}, {"sections", c.stored}}).map()["sections"].dump(), c.written);
  }
  // Reads the first case again through the typed accessor, which must agree with the JSON form.
  const auto typed = stored(Json{{"v", 1}, {"sections", cases[0].stored}}).sections();
  ASSERT_EQ(typed.size(), 3);
  EXPECT_EQ(typed[0], (desktop::MiniSection{"fresh", 12}));
  EXPECT_EQ(typed[1].toString(), "rank:3");
  EXPECT_EQ(typed[2].toJson().dump(), R"({"key":"tracking","lines":0})");
  EXPECT_NE(qHash(typed[1]), qHash(desktop::MiniSection{"rank", 4}));
}

TEST(MiniPrefsNormalize, QuietHours) {
  // Entries keep their stored places, and missing ones are added behind them in the order on,
  // start, end. A bad time is replaced by its own default without affecting the other, so `7:00`
  // becomes 22:00 while 23:59 stays. Unlike in a section, an extra entry such as `note` is kept.
  const WrittenCase cases[] = {
      {"bad values and an extra entry",
       {{"on", "true"}, {"start", "7:00"}, {"end", "23:59"}, {"note", "weekdays"}},
       R"({"on":false,"start":"22:00","end":"23:59","note":"weekdays"})"},
      {"extra entry first keeps its place",
       {{"note", 1}, {"end", "06:30"}, {"on", true}},
       R"({"note":1,"end":"06:30","on":true,"start":"22:00"})"},
      {"out of the day",
       {{"start", "24:00"}, {"end", "12:60"}},
       R"({"start":"22:00","end":"08:00","on":false})"},
      {"not ASCII digits or padded",
       {{"start", "２２:00"}, {"end", " 08:00"}},
       R"({"start":"22:00","end":"08:00","on":false})"},
      {"not an object", Json::array({true, "09:00", "17:00"}),
       R"({"on":false,"start":"22:00","end":"08:00"})"},
  };
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stored(Json{{"v", 1}, {"quiet", c.stored}}).map()["quiet"].dump(), c.written);
  }
}

TEST(MiniPrefsNormalize, UnknownEntriesAndAtKeepTheirPlaces) {
  // `v` and `sound` move to their fixed places at the front. `zz`, `at` and `aa` follow in the
  // order they were stored, so a time already in the record is not moved to the end.
  const Json value = {{"zz", {{"nested", Json::array({1, 2})}}},
                      {"at", "2025-03-01T09:15:30.123Z"},
                      {"sound", true},
                      {"v", 1},
                      {"aa", "한글"}};
  const MiniPrefs p = stored(value);
  const QString text = p.encode();
  EXPECT_TRUE(
      text.endsWith(R"("quiet":{"on":false,"start":"22:00","end":"08:00"},"zz":{"nested":[1,2]},)"
                    R"("at":"2025-03-01T09:15:30.123Z","aa":"한글"})"))
      << text.toStdString();
  EXPECT_TRUE(p.sound());
  EXPECT_EQ(p.at(), utc("2025-03-01T09:15:30.123Z"));
  EXPECT_EQ(p.toJson(), p.map());
  // Decoding and encoding again must reproduce the text exactly, or a record would change just by
  // being loaded and saved.
  EXPECT_EQ(MiniPrefs::decode(text).encode(), text);

  // A time that cannot be read is removed rather than written as null, and the rest of the record
  // is kept. Without it the record has no age to compare in a sync.
  for (const Json& bad : {Json("yesterday"), Json(5), Json("2025-02-30T00:00:00Z"), Json()}) {
    SCOPED_TRACE(bad.dump());
    const MiniPrefs q = stored(Json{{"v", 1}, {"at", bad}, {"x", 1}});
    EXPECT_FALSE(q.map().contains("at"));
    EXPECT_FALSE(q.at().has_value());
    EXPECT_TRUE(q.map().contains("x"));
  }
}

TEST(MiniPrefsEdit, PatchMarksCustomStampsTheTimeAndKeepsUnknownEntries) {
  // Starts from a named preset, so the switch to `custom` is visible, and without a time, so the
  // one found later comes from patch().
  const MiniPrefs base =
      stored(Json{{"v", 1}, {"preset", "active"}, {"future", {{"a", 1}}}, {"opacity", 0.5}});
  const MiniPrefs p = base.patch(Json{{"sound", true}, {"refresh_sec", 45.6}}, "custom", kNow);
  EXPECT_EQ(p.preset(), "custom");
  EXPECT_TRUE(p.sound());
  EXPECT_EQ(p.refreshSec(), 46);
  EXPECT_DOUBLE_EQ(p.opacity(), 0.5);
  // All six fractional digits must be written. Cutting to milliseconds would make the time read
  // back differ from kNow.
  EXPECT_EQ(p.map()["at"], "2025-03-03T11:06:40.123456Z");
  EXPECT_EQ(p.at(), kNow);
  EXPECT_EQ(p.map()["future"], (Json{{"a", 1}}));
  EXPECT_EQ(p.map().back(), "2025-03-03T11:06:40.123456Z");  // added after every other key
  // The receiver is untouched.
  EXPECT_EQ(base.preset(), "active");
  EXPECT_FALSE(base.map().contains("at"));

  // A change that changes nothing still makes a new record with a new time.
  const MiniPrefs later = p.patch(Json::object(), "custom", kNow + std::chrono::seconds(1));
  EXPECT_FALSE(later.isSameRecord(p));
  EXPECT_EQ(later.at(), kNow + std::chrono::seconds(1));

  // Resetting p, which has a time and an unknown entry, shows both rules: the entry is carried
  // over and the time is set anew.
  const MiniPrefs r = p.reset(kNow);
  EXPECT_EQ(r.preset(), "normal");
  EXPECT_DOUBLE_EQ(r.opacity(), 0.95);
  EXPECT_FALSE(r.sound());
  EXPECT_EQ(r.map()["future"], (Json{{"a", 1}}));
  EXPECT_EQ(r.at(), kNow);
  // With those two removed, the text must match the defaults exactly, including the order of keys.
  Json withoutExtras = r.map();
  withoutExtras.erase("future");
  withoutExtras.erase("at");
  EXPECT_EQ(withoutExtras.dump(), kDefaults);
}

TEST(MiniPrefsEdit, PresetsSetTheirValuesAndTheSectionOrder) {
  // Changes something on each side of the line: section order, which a preset replaces, and
  // opacity, font scale and quiet hours, which it must leave alone.
  const MiniPrefs moved = stored(Json{{"v", 1}, {"opacity", 0.6}, {"font_scale", 1.2}})
                              .moveSection(0, 1, kNow)
                              .setQuiet({.on = true}, kNow);
  ASSERT_EQ(moved.sections().front().key, "rank");
  struct Case {
    const char* name;
    double idle;
    const char* highlight;
    int refresh;
    bool loud;
    const char* sections;
  };
  const Case cases[] = {
      {"quiet", 0.3, "none", 300, false,
       R"([{"key":"tracking","lines":3},{"key":"rank","lines":5},{"key":"fresh","lines":0}])"},
      {"normal", 0.55, "soft", 120, false,
       R"([{"key":"tracking","lines":4},{"key":"rank","lines":7},{"key":"fresh","lines":1}])"},
      {"active", 0.85, "normal", 60, true,
       R"([{"key":"tracking","lines":6},{"key":"rank","lines":10},{"key":"fresh","lines":2}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MiniPrefs p = moved.applyPreset(c.name, kNow);
    EXPECT_EQ(p.preset(), c.name);
    // The raw value is needed because idleOpacity() is capped by the opacity of 0.6: for `active`
    // it would return 0.6 instead of 0.85.
    EXPECT_DOUBLE_EQ(p.idleOpacityRaw(), c.idle);
    EXPECT_EQ(p.highlight(), c.highlight);
    EXPECT_EQ(p.refreshSec(), c.refresh);
    EXPECT_EQ(p.sound(), c.loud);
    EXPECT_EQ(p.osNotify(), c.loud);
    EXPECT_EQ(p.map()["sections"].dump(), c.sections);
    EXPECT_DOUBLE_EQ(p.opacity(), 0.6);
    EXPECT_DOUBLE_EQ(p.fontScale(), 1.2);
    EXPECT_TRUE(p.quietOn());
    EXPECT_EQ(p.at(), kNow);
  }
  // An unknown name yields the values of `normal` here, so applyPreset() has to refuse such names
  // itself, as the next test shows for `Quiet`.
  EXPECT_EQ(desktop::miniPresetValues("anything"), desktop::miniPresetValues("normal"));
}

TEST(MiniPrefsEdit, OperationsThatChangeNothingReturnTheSameRecord) {
  const MiniPrefs p = MiniPrefs::defaults().patch(Json{{"sound", true}}, "custom", kNow);
  const data::Instant later = kNow + std::chrono::minutes(1);
  // `custom` only marks a record as edited and has no values to apply. Names are matched with
  // their case, so `Quiet` is unknown too.
  EXPECT_TRUE(p.applyPreset("custom", later).isSameRecord(p));
  EXPECT_TRUE(p.applyPreset("Quiet", later).isSameRecord(p));
  // With three sections, both the index and its target must lie in 0 to 2. {3, -1} and {-1, 1}
  // have valid targets, 2 and 0, but no section to move; the others start inside and would end
  // outside.
  const std::pair<int, int> outside[] = {{0, -1}, {2, 1}, {3, -1}, {-1, 1}, {1, 2}, {0, 3}};
  for (const auto& [index, delta] : outside) {
    SCOPED_TRACE(std::to_string(index) + " " + std::to_string(delta));
    // The later time is not used either: a new `at` without a change would make this copy win the
    // next sync for nothing.
    EXPECT_TRUE(p.moveSection(index, delta, later).isSameRecord(p));
  }
  // Moves `rank` from place 1 to 2, so it changes places with `fresh`.
  const MiniPrefs down = p.moveSection(1, 1, later);
  EXPECT_EQ(down.map()["sections"].dump(),
            R"([{"key":"tracking","lines":4},{"key":"fresh","lines":1},{"key":"rank","lines":7}])");
  EXPECT_EQ(down.at(), later);
}

TEST(MiniPrefsEdit, BumpLinesAlwaysPatches) {
  // `rank` is already at the limit of 12, so one more line changes nothing. The other two sections
  // are filled in with their defaults.
  const MiniPrefs full =
      stored(Json{{"v", 1},
                  {"preset", "active"},
                  {"sections", Json::array({{{"key", "rank"}, {"lines", 12}}})}});
  struct Case {
    const char* key;
    int delta;
    const char* sections;
  };
  // The sum is limited after adding: 12 + 1 stays 12, and 4 - 9 = -5 becomes 0. An unknown key
  // leaves all counts as they were.
  const Case cases[] = {
      {"rank", 1,
       R"([{"key":"rank","lines":12},{"key":"tracking","lines":4},{"key":"fresh","lines":1}])"},
      {"tracking", -9,
       R"([{"key":"rank","lines":12},{"key":"tracking","lines":0},{"key":"fresh","lines":1}])"},
      {"fresh", 2,
       R"([{"key":"rank","lines":12},{"key":"tracking","lines":4},{"key":"fresh","lines":3}])"},
      {"other", 1,
       R"([{"key":"rank","lines":12},{"key":"tracking","lines":4},{"key":"fresh","lines":1}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const MiniPrefs p = full.bumpLines(c.key, c.delta, kNow);
    // Even when the counts stay the same the record becomes `custom` with a new time, unlike a
    // move that goes nowhere.
    EXPECT_EQ(p.preset(), "custom");
    EXPECT_EQ(p.at(), kNow);
    EXPECT_EQ(p.map()["sections"].dump(), c.sections);
  }
}

TEST(MiniPrefsEdit, SetQuietKeepsWhatIsNotGiven) {
  const MiniPrefs base = stored(
      Json{{"v", 1}, {"quiet", {{"on", false}, {"start", "21:00"}, {"end", "07:00"}, {"x", 1}}}});
  // Only `on` is given, so both times and the extra entry keep their values and places.
  const MiniPrefs on = base.setQuiet({.on = true}, kNow);
  EXPECT_EQ(on.map()["quiet"].dump(), R"({"on":true,"start":"21:00","end":"07:00","x":1})");
  EXPECT_EQ(on.preset(), "custom");
  // A given value replaces the old one before it is checked. The malformed start therefore falls
  // back to the default 22:00, not to the earlier 21:00.
  const MiniPrefs bad = on.setQuiet({.start = "7:00", .end = "06:00"}, kNow);
  EXPECT_EQ(bad.quietStart(), "22:00");
  EXPECT_EQ(bad.quietEnd(), "06:00");
  EXPECT_TRUE(bad.quietOn());
}

TEST(MiniPrefsRead, IdleOpacityNeverAboveOpacity) {
  // The cap is applied on reading, and the stored 0.9 is left as it is. Raising the opacity later
  // brings the chosen idle value back.
  const MiniPrefs p = stored(Json{{"v", 1}, {"opacity", 0.4}, {"idle_opacity", 0.9}});
  EXPECT_DOUBLE_EQ(p.idleOpacity(), 0.4);
  EXPECT_DOUBLE_EQ(p.idleOpacityRaw(), 0.9);
  EXPECT_DOUBLE_EQ(MiniPrefs::defaults().idleOpacity(), 0.55);
}

TEST(QuietHours, MinutesOfATimeText) {
  // Hours times 60 plus minutes, as in 22 * 60 + 30 = 1350. A part that is missing or not a number
  // counts as 0, and a third part is ignored: `1:2:3` gives 62. There is no range check, so
  // `25:00` gives 1500 and `-1:00` gives -60; callers must check the form first if it matters.
  const std::pair<const char*, int> cases[] = {
      {"08:00", 480}, {"22:30", 1350}, {"7", 420},    {"25:00", 1500}, {"x:30", 30},
      {"", 0},        {"12:ab", 720},  {"1:2:3", 62}, {"00:00", 0},    {"-1:00", -60},
  };
  for (const auto& [text, minutes] : cases) {
    EXPECT_EQ(data::minsOf(QString::fromUtf8(text)), minutes) << text;
  }
}

TEST(QuietHours, RangeOnTheLocalClock) {
  desktoptest::ZonePin zone;  // UTC+14
  struct Case {
    const char* start;
    const char* end;
    const char* utcTime;  // local time is 14 hours later
    bool quiet;
  };
  // The start belongs to the range and the end does not. Seconds are ignored, so 07:59:59 counts
  // as 07:59 and is still quiet. A start after the end means the range runs past midnight: the
  // time has to be at or after 22:00, or before 08:00. Equal ends give an empty range, not a whole
  // day; the last case is exactly local midnight and still not quiet.
  const Case cases[] = {
      {"22:00", "08:00", "2025-03-01T09:30:00Z", true},   // 23:30
      {"22:00", "08:00", "2025-03-01T17:59:59Z", true},   // 07:59:59
      {"22:00", "08:00", "2025-03-01T18:00:00Z", false},  // 08:00
      {"22:00", "08:00", "2025-03-01T07:59:00Z", false},  // 21:59
      {"22:00", "08:00", "2025-03-01T08:00:00Z", true},   // 22:00
      {"09:00", "17:00", "2025-03-01T19:00:00Z", true},   // 09:00
      {"09:00", "17:00", "2025-03-01T03:00:00Z", false},  // 17:00
      {"09:00", "17:00", "2025-03-01T02:59:30Z", true},   // 16:59:30
      {"09:00", "09:00", "2025-03-01T19:00:00Z", false},  // equal ends
      {"00:00", "00:00", "2025-03-01T10:00:00Z", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "-" + c.end + " at " + c.utcTime);
    // The range must be tested on the local clock. With 14 hours between them, reading the UTC
    // hour by mistake would turn most of the answers around.
    const QDateTime instant = utc(c.utcTime).toDateTime();  // a UTC date-time
    EXPECT_EQ(desktop::miniInQuietRange(c.start, c.end, instant), c.quiet);
    const MiniPrefs on = MiniPrefs::defaults().setQuiet({true, c.start, c.end}, kNow);
    EXPECT_EQ(on.quietNow(instant), c.quiet);
    // The switch comes before the range: when it is off, no time is quiet.
    EXPECT_FALSE(on.setQuiet({.on = false}, kNow).quietNow(instant));
  }
}

TEST(MiniTime, AcceptedForms) {
  desktoptest::ZonePin zone;  // UTC+14
  // Digits past the sixth are cut, not rounded, so .1234569 becomes .123456. An offset is
  // subtracted: 10:00+01:00 is 09:00 UTC, and 08:00-01 is 09:00 as well. Text without an offset is
  // local, so 14:00 in a zone 14 hours ahead is midnight UTC, and a bare date starts at 10:00 UTC
  // on the day before.
  const std::pair<const char*, const char*> accepted[] = {
      {"2025-03-01T09:15:30.123Z", "2025-03-01T09:15:30.123Z"},
      {"2025-03-01T09:15:30.123456Z", "2025-03-01T09:15:30.123456Z"},
      {"2025-03-01T09:15:30.1234569Z", "2025-03-01T09:15:30.123456Z"},
      {"2025-03-01T09:15:30,5Z", "2025-03-01T09:15:30.5Z"},
      {"2025-03-01T10:00:00+01:00", "2025-03-01T09:00:00Z"},
      {"2025-03-01T10:00+0100", "2025-03-01T09:00:00Z"},
      {"2025-03-01T08:00-01", "2025-03-01T09:00:00Z"},
      {"2025-03-01 09:00:00z", "2025-03-01T09:00:00Z"},
      {"2025-03-01t09:00Z", "2025-03-01T09:00:00Z"},
      {"2025-03-01T09:00:00-00:00", "2025-03-01T09:00:00Z"},
      {"2025-03-01T14:00:00", "2025-03-01T00:00:00Z"},  // no offset: local
      {"2025-03-01 14:00", "2025-03-01T00:00:00Z"},
      {"2025-03-01", "2025-02-28T10:00:00Z"},  // local midnight
      {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
  };
  for (const auto& [text, instant] : accepted) {
    // Both sides are compared as instants, so the way the input was written plays no part.
    EXPECT_EQ(desktop::parseMiniTime(QString::fromUtf8(text)), utc(instant)) << text;
  }
  // Each part needs its full number of ASCII digits and a value that exists: 2023-02-29 fails,
  // while the leap day of 2024 is accepted above. Hour 24 and second 60 are refused. A `T` needs
  // at least hours and minutes after it, an offset needs a time before it, and nothing may stand
  // before, after or between the parts.
  const char* rejected[] = {
      "",
      "yesterday",
      "2025-02-30T00:00:00Z",
      "2023-02-29",
      "2025-13-01",
      "2025-3-1",
      "25-03-01",
      "+2025-03-01",
      "2025-03-01T",
      "2025-03-01T09",
      "2025-03-01T9:00Z",
      "2025-03-01T24:00Z",
      "2025-03-01T09:60Z",
      "2025-03-01T09:00:60Z",
      "2025-03-01Z",
      "2025-03-01T09:00:00.Z",
      "2025-03-01T09:00+24:00",
      "2025-03-01T09:00+01:",
      "2025-03-01T09:00+1",
      " 2025-03-01T09:00Z",
      "2025-03-01T09:00Z ",
      "2025-03-01T09:00:00ZZ",
      "2025/03/01",
      "2025-03-01T09:00:00 +01:00",
      "２025-03-01",
  };
  for (const char* text : rejected) {
    EXPECT_FALSE(desktop::parseMiniTime(QString::fromUtf8(text)).has_value()) << text;
  }
}

}  // namespace
