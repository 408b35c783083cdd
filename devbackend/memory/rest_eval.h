#pragma once
// PostgREST semantics over in-memory tables: select lists with embeds, filters, order,
// paging, single-object answers and writes (insert, upsert with merge, update, delete).
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include "fake_backend.h"

namespace fakebackend::rest {

using Json = nlohmann::ordered_json;

struct Embed {
  QString parent;
  QString child;
  QString fk;         // column of the child
  QString parentKey;  // column of the parent
};

struct Schema {
  QHash<QString, Json> tables;
  QList<Embed> embeds;
  QHash<QString, QStringList> primaryKeys;  // default {"id"}
};

struct Answer {
  int status = 200;
  Json body;  // ignored when noBody
  bool noBody = false;
};

// Thrown while evaluating a request: answered as a PostgREST error body.
struct Failure {
  int status;
  QString code;
  QString message;
  QString details;
};

Answer handleTable(Schema& schema, const QString& table, const Request& request);

// One filter value ("eq.3", "not.in.(\"a\",\"b\")") against a row value.
// Returns nullopt when SQL would give NULL (a null column under most operators).
std::optional<bool> evaluate(const Json& value, const QString& filter);

}  // namespace fakebackend::rest
