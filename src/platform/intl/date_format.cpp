/*
 * Formats dates and instants from ICU skeletons through one shared FormatterCache. formatDate
 * turns a calendar date into midnight UTC and formats it in UTC, while formatTime passes on an
 * instant with the caller's zone. The cache keeps a formatter per language and skeleton and sets
 * the zone on every use, all under one lock. prepareDateFormat fills the same cache entry without
 * formatting anything.
 */
#include "platform/intl/date_format.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace intl {
namespace {

constexpr double kMillisPerDay = 86'400'000.0;
// Earlier than any date we show: makes ICU's Gregorian calendar proleptic.
constexpr UDate kProlepticChange = -8.64e15;

// The keywords override the language's own calendar and digits: "ko" becomes
// "ko@calendar=gregorian;numbers=latn".
std::string icuLocaleId(std::string_view languageKey) {
  return std::string(languageKey) + "@calendar=gregorian;numbers=latn";
}

// One formatter per language and skeleton, built once. SimpleDateFormat is not safe to use
// from two threads at once, so every use holds the lock.
class FormatterCache {
 public:
  QString format(std::string_view languageKey, std::string_view skeleton, UDate when,
                 std::string_view timeZoneId) {
    std::lock_guard lock(mutex_);
    icu::SimpleDateFormat* formatter = formatterFor(languageKey, skeleton);
    // No formatter could be built for this key; the caller gets a null string.
    if (!formatter) return {};
    const icu::UnicodeString zoneId(timeZoneId.data(), int32_t(timeZoneId.size()), US_INV);
    // createTimeZone does not return null: an unknown id gives a zone that behaves as GMT, so the
    // result can be dereferenced.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(zoneId));
    // The zone is not part of the cache key, so without this line the formatter would keep the
    // previous caller's zone.
    formatter->setTimeZone(*zone);
    icu::UnicodeString out;
    formatter->format(when, out);
    // ICU and Qt both store UTF-16, so the units are copied as they are. The length is passed
    // because the buffer need not end in a null.
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
  }

  void prepare(std::string_view languageKey, std::string_view skeleton) {
    std::lock_guard lock(mutex_);
    formatterFor(languageKey, skeleton);
  }

 private:
  // Call with mutex_ held. The map owns the result, and entries are never removed, so the pointer
  // stays valid.
  icu::SimpleDateFormat* formatterFor(std::string_view languageKey, std::string_view skeleton) {
    auto key = std::make_pair(std::string(languageKey), std::string(skeleton));
    if (auto it = formatters_.find(key); it != formatters_.end()) return it->second.get();
    const icu::Locale locale(icuLocaleId(languageKey).c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    std::unique_ptr<icu::SimpleDateFormat> formatter;
    if (U_SUCCESS(status)) {
      // The generator turns the skeleton's fields into the order and punctuation of the language.
      const icu::UnicodeString pattern = generator->getBestPattern(
          icu::UnicodeString(skeleton.data(), int32_t(skeleton.size()), US_INV), status);
      if (U_SUCCESS(status)) {
        formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_FAILURE(status)) formatter.reset();
      }
    }
    if (formatter) {
      // ICU switches to the Julian calendar before October 1582 by default, while QDate does not;
      // moving the change date keeps old dates equal to the QDate given.
      if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(
              const_cast<icu::Calendar*>(formatter->getCalendar()))) {
        gregorian->setGregorianChange(kProlepticChange, status);
      }
    }
    // A failed build is stored as null, so it is not tried again for the same key.
    return formatters_.emplace(std::move(key), std::move(formatter)).first->second.get();
  }

  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::SimpleDateFormat>> formatters_;
};

FormatterCache& cache() {
  static FormatterCache instance;
  return instance;
}

}  // namespace

QString formatDate(QDate date, std::string_view skeleton, std::string_view languageKey) {
  if (!date.isValid()) return {};
  // Counts whole days from 1970: 2 January 1970 gives 1 day, or 86'400'000 ms. Formatting in UTC
  // then keeps the device's zone from shifting the day.
  const UDate midnight =
      double(date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * kMillisPerDay;
  return cache().format(languageKey, skeleton, midnight, "UTC");
}

void prepareDateFormat(std::string_view skeleton, std::string_view languageKey) {
  cache().prepare(languageKey, skeleton);
}

QString formatTime(UtcTime time, std::string_view skeleton, std::string_view languageKey,
                   std::string_view timeZoneId) {
  // Floor to the millisecond ICU works in.
  const std::int64_t micros = time.micros();
  // Division truncates toward zero, so a negative remainder needs one less: -1500 micros gives -1,
  // then -2.
  const std::int64_t millis = micros / 1000 - ((micros % 1000 != 0) && micros < 0);
  return cache().format(languageKey, skeleton, double(millis), timeZoneId);
}

}  // namespace intl
