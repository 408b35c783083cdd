#pragma once
// An in-memory backend over HTTP/1.1 on 127.0.0.1 that speaks the REST conventions the
// client uses: tables queried with PostgREST filters, remote procedures and serverless
// functions as C++ handlers. Tests add a request log, scripted answers, delays and drops.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace fakebackend {

// One request as the server received it. Header names are lower case; query values are
// percent-decoded and keep their order.
struct Request {
  QString method;
  QString path;
  QList<QPair<QString, QString>> query;
  QByteArray rawQuery;  // as sent, still percent-encoded
  QByteArray body;
  QHash<QString, QString> headers;

  nlohmann::ordered_json json() const;           // the body parsed, null when empty or not JSON
  QString queryValue(const QString& key) const;  // first value of a key, empty when absent
  QString header(const QString& name) const;     // case-insensitive
};

// Thrown from a handler: answered as a PostgREST-style error body.
struct RpcError {
  int status = 400;
  QString code;
  QString message;
  QString details;
  QString hint;
};

// What a handler returns for a procedure without a result: answered 204 with no body.
inline nlohmann::ordered_json noResult() {
  return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
}

using RpcHandler =
    std::function<nlohmann::ordered_json(const nlohmann::ordered_json& params, const Request&)>;
using FunctionHandler = std::function<std::pair<int, nlohmann::ordered_json>(const Request&)>;
// Answers any method under a path prefix before the built-in routes (e.g. "/auth/v1/").
using RouteHandler = FunctionHandler;

// A canned answer for a method + path, used instead of the normal evaluation.
struct ScriptedAnswer {
  int status = 200;
  nlohmann::ordered_json body;  // sent as JSON; null sends an empty body
  QByteArray rawBody;           // used instead of `body` when not empty
  int count = 1;                // how many requests it answers; -1 = every one
  int delayMs = 0;              // wait before answering
  bool drop = false;            // close the connection without answering
  // Extra header lines ("Location", ...); a "Content-Type" here replaces the JSON one.
  QList<QPair<QByteArray, QByteArray>> headers;
};

class FakeBackend : public QObject {
  Q_OBJECT
 public:
  explicit FakeBackend(QObject* parent = nullptr);
  ~FakeBackend() override;

  bool listen(quint16 port = 0);  // on 127.0.0.1; 0 = any free port
  quint16 port() const;
  QString url() const;  // "http://127.0.0.1:N"

  // Tables: arrays of JSON rows.
  void setRows(const QString& table, nlohmann::ordered_json rows);
  nlohmann::ordered_json& table(const QString& name);  // created empty when missing
  bool hasTable(const QString& name) const;
  // `child` rows whose `fkColumn` equals the parent's `parentKey` embed as `child(...)`.
  void addEmbed(const QString& parent, const QString& child, const QString& fkColumn,
                const QString& parentKey = "id");
  // The event tables the data layer reads, empty, with the records embedded in events.
  void addEventTables();
  // Columns that identify a row for upserts without on_conflict (default: "id").
  void setPrimaryKey(const QString& table, const QStringList& columns);

  void onRpc(const QString& name, RpcHandler handler);
  void onFunction(const QString& name, FunctionHandler handler);
  void onRoute(const QString& pathPrefix, RouteHandler handler);

  // Every <table>.json (an array of rows) plus embeds.json [{"parent","child","fk"[,"key"]}].
  bool loadDataDir(const QString& dir);

  // Test controls.
  void script(const QString& method, const QString& path, ScriptedAnswer answer);
  void clearScripts();
  void setDelay(int ms);     // every answer waits this long (0 = none)
  void dropNext(int n = 1);  // the next n requests are closed without an answer
  // Answers wait from hold() until release() (then go out in order), so a test sees what
  // happens while a request is open however slow the machine.
  void hold();
  void release();
  int heldAnswers() const;

  // Request log.
  const QList<Request>& requests() const;
  void clearRequests();
  std::optional<Request> lastRequest() const;
  QList<Request> requestsTo(const QString& path) const;
  bool setLogFile(const QString& path);  // appends one JSON line per request

 signals:
  void requestReceived(const fakebackend::Request& request);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
  void onConnection();
  void onReadable(QTcpSocket* socket);
};

}  // namespace fakebackend
