#pragma once
// Instants are intl::UtcTime (microseconds); calendar days are QDate. The readers here are
// strict: a backend row with a malformed date or timestamp fails its load.
#include <QDate>
#include <optional>
#include <string_view>

#include "platform/intl/utc_time.h"
#include "platform/json/json.h"

namespace data {

using Instant = intl::UtcTime;
using json::Json;  // a backend row

// ISO 8601 date-time with an offset (Z or +hh:mm) and up to 9 fraction digits.
std::optional<Instant> parseInstant(std::string_view text);
// Year-month-day, nothing else.
std::optional<QDate> parseDate(std::string_view text);
// A date or instant field of a row, read as strictly as the json readers: none for a
// missing or null key, json::TypeError for a required one missing, for a value that is no
// text, or for a malformed text. Each takes a row of either kind.
std::optional<QDate> optionalDate(const Json& row, std::string_view key);
std::optional<QDate> optionalDate(const json::Node& row, std::string_view key);
QDate requiredDate(const Json& row, std::string_view key);
QDate requiredDate(const json::Node& row, std::string_view key);
std::optional<Instant> optionalInstant(const Json& row, std::string_view key);
std::optional<Instant> optionalInstant(const json::Node& row, std::string_view key);
Instant requiredInstant(const Json& row, std::string_view key);
Instant requiredInstant(const json::Node& row, std::string_view key);

// The calendar day the instant falls on in UTC+9.
QDate kstDate(Instant t);
Instant instantOf(QDate day);  // midnight UTC of that day

}  // namespace data
