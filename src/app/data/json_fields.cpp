/*
 * Reads single fields of a backend row into Qt and optional values, throwing FormatError on a
 * value of the wrong type. Each reader goes through find, directly or by way of its optional form,
 * so absent and null keys are treated alike before the type is checked. The opt readers return
 * none for such a key; the req readers build on them and turn that none into an error.
 */
#include "app/data/json_fields.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace data::fields {

const Json* find(const Json& obj, const char* key) {
  if (!obj.is_object()) throw FormatError("row is not an object");
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  // The pointer refers into obj, so it holds only while obj lives and is not changed.
  return &*it;
}

// The key leads the message, so fail("rank", "integer") reads "rank: expected integer".
void fail(const char* key, const char* expected) {
  throw FormatError(std::string(key) + ": expected " + expected);
}

QString toQString(const Json& v) {
  const auto& s = v.get_ref<const std::string&>();
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::optional<QString> optText(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) fail(key, "text");
  return toQString(*v);
}

QString reqText(const Json& obj, const char* key) {
  auto v = optText(obj, key);
  if (!v) fail(key, "text (required)");
  return *v;
}

QString text(const Json& obj, const char* key, const QString& fallback) {
  return optText(obj, key).value_or(fallback);
}

qint64 integer(const Json& obj, const char* key, qint64 fallback) {
  const Json* v = find(obj, key);
  if (!v) return fallback;
  // An unsigned value above the qint64 maximum would wrap in the get below, so 9223372036854775808
  // is rejected here; is_number_integer is true for unsigned values too.
  if (v->is_number_unsigned() &&
      v->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
    fail(key, "integer in range");
  if (!v->is_number_integer()) fail(key, "integer");
  return v->get<qint64>();
}

std::optional<qint64> optWhole(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v) return std::nullopt;
  // Only signed values return here. Unsigned ones go through double, so 18446744073709551615 is
  // clamped to 9200000000000000000 instead of wrapping, and a fraction such as -2.7 truncates to
  // -2.
  if (v->is_number_integer() && !v->is_number_unsigned()) return v->get<qint64>();
  if (!v->is_number()) fail(key, "number");
  const double d = std::trunc(v->get<double>());
  // Absurd magnitudes are clamped rather than overflowing.
  constexpr double lim = 9.2e18;
  // NaN fails every ordering comparison, so clamp would hand it on to an undefined conversion.
  if (!(d == d)) return 0;
  return qint64(std::clamp(d, -lim, lim));
}

qint64 reqWhole(const Json& obj, const char* key) {
  auto v = optWhole(obj, key);
  if (!v) fail(key, "number (required)");
  return *v;
}

qint64 whole(const Json& obj, const char* key, qint64 fallback) {
  return optWhole(obj, key).value_or(fallback);
}

double real(const Json& obj, const char* key, double fallback) {
  const Json* v = find(obj, key);
  if (!v) return fallback;
  if (!v->is_number()) fail(key, "number");
  return v->get<double>();
}

bool boolean(const Json& obj, const char* key, bool fallback) {
  const Json* v = find(obj, key);
  if (!v) return fallback;
  if (!v->is_boolean()) fail(key, "boolean");
  return v->get<bool>();
}

QStringList textList(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  QStringList out;
  if (!v) return out;
  if (!v->is_array()) fail(key, "list of text");
  out.reserve(qsizetype(v->size()));
  for (const Json& e : *v) {
    // One element of another type, null included, fails the whole list.
    if (!e.is_string()) fail(key, "list of text");
    out.append(toQString(e));
  }
  return out;
}

std::optional<QDate> optDate(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) fail(key, "date text");
  auto d = parseDate(v->get_ref<const std::string&>());
  if (!d) fail(key, "date yyyy-mm-dd");
  return d;
}

QDate reqDate(const Json& obj, const char* key) {
  auto d = optDate(obj, key);
  if (!d) fail(key, "date (required)");
  return *d;
}

std::optional<Instant> optInstant(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) fail(key, "instant text");
  auto t = parseInstant(v->get_ref<const std::string&>());
  if (!t) fail(key, "ISO 8601 instant with offset");
  return t;
}

Instant reqInstant(const Json& obj, const char* key) {
  auto t = optInstant(obj, key);
  if (!t) fail(key, "instant (required)");
  return *t;
}

// nullptr stands for an absent or null key; only the array itself is checked, not its elements.
const Json* list(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (v && !v->is_array()) fail(key, "list");
  return v;
}

}  // namespace data::fields
