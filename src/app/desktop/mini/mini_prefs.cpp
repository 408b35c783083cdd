/*
 * Turns stored preferences of whatever shape into one complete, valid JSON record, and derives
 * changed records from it. Input comes through decode or normalize, where missing or bad values
 * give way to defaults, numbers are clamped and unknown keys are kept; a record not marked as
 * version one yields plain defaults. The getters rely on this and read their keys without
 * checking. A record is never altered in place: an edit copies the map, changes the copy,
 * normalizes it again and stamps the time of the change. Times are read by a strict parser of
 * their own.
 */
#include "app/desktop/mini/mini_prefs.h"

#include <QHashFunctions>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "app/data/mini_device.h"
#include "app/data/quiet_hours.h"
#include "platform/intl/local_zone.h"
#include "platform/json/json.h"

namespace desktop {
namespace {

constexpr qint64 kEpochJulianDay = 2440588;  // 1970-01-01
// Runs parallel to kSectionDefaultLines, index by index; the loops in normalSections count on
// exactly three entries.
const char* const kSectionKeys[] = {"tracking", "rank", "fresh"};
const int kSectionDefaultLines[] = {4, 7, 1};

Json sectionJson(const char* key, std::int64_t lines) {
  return Json{{"key", key}, {"lines", lines}};
}

// The numbers go to the keys in the order of kSectionKeys, so the list may hold three at most; a
// fourth would read past that array.
Json sectionList(std::initializer_list<std::int64_t> lines) {
  Json list = Json::array();
  int i = 0;
  for (const std::int64_t n : lines) list.push_back(sectionJson(kSectionKeys[i++], n));
  return list;
}

Json defaultQuiet() { return Json{{"on", false}, {"start", "22:00"}, {"end", "08:00"}}; }

// Built once, on first use. normalizedMap starts from this map, so a setting needs an entry here
// for its getter to find it in each record, and reset takes these keys as the known ones.
const Json& defaultMap() {
  static const Json map = {
      {"v", 1},
      {"preset", "normal"},
      {"opacity", 0.95},
      {"idle_opacity", 0.55},
      {"idle_fade_ms", 600},
      {"pin_top", true},
      {"hide_fullscreen", true},
      {"snap", true},
      {"sections", sectionList({4, 7, 1})},
      {"font_scale", 1.0},
      {"refresh_sec", 120},
      {"highlight", "soft"},
      {"sound", false},
      {"os_notify", false},
      {"quiet", defaultQuiet()},
  };
  return map;
}

// The same record is handed out on each call, which works because it is const and edits make a new
// one.
std::shared_ptr<const Json> defaultRecord() {
  static const auto record = std::make_shared<const Json>(defaultMap());
  return record;
}

// Strings and booleans are not JSON numbers and give nothing, even "1" or true. NaN has to be
// refused before clamping, since it has no order.
std::optional<double> finiteNumber(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

// With limits 0.3 and 1.0 and fallback 0.95, a stored 2 becomes 1.0 while a stored "2" becomes
// 0.95: a number out of range is pulled in, a wrong type is replaced.
Json clampedReal(const Json& value, double low, double high, double fallback) {
  const auto number = finiteNumber(value);
  return number ? std::clamp(*number, low, high) : fallback;
}

Json clampedInteger(const Json& value, double low, double high, std::int64_t fallback) {
  const auto number = finiteNumber(value);
  if (!number) return fallback;
  // Clamping comes before the cast, because converting a double too large for the integer type is
  // undefined. For limits 30 and 1800, 45.5 gives 46 and 1e30 gives 1800.
  return static_cast<std::int64_t>(std::round(std::clamp(*number, low, high)));
}

Json boolOr(const Json& value, bool fallback) {
  return value.is_boolean() ? value : Json(fallback);
}

Json oneOf(const Json& value, std::initializer_list<const char*> allowed, const char* fallback) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    for (const char* a : allowed) {
      if (text == a) return value;
    }
  }
  return fallback;
}

// "HH:MM" on the 24-hour clock, ASCII digits only.
bool isClockText(const Json& value) {
  if (!value.is_string()) return false;
  const std::string& t = value.get_ref<const std::string&>();
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (t.size() != 5 || t[2] != ':' || !digit(t[0]) || !digit(t[1]) || !digit(t[3]) ||
      !digit(t[4])) {
    return false;
  }
  // The hour's second digit is limited just after a leading 2, so "19:59" and "23:59" pass while
  // "24:00" fails.
  return (t[0] <= '1' || (t[0] == '2' && t[1] <= '3')) && t[3] <= '5';
}

// The result holds each known section exactly once. Stored order is kept, the first of two
// duplicates wins, unknown keys are dropped and absent sections follow at the end. For example
// rank 20, other 3, rank 2 becomes rank 12, tracking 4, fresh 1.
Json normalSections(const Json& stored) {
  if (!stored.is_array()) return defaultMap().at("sections");
  Json list = Json::array();
  bool taken[3] = {false, false, false};
  for (const Json& element : stored) {
    if (!element.is_object()) continue;
    const auto key = element.find("key");
    if (key == element.end() || !key->is_string()) continue;
    for (int i = 0; i < 3; ++i) {
      if (taken[i] || key->get_ref<const std::string&>() != kSectionKeys[i]) continue;
      taken[i] = true;
      const auto lines = element.find("lines");
      // A section that is present without usable lines gets 0, unlike an absent one, which gets
      // its default count below.
      list.push_back(sectionJson(
          kSectionKeys[i],
          lines == element.end() ? 0 : clampedInteger(*lines, 0, 12, 0).get<std::int64_t>()));
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (!taken[i]) list.push_back(sectionJson(kSectionKeys[i], kSectionDefaultLines[i]));
  }
  return list;
}

Json normalQuiet(const Json& stored) {
  if (!stored.is_object()) return defaultQuiet();
  // Starts from the stored object, so keys unknown here survive.
  Json quiet = stored;
  // A missing key comes back as JSON null, which fails the type checks below and so ends in the
  // default.
  const auto get = [&](const char* key) -> Json {
    const auto it = stored.find(key);
    return it == stored.end() ? Json() : *it;
  };
  quiet["on"] = boolOr(get("on"), false);
  const Json start = get("start"), end = get("end");
  quiet["start"] = isClockText(start) ? start : Json("22:00");
  quiet["end"] = isClockText(end) ? end : Json("08:00");
  return quiet;
}

bool isTimeText(const Json& value) {
  return value.is_string() &&
         parseMiniTime(QString::fromStdString(value.get_ref<const std::string&>())).has_value();
}

Json normalizedMap(const Json& value) {
  const auto v = value.is_object() ? value.find("v") : value.end();
  // The object test must come first: without an object, v does not point at a member and must not
  // be read.
  if (!value.is_object() || v == value.end() || !data::isVersionOne(*v)) return defaultMap();
  Json m = defaultMap();
  // Stored values are laid over the defaults, so absent keys are filled in and unknown ones
  // carried along; the lines below then check each known key.
  for (auto it = value.begin(); it != value.end(); ++it) m[it.key()] = it.value();
  m["v"] = 1;
  // An absent preset was already filled in as "normal"; "custom" is the answer just for a stored
  // value that is not in the list.
  m["preset"] = oneOf(m["preset"], {"quiet", "normal", "active", "custom"}, "custom");
  m["opacity"] = clampedReal(m["opacity"], 0.3, 1.0, 0.95);
  m["idle_opacity"] = clampedReal(m["idle_opacity"], 0.1, 1.0, 0.55);
  m["idle_fade_ms"] = clampedInteger(m["idle_fade_ms"], 0, 5000, 600);
  m["pin_top"] = boolOr(m["pin_top"], true);
  m["hide_fullscreen"] = boolOr(m["hide_fullscreen"], true);
  m["snap"] = boolOr(m["snap"], true);
  m["sections"] = normalSections(m["sections"]);
  m["font_scale"] = clampedReal(m["font_scale"], 0.8, 1.6, 1.0);
  m["refresh_sec"] = clampedInteger(m["refresh_sec"], 30, 1800, 120);
  m["highlight"] = oneOf(m["highlight"], {"none", "soft", "normal"}, "soft");
  m["sound"] = boolOr(m["sound"], false);
  m["os_notify"] = boolOr(m["os_notify"], false);
  m["quiet"] = normalQuiet(m["quiet"]);
  // "at" is optional and has no default, so an unreadable one is removed instead of replaced.
  if (const auto at = m.find("at"); at != m.end() && !isTimeText(*at)) m.erase(at);
  return m;
}

QString textOf(const Json& value) {
  return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// Digits of `t` from `pos`, exactly `count` of them, as a number; -1 when they are not there.
int digitsAt(QStringView t, qsizetype pos, int count) {
  // Checks the length first, so callers may ask beyond the end of the text and get -1.
  if (pos + count > t.size()) return -1;
  int value = 0;
  for (int i = 0; i < count; ++i) {
    const QChar c = t[pos + i];
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

}  // namespace

QString MiniSection::toString() const { return key + QLatin1Char(':') + QString::number(lines); }

Json MiniSection::toJson() const { return Json{{"key", key.toStdString()}, {"lines", lines}}; }

size_t qHash(const MiniSection& section, size_t seed) noexcept {
  return qHashMulti(seed, section.key, section.lines);
}

// Accepts a date, optionally followed by a time, and after the time an optional offset. Seconds
// and their fraction may be left out; anything else left over makes the whole text invalid.
std::optional<data::Instant> parseMiniTime(QStringView t) {
  const int year = digitsAt(t, 0, 4);
  if (year < 0 || t.size() < 10 || t[4] != u'-' || t[7] != u'-') return std::nullopt;
  // A month or day that could not be read arrives as -1, which makes the date invalid just as 30
  // February does.
  const QDate date(year, digitsAt(t, 5, 2), digitsAt(t, 8, 2));
  if (!date.isValid()) return std::nullopt;
  qsizetype pos = 10;
  int hour = 0, minute = 0, second = 0;
  std::int64_t micros = 0;
  bool hasTime = false;
  if (pos < t.size()) {
    if (t[pos] != u'T' && t[pos] != u't' && t[pos] != u' ') return std::nullopt;
    hour = digitsAt(t, pos + 1, 2);
    minute = digitsAt(t, pos + 4, 2);
    // The length is tested before the colon is read, as the text may stop after the hour.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || t.size() < pos + 6 ||
        t[pos + 3] != u':') {
      return std::nullopt;
    }
    hasTime = true;
    pos += 6;
    if (pos < t.size() && t[pos] == u':') {
      second = digitsAt(t, pos + 1, 2);
      if (second < 0 || second > 59) return std::nullopt;
      pos += 3;
      if (pos < t.size() && (t[pos] == u'.' || t[pos] == u',')) {
        ++pos;
        int digits = 0;
        while (pos < t.size() && t[pos] >= u'0' && t[pos] <= u'9') {
          // Digits after the sixth are read but dropped, so a finer fraction is cut and not
          // rounded: .1234567 gives 123456.
          if (digits < 6) micros = micros * 10 + (t[pos].unicode() - u'0');
          ++digits;
          ++pos;
        }
        if (digits == 0) return std::nullopt;
        // Pads a short fraction up to microseconds: .5 is read as 5 and becomes 500000.
        for (int i = digits; i < 6; ++i) micros *= 10;
      }
    }
  }
  std::optional<int> offsetSecs;
  if (hasTime && pos < t.size()) {
    if (t[pos] == u'Z' || t[pos] == u'z') {
      offsetSecs = 0;
      ++pos;
    } else if (t[pos] == u'+' || t[pos] == u'-') {
      const int sign = t[pos] == u'+' ? 1 : -1;
      const int hours = digitsAt(t, pos + 1, 2);
      if (hours < 0 || hours > 23) return std::nullopt;
      pos += 3;
      int minutes = 0;
      // Minutes may be missing or come with or without a colon, so +05, +0530 and +05:30 are all
      // read; the last two give 19800 seconds.
      if (pos < t.size()) {
        if (t[pos] == u':') ++pos;
        minutes = digitsAt(t, pos, 2);
        if (minutes < 0 || minutes > 59) return std::nullopt;
        pos += 2;
      }
      offsetSecs = sign * (hours * 3600 + minutes * 60);
    }
  }
  if (pos != t.size()) return std::nullopt;
  const QTime time(hour, minute, second);
  std::int64_t secs;
  if (offsetSecs) {
    // The offset is subtracted to reach UTC: 1970-01-02T01:00+01:00 gives 86400 + 3600 - 3600 =
    // 86400.
    secs = (date.toJulianDay() - kEpochJulianDay) * 86400 + hour * 3600 + minute * 60 + second -
           *offsetSecs;
  } else {
    // Without an offset the text is taken as local time, and a bare date as local midnight, so the
    // result depends on the machine's zone.
    secs = QDateTime(date, time, intl::localZone()).toSecsSinceEpoch();
  }
  // The fraction is added forwards before 1970 too: half a second before the epoch is second -1
  // plus 500000, which is -500000.
  return data::Instant::fromMicros(secs * 1'000'000 + micros);
}

MiniPrefs MiniPrefs::defaults() { return MiniPrefs(defaultRecord()); }

MiniPrefs MiniPrefs::decode(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return defaults();
  try {
    return normalize(json::parse(text->toStdString()));  // depth-limited: the file may be damaged
  } catch (...) {
    return defaults();
  }
}

// An exception on the way also ends in the defaults, so callers always get a complete record.
MiniPrefs MiniPrefs::normalize(const Json& value) {
  try {
    return MiniPrefs(std::make_shared<const Json>(normalizedMap(value)));
  } catch (...) {
    return defaults();
  }
}

QString MiniPrefs::encode() const { return data::compactJson(*map_); }

Json MiniPrefs::toJson() const {
  // Going through text swaps invalid UTF-8 for the replacement character, so the caller can dump
  // the result without an exception.
  return Json::parse(map_->dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString MiniPrefs::preset() const { return textOf(map_->at("preset")); }
double MiniPrefs::opacity() const { return map_->at("opacity").get<double>(); }
// An idle window is never more opaque than an active one: with opacity 0.4 a stored 0.55 reads as
// 0.4. The stored value stays, so it counts again once opacity is raised.
double MiniPrefs::idleOpacity() const { return std::min(idleOpacityRaw(), opacity()); }
double MiniPrefs::idleOpacityRaw() const { return map_->at("idle_opacity").get<double>(); }
int MiniPrefs::idleFadeMs() const { return map_->at("idle_fade_ms").get<int>(); }
bool MiniPrefs::pinTop() const { return map_->at("pin_top").get<bool>(); }
bool MiniPrefs::hideFullscreen() const { return map_->at("hide_fullscreen").get<bool>(); }
bool MiniPrefs::snap() const { return map_->at("snap").get<bool>(); }
double MiniPrefs::fontScale() const { return map_->at("font_scale").get<double>(); }
int MiniPrefs::refreshSec() const { return map_->at("refresh_sec").get<int>(); }
QString MiniPrefs::highlight() const { return textOf(map_->at("highlight")); }
bool MiniPrefs::sound() const { return map_->at("sound").get<bool>(); }
bool MiniPrefs::osNotify() const { return map_->at("os_notify").get<bool>(); }
bool MiniPrefs::quietOn() const { return map_->at("quiet").at("on").get<bool>(); }
QString MiniPrefs::quietStart() const { return textOf(map_->at("quiet").at("start")); }
QString MiniPrefs::quietEnd() const { return textOf(map_->at("quiet").at("end")); }

QList<MiniSection> MiniPrefs::sections() const {
  QList<MiniSection> list;
  for (const Json& s : map_->at("sections")) {
    list.push_back({textOf(s.at("key")), s.at("lines").get<int>()});
  }
  return list;
}

std::optional<data::Instant> MiniPrefs::at() const {
  const auto it = map_->find("at");
  if (it == map_->end() || !it->is_string()) return std::nullopt;
  return parseMiniTime(QString::fromStdString(it->get<std::string>()));
}

bool MiniPrefs::quietNow(const QDateTime& now) const {
  return quietOn() && miniInQuietRange(quietStart(), quietEnd(), now);
}

// The step behind the other edits except reset. Changes replace whole top-level values, so a
// nested object such as "quiet" must be passed complete.
MiniPrefs MiniPrefs::patch(const Json& changes, const QString& preset, data::Instant now) const {
  Json m = *map_;
  if (changes.is_object()) {
    for (auto it = changes.begin(); it != changes.end(); ++it) m[it.key()] = it.value();
  }
  // Written after the changes, so the argument wins over a "preset" among them.
  m["preset"] = preset.toStdString();
  Json normal = normalize(m).map();
  // Stamped after normalizing, so the new time replaces whatever "at" the record or the changes
  // held.
  normal["at"] = now.toIsoString().toStdString();
  return MiniPrefs(std::make_shared<const Json>(std::move(normal)));
}

MiniPrefs MiniPrefs::applyPreset(const QString& name, data::Instant now) const {
  // An unknown name returns the same record, with its time of change untouched.
  if (name != u"quiet" && name != u"normal" && name != u"active") return *this;
  return patch(miniPresetValues(name), name, now);
}

MiniPrefs MiniPrefs::reset(data::Instant now) const {
  Json m = Json::object();
  for (auto it = map_->begin(); it != map_->end(); ++it) {
    // Carries over just the keys the defaults do not know; known settings, the preset included, go
    // back to their default values.
    if (it.key() != "at" && !defaultMap().contains(it.key())) m[it.key()] = it.value();
  }
  for (auto it = defaultMap().begin(); it != defaultMap().end(); ++it) m[it.key()] = it.value();
  Json normal = normalize(m).map();
  normal["at"] = now.toIsoString().toStdString();
  return MiniPrefs(std::make_shared<const Json>(std::move(normal)));
}

// Works on a copy of the whole quiet object, because patch would otherwise lose the fields left
// out of the change. A malformed time falls back to the default, not to the earlier value: an end
// of "25:00" becomes "08:00".
MiniPrefs MiniPrefs::setQuiet(const QuietChange& change, data::Instant now) const {
  Json quiet = map_->at("quiet");
  if (change.on) quiet["on"] = *change.on;
  if (change.start) quiet["start"] = change.start->toStdString();
  if (change.end) quiet["end"] = change.end->toStdString();
  return patch(Json{{"quiet", quiet}}, QStringLiteral("custom"), now);
}

MiniPrefs MiniPrefs::moveSection(int index, int delta, data::Instant now) const {
  QList<MiniSection> list = sections();
  // Added in 64 bits, so an extreme delta cannot overflow before the range check.
  const qint64 target = qint64(index) + delta;
  if (index < 0 || index >= list.size() || target < 0 || target >= list.size()) return *this;
  // The two sections change places and those between stay: index 0 with delta 2 turns tracking,
  // rank, fresh into fresh, rank, tracking.
  list.swapItemsAt(index, target);
  Json array = Json::array();
  for (const MiniSection& s : list) array.push_back(s.toJson());
  return patch(Json{{"sections", array}}, QStringLiteral("custom"), now);
}

MiniPrefs MiniPrefs::bumpLines(const QString& key, int delta, data::Instant now) const {
  Json array = Json::array();
  for (MiniSection s : sections()) {
    // The limits match those in normalSections: 11 lines plus 5 stop at 12. A key that matches
    // nothing changes no count, but the preset still becomes custom and the time is stamped.
    if (s.key == key) s.lines = int(std::clamp<qint64>(qint64(s.lines) + delta, 0, 12));
    array.push_back(s.toJson());
  }
  return patch(Json{{"sections", array}}, QStringLiteral("custom"), now);
}

// Opacity, font scale and quiet hours are not part of a preset and so survive it. The section list
// is, which puts a rearranged order back to tracking, rank, fresh.
Json miniPresetValues(const QString& name) {
  if (name == u"quiet") {
    return Json{{"idle_opacity", 0.3}, {"highlight", "none"}, {"refresh_sec", 300},
                {"sound", false},      {"os_notify", false},  {"sections", sectionList({3, 5, 0})}};
  }
  if (name == u"active") {
    return Json{{"idle_opacity", 0.85}, {"highlight", "normal"},
                {"refresh_sec", 60},    {"sound", true},
                {"os_notify", true},    {"sections", sectionList({6, 10, 2})}};
  }
  // Serves "normal" and any unknown name, and repeats values from defaultMap that have to stay in
  // step with it.
  return Json{{"idle_opacity", 0.55}, {"highlight", "soft"}, {"refresh_sec", 120},
              {"sound", false},       {"os_notify", false},  {"sections", sectionList({4, 7, 1})}};
}

bool miniInQuietRange(const QString& start, const QString& end, const QDateTime& time) {
  // The quiet hours are clock times on the local wall, so the moment is moved to the local zone
  // before its time of day is taken.
  return data::inQuietRange(start, end, time.toTimeZone(intl::localZone()).time());
}

}  // namespace desktop
