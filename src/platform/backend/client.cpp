#include "platform/backend/client.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

#include "build_settings.h"
#include "platform/backend/open_requests.h"
#include "platform/json/json.h"
#include "platform/services/clock.h"
#include "platform/services/debug_log.h"
#include "platform/services/work_pool.h"

namespace backend {

using Json = nlohmann::ordered_json;

namespace {

struct Parsed {
  Json value;
  QString error;  // set when the text was not JSON
};

Parsed parseBody(const QByteArray& body, const json::Keep& keep = {}) {
  try {
    if (!keep.all()) return {json::parse(std::string_view(body.data(), body.size()), keep), {}};
    return {json::parse(body), {}};
  } catch (const json::ParseError& e) {
    return {nullptr, QString::fromUtf8(e.what())};
  }
}

// Parse failures stay values until they are back on the calling thread: an exception
// thrown on a worker reaches the caller as QtConcurrent's QUnhandledException.
struct ParsedDocument {
  std::optional<json::Document> document;
  QString error;
};

ParsedDocument parseDocument(const QByteArray& body) {
  try {
    return {json::Document::parse(body), {}};
  } catch (const json::ParseError& e) {
    return {std::nullopt, QString::fromUtf8(e.what())};
  }
}

// Counts a request from its sending until its answer is decoded. One thread, so a plain int.
int openCount = 0;
struct OpenRequest {
  OpenRequest() { ++openCount; }
  ~OpenRequest() { --openCount; }
  OpenRequest(const OpenRequest&) = delete;
  OpenRequest& operator=(const OpenRequest&) = delete;
};

QString textOf(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (it->is_string()) return json::toQString(it->get_ref<const std::string&>());
  return json::toQString(it->dump());
}

BackendError errorFrom(int status, const QString& reason, const QByteArray& body) {
  const Parsed parsed = parseBody(body);
  const Json& e = parsed.value;
  if (parsed.error.isEmpty() && e.is_object()) {
    QString message = textOf(e, "message");
    for (const char* key : {"error_description", "msg", "error"}) {
      if (message.isEmpty()) message = textOf(e, key);
    }
    // The auth service puts its code in "error_code" ("code" holds the status there).
    QString code = textOf(e, "error_code");
    if (code.isEmpty()) code = textOf(e, "code");
    if (code.isEmpty() && e.contains("error") && e["error"].is_string() &&
        message != textOf(e, "error"))
      code = textOf(e, "error");
    if (message.isEmpty()) message = reason;
    BackendError error(status, code, message, textOf(e, "details"), textOf(e, "hint"));
    error.setBody(e);
    return error;
  }
  BackendError error(status, {}, reason.isEmpty() ? QString("HTTP %1").arg(status) : reason);
  if (parsed.error.isEmpty()) error.setBody(e);
  return error;
}

// Why a reply was stopped before its end.
struct Cutoff {
  bool leftOrigin = false;
  bool tooLarge = false;
};

bool sameOrigin(const QUrl& a, const QUrl& b) {
  const QString scheme = a.scheme().toLower();
  const int port = scheme == "https" ? 443 : 80;
  return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(port) == b.port(port);
}

// The body as it arrived. Read in one go at the end, an answer of several megabytes was
// copied out of the reply on the UI thread for hundreds of milliseconds on a busy machine
// (most of it the first touch of fresh memory). A body of announced length is written by Qt's
// network thread straight into one buffer (`whole`) that this thread never copies; any other
// is read in the pieces it comes in. A large body is joined where it is parsed, on a worker.
struct Body {
  QList<QByteArray> pieces;
  qsizetype size = 0;
  QSharedPointer<char> whole;

  void add(const QByteArray& piece) {
    if (piece.isEmpty()) return;
    pieces.append(piece);
    size += piece.size();
  }
};

bool inOneBuffer(const QNetworkReply* reply) {
  return reply->attribute(QNetworkRequest::DownloadBufferAttribute).isValid();
}

QByteArray joined(const QList<QByteArray>& pieces, qsizetype size,
                  const QSharedPointer<char>& whole) {
  if (whole) return QByteArray(whole.data(), size);
  if (pieces.size() == 1) return pieces.front();
  QByteArray all;
  all.reserve(size);
  for (const QByteArray& piece : pieces) all.append(piece);
  return all;
}

// Qt would follow a redirect anywhere and carry the apikey, the bearer token and the body
// along, so each one is checked here and one to another origin ends the reply. A body is
// read as it comes, only up to `cap` bytes (decoded), whatever the server announces or
// streams.
void guardReply(QNetworkReply* reply, const QUrl& origin, qsizetype cap,
                std::shared_ptr<Cutoff> cutoff, std::shared_ptr<Body> body) {
  const auto onRedirect = [reply, origin, cutoff, body](const QUrl& to) {
    if (sameOrigin(origin, to)) {
      *body = Body{};  // what came so far belongs to the redirect
      emit reply->redirectAllowed();
      return;
    }
    cutoff->leftOrigin = true;
    reply->abort();
  };
  QObject::connect(reply, &QNetworkReply::redirected, reply, onRedirect);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap, cutoff] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > cap) {
      cutoff->tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, cap, cutoff, body] {
    // In one buffer only when announced within the cap (Qt allocates it by the length).
    if (cutoff->tooLarge || cutoff->leftOrigin || inOneBuffer(reply)) return;
    if (body->size + reply->bytesAvailable() > cap) {
      cutoff->tooLarge = true;
      reply->abort();
      return;
    }
    body->add(reply->readAll());
  });
}

// A body joined, checked for emptiness and parsed: on a worker for a large one.
struct Decoded {
  Json value;
  QString error;      // set when the text was not JSON
  bool empty = true;  // no body at all, or only white space
  QByteArray text;    // kept only when it was not JSON (a function may answer plain text)
};

Decoded decodeBody(const QList<QByteArray>& pieces, qsizetype size,
                   const QSharedPointer<char>& whole, const json::Keep& keep) {
  Decoded decoded;
  const QByteArray text = joined(pieces, size, whole);
  decoded.empty = text.trimmed().isEmpty();
  if (decoded.empty) return decoded;
  Parsed parsed = parseBody(text, keep);
  decoded.value = std::move(parsed.value);
  decoded.error = std::move(parsed.error);
  if (!decoded.error.isEmpty()) decoded.text = text;
  return decoded;
}

// [A-Za-z0-9_-]+ by hand: a regular expression is compiled at its first use, on the way to
// the first frame.
bool validName(const QString& name) {
  if (name.isEmpty()) return false;
  for (QChar c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

Config Config::fromEnvironment() {
  Config c;
  c.url = QString::fromUtf8(buildsettings::kBackendUrl);
  c.anonKey = QString::fromUtf8(buildsettings::kBackendKey);
  const QString url = qEnvironmentVariable("QUILLET_BACKEND_URL");
  const QString key = qEnvironmentVariable("QUILLET_BACKEND_KEY");
  if (!url.isEmpty()) c.url = url;
  if (!key.isEmpty()) c.anonKey = key;
  c.sessionKey = authStorageKey(c.url);
  return c;
}

QString Config::authStorageKey(const QString& url) {
  const QString host = QUrl(url).host();
  return "sb-" + host.section('.', 0, 0) + "-auth-token";
}

Client::Client(Config config, SessionStorage* storage, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      storage_(storage),
      network_(std::make_unique<QNetworkAccessManager>()) {
  while (config_.url.endsWith('/')) config_.url.chop(1);
}

Client::~Client() = default;

int openRequests() { return openCount; }

Query Client::from(const QString& table) { return Query(this, table); }

namespace {

HttpRequest rpcRequest(const QString& name, Json params) {
  if (!validName(name)) throw std::invalid_argument("invalid procedure name");
  HttpRequest r;
  r.method = "POST";
  r.path = "/rest/v1/rpc/" + name;
  r.body = params.is_null() ? Json::object() : std::move(params);
  return r;
}

}  // namespace

QCoro::Task<Json> Client::rpc(const QString& name, Json params) {
  return send(rpcRequest(name, std::move(params)));
}

QCoro::Task<Json> Client::rpc(const QString& name, Json params, const json::Keep& keep) {
  HttpRequest request = rpcRequest(name, std::move(params));
  request.keep = keep;
  return send(std::move(request));
}

QCoro::Task<Response> Client::callRpc(const QString& name, Json params) {
  return fetch(rpcRequest(name, std::move(params)));
}

QCoro::Task<Json> Client::functions(const QString& name, Json body, const QByteArray& method) {
  if (!validName(name)) throw std::invalid_argument("invalid function name");
  HttpRequest r;
  r.method = method;
  r.path = "/functions/v1/" + name;
  if (!body.is_null()) r.body = std::move(body);
  return send(std::move(r));
}

QCoro::Task<Response> Client::callFunction(const QString& name, Json body,
                                           const QByteArray& method) {
  if (!validName(name)) throw std::invalid_argument("invalid function name");
  HttpRequest r;
  r.method = method;
  r.path = "/functions/v1/" + name;
  if (!body.is_null()) r.body = std::move(body);
  return fetch(std::move(r));
}

QCoro::Task<Json> Client::send(HttpRequest request) {
  Response r = co_await fetch(std::move(request));
  co_return std::move(r.body);
}

QCoro::Task<Client::Answer> Client::exchange(HttpRequest request) {
  QUrl url = QUrl(config_.url + request.path);
  const QByteArray query = request.encodedQuery();
  if (!query.isEmpty()) url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);

  QNetworkRequest nr(url);
  nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                  QNetworkRequest::UserVerifiedRedirectPolicy);
  nr.setMaximumRedirectsAllowed(5);
  const qsizetype cap = request.maxBytes > 0 ? request.maxBytes
                        : request.path.startsWith("/rest/") && request.shape == ResultShape::Rows
                            ? config_.limits.rows
                            : config_.limits.other;
  // A body announced within the cap goes into one buffer on Qt's network thread (see Body).
  nr.setAttribute(QNetworkRequest::MaximumDownloadBufferSizeAttribute, qlonglong(cap));
  const QByteArray anon = config_.anonKey.toUtf8();
  const QByteArray bearer = session_ ? session_->accessToken.toUtf8() : anon;
  // The session's token goes out unless the request names its own.
  bool ownAuthorization = false;
  for (const auto& header : request.headers)
    ownAuthorization |= header.first.compare("Authorization", Qt::CaseInsensitive) == 0;
  const QString sentToken = session_ && !ownAuthorization ? session_->accessToken : QString();
  nr.setRawHeader("apikey", anon);
  nr.setRawHeader("Authorization", "Bearer " + bearer);
  nr.setRawHeader("Accept", "application/json");
  for (const auto& [name, value] : request.headers) nr.setRawHeader(name, value);
  QByteArray payload;
  if (request.body) {
    nr.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    payload = QByteArray::fromStdString(request.body->dump());
  }

  const QString label = QString::fromLatin1(request.method) + ' ' + request.path;
  services::debugLog("backend: " + label);
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
      network_->sendCustomRequest(nr, request.method, payload),
      [](QNetworkReply* r) { r->deleteLater(); });
  const auto cutoff = std::make_shared<Cutoff>();
  const auto body = std::make_shared<Body>();
  guardReply(reply.get(), url, cap, cutoff, body);

  bool timedOut = false;
  QPointer<QNetworkReply> guarded(reply.get());
  const auto giveUp = [&timedOut, guarded] {
    timedOut = true;
    if (guarded) guarded->abort();
  };
  // Either handle cancels its timer when the request ends (or its coroutine is destroyed).
  std::unique_ptr<services::Timer> clockTimer;
  QTimer timer;
  if (clock_) {
    clockTimer = clock_->singleShot(int(config_.timeout.count()), giveUp);
  } else {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply.get(), giveUp);
    timer.start(config_.timeout);
  }
  co_await qCoro(reply.get()).waitForFinished();
  timer.stop();
  clockTimer.reset();
  // An aborted reply (timed out) is closed: there is nothing left to read.
  if (!cutoff->tooLarge && !cutoff->leftOrigin && reply->isOpen()) {
    if (body->size + reply->bytesAvailable() > cap) {
      cutoff->tooLarge = true;
    } else if (inOneBuffer(reply.get())) {
      body->whole =
          reply->attribute(QNetworkRequest::DownloadBufferAttribute).value<QSharedPointer<char>>();
      body->size = reply->bytesAvailable();
    } else {
      body->add(reply->readAll());  // what came after the last readyRead
    }
  }

  const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (cutoff->leftOrigin) {
    services::debugLog("backend: " + label + " failed: redirected to another origin");
    throw BackendError(statusAttr.toInt(), "redirect", label + ": redirected to another origin");
  }
  if (cutoff->tooLarge) {
    services::debugLog(QString("backend: %1 failed: answer over %2 bytes").arg(label).arg(cap));
    throw BackendError(statusAttr.toInt(), "too_large",
                       QString("%1: answer over %2 bytes").arg(label).arg(cap));
  }
  if (timedOut || !statusAttr.isValid()) {
    const QString why = timedOut ? QString("timed out after %1 ms").arg(config_.timeout.count())
                                 : reply->errorString();
    services::debugLog("backend: " + label + " failed: " + why);
    throw NetworkError(label + ": " + why, timedOut);
  }
  const int status = statusAttr.toInt();
  services::debugLog(
      QString("backend: %1 -> %2 (%3 bytes)").arg(label).arg(status).arg(body->size));
  if (status >= 400) {
    BackendError error =
        errorFrom(status, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                  joined(body->pieces, body->size, body->whole));
    // Refused for want of a signed-in caller: the auth layer decides whether the session
    // is gone.
    if (!sentToken.isEmpty() && (status == 401 || error.message().contains("login_required")))
      emit sessionRefused(sentToken);
    throw error;
  }
  // A redirect that was not followed (no target, too many hops) is no answer.
  if (status >= 300) throw BackendError(status, "redirect", label + ": redirect not followed");
  co_return Answer{status, std::move(body->pieces), body->size, std::move(body->whole),
                   reply->header(QNetworkRequest::ContentTypeHeader).toString()};
}

QCoro::Task<Response> Client::fetch(HttpRequest request) {
  const OpenRequest open;
  const ResultShape shape = request.shape;
  const QByteArray method = request.method;
  const bool function = request.path.startsWith("/functions/");
  const json::Keep keep = request.keep;
  const Answer answer = co_await exchange(std::move(request));
  const int status = answer.status;
  Decoded decoded;
  if (answer.size > config_.offThreadParseBytes) {
    // The value moves out of the worker: copying it back would walk it once more.
    // A named future: g++ 12 mishandles temporaries inside a co_await expression.
    // Crosses: the body's pieces (implicitly shared, atomically counted, no longer written
    // here) and a copy of `keep` (plain values) in, and the joined and parsed body out,
    // owned by the shared pointer; nothing else is touched there. What `keep` leaves out is
    // never built, so a long list costs the UI thread only the page it keeps.
    QFuture<std::shared_ptr<Decoded>> future = QtConcurrent::run(
        services::workPool(),
        [](const QList<QByteArray>& pieces, qsizetype size, const QSharedPointer<char>& whole,
           const json::Keep& kept) {
          return std::make_shared<Decoded>(decodeBody(pieces, size, whole, kept));
        },
        answer.body, answer.size, answer.whole, keep);
    const std::shared_ptr<Decoded> done = co_await future;
    decoded = std::move(*done);
  } else {
    decoded = decodeBody(answer.body, answer.size, answer.whole, keep);
  }
  Json result;
  if (!decoded.empty) {
    if (!decoded.error.isEmpty()) {
      // Tables and procedures answer JSON only; a portal's page in a 2xx is no answer.
      if (!function || answer.contentType.contains("json")) {
        throw BackendError(status, "invalid_json", "answer is not JSON: " + decoded.error);
      }
      result = decoded.text.toStdString();  // a function may answer with plain text
    } else {
      result = std::move(decoded.value);
    }
  }

  const bool empty = decoded.empty;
  if (shape == ResultShape::MaybeSingle && method == "GET") {
    if (!result.is_array()) co_return Response{status, std::move(result)};
    if (result.empty()) co_return Response{status, Json()};
    if (result.size() > 1) {
      throw BackendError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                         QString("The result contains %1 rows").arg(result.size()));
    }
    co_return Response{status, result[0]};
  }
  co_return Response{status, std::move(result), empty};
}

QCoro::Task<json::Document> Client::sendDocument(HttpRequest request) {
  const OpenRequest open;
  const Answer answer = co_await exchange(std::move(request));
  std::shared_ptr<ParsedDocument> parsed;
  if (answer.size > config_.offThreadParseBytes) {
    // Crosses: the body's pieces (implicitly shared, no longer written here) in, the joined
    // and parsed document (plain bytes and offsets) out.
    QFuture<std::shared_ptr<ParsedDocument>> future = QtConcurrent::run(
        services::workPool(),
        [](const QList<QByteArray>& pieces, qsizetype size, const QSharedPointer<char>& whole) {
          return std::make_shared<ParsedDocument>(parseDocument(joined(pieces, size, whole)));
        },
        answer.body, answer.size, answer.whole);
    parsed = co_await future;
  } else {
    parsed = std::make_shared<ParsedDocument>(
        parseDocument(joined(answer.body, answer.size, answer.whole)));
  }
  if (!parsed->document) {
    throw BackendError(answer.status, "invalid_json", "answer is not JSON: " + parsed->error);
  }
  co_return std::move(*parsed->document);
}

QCoro::Task<json::Document> Client::rpcDocument(const QString& name, Json params) {
  return sendDocument(rpcRequest(name, std::move(params)));
}

QCoro::Task<void> Client::initialize() {
  if (!storage_) co_return;
  const std::optional<QString> kept = storage_->get(config_.sessionKey);
  if (!kept || kept->isEmpty()) co_return;
  try {
    session_ = Session::fromJson(json::parse(kept->toUtf8()));
  } catch (const json::Error& e) {
    services::debugLog(QString("backend: dropping a kept session that cannot be read: ") +
                       e.what());
    storage_->remove(config_.sessionKey);
    co_return;
  }
  services::debugLog("backend: session restored");
  emit sessionChanged();
}

QString Client::currentUserId() const { return session_ ? session_->user.id : QString(); }

void Client::setSession(std::optional<Session> session) {
  if (session == session_) return;
  session_ = std::move(session);
  if (storage_) {
    if (session_) {
      storage_->set(config_.sessionKey, QString::fromStdString(session_->toJson().dump()));
    } else {
      storage_->remove(config_.sessionKey);
    }
  }
  emit sessionChanged();
}

}  // namespace backend

#include "moc_client.cpp"
