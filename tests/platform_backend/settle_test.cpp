// The tests' way to wait: settled() returns only once posted work, deferred deletes, open
// requests and finite animations are done, and names what it waited for when it gives up.
#include <gtest/gtest-spi.h>
#include <QPointer>
#include <QVariantAnimation>

#include "backend_fixture.h"
#include "fake_clock.h"
#include "settle.h"
#include "task_run.h"

namespace backendtest {
namespace {

TEST_F(BackendTest, SettledWaitsForPostedWorkAndDeletes) {
  // A chain of queued calls, each posting the next, ends in a deferred delete.
  auto* doomed = new QObject;
  QPointer<QObject> watch(doomed);
  int steps = 0;
  std::function<void()> step = [&] {
    if (++steps < 50) {
      QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
    } else {
      doomed->deleteLater();
    }
  };
  QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
  testsupport::settled();
  EXPECT_EQ(steps, 50);
  EXPECT_TRUE(watch.isNull());
}

TEST_F(BackendTest, SettledWaitsForOpenRequests) {
  fakebackend::ScriptedAnswer slow;
  slow.delayMs = 300;
  slow.body = Json{{"tracking", 7}};
  server.script("POST", "/rest/v1/rpc/site_stats", slow);
  Json answer;
  const auto end = testsupport::startTask([](backend::Client& c, Json& out) -> QCoro::Task<void> {
    out = co_await c.rpc("site_stats");
  }(*client, answer));
  EXPECT_EQ(backend::openRequests(), 1);
  testsupport::settled();
  EXPECT_TRUE(end->done);
  EXPECT_EQ(answer.dump(), R"({"tracking":7})");
  EXPECT_EQ(backend::openRequests(), 0);
}

TEST_F(BackendTest, SettledWaitsForFiniteAnimationsOnly) {
  QObject owner;
  auto* once = new QVariantAnimation(&owner);
  once->setDuration(150);
  once->setStartValue(0.0);
  once->setEndValue(1.0);
  auto* endless = new QVariantAnimation(&owner);
  endless->setDuration(100);
  endless->setStartValue(0.0);
  endless->setEndValue(1.0);
  endless->setLoopCount(-1);
  // Found through the application, as animations under a window are.
  owner.setParent(qApp);
  once->start();
  endless->start();
  testsupport::settled();
  EXPECT_EQ(once->state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(endless->state(), QAbstractAnimation::Running);
  owner.setParent(nullptr);
}

TEST_F(BackendTest, WaitsThatGiveUpSayWhatTheyWaitedFor) {
  // The request's timeout runs on a fake clock: it ends when the test says, after the checks.
  services::FakeClock clock;
  backend::Client timed(client->config(), &storage);
  timed.setClock(&clock);
  fakebackend::ScriptedAnswer never;
  never.delayMs = 60000;
  server.script("POST", "/rest/v1/rpc/site_stats", never);
  const auto end = testsupport::startTask(
      [](backend::Client& c) -> QCoro::Task<void> { co_await c.rpc("site_stats"); }(timed));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !server.requests().isEmpty(); },
                                     "the request to arrive"));
  EXPECT_NONFATAL_FAILURE(testsupport::settled(100), "1 backend request(s) open");
  EXPECT_NONFATAL_FAILURE(testsupport::waitUntil([] { return false; }, "the moon", 50),
                          "waiting for the moon");
  clock.advance(timed.config().timeout.count() - 1);
  EXPECT_FALSE(end->done);
  clock.advance(1);
  EXPECT_TRUE(testsupport::waitUntil([&] { return end->done; }, "the request to time out"));
  ASSERT_TRUE(end->error);
  try {
    std::rethrow_exception(end->error);
  } catch (const backend::NetworkError& e) {
    EXPECT_TRUE(e.timedOut());
  } catch (...) {
    ADD_FAILURE() << "not a timeout";
  }
}

}  // namespace
}  // namespace backendtest
