/*
 * Turns backend JSON into tracking values and date texts into instants. Each fromJson first
 * demands an object, then reads its fields through the json helpers; dates are the lenient part,
 * since dateTimeOf hands the raw field to readDateTime, which answers none for what it cannot
 * read. parseDateTime reads a date-time as UTC first and, if the text had no zone, moves the same
 * clock reading to the device's zone.
 */
#include "app/data/tracking/track_models.h"

#include <QDateTime>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include "app/data/scope.h"
#include "platform/intl/local_zone.h"

namespace data {
namespace {

int count(const Json& row, std::string_view key) { return int(json::whole(row, key, 0)); }

std::optional<Instant> dateTimeOf(const Json& row, std::string_view key) {
  return readDateTime(json::field(row, key));
}

// QTime stops at milliseconds, so the remaining 0 to 999 microseconds come separately and are
// added after the zone conversion.
Instant localWallTime(const QDate& day, const QTime& time, qint64 extraMicros) {
  const QDateTime local(day, time, intl::localZone());
  return Instant::fromMicros(local.toMSecsSinceEpoch() * 1000 + extraMicros);
}

}  // namespace

std::optional<Instant> parseDateTime(QStringView text) {
  static const QRegularExpression dateOnly(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  // Matches Z, +09, +0900 and +09:00 at the end of a text. It is tried only on what follows the
  // tenth character, so the hyphens of the date cannot pass for an offset.
  static const QRegularExpression zone(QStringLiteral("(?:[Zz]|[+-]\\d{2}(?::?\\d{2})?)$"));
  if (dateOnly.match(text.toString()).hasMatch()) {
    const QDate day = QDate::fromString(text.toString(), Qt::ISODate);
    // The pattern checks digits only: 2023-02-30 gets this far and is refused here.
    if (!day.isValid()) return std::nullopt;
    return localWallTime(day, QTime(0, 0), 0);
  }
  const std::optional<Instant> asUtc = Instant::parseIso(text);
  if (!asUtc) return std::nullopt;
  // The time part (after the date) says whether a zone was given.
  if (text.size() > 10 && zone.match(text.mid(10).toString()).hasMatch()) return asUtc;
  // No zone: the same wall-clock reading in the device's zone.
  const qint64 micros = asUtc->micros();
  // Rounds down before 1970 too, keeping the remainder in 0 to 999: -1 micros gives ms -1 and
  // remainder 999, where plain division would give 0 and -1.
  const qint64 ms = micros >= 0 ? micros / 1000 : (micros - 999) / 1000;
  const QDateTime wall = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
  return localWallTime(wall.date(), wall.time(), micros - ms * 1000);
}

std::optional<Instant> readDateTime(const Json* value) {
  if (!value || !value->is_string()) return std::nullopt;
  return parseDateTime(json::toQString(value->get<std::string>()));
}

bool isTrackId(const QString& id) { return isEventId(id); }

TrackRow TrackRow::fromJson(const Json& row) {
  json::requireObject(row, "track row");
  TrackRow r;
  r.eventId = json::requiredText(row, "event_id");
  r.title = json::text(row, "title", QString());
  r.status = json::text(row, "status", QStringLiteral("ongoing"));
  r.category = json::text(row, "category", QStringLiteral("etc"));
  r.memorial = json::boolean(row, "memorial", false);
  r.sensitive = json::boolean(row, "sensitive", false);
  r.startedOn = dateTimeOf(row, "started_on");
  r.entryCount = count(row, "entry_count");
  r.newCount = count(row, "new_count");
  r.latestTitle = json::optionalText(row, "latest_title");
  r.latestAt = dateTimeOf(row, "latest_at");
  r.latestOn = dateTimeOf(row, "latest_on");
  r.notify = json::boolean(row, "notify", false);
  r.archived = json::boolean(row, "archived", false);
  r.closingSummary = json::optionalText(row, "closing_summary");
  // Not kept, but a row that carries them with the wrong type is malformed all the same.
  json::optionalText(row, "latest_entry_id");
  json::optionalText(row, "archived_by");
  json::optionalBool(row, "concluded");
  return r;
}

TrackState TrackState::fromJson(const Json& row) {
  json::requireObject(row, "track state");
  TrackState s;
  s.tracking = json::boolean(row, "tracking", false);
  s.lastSeenAt = dateTimeOf(row, "last_seen_at");
  s.followedAt = dateTimeOf(row, "followed_at");
  s.newCount = count(row, "new_count");
  s.notify = json::boolean(row, "notify", false);
  s.archived = json::boolean(row, "archived", false);
  const Json* scope = json::field(row, "scope");
  // A missing scope, one of another type or an unknown text all become "event", so a parsed state
  // holds one of two values.
  s.scope = scope && scope->is_string() && scope->get<std::string>() == "series"
                ? QStringLiteral("series")
                : QStringLiteral("event");
  // A series that is not an object leaves id and name empty instead of failing the state.
  if (const Json* series = json::field(row, "series"); series && series->is_object()) {
    s.seriesId = json::optionalText(*series, "id");
    s.seriesName = json::optionalText(*series, "name");
  }
  s.seriesNewCount = count(row, "series_new_count");
  return s;
}

// An argument left out keeps the current value; a new scope is stored as given, without a check.
TrackState TrackState::copyWith(std::optional<bool> notifyOn,
                                std::optional<QString> newScope) const {
  TrackState s = *this;
  if (notifyOn) s.notify = *notifyOn;
  if (newScope) s.scope = *newScope;
  return s;
}

TrackSeries TrackSeries::fromJson(const Json& row) {
  json::requireObject(row, "track series");
  TrackSeries s;
  s.seriesNewCount = count(row, "series_new_count");
  s.latestEventId = json::optionalText(row, "latest_event_id");
  s.latestEventTitle = json::optionalText(row, "latest_event_title");
  // These reads discard their results and serve only to reject a malformed row; mySeries takes the
  // event id from the row itself.
  json::requiredText(row, "event_id");
  json::text(row, "series_id");
  json::text(row, "series_name");
  count(row, "series_events");
  json::optionalText(row, "latest_title");
  return s;
}

}  // namespace data
