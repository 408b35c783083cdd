/*
 * A small HTTP/1.1 server on the loopback address, driven by the Qt event loop. Bytes from each
 * socket collect in a buffer until a whole request is there; it is then logged, announced by a
 * signal and routed to an answer. Scripted answers come first, then registered routes, remote
 * procedures, tables and functions. The answer is written at once, after a delay, or when
 * release() is called, and meanwhile the connection is marked busy so that its next request waits
 * and answers keep their order.
 */
#include "fake_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include "rest_eval.h"

namespace fakebackend {

using Json = nlohmann::ordered_json;

namespace {

QString decode(QByteArray part) {
  // Done before percent decoding so that an encoded plus survives: "a+b%2Bc" becomes "a b+c".
  part.replace('+', ' ');  // query strings decode '+' as a space, as the real server does
  return QUrl::fromPercentEncoding(part);
}

QByteArray reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 409:
      return "Conflict";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      // Codes not listed still give a valid status line, such as "422 Status".
      return "Status";
  }
}

Json errorBody(int status, const QString& code, const QString& message, const QString& details,
               const QString& hint) {
  Json e = Json::object();
  e["code"] = code.toStdString();
  // Empty details and hints are sent as JSON null, so the keys are present in every error.
  e["details"] = details.isEmpty() ? Json() : Json(details.toStdString());
  e["hint"] = hint.isEmpty() ? Json() : Json(hint.toStdString());
  e["message"] = message.toStdString();
  return e;
}

struct Outgoing {
  int status = 200;
  QByteArray body;
  bool drop = false;
  int delayMs = 0;
  QList<QPair<QByteArray, QByteArray>> headers;
};

Outgoing jsonAnswer(int status, const Json& body, bool noBody = false) {
  Outgoing o;
  o.status = status;
  // With noBody the status is kept and the body left empty, as a 204 requires.
  if (!noBody && status != 204) o.body = QByteArray::fromStdString(body.dump());
  return o;
}

}  // namespace

// Gives null for an empty body and for malformed JSON alike; a caller that must tell them apart
// has to look at `body`.
Json Request::json() const {
  if (body.trimmed().isEmpty()) return nullptr;
  try {
    return Json::parse(body.begin(), body.end());
  } catch (const Json::parse_error&) {
    return nullptr;
  }
}

// The first match wins. A missing key and a key without a value both give an empty string.
QString Request::queryValue(const QString& key) const {
  for (const auto& [k, v] : query) {
    if (k == key) return v;
  }
  return {};
}

// onReadable() stores the names in lower case, so the lookup ignores case.
QString Request::header(const QString& name) const { return headers.value(name.toLower()); }

struct FakeBackend::Impl {
  QTcpServer server;
  rest::Schema schema;
  QHash<QString, RpcHandler> rpcs;
  QHash<QString, FunctionHandler> functions;
  // Tried in the order of registration, and the first matching prefix wins, so a longer prefix
  // must be registered before a shorter one that covers it.
  QList<QPair<QString, RouteHandler>> routes;
  QList<QPair<QString, ScriptedAnswer>> scripts;  // "METHOD path"
  QList<Request> log;
  std::unique_ptr<QFile> logFile;
  int delayMs = 0;
  int dropCount = 0;
  bool holding = false;
  QList<std::function<void()>> held;  // answers kept back by hold(), in arrival order
  // `buffer` holds bytes not yet parsed, possibly several requests; `busy` is set while an answer
  // is delayed or held.
  struct Conn {
    QByteArray buffer;
    bool busy = false;
  };
  QHash<QTcpSocket*, Conn> conns;

  Outgoing route(const Request& r);
  void writeLog(const Request& r);
};

FakeBackend::FakeBackend(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {
  connect(&d->server, &QTcpServer::newConnection, this, &FakeBackend::onConnection);
}

FakeBackend::~FakeBackend() {
  // The sockets are children of the server inside Impl and outlive `conns`, which is destroyed
  // before it. Without this, their closing signals could run the handlers against a half-destroyed
  // Impl.
  for (QTcpSocket* s : d->conns.keys()) s->disconnect(this);
}

// Port 0 lets the system choose a free port, which port() and url() then report.
bool FakeBackend::listen(quint16 port) { return d->server.listen(QHostAddress::LocalHost, port); }
quint16 FakeBackend::port() const { return d->server.serverPort(); }
QString FakeBackend::url() const { return QString("http://127.0.0.1:%1").arg(port()); }

void FakeBackend::setRows(const QString& table, Json rows) {
  d->schema.tables[table] = rows.is_array() ? std::move(rows) : Json::array();
}

Json& FakeBackend::table(const QString& name) {
  // Creates the table when it is missing, so asking for it here makes hasTable() true from then
  // on.
  Json& t = d->schema.tables[name];
  if (!t.is_array()) t = Json::array();
  return t;
}

bool FakeBackend::hasTable(const QString& name) const { return d->schema.tables.contains(name); }

// Empties the three tables if they already hold rows, so call it before filling them.
void FakeBackend::addEventTables() {
  addEmbed("events", "timeline_entries", "event_id");
  for (const char* t : {"events", "timeline_entries", "event_redirects"})
    setRows(QString::fromLatin1(t), nlohmann::ordered_json::array());
}

void FakeBackend::addEmbed(const QString& parent, const QString& child, const QString& fkColumn,
                           const QString& parentKey) {
  d->schema.embeds.append({parent, child, fkColumn, parentKey});
}

void FakeBackend::setPrimaryKey(const QString& table, const QStringList& columns) {
  d->schema.primaryKeys[table] = columns;
}

void FakeBackend::onRpc(const QString& name, RpcHandler handler) {
  d->rpcs[name] = std::move(handler);
}
void FakeBackend::onFunction(const QString& name, FunctionHandler handler) {
  d->functions[name] = std::move(handler);
}
void FakeBackend::onRoute(const QString& prefix, RouteHandler handler) {
  d->routes.append({prefix, std::move(handler)});
}

// A bad file is reported and skipped while the others still load, so false can mean that part of
// the data is in place. The base name of a file is its table name, except "embeds", which
// describes relations between tables.
bool FakeBackend::loadDataDir(const QString& dir) {
  const QDir folder(dir);
  if (!folder.exists()) {
    std::fprintf(stderr, "fakebackend: no data folder %s\n", qPrintable(dir));
    return false;
  }
  bool ok = true;
  for (const QFileInfo& info : folder.entryInfoList({"*.json"}, QDir::Files, QDir::Name)) {
    QFile f(info.filePath());
    Json value;
    try {
      // Thrown so that an unreadable file is reported in the same way as a parse error.
      if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot open");
      const QByteArray text = f.readAll();
      value = Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "fakebackend: %s: %s\n", qPrintable(info.fileName()), e.what());
      ok = false;
      continue;
    }
    // An empty list passes and gives an empty table.
    const bool rowsOk = value.is_array() && std::all_of(value.begin(), value.end(),
                                                        [](auto& x) { return x.is_object(); });
    if (!rowsOk) {
      std::fprintf(stderr, "fakebackend: %s is not a list of objects\n",
                   qPrintable(info.fileName()));
      ok = false;
      continue;
    }
    if (info.completeBaseName() == "embeds") {
      for (const Json& e : value) {
        const QString parent = QString::fromStdString(e.value("parent", ""));
        const QString child = QString::fromStdString(e.value("child", ""));
        const QString fk = QString::fromStdString(e.value("fk", ""));
        if (parent.isEmpty() || child.isEmpty() || fk.isEmpty()) {
          std::fprintf(stderr, "fakebackend: embeds.json needs parent, child and fk\n");
          ok = false;
          continue;
        }
        addEmbed(parent, child, fk, QString::fromStdString(e.value("key", "id")));
      }
    } else {
      setRows(info.completeBaseName(), std::move(value));
    }
  }
  return ok;
}

void FakeBackend::script(const QString& method, const QString& path, ScriptedAnswer answer) {
  // The key must match a request's method and decoded path exactly; the query string plays no
  // part.
  d->scripts.append({method.toUpper() + ' ' + path, std::move(answer)});
}
void FakeBackend::clearScripts() { d->scripts.clear(); }
void FakeBackend::setDelay(int ms) { d->delayMs = ms; }
void FakeBackend::dropNext(int n) { d->dropCount = n; }
void FakeBackend::hold() { d->holding = true; }
void FakeBackend::release() {
  d->holding = false;
  // The list is emptied first, and each answer goes through the event loop, so nothing is sent
  // while the caller is still inside release().
  for (std::function<void()>& answer : std::exchange(d->held, {})) {
    QTimer::singleShot(0, this, std::move(answer));
  }
}
int FakeBackend::heldAnswers() const { return int(d->held.size()); }

const QList<Request>& FakeBackend::requests() const { return d->log; }
void FakeBackend::clearRequests() { d->log.clear(); }
std::optional<Request> FakeBackend::lastRequest() const {
  if (d->log.isEmpty()) return std::nullopt;
  return d->log.last();
}
QList<Request> FakeBackend::requestsTo(const QString& path) const {
  QList<Request> out;
  for (const Request& r : d->log) {
    if (r.path == path) out.append(r);
  }
  return out;
}

bool FakeBackend::setLogFile(const QString& path) {
  auto file = std::make_unique<QFile>(path);
  // On failure the previous log file stays in use.
  if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  d->logFile = std::move(file);
  return true;
}

void FakeBackend::Impl::writeLog(const Request& r) {
  if (!logFile) return;
  Json query = Json::array();
  for (const auto& [k, v] : r.query) query.push_back({k.toStdString(), v.toStdString()});
  Json body = r.json();
  // A body that isn't JSON is logged as its raw text instead of being lost as null.
  if (body.is_null() && !r.body.isEmpty()) body = r.body.toStdString();
  const Json line = {{"method", r.method.toStdString()},
                     {"path", r.path.toStdString()},
                     {"query", query},
                     {"body", body}};
  logFile->write(QByteArray::fromStdString(line.dump()) + '\n');
  logFile->flush();
}

Outgoing FakeBackend::Impl::route(const Request& r) {
  for (auto it = scripts.begin(); it != scripts.end(); ++it) {
    if (it->first != r.method + ' ' + r.path) continue;
    // Copied because the next line may erase the entry. With a count of 2, the first match leaves
    // 1 and the second removes the script; a count of 0 keeps it until clearScripts().
    ScriptedAnswer a = it->second;
    if (it->second.count > 0 && --it->second.count == 0) scripts.erase(it);
    Outgoing o;
    o.status = a.status;
    o.drop = a.drop;
    o.delayMs = a.delayMs;
    o.headers = a.headers;
    // The raw body wins over the JSON one, and with neither the body is empty.
    o.body = !a.rawBody.isEmpty() ? a.rawBody
             : a.body.is_null()   ? QByteArray()
                                  : QByteArray::fromStdString(a.body.dump());
    return o;
  }
  try {
    for (const auto& [prefix, handler] : routes) {
      if (r.path.startsWith(prefix)) {
        const auto [status, body] = handler(r);
        return jsonAnswer(status, body);
      }
    }
    // Must come before the table check, whose shorter prefix also matches these paths.
    if (r.path.startsWith("/rest/v1/rpc/")) {
      const QString name = r.path.mid(13);
      const auto it = rpcs.find(name);
      if (it == rpcs.end()) {
        return jsonAnswer(
            404, errorBody(404, "PGRST202", "Could not find the function public." + name, {}, {}));
      }
      Json params = Json::object();
      if (r.method == "GET") {
        // Parameters of a GET arrive as strings, whatever type the handler expects, and the last
        // of a repeated key wins.
        for (const auto& [k, v] : r.query) params[k.toStdString()] = v.toStdString();
      } else if (!r.body.trimmed().isEmpty()) {
        params = r.json();
        if (!params.is_object())
          return jsonAnswer(400, errorBody(400, "PGRST102", "Empty or invalid json", {}, {}));
      }
      const Json result = (*it)(params, r);
      // A handler returns a discarded value to answer 204 without a body; a plain null is sent as
      // 200 with "null".
      return result.is_discarded() ? jsonAnswer(204, result, true) : jsonAnswer(200, result);
    }
    if (r.path.startsWith("/rest/v1/")) {
      const rest::Answer a = rest::handleTable(schema, r.path.mid(9), r);
      return jsonAnswer(a.status, a.body, a.noBody);
    }
    if (r.path.startsWith("/functions/v1/")) {
      const auto it = functions.find(r.path.mid(14));
      if (it == functions.end()) {
        return jsonAnswer(404, errorBody(404, "not_found", "Function not found", {}, {}));
      }
      const auto [status, body] = (*it)(r);
      return jsonAnswer(status, body);
    }
    return jsonAnswer(404, errorBody(404, "not_found", "No route for " + r.path, {}, {}));
  } catch (const RpcError& e) {
    return jsonAnswer(e.status, errorBody(e.status, e.code, e.message, e.details, e.hint));
  } catch (const rest::Failure& e) {
    return jsonAnswer(e.status, errorBody(e.status, e.code, e.message, e.details, {}));
  } catch (const std::exception& e) {
    // Other standard exceptions from a handler become a 500 answer, so they don't leave the event
    // handler and end the program.
    return jsonAnswer(500, errorBody(500, "internal", QString::fromUtf8(e.what()), {}, {}));
  }
}

void FakeBackend::onConnection() {
  // One signal can stand for several waiting connections, so the queue is drained.
  while (QTcpSocket* socket = d->server.nextPendingConnection()) {
    d->conns.insert(socket, {});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      // Removed before the socket is deleted, so a delayed answer that looks the connection up
      // finds nothing and stops.
      d->conns.remove(socket);
      socket->deleteLater();
    });
  }
}

// Runs when bytes arrive and again after a delayed answer. It handles as many complete requests as
// the buffer holds and returns when one is incomplete, leaving the bytes for the next call.
void FakeBackend::onReadable(QTcpSocket* socket) {
  auto conn = d->conns.find(socket);
  if (conn == d->conns.end()) return;
  conn->buffer += socket->readAll();
  while (!conn->busy) {
    QByteArray& buf = conn->buffer;
    const int headEnd = buf.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    const QList<QByteArray> lines = buf.left(headEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    // A request line needs a method, a target and a version; anything shorter ends the connection.
    if (start.size() < 3) {
      socket->abort();
      return;
    }
    Request r;
    r.method = QString::fromLatin1(start[0]);
    for (int i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const int colon = line.indexOf(':');
      if (colon <= 0) continue;
      r.headers.insert(QString::fromLatin1(line.left(colon)).toLower(),
                       QString::fromUtf8(line.mid(colon + 1).trimmed()));
    }
    const qsizetype length = r.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line after the head: a head of 100 bytes with a length of 20 needs 124
    // bytes in the buffer.
    if (buf.size() < headEnd + 4 + length) return;
    r.body = buf.mid(headEnd + 4, length);
    // Takes out just this request, so one sent right behind it is next in the buffer.
    buf.remove(0, headEnd + 4 + length);

    const QByteArray target = start[1];
    const int q = target.indexOf('?');
    r.path = QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
    if (q >= 0) {
      r.rawQuery = target.mid(q + 1);
      for (const QByteArray& pair : r.rawQuery.split('&')) {
        // "a=1&&b" gives a with "1" and b with an empty value; the empty piece is skipped.
        if (pair.isEmpty()) continue;
        const int eq = pair.indexOf('=');
        r.query.append(
            {decode(eq < 0 ? pair : pair.left(eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1))});
      }
    }
    // Logged before an answer is chosen, so dropped requests are recorded as well. A directly
    // connected slot runs before routing and can still add a script for this request.
    d->log.append(r);
    d->writeLog(r);
    emit requestReceived(r);

    Outgoing out;
    // A dropped request reaches no handler and uses up no script.
    if (d->dropCount > 0) {
      --d->dropCount;
      out.drop = true;
    } else {
      out = d->route(r);
    }
    const bool close = r.header("connection").compare("close", Qt::CaseInsensitive) == 0;
    // Captures copies, because it may run long after this call has returned.
    auto send = [socket, out, close] {
      if (out.drop) {
        socket->abort();
        return;
      }
      QByteArray head = "HTTP/1.1 " + QByteArray::number(out.status) + ' ' + reason(out.status);
      bool typed = false;
      for (const auto& [name, value] : out.headers) {
        head += "\r\n" + name + ": " + value;
        typed = typed || name.compare("content-type", Qt::CaseInsensitive) == 0;
      }
      // The default type applies only when a scripted answer did not set its own.
      if (!typed) head += "\r\nContent-Type: application/json; charset=utf-8";
      // Sent for empty bodies too, since on a kept-alive connection the client needs it to know
      // where the answer ends.
      head += "\r\nContent-Length: " + QByteArray::number(out.body.size()) +
              (close ? "\r\nConnection: close" : "\r\nConnection: keep-alive") + "\r\n\r\n";
      socket->write(head + out.body);
      if (close) socket->disconnectFromHost();
    };
    // A script's own delay replaces the general one; zero falls back to it.
    const int delay = out.delayMs > 0 ? out.delayMs : d->delayMs;
    if (delay <= 0 && !d->holding) {
      send();
      // The connection's entry may be gone once the socket is closing, so the loop must not touch
      // `conn` again.
      if (out.drop || close) return;
      continue;
    }
    // Set before returning, so that bytes arriving meanwhile are only buffered.
    conn->busy = true;
    QPointer<QTcpSocket> guard(socket);
    // Looks the connection up again, because the iterator from the outer call may no longer be
    // valid, then resumes with requests that were buffered during the wait.
    auto later = [this, guard, send] {
      if (!guard) return;
      send();
      auto c = d->conns.find(guard.data());
      if (c == d->conns.end()) return;
      c->busy = false;
      if (guard->state() == QAbstractSocket::ConnectedState) onReadable(guard.data());
    };
    // Holding takes precedence over a delay, so a held answer goes out on release without waiting
    // out its delay.
    if (d->holding) {
      d->held.append(std::move(later));
    } else {
      // The socket is the timer's context, so the call is cancelled if the socket is deleted
      // first.
      QTimer::singleShot(delay, socket, std::move(later));
    }
    return;
  }
}

}  // namespace fakebackend

#include "moc_fake_backend.cpp"
