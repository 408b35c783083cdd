#pragma once
// Events and records built in code, for the pure functions and the section views.
#include <QDate>

#include "app/data/models.h"

namespace eventtest {

inline data::Instant at(const char* iso) { return *data::Instant::parseIso(iso); }

inline data::Source source(QString url, QString publisher = {}, QString type = "news",
                           std::optional<QString> archive = std::nullopt) {
  data::Source s;
  s.url = std::move(url);
  s.publisher = std::move(publisher);
  s.type = std::move(type);
  s.archive_url = std::move(archive);
  return s;
}

// The fields of a test record that differ from one to another.
struct RecordFields {
  QString id;
  QDate on;
  data::Instant created = at("2026-03-01T00:00:00Z");
  QString confidence = "reported";
  QString kind = "development";
  QList<data::Source> sources = {};
  QString precision = "day";
};

inline data::TimelineEntry record(const RecordFields& s) {
  data::TimelineEntry r;
  r.id = s.id;
  r.occurred_on = s.on;
  r.created_at = s.created;
  r.confidence = s.confidence;
  r.kind = s.kind;
  r.sources = s.sources;
  r.date_precision = s.precision;
  r.title = "Record " + s.id;
  r.description = "What happened on " + s.on.toString(Qt::ISODate) + ".";
  return r;
}

// n records a day apart from 2026-02-01, created the day they happened; the last `fresh`
// of them created after 2026-03-01 (and dated close enough to count as new).
inline QList<data::TimelineEntry> records(int n, int fresh = 0) {
  QList<data::TimelineEntry> out;
  const QDate first(2026, 2, 1);
  for (int i = 0; i < n; ++i) {
    const QDate on = first.addDays(i);
    const bool isFresh = i >= n - fresh;
    const data::Instant created = isFresh ? at("2026-03-02T00:00:00Z") : data::instantOf(on);
    out << record({.id = QStringLiteral("r%1").arg(i),
                   .on = isFresh ? QDate(2026, 3, 1) : on,
                   .created = created});
  }
  return out;
}

inline data::EventItem event(QList<data::TimelineEntry> entries = {}) {
  data::EventItem e;
  e.id = "00000000-0000-4000-8000-000000000001";
  e.title = "A bridge closes";
  e.summary = "The river bridge closed for repairs.";
  e.status = "ongoing";
  e.category = "society";
  e.started_on = QDate(2026, 2, 1);
  e.timeline_entries = std::move(entries);
  return e;
}

}  // namespace eventtest
