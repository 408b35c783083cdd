// Redirects that leave the backend's origin and answers longer than their limit.
#include <QTcpServer>
#include <QTcpSocket>

#include "backend_fixture.h"

namespace backendtest {
namespace {

QString errorCode(const std::function<void()>& call) {
  try {
    call();
  } catch (const backend::BackendError& e) {
    return e.code();
  } catch (const std::exception& e) {
    return QString("other: ") + e.what();
  }
  return "no error";
}

class RedirectTest : public BackendTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    ASSERT_TRUE(foreign.listen());
    foreign.setRows("events", Json::array());
    foreign.onRpc("site_stats",
                  [](const Json&, const fakebackend::Request&) { return Json::object(); });
    backend::Session s;
    s.accessToken = "user-token";
    s.user.id = "u1";
    client->setSession(s);
  }

  void redirect(const QString& method, const QString& path, const QString& to) {
    fakebackend::ScriptedAnswer moved;
    moved.status = GetParam();
    moved.headers = {{"Location", to.toUtf8()}};
    moved.rawBody = R"({"moved": "elsewhere"})";  // never part of the answer that follows
    server.script(method, path, moved);
  }

  fakebackend::FakeBackend foreign;
};

// Neither the token, the key nor a body may reach another origin: the call ends as an error.
TEST_P(RedirectTest, ToAnotherOriginEndsAsAnErrorAndSendsNothing) {
  redirect("POST", "/rest/v1/rpc/site_stats", foreign.url() + "/rest/v1/rpc/site_stats");
  EXPECT_EQ(errorCode([&] { run(client->rpc("site_stats", {{"p_secret", "x"}})); }), "redirect");
  redirect("GET", "/rest/v1/events", foreign.url() + "/rest/v1/events");
  EXPECT_EQ(errorCode([&] { run(client->from("events").select("id")); }), "redirect");
  // Another port of the same host, and a scheme change, are other origins too.
  redirect("GET", "/rest/v1/events", "https://127.0.0.1:" + QString::number(server.port()) + "/x");
  EXPECT_EQ(errorCode([&] { run(client->from("events").select("id")); }), "redirect");
  EXPECT_TRUE(foreign.requests().isEmpty());
}

// Within the origin a redirect is followed, with the credentials it needs.
TEST_P(RedirectTest, WithinTheOriginIsFollowed) {
  server.onRpc("site_stats_v2", [](const Json& params, const fakebackend::Request&) {
    return Json{{"got", params}};
  });
  redirect("POST", "/rest/v1/rpc/site_stats", "/rest/v1/rpc/site_stats_v2");
  const bool keepsBody = GetParam() == 307 || GetParam() == 308;
  if (keepsBody) {
    EXPECT_EQ(run(client->rpc("site_stats", {{"p", 1}})).dump(), R"({"got":{"p":1}})");
  } else {
    run(client->rpc("site_stats", {{"p", 1}}));  // the body is dropped, as HTTP says
  }
  EXPECT_EQ(last().path, "/rest/v1/rpc/site_stats_v2");
  EXPECT_EQ(last().header("authorization"), "Bearer user-token");
}

INSTANTIATE_TEST_SUITE_P(Statuses, RedirectTest, ::testing::Values(301, 302, 307, 308));

// A bare redirect status with nowhere to go is not an answer.
TEST_F(BackendTest, RedirectWithoutTargetIsAnError) {
  fakebackend::ScriptedAnswer moved;
  moved.status = 302;
  moved.body = Json::array();
  server.script("POST", "/rest/v1/rpc/site_stats", moved);
  EXPECT_EQ(errorCode([&] { run(client->rpc("site_stats")); }), "redirect");
}

// Sends headers and then body bytes for as long as the reader takes them.
class EndlessServer {
 public:
  EndlessServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* s = server_.nextPendingConnection();
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
        s->readAll();
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n[");
        feed(s);
      });
      QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, s] {
        if (s->bytesToWrite() == 0) feed(s);
      });
      QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    });
  }
  bool listen() { return server_.listen(QHostAddress::LocalHost); }
  QString url() const { return "http://127.0.0.1:" + QString::number(server_.serverPort()); }
  qint64 sent = 0;

 private:
  void feed(QTcpSocket* s) {
    if (s->state() != QAbstractSocket::ConnectedState) return;
    const QByteArray chunk(64 * 1024, ' ');
    sent += s->write(chunk);
  }
  QTcpServer server_;
};

TEST_F(BackendTest, AnswerOverItsLimitIsCutOff) {
  backend::Config config;
  config.url = server.url();
  config.limits.rows = 256 * 1024;
  config.limits.other = 64 * 1024;
  backend::Client small(config);

  Json rows = Json::array();
  for (int i = 0; i < 8000; ++i) rows.push_back({{"id", "e" + std::to_string(i)}});
  server.setRows("events", rows);  // about 100 KB: within the limit of rows
  EXPECT_EQ(run(small.from("events").select("id")).size(), rows.size());
  // Announced longer than the limit of its kind: one row, a function.
  EXPECT_EQ(errorCode([&] { run(small.from("events").select("id").maybeSingle()); }), "too_large");
  fakebackend::ScriptedAnswer big;
  big.rawBody = "\"" + QByteArray(100 * 1024, 'x') + "\"";
  server.script("POST", "/functions/v1/share", big);
  EXPECT_EQ(errorCode([&] { run(small.functions("share", Json::object())); }), "too_large");

  // A body without end is read only up to the limit.
  EndlessServer endless;
  ASSERT_TRUE(endless.listen());
  config.url = endless.url();
  backend::Client streaming(config);
  EXPECT_EQ(errorCode([&] { run(streaming.rpc("site_stats")); }), "too_large");
  EXPECT_LT(endless.sent, 64 * 1024 * 1024);
}

}  // namespace
}  // namespace backendtest
