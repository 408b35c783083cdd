/*
 * Converts between a count of microseconds since 1970 in UTC and ISO 8601 text or QDateTime.
 * parseIso moves a Reader from left to right over the date, an optional time with seconds and
 * fraction, and the offset; it gives nullopt at the first mismatch, including text left over at
 * the end. toIsoString and toDateTime go the other way and use floor division, so that times
 * before 1970 come out right.
 */
#include "platform/intl/utc_time.h"

#include <cstdio>

namespace intl {
namespace {

using namespace std::chrono;

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Floor division, so times before 1970 split into day and time of day correctly.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && (a < 0)); }

// A forward-only cursor over text it does not own; the characters must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool done() const { return pos_ == text_.size(); }
  bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  // Moves only on a match, so a caller can try one character after another at the same place.
  bool take(char c) {
    if (!peek(c)) return false;
    ++pos_;
    return true;
  }
  bool peekDigit() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
  // Exactly n digits.
  std::optional<int> number(int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) {
      // Digits read before the failure stay consumed, so the caller has to give up rather than try
      // another form.
      if (!peekDigit()) return std::nullopt;
      value = value * 10 + (text_[pos_++] - '0');
    }
    return value;
  }
  // One or more digits; the first six give microseconds, the rest are dropped.
  std::optional<int> fraction() {
    if (!peekDigit()) return std::nullopt;
    int value = 0;
    int count = 0;
    while (peekDigit()) {
      if (count++ < 6) value = value * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    // Pads short fractions to six digits: "5" becomes 500000. For "1234567" the count is already
    // 7, so the value stays 123456.
    for (; count < 6; ++count) value *= 10;
    return value;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The offset east of UTC in seconds: "Z", "+09:00", "+0900", "+09", or nothing (UTC).
std::optional<int> readOffset(Reader& in) {
  // Both the missing offset and Z mean UTC, but nothing may follow the Z.
  if (in.done() || in.take('Z') || in.take('z')) {
    return in.done() ? std::optional(0) : std::nullopt;
  }
  int sign = 0;
  if (in.take('+'))
    sign = 1;
  else if (in.take('-'))
    sign = -1;
  else
    return std::nullopt;
  const auto hours = in.number(2);
  if (!hours || *hours > 23) return std::nullopt;
  int minutes = 0;
  if (!in.done()) {
    // The result is ignored because the colon is optional: "+0900" and "+09:00" read alike.
    in.take(':');
    const auto m = in.number(2);
    if (!m || *m > 59) return std::nullopt;
    minutes = *m;
  }
  if (!in.done()) return std::nullopt;
  // The sign covers the minutes too: "-03:30" gives -12600 seconds.
  return sign * (*hours * 3600 + minutes * 60);
}

}  // namespace

UtcTime UtcTime::fromDateTime(const QDateTime& time) {
  return UtcTime(time.toMSecsSinceEpoch() * 1000);
}

std::optional<UtcTime> UtcTime::parseIso(QStringView text) {
  const QByteArray latin = text.toLatin1();
  // The view points into latin, which lives until the call returns.
  return parseIso(std::string_view(latin.constData(), std::size_t(latin.size())));
}

std::optional<UtcTime> UtcTime::parseIso(std::string_view text) {
  Reader in(text);
  const auto year = in.number(4);
  if (!year || !in.take('-')) return std::nullopt;
  const auto month = in.number(2);
  if (!month || !in.take('-')) return std::nullopt;
  const auto day = in.number(2);
  if (!day) return std::nullopt;
  const year_month_day date{std::chrono::year(*year), std::chrono::month(unsigned(*month)),
                            std::chrono::day(unsigned(*day))};
  // Refuses dates the calendar lacks, such as month 13 or 30 February, before they are turned into
  // days.
  if (!date.ok()) return std::nullopt;
  std::int64_t micros = sys_days(date).time_since_epoch().count() * kMicrosPerDay;
  // A date on its own means midnight UTC.
  if (in.done()) return UtcTime(micros);

  if (!in.take('T') && !in.take('t') && !in.take(' ')) return std::nullopt;
  const auto hour = in.number(2);
  if (!hour || *hour > 23 || !in.take(':')) return std::nullopt;
  const auto minute = in.number(2);
  if (!minute || *minute > 59) return std::nullopt;
  int second = 0;
  int fraction = 0;
  if (in.take(':')) {
    const auto s = in.number(2);
    // Second 60 is refused, so a leap second does not parse.
    if (!s || *s > 59) return std::nullopt;
    second = *s;
    if (in.take('.') || in.take(',')) {
      const auto f = in.fraction();
      if (!f) return std::nullopt;
      fraction = *f;
    }
  }
  const auto offset = readOffset(in);
  if (!offset) return std::nullopt;
  // The offset is subtracted because local time east of UTC is ahead. 00:30+09:00 gives 1800 -
  // 32400 = -30600 seconds, which is 15:30 on the day before.
  micros += (std::int64_t(*hour) * 3600 + *minute * 60 + second - *offset) * kMicrosPerSecond;
  return UtcTime(micros + fraction);
}

QString UtcTime::toIsoString() const {
  // For -1 microsecond, days is -1 and rest is 86'399'999'999, which prints as
  // 1969-12-31T23:59:59.999999Z.
  const std::int64_t days = floorDiv(micros_, kMicrosPerDay);
  std::int64_t rest = micros_ - days * kMicrosPerDay;
  const year_month_day date{sys_days(std::chrono::days(days))};
  // Taken before rest is reduced to whole seconds on the next line.
  const int micro = int(rest % kMicrosPerSecond);
  rest /= kMicrosPerSecond;
  char buffer[48];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03d",
                        int(date.year()), unsigned(date.month()), unsigned(date.day()),
                        int(rest / 3600), int(rest / 60 % 60), int(rest % 60), micro / 1000);
  // Three more digits follow only when needed: 120'000 microseconds print as .120, and 123'456 as
  // .123456.
  if (micro % 1000 != 0) n += std::snprintf(buffer + n, sizeof buffer - n, "%03d", micro % 1000);
  // Overwrites the terminating null, so the length is passed on explicitly.
  buffer[n++] = 'Z';
  return QString::fromLatin1(buffer, n);
}

QDateTime UtcTime::toDateTime() const {
  // QDateTime holds milliseconds, so finer digits are dropped toward the past and do not survive a
  // round trip.
  return QDateTime::fromMSecsSinceEpoch(floorDiv(micros_, 1000), Qt::UTC);
}

}  // namespace intl
