/*
 * Converts between ISO text, UTC instants in microseconds and calendar dates. parseDate and
 * parseInstant are strict and answer nullopt for bad text; the field readers build on them and
 * throw a TypeError instead, with the optional forms yielding nullopt only for a missing or null
 * field. One set of templates serves both JSON row types. Day arithmetic rounds downward so that
 * times before 1970 land on the right day.
 */
#include "app/data/instant.h"

#include <nlohmann/json.hpp>

#include <string>
#include <type_traits>

namespace data {
namespace {

constexpr qint64 kUsPerSec = 1'000'000;

// The length is checked first, so callers may pass positions past the end. On a false answer `out`
// may hold a partial number and must not be used.
bool digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// C++ division truncates toward zero; this rounds down, so floorDiv(-1, 86400) is -1 where plain
// division gives 0.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::optional<QDate> parseDate(std::string_view s) {
  int y = 0, m = 0, d = 0;
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  if (!digits(s, 0, 4, y) || !digits(s, 5, 2, m) || !digits(s, 8, 2, d)) return std::nullopt;
  QDate date(y, m, d);
  if (!date.isValid()) return std::nullopt;
  return date;
}

std::optional<Instant> parseInstant(std::string_view s) {
  // Twenty characters is the shortest form: 19 for date and time, then Z.
  if (s.size() < 20 || s[10] != 'T') return std::nullopt;
  auto day = parseDate(s.substr(0, 10));
  int h = 0, mi = 0, sec = 0;
  if (!day || !digits(s, 11, 2, h) || s[13] != ':' || !digits(s, 14, 2, mi) || s[16] != ':' ||
      !digits(s, 17, 2, sec) || h > 23 || mi > 59 || sec > 59)
    return std::nullopt;
  size_t pos = 19;
  qint64 micros = 0;
  if (pos < s.size() && s[pos] == '.') {
    size_t start = ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    const size_t n = pos - start;
    if (n == 0 || n > 9) return std::nullopt;
    // Scales to exactly six digits: ".5" becomes 500000, and digits seven to nine are dropped, not
    // rounded.
    for (size_t i = 0; i < 6; ++i) micros = micros * 10 + (i < n ? s[start + i] - '0' : 0);
  }
  qint64 offsetSec = 0;
  if (pos < s.size() && s[pos] == 'Z') {
    ++pos;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    int oh = 0, om = 0;
    if (!digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
        !digits(s, pos + 4, 2, om) || oh > 23 || om > 59)
      return std::nullopt;
    offsetSec = (s[pos] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
    pos += 6;
  } else {
    return std::nullopt;
  }
  // Leftover text after the zone rejects the whole value.
  if (pos != s.size()) return std::nullopt;
  // The offset is subtracted to reach UTC: 1970-01-01T09:00:00+09:00 gives 32400 - 32400 = 0.
  const qint64 secs = day->toJulianDay() * 86400 - QDate(1970, 1, 1).toJulianDay() * 86400 +
                      h * 3600 + mi * 60 + sec - offsetSec;
  return Instant::fromMicros(secs * kUsPerSec + micros);
}

namespace {

// The text under `key`, or none when missing or null; `what` names the kind of text wanted.
template <class Value>
std::optional<std::string_view> fieldText(const Value& row, std::string_view key,
                                          const char* what) {
  const auto v = json::field(row, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) throw json::TypeError(std::string(key), what, json::typeName(*v));
  if constexpr (std::is_same_v<Value, Json>) {
    // This views the string inside the row, so the result must not outlive the row.
    return std::string_view(v->template get_ref<const std::string&>());
  } else {
    return v->string();
  }
}

template <typename T>
T present(std::optional<T> value, std::string_view key, const char* what) {
  // The optional reader has already thrown for bad text, so an empty value here means missing or
  // null.
  if (!value) throw json::TypeError(std::string(key), what, "nothing");
  return *value;
}

template <class Value>
std::optional<QDate> dateField(const Value& row, std::string_view key) {
  const auto text = fieldText(row, key, "date text");
  if (!text) return std::nullopt;
  const auto date = parseDate(*text);
  if (!date) throw json::TypeError(std::string(key), "date yyyy-mm-dd", "other text");
  return date;
}

template <class Value>
std::optional<Instant> instantField(const Value& row, std::string_view key) {
  const auto text = fieldText(row, key, "instant text");
  if (!text) return std::nullopt;
  const auto instant = parseInstant(*text);
  if (!instant) {
    throw json::TypeError(std::string(key), "ISO 8601 instant with offset", "other text");
  }
  return instant;
}

}  // namespace

std::optional<QDate> optionalDate(const Json& row, std::string_view key) {
  return dateField(row, key);
}
std::optional<QDate> optionalDate(const json::Node& row, std::string_view key) {
  return dateField(row, key);
}

QDate requiredDate(const Json& row, std::string_view key) {
  return present(optionalDate(row, key), key, "date");
}
QDate requiredDate(const json::Node& row, std::string_view key) {
  return present(optionalDate(row, key), key, "date");
}

std::optional<Instant> optionalInstant(const Json& row, std::string_view key) {
  return instantField(row, key);
}
std::optional<Instant> optionalInstant(const json::Node& row, std::string_view key) {
  return instantField(row, key);
}

Instant requiredInstant(const Json& row, std::string_view key) {
  return present(optionalInstant(row, key), key, "instant");
}
Instant requiredInstant(const json::Node& row, std::string_view key) {
  return present(optionalInstant(row, key), key, "instant");
}

QDate kstDate(Instant t) {
  // Floors to whole seconds before adding nine hours. At -32400000001 microseconds, just before
  // 1969-12-31T15:00Z, this gives -32401 + 32400 = -1, hence day -1, 1969-12-31; truncating would
  // give 0 and 1970-01-01.
  const qint64 secs = floorDiv(t.micros(), kUsPerSec) + 9 * 3600;
  return QDate(1970, 1, 1).addDays(floorDiv(secs, 86400));
}

// The result is midnight UTC, not midnight UTC+9. kstDate still maps it back to the same day,
// where it is 09:00.
Instant instantOf(QDate day) {
  return Instant::fromMicros((day.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 86400 *
                             kUsPerSec);
}

}  // namespace data
