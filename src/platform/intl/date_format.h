#pragma once
#include <QDate>
#include <QString>

#include <string_view>

#include "platform/intl/utc_time.h"

namespace intl {

// Dates by ICU skeleton ("MMMd", "yMMMd", "yMMMMEEEEd", "Md", "yM", "y") in a language key
// ("ko", "zh_Hant", "fil"). Always the Gregorian calendar (proleptic, also before 1582) and
// Latin digits, whatever the language's own defaults.
QString formatDate(QDate date, std::string_view skeleton, std::string_view languageKey);

// Builds the formatter of a skeleton in a language ahead of its first use (ICU's pattern
// generator takes milliseconds); safe on any thread, and a use meanwhile waits for it.
void prepareDateFormat(std::string_view skeleton, std::string_view languageKey);

// The same for an instant seen in a time zone: an IANA id ("Asia/Seoul", "UTC") or a custom
// offset id ("GMT+09:00"). An id ICU does not know is taken as UTC.
QString formatTime(UtcTime time, std::string_view skeleton, std::string_view languageKey,
                   std::string_view timeZoneId);

}  // namespace intl
