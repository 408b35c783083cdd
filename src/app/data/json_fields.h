#pragma once
// Strict readers of one field of a backend row: a missing or null key takes the default,
// a present value of another type throws FormatError (and fails the whole load).
#include <QDate>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/data/instant.h"
#include "platform/json/json.h"

namespace data {

using Json = nlohmann::ordered_json;

struct FormatError : json::Error {
  using json::Error::Error;
};

namespace fields {

// The value under key, or nullptr when missing or null; throws when obj is no object.
const Json* find(const Json& obj, const char* key);
[[noreturn]] void fail(const char* key, const char* expected);

QString toQString(const Json& textValue);

QString reqText(const Json& obj, const char* key);
QString text(const Json& obj, const char* key, const QString& fallback);
std::optional<QString> optText(const Json& obj, const char* key);
qint64 integer(const Json& obj, const char* key, qint64 fallback);  // JSON integers only
qint64 reqWhole(const Json& obj, const char* key);  // any number, truncated toward zero
qint64 whole(const Json& obj, const char* key, qint64 fallback);
std::optional<qint64> optWhole(const Json& obj, const char* key);
double real(const Json& obj, const char* key, double fallback);
bool boolean(const Json& obj, const char* key, bool fallback);
QStringList textList(const Json& obj, const char* key);
std::optional<QDate> optDate(const Json& obj, const char* key);
QDate reqDate(const Json& obj, const char* key);
std::optional<Instant> optInstant(const Json& obj, const char* key);
Instant reqInstant(const Json& obj, const char* key);
// A list of objects; an absent or null key gives an empty list.
const Json* list(const Json& obj, const char* key);

}  // namespace fields
}  // namespace data
