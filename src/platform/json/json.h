#pragma once
// Strict readers over ordered_json: a required field must be present, an optional one takes
// the caller's default when missing or null, and a value of another type throws TypeError.
// Integers and fractional numbers stay apart: 3.0 is not an integer. Only the readers'
// own sources need the whole of nlohmann/json; includers that read values include it too.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace json {

using Json = nlohmann::ordered_json;

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A field is missing, or holds a value of the wrong type. The message names the field.
class TypeError : public Error {
 public:
  TypeError(std::string field, std::string expected, std::string found);
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

// Malformed JSON text.
class ParseError : public Error {
 public:
  using Error::Error;
};

Json parse(std::string_view text);  // throws ParseError
Json parse(const QByteArray& text);

QString toQString(const std::string& utf8);
std::string toStd(const QString& text);
const char* typeName(const Json& value);

// The value under `key`, or nullptr when the key is missing or null. Throws TypeError when
// `object` is not an object.
const Json* field(const Json& object, std::string_view key);
const Json& requireObject(const Json& value, std::string_view what);
const Json& requireArray(const Json& value, std::string_view what);
// A value that must be text (a list element, a member found by hand); `what` names it.
QString textValue(const Json& value, std::string_view what);

QString requiredText(const Json& object, std::string_view key);
QString text(const Json& object, std::string_view key, const QString& fallback = {});
std::optional<QString> optionalText(const Json& object, std::string_view key);

// JSON integers only (3 yes, 3.0 no).
qint64 requiredInt(const Json& object, std::string_view key);
qint64 integer(const Json& object, std::string_view key, qint64 fallback);
std::optional<qint64> optionalInt(const Json& object, std::string_view key);

// Any JSON number truncated toward zero (3.7 -> 3, -2.5 -> -2).
qint64 requiredWhole(const Json& object, std::string_view key);
qint64 whole(const Json& object, std::string_view key, qint64 fallback);
std::optional<qint64> optionalWhole(const Json& object, std::string_view key);

// Any JSON number (an integer is a fine double).
double requiredNumber(const Json& object, std::string_view key);
double number(const Json& object, std::string_view key, double fallback);
std::optional<double> optionalNumber(const Json& object, std::string_view key);

bool requiredBool(const Json& object, std::string_view key);
bool boolean(const Json& object, std::string_view key, bool fallback);
std::optional<bool> optionalBool(const Json& object, std::string_view key);

// Lists: missing or null give an empty list; every element must have the type.
QStringList textList(const Json& object, std::string_view key);
std::vector<Json> objectList(const Json& object, std::string_view key);
// The list under `key` in place, or nullptr when missing or null; its elements are unchecked.
const Json* optionalList(const Json& object, std::string_view key);

// An object under `key` (a copy), or nullopt when missing or null.
std::optional<Json> optionalObject(const Json& object, std::string_view key);

}  // namespace json
