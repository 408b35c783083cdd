#include "platform/json/json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace json {

namespace {

std::string keyName(std::string_view key) { return std::string(key); }

[[noreturn]] void wrongType(std::string_view key, const char* expected, const Json& found) {
  throw TypeError(keyName(key), expected, typeName(found));
}

const Json& required(const Json& object, std::string_view key, const char* expected) {
  const Json* value = field(object, key);
  if (!value) throw TypeError(keyName(key), expected, "nothing");
  return *value;
}

QString asText(std::string_view key, const Json& value) {
  if (!value.is_string()) wrongType(key, "text", value);
  return toQString(value.get_ref<const std::string&>());
}

qint64 asInt(std::string_view key, const Json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
      wrongType(key, "integer in range", value);
    return value.get<qint64>();
  }
  wrongType(key, "integer", value);
}

qint64 asWhole(std::string_view key, const Json& value) {
  if (value.is_number_integer()) return asInt(key, value);
  if (!value.is_number_float()) wrongType(key, "number", value);
  const double d = std::trunc(value.get<double>());
  if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) wrongType(key, "number in range", value);
  return qint64(d);
}

double asNumber(std::string_view key, const Json& value) {
  if (!value.is_number()) wrongType(key, "number", value);
  return value.get<double>();
}

bool asBool(std::string_view key, const Json& value) {
  if (!value.is_boolean()) wrongType(key, "boolean", value);
  return value.get<bool>();
}

}  // namespace

TypeError::TypeError(std::string field, std::string expected, std::string found)
    : Error("field '" + field + "': expected " + expected + ", found " + found),
      field_(std::move(field)) {}

Json parse(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw ParseError(e.what());
  }
}

Json parse(const QByteArray& text) { return parse(std::string_view(text.data(), text.size())); }

QString toQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string toStd(const QString& text) { return text.toStdString(); }

const char* typeName(const Json& value) {
  if (value.is_number_integer()) return "integer";
  if (value.is_number_float()) return "fractional number";
  if (value.is_string()) return "text";
  if (value.is_boolean()) return "boolean";
  if (value.is_array()) return "list";
  if (value.is_object()) return "object";
  if (value.is_null()) return "null";
  return "other";
}

const Json* field(const Json& object, std::string_view key) {
  if (!object.is_object()) wrongType(key, "a field of an object", object);
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

const Json& requireObject(const Json& value, std::string_view what) {
  if (!value.is_object()) wrongType(what, "object", value);
  return value;
}

const Json& requireArray(const Json& value, std::string_view what) {
  if (!value.is_array()) wrongType(what, "list", value);
  return value;
}

QString textValue(const Json& value, std::string_view what) { return asText(what, value); }

QString requiredText(const Json& object, std::string_view key) {
  return asText(key, required(object, key, "text"));
}
QString text(const Json& object, std::string_view key, const QString& fallback) {
  const Json* v = field(object, key);
  return v ? asText(key, *v) : fallback;
}
std::optional<QString> optionalText(const Json& object, std::string_view key) {
  const Json* v = field(object, key);
  if (!v) return std::nullopt;
  return asText(key, *v);
}

qint64 requiredInt(const Json& object, std::string_view key) {
  return asInt(key, required(object, key, "integer"));
}
qint64 integer(const Json& object, std::string_view key, qint64 fallback) {
  const Json* v = field(object, key);
  return v ? asInt(key, *v) : fallback;
}
std::optional<qint64> optionalInt(const Json& object, std::string_view key) {
  const Json* v = field(object, key);
  if (!v) return std::nullopt;
  return asInt(key, *v);
}

qint64 requiredWhole(const Json& object, std::string_view key) {
  return asWhole(key, required(object, key, "number"));
}
qint64 whole(const Json& object, std::string_view key, qint64 fallback) {
  const Json* v = field(object, key);
  return v ? asWhole(key, *v) : fallback;
}
std::optional<qint64> optionalWhole(const Json& object, std::string_view key) {
  const Json* v = field(object, key);
  if (!v) return std::nullopt;
  return asWhole(key, *v);
}

double requiredNumber(const Json& object, std::string_view key) {
  return asNumber(key, required(object, key, "number"));
}
double number(const Json& object, std::string_view key, double fallback) {
  const Json* v = field(object, key);
  return v ? asNumber(key, *v) : fallback;
}
std::optional<double> optionalNumber(const Json& object, std::string_view key) {
  const Json* v = field(object, key);
  if (!v) return std::nullopt;
  return asNumber(key, *v);
}

bool requiredBool(const Json& object, std::string_view key) {
  return asBool(key, required(object, key, "boolean"));
}
bool boolean(const Json& object, std::string_view key, bool fallback) {
  const Json* v = field(object, key);
  return v ? asBool(key, *v) : fallback;
}
std::optional<bool> optionalBool(const Json& object, std::string_view key) {
  const Json* v = field(object, key);
  if (!v) return std::nullopt;
  return asBool(key, *v);
}

QStringList textList(const Json& object, std::string_view key) {
  const Json* v = field(object, key);
  if (!v) return {};
  if (!v->is_array()) wrongType(key, "list of text", *v);
  QStringList out;
  out.reserve(qsizetype(v->size()));
  for (const Json& item : *v) {
    if (!item.is_string()) wrongType(key, "list of text", item);
    out.append(toQString(item.get_ref<const std::string&>()));
  }
  return out;
}

std::vector<Json> objectList(const Json& object, std::string_view key) {
  const Json* v = field(object, key);
  if (!v) return {};
  if (!v->is_array()) wrongType(key, "list of objects", *v);
  std::vector<Json> out;
  out.reserve(v->size());
  for (const Json& item : *v) {
    if (!item.is_object()) wrongType(key, "list of objects", item);
    out.push_back(item);
  }
  return out;
}

const Json* optionalList(const Json& object, std::string_view key) {
  const Json* v = field(object, key);
  if (v && !v->is_array()) wrongType(key, "list", *v);
  return v;
}

std::optional<Json> optionalObject(const Json& object, std::string_view key) {
  const Json* v = field(object, key);
  if (!v) return std::nullopt;
  if (!v->is_object()) wrongType(key, "object", *v);
  return *v;
}

}  // namespace json
