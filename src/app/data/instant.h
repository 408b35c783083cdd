#pragma once
// Instants are intl::UtcTime (microseconds); calendar days are QDate. The readers here are
// strict: a backend row with a malformed date or timestamp fails its load.
#include <QDate>
#include <optional>
#include <string_view>

#include "platform/intl/utc_time.h"

namespace data {

using Instant = intl::UtcTime;

// ISO 8601 date-time with an offset (Z or +hh:mm) and up to 9 fraction digits.
std::optional<Instant> parseInstant(std::string_view text);
// Year-month-day, nothing else.
std::optional<QDate> parseDate(std::string_view text);
// The calendar day the instant falls on in UTC+9.
QDate kstDate(Instant t);
Instant instantOf(QDate day);  // midnight UTC of that day

}  // namespace data
