#pragma once
// What the backend reports about tracked events, read strictly: a value of the wrong JSON
// type fails the row (json::TypeError), and with it the whole call that read it.
#include <QString>

#include <exception>
#include <optional>
#include <string>

#include "app/data/instant.h"

namespace data {

// A date or date-time text as an instant: with a zone designator it is that moment, without
// one it is the device's wall-clock time, a date alone the device's local midnight. Anything
// else (no text, a text that does not parse) gives none; never fails.
std::optional<Instant> readDateTime(const Json* value);
std::optional<Instant> parseDateTime(QStringView text);

// An event id in the 8-4-4-4-12 form, letters in either case.
bool isTrackId(const QString& id);

struct TrackRow {
  QString eventId;
  QString title;
  QString status = QStringLiteral("ongoing");
  QString category = QStringLiteral("etc");
  bool memorial = false;
  bool sensitive = false;
  std::optional<Instant> startedOn;
  int entryCount = 0;
  int newCount = 0;
  std::optional<QString> latestTitle;
  std::optional<Instant> latestAt;
  std::optional<Instant> latestOn;
  bool notify = false;
  bool archived = false;
  std::optional<QString> closingSummary;

  static TrackRow fromJson(const Json& row);
  bool operator==(const TrackRow&) const = default;
};

struct TrackState {
  bool tracking = false;
  std::optional<Instant> lastSeenAt;
  std::optional<Instant> followedAt;
  int newCount = 0;
  bool notify = false;
  bool archived = false;
  QString scope = QStringLiteral("event");  // "event" or "series"
  std::optional<QString> seriesId;
  std::optional<QString> seriesName;
  int seriesNewCount = 0;

  static TrackState fromJson(const Json& row);
  static TrackState notTracked() { return {}; }
  bool wholeSeries() const { return scope == u"series"; }
  TrackState copyWith(std::optional<bool> notify, std::optional<QString> scope = {}) const;
  bool operator==(const TrackState&) const = default;
};

struct TrackSeries {
  int seriesNewCount = 0;
  std::optional<QString> latestEventId;
  std::optional<QString> latestEventTitle;

  static TrackSeries fromJson(const Json& row);
  bool operator==(const TrackSeries&) const = default;
};

// An event of the same series and how many of its records are newer than asked.
struct SeriesNewsItem {
  QString eventId;
  int n = 0;
  bool operator==(const SeriesNewsItem&) const = default;
};

// A tracking operation refused with one of the backend's result codes ("too_many",
// "login_required", "not_tracking", ...).
class TrackFailure : public std::exception {
 public:
  explicit TrackFailure(QString code) : code_(std::move(code)), text_(toString().toStdString()) {}
  const QString& code() const { return code_; }
  QString toString() const { return QStringLiteral("TrackFailure(") + code_ + u')'; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  QString code_;
  std::string text_;
};

}  // namespace data
