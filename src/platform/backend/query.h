#pragma once
// PostgREST query builder: client.from("events").select("id,title").eq("id", id).exec().
// Every value is percent-encoded and list items are quoted, so a value can never add a
// filter or change an operator. Column and table names come from code and are checked.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/json/json.h"
#include "platform/json/keep.h"

namespace backend {

class Client;

// A filter value written as text ("true", "3", "2024-01-01", ...).
class Value {
 public:
  Value(const QString& text) : text_(text) {}
  Value(const char* text) : text_(QString::fromUtf8(text)) {}
  Value(int number) : text_(QString::number(number)) {}
  Value(qint64 number) : text_(QString::number(number)) {}
  Value(double number) : text_(QString::number(number, 'g', 17)) {}
  Value(bool flag) : text_(flag ? "true" : "false") {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

struct OrderOptions {
  bool ascending = true;
  std::optional<bool> nullsLast;  // unset: the database default (asc: last, desc: first)
  QString foreignTable;           // order rows of an embedded resource (its name or alias)
};

enum class ResultShape { Rows, Single, MaybeSingle };

// What goes over the wire; Client::send executes it.
struct HttpRequest {
  QByteArray method = "GET";
  QString path;                                  // "/rest/v1/events"
  QList<QPair<QString, QString>> query;          // decoded key, value
  QList<QPair<QByteArray, QByteArray>> headers;  // extra headers (Prefer, Accept)
  std::optional<nlohmann::ordered_json> body;
  ResultShape shape = ResultShape::Rows;
  qsizetype maxBytes = 0;  // the longest answer read; 0: the client's limit for its kind
  json::Keep keep;         // what of the answer is built; a read with limit() keeps that many

  QByteArray encodedQuery() const;  // key=value&... with every value percent-encoded
};

class Query {
 public:
  Query(Client* client, const QString& table);

  Query& select(const QString& columns = "*");

  Query& eq(const QString& column, const Value& value);
  Query& neq(const QString& column, const Value& value);
  Query& gt(const QString& column, const Value& value);
  Query& gte(const QString& column, const Value& value);
  Query& lt(const QString& column, const Value& value);
  Query& lte(const QString& column, const Value& value);
  Query& like(const QString& column, const QString& pattern);
  Query& ilike(const QString& column, const QString& pattern);
  Query& is(const QString& column, const QString& value);  // "null", "true", "false"
  Query& in(const QString& column, const QStringList& values);
  Query& cs(const QString& column, const QStringList& values);  // array contains all
  // Any operator above, negated: not_("status", "eq", "x"), not_("countries", "cs", {"KR"}).
  Query& not_(const QString& column, const QString& op, const Value& value);
  Query& not_(const QString& column, const QString& op, const QStringList& values);
  Query& filter(const QString& column, const QString& op, const Value& value);

  Query& order(const QString& column, const OrderOptions& options = {});
  Query& limit(int count, const QString& foreignTable = {});
  Query& offset(int count, const QString& foreignTable = {});
  Query& range(int from, int to, const QString& foreignTable = {});  // both included

  Query& single();       // exactly one row as an object, else BackendError (406)
  Query& maybeSingle();  // one row as an object, null for none, error for several

  // Writes. The answer is null unless select() asks for the written rows back.
  Query& insert(nlohmann::ordered_json rows);
  // Merges only the columns sent into a row that matches on `onConflict` (comma list).
  Query& upsert(nlohmann::ordered_json rows, const QString& onConflict = {});
  Query& update(nlohmann::ordered_json values);
  Query& remove();  // DELETE of the filtered rows

  HttpRequest request() const;
  QCoro::Task<nlohmann::ordered_json> exec() const;
  QCoro::Task<json::Document> execDocument() const;  // Client::sendDocument

 private:
  Query& addFilter(const QString& column, const QString& op, const QString& encodedValue,
                   bool negated);
  Client* client_;
  QString table_;
  QByteArray method_ = "GET";
  std::optional<QString> select_;
  QList<QPair<QString, QString>> filters_;
  QList<QPair<QString, QString>> orders_;  // key ("order" / "x.order"), terms
  QList<QPair<QString, QString>> paging_;
  std::optional<nlohmann::ordered_json> body_;
  QString onConflict_;
  bool merge_ = false;
  ResultShape shape_ = ResultShape::Rows;
};

// Quotes one item of an in.(...) or cs.{...} list: "..." with \ and " escaped.
QString quoteListItem(const QString& item);

}  // namespace backend
