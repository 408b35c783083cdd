// Remote procedures, functions, headers, typed errors and large answers.
#include <QElapsedTimer>

#include "backend_fixture.h"

namespace backendtest {
namespace {

TEST_F(BackendTest, RpcPostsNamedParameters) {
  Json seen;
  // The handler runs while run() spins the event loop, so `seen` is filled by the time run()
  // returns.
  server.onRpc("event_ranking", [&](const Json& params, const fakebackend::Request&) {
    seen = params;
    return Json::array({{{"rank", 1}}});
  });
  const Json answer =
      run(client->rpc("event_ranking", {{"p_country", "KR"}, {"p_scope", nullptr}}));
  EXPECT_EQ(answer.dump(), R"([{"rank":1}])");
  // Comparing dumps is exact because the JSON type keeps insertion order. It also shows that a
  // null parameter is sent as null and not left out.
  EXPECT_EQ(seen.dump(), R"({"p_country":"KR","p_scope":null})");
  EXPECT_EQ(last().method, "POST");
  EXPECT_EQ(last().path, "/rest/v1/rpc/event_ranking");
  EXPECT_EQ(last().header("content-type"), "application/json");

  server.onRpc("site_stats", [](const Json& params, const fakebackend::Request&) {
    return Json{{"tracking", params.size()}};
  });
  // Leaving out the parameters still sends something the handler can parse, with size 0.
  EXPECT_EQ(run(client->rpc("site_stats")).dump(), R"({"tracking":0})");
  // The name is checked while the call is built, so it throws without run() and before a request
  // could go to another path.
  EXPECT_THROW(client->rpc("x/../y"), std::invalid_argument);
}

TEST_F(BackendTest, FunctionsTakeABodyAndAMethod) {
  server.onFunction("translate", [](const fakebackend::Request& r) {
    const Json body = r.json();
    Json out = Json::object();
    // Each id becomes a key of the answer, so ["a","b"] yields an object with the members a and b.
    for (const Json& id : body["ids"]) out[id.get<std::string>()] = {{"t", "T"}};
    return std::pair{200, out};
  });
  const Json answer =
      run(client->functions("translate", {{"lang", "en"}, {"ids", {"a", "b"}}, {"full", false}}));
  EXPECT_EQ(answer.dump(), R"({"a":{"t":"T"},"b":{"t":"T"}})");
  EXPECT_EQ(last().path, "/functions/v1/translate");
  EXPECT_EQ(last().json().dump(), R"({"lang":"en","ids":["a","b"],"full":false})");

  server.onFunction("ping", [](const fakebackend::Request& r) {
    return std::pair{200, Json{{"method", r.method.toStdString()}}};
  });
  // A null body means no body at all: the request must arrive empty, not with the text "null".
  EXPECT_EQ(run(client->functions("ping", nullptr, "GET")).dump(), R"({"method":"GET"})");
  EXPECT_TRUE(last().body.isEmpty());
}

TEST_F(BackendTest, HeadersCarryAnonKeyThenSessionToken) {
  server.setRows("events", Json::array());
  run(client->from("events").select("id"));
  EXPECT_EQ(last().header("apikey"), "anon-key");
  EXPECT_EQ(last().header("authorization"), "Bearer anon-key");

  // Only the authorization header follows the session; the apikey header stays the anon key
  // throughout.
  backend::Session s;
  s.accessToken = "user-token";
  s.user.id = "u1";
  client->setSession(s);
  run(client->from("events").select("id"));
  EXPECT_EQ(last().header("apikey"), "anon-key");
  EXPECT_EQ(last().header("authorization"), "Bearer user-token");

  client->setSession(std::nullopt);
  // The procedure is not registered, so the call fails, but the request was still sent and its
  // headers can be inspected.
  EXPECT_THROW(run(client->rpc("none_such")), backend::BackendError);
  EXPECT_EQ(last().header("authorization"), "Bearer anon-key");
}

TEST_F(BackendTest, ErrorBodiesBecomeBackendErrors) {
  struct Case {
    const char* name;
    int status;
    QByteArray body;
    QString code, message, details, hint;
  };
  // The meaning of "error" depends on its company: alone it is the message ("cooldown"), but next
  // to "error_description" it is the code and the description is the message. Bodies that are not
  // JSON leave the code empty, and an empty body with status 500 gives that status's standard
  // phrase as the message.
  const Case cases[] = {
      {"postgrest", 400,
       R"({"code":"22P02","message":"invalid input","details":"near x","hint":"quote it"})",
       "22P02", "invalid input", "near x", "quote it"},
      {"function error text", 429, R"({"error":"cooldown"})", "", "cooldown", "", ""},
      {"auth style", 401, R"({"error":"invalid_grant","error_description":"expired"})",
       "invalid_grant", "expired", "", ""},
      {"not json", 502, "<html>bad gateway</html>", "", "Status", "", ""},
      {"empty", 500, "", "", "Internal Server Error", "", ""},
  };
  for (const Case& c : cases) {
    fakebackend::ScriptedAnswer answer;
    answer.status = c.status;
    answer.rawBody = c.body;
    // One scripted answer serves one request, so each case installs its own.
    server.script("POST", "/functions/v1/refresh-event", answer);
    try {
      run(client->functions("refresh-event", {{"event_id", "e"}}));
      ADD_FAILURE() << c.name << ": no error";
    } catch (const backend::BackendError& e) {
      EXPECT_EQ(e.status(), c.status) << c.name;
      EXPECT_EQ(e.code(), c.code) << c.name;
      EXPECT_EQ(e.message(), c.message) << c.name;
      EXPECT_EQ(e.details(), c.details) << c.name;
      EXPECT_EQ(e.hint(), c.hint) << c.name;
    }
  }
  // The real answer is back once the script is used up; unknown routes are errors too.
  EXPECT_THROW(run(client->rpc("missing")), backend::BackendError);
}

TEST_F(BackendTest, DroppedConnectionIsANetworkError) {
  fakebackend::ScriptedAnswer drop;
  drop.drop = true;
  drop.count = -1;  // also the transport's one silent retry on a fresh connection
  server.script("POST", "/rest/v1/rpc/site_stats", drop);
  try {
    run(client->rpc("site_stats"));
    ADD_FAILURE() << "no error";
  } catch (const backend::NetworkError& e) {
    // Tells a lost connection apart from a slow one; the next test expects the opposite flag from
    // the same error type.
    EXPECT_FALSE(e.timedOut());
  }
}

TEST_F(BackendTest, SlowAnswerTimesOut) {
  // The timeout is 100 ms and the answer is held for 10,000 ms, so finishing in under 5,000 ms
  // proves that the timeout ended the wait.
  client->setTimeout(std::chrono::milliseconds(100));
  fakebackend::ScriptedAnswer slow;
  slow.delayMs = 10000;
  slow.body = Json::object();
  server.script("POST", "/rest/v1/rpc/site_stats", slow);
  // The aborted reply is closed: reading it would only make Qt warn.
  static QStringList warnings;
  warnings.clear();
  // Qt takes a plain function pointer here, so the lambda cannot capture and writes to the static
  // list instead.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg) warnings.append(text);
      });
  QElapsedTimer clock;
  clock.start();
  try {
    run(client->rpc("site_stats"));
    ADD_FAILURE() << "no error";
  } catch (const backend::NetworkError& e) {
    EXPECT_TRUE(e.timedOut());
    const backend::Error& base = e;  // one base for "it failed"
    EXPECT_FALSE(base.message().isEmpty());
  }
  EXPECT_LT(clock.elapsed(), 5000);
  // The handler is global to the process, so it is put back before the result is checked and later
  // tests run.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(BackendTest, LargeBodiesDecodeOffTheUiThread) {
  Json rows = Json::array();
  for (int i = 0; i < 6000; ++i) {
    rows.push_back({{"id", "e" + std::to_string(i)},
                    {"title", "제목 " + std::to_string(i)},
                    {"n", i},
                    {"ratio", 0.5}});
  }
  server.setRows("events", rows);
  const Json got = run(client->from("events").select("*").order("n"));
  ASSERT_EQ(got.size(), rows.size());
  // Guards the premise of the test: the answer must exceed 262,144 bytes to count as a large body.
  EXPECT_GT(got.dump().size(), 256u * 1024u);
  EXPECT_EQ(got.dump(), rows.dump());  // key order and number kinds survive
  EXPECT_TRUE(got[10]["n"].is_number_integer());
  EXPECT_TRUE(got[10]["ratio"].is_number_float());

  fakebackend::ScriptedAnswer broken;
  // 307,200 spaces make the body large while the syntax error sits at its very end, so the whole
  // of it has to be read before the parse fails.
  broken.rawBody = "[" + QByteArray(300 * 1024, ' ') + "{bad";
  server.script("GET", "/rest/v1/events", broken);
  EXPECT_THROW(run(client->from("events").select("*")), backend::BackendError);
}

// Reduces the document to its element count, so run() hands back a plain number. The task is taken
// by value and so lives in the coroutine's own frame while it is awaited.
QCoro::Task<std::size_t> sizeOfDocument(QCoro::Task<json::Document> pending) {
  const json::Document document = co_await std::move(pending);
  co_return document.root().size();
}

// Answers built to crash a client: each ends as a BackendError, on either side of the
// size from which the body is parsed off the UI thread.
TEST_F(BackendTest, HostileAnswersEndAsErrors) {
  // Depth 2 around 1 gives [[1]]. Each level costs two bytes, so 200,000 levels make about 400 KB
  // and 60,000 make about 120 KB, which covers a large and a smaller body.
  const auto nested = [](int depth, const QByteArray& inner) {
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
  };
  struct Case {
    const char* name;
    int status;
    QByteArray body;
    const char* code;  // of the error
  };
  // An error status keeps its status but has an empty code when the body cannot be read; even the
  // "X1" beside an overflowing number is lost. A 200 with such a body gets "invalid_json". 1e400
  // overflows because a double ends near 1.8e308, and the bytes C3 28 are invalid because C3 needs
  // a continuation byte after it.
  const Case cases[] = {
      {"error message 60,000 deep", 400, "{\"message\":" + nested(60000, "\"x\"") + "}", ""},
      {"error message overflows", 400, R"({"message": 1e400, "code": "X1"})", ""},
      {"answer 200,000 deep (400 KB)", 200, nested(200000, "1"), "invalid_json"},
      {"answer 60,000 deep", 200, nested(60000, "1"), "invalid_json"},
      {"number overflow", 200, R"([{"id": "a", "n": 1e400}])", "invalid_json"},
      {"large answer with an overflow", 200,
       "[" + QByteArray(300 * 1024, ' ') + R"({"n": -1e400}])", "invalid_json"},
      {"invalid UTF-8", 200, "[\"\xC3\x28\"]", "invalid_json"},
  };
  for (const Case& c : cases) {
    // Read as a value tree and as a parsed document (the event lists).
    for (const bool document : {false, true}) {
      fakebackend::ScriptedAnswer answer;
      answer.status = c.status;
      answer.rawBody = c.body;
      server.script("POST", "/rest/v1/rpc/site_stats", answer);
      try {
        // Both readers must fail in the same way, so the checks below do not depend on which one
        // ran.
        if (document) {
          run(sizeOfDocument(client->rpcDocument("site_stats")));
        } else {
          run(client->rpc("site_stats"));
        }
        ADD_FAILURE() << c.name << ": no error";
      } catch (const backend::BackendError& e) {
        EXPECT_EQ(e.status(), c.status) << c.name << document;
        EXPECT_EQ(e.code(), c.code) << c.name << document;
        EXPECT_FALSE(e.message().isEmpty()) << c.name << document;
      }
    }
  }
  // A structured message within the depth limit is still shown as text.
  fakebackend::ScriptedAnswer deepButFine;
  deepButFine.status = 400;
  deepButFine.rawBody = "{\"message\":" + nested(100, "\"x\"") + "}";
  server.script("POST", "/rest/v1/rpc/site_stats", deepButFine);
  try {
    run(client->rpc("site_stats"));
    ADD_FAILURE() << "no error";
  } catch (const backend::BackendError& e) {
    // The expected message is the JSON text of the array itself: 100 opening brackets, "x" in
    // quotes and 100 closing ones.
    EXPECT_EQ(e.message(), QString::fromLatin1(nested(100, "\"x\"")));
  }
}

TEST(BackendConfig, EnvironmentOverridesBuildSettings) {
  qputenv("QUILLET_BACKEND_URL", "http://127.0.0.1:1");
  qputenv("QUILLET_BACKEND_KEY", "k");
  backend::Config c = backend::Config::fromEnvironment();
  EXPECT_EQ(c.url, "http://127.0.0.1:1");
  EXPECT_EQ(c.anonKey, "k");
  // The environment belongs to the whole process, so the variables are removed before the defaults
  // are read and before other tests run.
  qunsetenv("QUILLET_BACKEND_URL");
  qunsetenv("QUILLET_BACKEND_KEY");
  c = backend::Config::fromEnvironment();
  EXPECT_EQ(c.url, "http://127.0.0.1:54321");
  EXPECT_EQ(c.timeout, std::chrono::milliseconds(20000));
}

}  // namespace
}  // namespace backendtest
