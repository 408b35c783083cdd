#pragma once
// An event's series as the backend computes it, and its layout as a one-level tree.
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "app/data/instant.h"

namespace data {

struct SeriesSrc {
  QString url;
  QString publisher;
  QString on;
};

struct SeriesItem {
  QString id;
  QString title;
  QString startedOn;
  QString status = QStringLiteral("ongoing");
  qint64 entryCount = 0;
  QString branchedOn;
  QString note;
  double confidence = 1;
  QList<SeriesSrc> src;

  static SeriesItem fromJson(const Json& obj);  // obj has a text id
};

struct EventSeries {
  QString id;
  QString name;
  QString rootId;
  QString rootTitle;
  QString rootStartedOn;
  bool origin = true;
  bool solemn = false;
  QList<SeriesItem> items;

  // None unless the value is an object with a text id and a root object with a text id.
  static std::optional<EventSeries> fromJson(const Json& value);
};

struct SeriesRelated {
  QString id;
  QString title;
  QString startedOn;
};

struct SeriesData {
  std::optional<EventSeries> series;
  QList<SeriesRelated> related;
  std::optional<QString> background;

  // None for a reply that holds nothing; throws json::TypeError on a strict key of wrong type.
  static std::optional<SeriesData> fromJson(const Json& reply);
};

struct SeriesStem {
  QString key = QStringLiteral("root");
  QString date;
  QString label;
  bool origin = true;
  std::optional<QString> rootId;  // none when the current event is the root
  bool current = false;
};

struct SeriesTwig {
  QString key;  // "d:" + id
  QString date;
  QString id;
  QString title;
  QString status;
  QString note;
  int level = 1;  // confidence level 3, 2 or 1
  bool current = false;
  QList<SeriesSrc> sources;
  bool folded = false;
};

using SeriesRow = std::variant<SeriesStem, SeriesTwig>;
const QString& rowKey(const SeriesRow& row);
const QString& rowDate(const SeriesRow& row);

struct SeriesDiagram {
  QList<SeriesRow> rows;
  int foldedCount = 0;
  int twigCount = 0;
  bool ongoing = false;

  // `counts`: row key to new records since the reader last looked.
  QList<SeriesRow> visible(bool expanded, const QHash<QString, int>& counts) const;
};

SeriesDiagram seriesDiagram(const EventSeries& series, const QString& currentEventId);

}  // namespace data
