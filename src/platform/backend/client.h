#pragma once
// The backend client: REST tables through the query builder, remote procedures and
// serverless functions, with the anonymous key and the session's access token.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/backend/errors.h"
#include "platform/backend/query.h"
#include "platform/backend/session.h"
#include "platform/json/json.h"

class QNetworkAccessManager;

namespace services {
class Clock;
}

namespace backend {

struct Config {
  QString url;  // "http://127.0.0.1:54321", no trailing slash needed
  QString anonKey;
  std::chrono::milliseconds timeout{20000};    // whole request, connect to last byte
  qsizetype offThreadParseBytes = 256 * 1024;  // larger bodies are parsed off the UI thread
  QString sessionKey = "quillet.session.v1";   // key of the kept session in SessionStorage
  // The longest answer read, by kind of request; a longer one is cut off as an error.
  struct BodyLimits {
    qsizetype rows = 32 * 1024 * 1024;  // tables and procedures
    qsizetype other = 4 * 1024 * 1024;  // one row, functions
    qsizetype auth = 256 * 1024;        // the auth service
  } limits;

  // The build settings, overridden by QUILLET_BACKEND_URL / QUILLET_BACKEND_KEY; the
  // session key follows the address (authStorageKey).
  static Config fromEnvironment();
  // "sb-" + the first label of the backend's host name + "-auth-token".
  static QString authStorageKey(const QString& url);
};

// An answer with its status (a function may succeed with 200, 201, 204, ...).
struct Response {
  int status = 0;
  nlohmann::ordered_json body;
  bool empty = false;  // no body at all (a procedure without a result), unlike a JSON null
};

class Client : public QObject {
  Q_OBJECT
 public:
  explicit Client(Config config, SessionStorage* storage = nullptr, QObject* parent = nullptr);
  ~Client() override;

  const Config& config() const { return config_; }
  void setTimeout(std::chrono::milliseconds timeout) { config_.timeout = timeout; }
  // The clock the timeout runs on (the app's, so a test's fake clock decides it); without one
  // a real timer. The clock must outlive the client's requests.
  void setClock(services::Clock* clock) { clock_ = clock; }

  Query from(const QString& table);
  // POST /rest/v1/rpc/NAME with the named parameters as a JSON object.
  QCoro::Task<nlohmann::ordered_json> rpc(
      const QString& name, nlohmann::ordered_json params = nlohmann::ordered_json::object());
  // The same, building only what `keep` names of the answer (a page of a list the procedure
  // may make longer). Pass a named Keep: it is copied before the call returns.
  QCoro::Task<nlohmann::ordered_json> rpc(const QString& name, nlohmann::ordered_json params,
                                          const json::Keep& keep);
  // /functions/v1/NAME; a null body sends none.
  QCoro::Task<nlohmann::ordered_json> functions(const QString& name,
                                                nlohmann::ordered_json body = nullptr,
                                                const QByteArray& method = "POST");
  // The same calls, answered with their status.
  QCoro::Task<Response> callRpc(const QString& name,
                                nlohmann::ordered_json params = nlohmann::ordered_json::object());
  QCoro::Task<Response> callFunction(const QString& name, nlohmann::ordered_json body = nullptr,
                                     const QByteArray& method = "POST");
  // Runs one prepared request; Query::exec and the calls above end here.
  QCoro::Task<nlohmann::ordered_json> send(HttpRequest request);
  QCoro::Task<Response> fetch(HttpRequest request);
  // The answer as a parsed document, for long lists read straight into values (no tree is
  // built); an answer that is not JSON is a BackendError "invalid_json".
  QCoro::Task<json::Document> sendDocument(HttpRequest request);
  QCoro::Task<json::Document> rpcDocument(
      const QString& name, nlohmann::ordered_json params = nlohmann::ordered_json::object());

  // Restores the kept session from the storage (a broken one is dropped).
  QCoro::Task<void> initialize();
  const std::optional<Session>& currentSession() const { return session_; }
  QString currentUserId() const;  // empty without a session
  // Sets or clears the session, keeps it in the storage and emits sessionChanged.
  void setSession(std::optional<Session> session);

 signals:
  void sessionChanged();
  // A call sent with the session's `accessToken` was refused for want of a signed-in caller
  // (401, or a "login_required" answer).
  void sessionRefused(const QString& accessToken);

 private:
  struct Answer {
    int status = 0;
    QList<QByteArray> body;  // in the pieces it came in, or
    qsizetype size = 0;
    QSharedPointer<char> whole;  // in one buffer written by Qt's network thread
    QString contentType;
  };
  // Sends the request and waits for a status below 400 (else throws the typed error).
  QCoro::Task<Answer> exchange(HttpRequest request);

  Config config_;
  SessionStorage* storage_;
  services::Clock* clock_ = nullptr;
  std::optional<Session> session_;
  std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace backend
