#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace router {

using QueryItem = std::pair<QString, QString>;

// A place in the app: decoded path segments plus an ordered query. Segments are kept
// decoded so a value holding "/", "?", "#", "%" or a space stays one segment; the text
// form encodes them again.
class Location {
 public:
  Location() = default;
  explicit Location(QStringList segments, QList<QueryItem> query = {});

  // "/event/a%2Fb?c=all#x" -> segments {"event", "a/b"}, query {c: "all"}; the fragment is
  // dropped, empty segments are skipped ("/login/" is "/login"), "+" in the query is a space.
  static Location parse(const QString& text);

  const QStringList& segments() const { return segments_; }
  const QList<QueryItem>& queryItems() const { return query_; }
  // The first value of `key`, or none.
  std::optional<QString> queryValue(const QString& key) const;

  QString path() const;      // encoded, always starting with "/"
  QString toString() const;  // path, then "?" and the encoded query when there is one

  bool operator==(const Location&) const = default;

 private:
  QStringList segments_;
  QList<QueryItem> query_;
};

// Percent-encoding for one path segment and for one query key or value.
QString encodeSegment(const QString& segment);
QString encodeQueryComponent(const QString& text);

}  // namespace router
