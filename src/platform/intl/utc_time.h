#pragma once
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace intl {

// A UTC instant with microseconds. QDateTime keeps milliseconds only, and the backend's
// timestamps carry six digits that must survive a round trip.
class UtcTime {
 public:
  using Duration = std::chrono::microseconds;

  constexpr UtcTime() = default;
  static constexpr UtcTime fromMicros(std::int64_t micros) { return UtcTime(micros); }
  static UtcTime fromDateTime(const QDateTime& time);  // any time spec; ms precision

  // ISO 8601 as the backend sends it: "2024-03-01T12:00:00Z", "...+00:00", "...+09:00",
  // "+0900", "+09", fractional seconds of any length (digits past the sixth are dropped), no
  // offset meaning UTC, a space instead of "T", and a bare date "2024-03-01" as midnight UTC.
  static std::optional<UtcTime> parseIso(std::string_view text);
  static std::optional<UtcTime> parseIso(QStringView text);

  constexpr std::int64_t micros() const { return micros_; }
  // "2024-03-01T12:00:00.000Z": three digits of milliseconds always, three more of
  // microseconds only when they are not zero.
  QString toIsoString() const;
  QDateTime toDateTime() const;  // UTC; microseconds are truncated to the millisecond below

  constexpr auto operator<=>(const UtcTime&) const = default;
  constexpr UtcTime operator+(Duration d) const { return UtcTime(micros_ + d.count()); }
  constexpr UtcTime operator-(Duration d) const { return UtcTime(micros_ - d.count()); }
  constexpr Duration operator-(UtcTime other) const { return Duration(micros_ - other.micros_); }
  UtcTime& operator+=(Duration d) {
    micros_ += d.count();
    return *this;
  }
  UtcTime& operator-=(Duration d) {
    micros_ -= d.count();
    return *this;
  }

 private:
  constexpr explicit UtcTime(std::int64_t micros) : micros_(micros) {}
  std::int64_t micros_ = 0;
};

}  // namespace intl
