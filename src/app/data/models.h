#pragma once
// The event values every screen reads: an event, its dated records and their sources.
// Field names are the backend's JSON keys.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/data/instant.h"

namespace data {

struct Source {
  QString url;
  QString publisher;
  QString type = QStringLiteral("news");
  std::optional<QString> archive_url;

  static Source fromJson(const Json& row);
  static Source fromJson(const json::Node& row);
  // Only web addresses are kept; "httpx:" and "HTTP://" are not.
  static bool isWebUrl(const QString& url);
  friend bool operator==(const Source&, const Source&) = default;
};

struct TimelineEntry {
  QString id;
  QDate occurred_on;
  QString date_precision = QStringLiteral("day");
  QString title;
  QString description;
  QString kind = QStringLiteral("development");
  QString confidence = QStringLiteral("reported");
  QList<Source> sources;
  Instant created_at;

  static TimelineEntry fromJson(const Json& row);
  static TimelineEntry fromJson(const json::Node& row);
  TimelineEntry tr(const std::optional<QString>& title,
                   const std::optional<QString>& description) const;
  // Written after `since`, about something at most 7 days older than its UTC+9 day.
  bool isFreshSince(Instant since) const;
  friend bool operator==(const TimelineEntry&, const TimelineEntry&) = default;
};

struct EventItem {
  QString id;
  QString title;
  QString summary;
  QString current_status;
  QString category = QStringLiteral("etc");
  QStringList aliases;
  QString status = QStringLiteral("ongoing");
  std::optional<QDate> started_on;
  Instant last_update_at;
  qint64 entry_count = 0;
  qint64 follower_count = 0;
  std::optional<Instant> refreshed_at;
  bool memorial = false;
  bool sensitive = false;
  QStringList people;
  QStringList tags;
  QList<TimelineEntry> timeline_entries;  // by occurred_on, then created_at
  QStringList countries;
  bool translated = false;
  std::optional<QString> latest_title;

  static EventItem fromJson(const Json& row);
  // The same reading from a parsed document, without building a tree first.
  static EventItem fromJson(const json::Node& row);
  // `record` is a translation record {t, s, c, e}; nullptr returns the item unchanged.
  EventItem withTranslation(const Json* record) const;
};

}  // namespace data
