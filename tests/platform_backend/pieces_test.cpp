// Answers that arrive in many pieces: the client reads each piece as it comes and joins them
// where it parses, so what it decodes must be the whole body, once, in order.
#include <QTcpServer>
#include <QTcpSocket>

#include "backend_fixture.h"
#include "platform/json/node_tree.h"

namespace backendtest {
namespace {

// Answers every request with `body` under `contentType`, written `piece` bytes at a time,
// each once the one before has left, then closes; its length announced or not.
class PieceServer {
 public:
  PieceServer(QByteArray body, QByteArray contentType, int piece, bool announced)
      : body_(std::move(body)),
        contentType_(std::move(contentType)),
        piece_(piece),
        announced_(announced) {
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* s = server_.nextPendingConnection();
      auto* sent = new qsizetype(0);
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, sent] {
        s->readAll();
        if (*sent > 0) return;  // the rest of the request
        const QByteArray length =
            announced_ ? "Content-Length: " + QByteArray::number(body_.size()) + "\r\n"
                       : QByteArray();
        s->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType_ + "\r\n" + length +
                 "Connection: close\r\n\r\n");
        feed(s, sent);
      });
      QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, s, sent] {
        if (s->bytesToWrite() == 0) feed(s, sent);
      });
      QObject::connect(s, &QTcpSocket::disconnected, s, [s, sent] {
        delete sent;
        s->deleteLater();
      });
    });
  }
  bool listen() { return server_.listen(QHostAddress::LocalHost); }
  QString url() const { return "http://127.0.0.1:" + QString::number(server_.serverPort()); }

 private:
  void feed(QTcpSocket* s, qsizetype* sent) {
    if (*sent >= body_.size()) {
      if (s->bytesToWrite() == 0) s->disconnectFromHost();
      return;
    }
    const QByteArray next = body_.mid(*sent, piece_);
    *sent += next.size();
    s->write(next);
  }
  QTcpServer server_;
  QByteArray body_, contentType_;
  int piece_;
  bool announced_;
};

QByteArray rowsText(int count) {
  Json rows = Json::array();
  for (int i = 0; i < count; ++i)
    rows.push_back(
        {{"id", "e" + std::to_string(i)}, {"title", "제목 " + std::to_string(i)}, {"n", i}});
  return QByteArray::fromStdString(rows.dump());
}

QCoro::Task<std::string> documentText(QCoro::Task<json::Document> pending) {
  const json::Document document = co_await std::move(pending);
  co_return json::toJson(document.root()).dump();
}

// On either side of the size from which the body is joined and parsed on a worker; pieces
// that split a multi-byte character too; with its length announced (read into one buffer by
// Qt's network thread) and without (read piece by piece).
TEST(BackendPieces, AnswersInManyPiecesDecodeWhole) {
  struct Case {
    const char* name;
    QByteArray body;
    QByteArray contentType;
    int piece;
    bool function;      // asked as a function (plain text allowed) rather than a procedure
    const char* error;  // the BackendError's code, or none
  };
  const QByteArray large = rowsText(9000), small = rowsText(40);
  ASSERT_GT(large.size(), backend::Config{}.offThreadParseBytes);
  ASSERT_LT(small.size(), backend::Config{}.offThreadParseBytes);
  const Case cases[] = {
      {"large JSON", large, "application/json", 16 * 1024, false, nullptr},
      {"large JSON, odd pieces", large, "application/json", 4093, false, nullptr},
      {"small JSON, 3 bytes a piece", small, "application/json", 3, false, nullptr},
      {"plain text of a function", "감사합니다, thank you", "text/plain", 2, true, nullptr},
      {"large text that is not JSON", "[" + QByteArray(300 * 1024, ' ') + "{bad",
       "application/json", 8 * 1024, false, "invalid_json"},
      {"white space only", QByteArray(300 * 1024, ' '), "application/json", 8 * 1024, false,
       nullptr},
  };
  for (const auto& [c, announced] : [&cases] {
         std::vector<std::pair<Case, bool>> all;
         for (const Case& c : cases) all.insert(all.end(), {{c, true}, {c, false}});
         return all;
       }()) {
    SCOPED_TRACE(std::string(c.name) + (announced ? ", length announced" : ", no length"));
    PieceServer server(c.body, c.contentType, c.piece, announced);
    ASSERT_TRUE(server.listen());
    backend::Config config;
    config.url = server.url();
    backend::Client client(config);
    if (c.function) {
      EXPECT_EQ(wait(client.functions("share")), Json(c.body.toStdString()));
      continue;
    }
    if (c.error) {
      try {
        wait(client.rpc("site_stats"));
        ADD_FAILURE() << "no error";
      } catch (const backend::BackendError& e) {
        EXPECT_EQ(e.code(), c.error);
      }
      continue;
    }
    const backend::Response r = wait(client.callRpc("site_stats"));
    const bool blank = c.body.trimmed().isEmpty();
    EXPECT_EQ(r.empty, blank);
    if (blank) continue;
    const Json whole = Json::parse(c.body.toStdString());
    EXPECT_EQ(r.body, whole);
    EXPECT_EQ(wait(documentText(client.rpcDocument("site_stats"))), whole.dump());
  }
}

}  // namespace
}  // namespace backendtest
