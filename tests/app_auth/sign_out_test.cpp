// Sign-out with hooks that may hang, and account deletion by its answers.
#include "auth_app_fixture.h"

namespace authapp {
namespace {

// A hook that only ends when told to (or never).
struct HangingHook {
  std::shared_ptr<std::coroutine_handle<>> waiter = std::make_shared<std::coroutine_handle<>>();
  int calls = 0;
  struct Awaiter {
    std::shared_ptr<std::coroutine_handle<>> w;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept { *w = h; }
    void await_resume() const noexcept {}
  };
  data::SignOutHook hook() {
    return [this]() -> QCoro::Task<void> {
      ++calls;
      co_await Awaiter{waiter};
    };
  }
};

TEST_F(AuthAppTest, SignOutGoesOnThreeSecondsAfterAHookHangs) {
  HangingHook hanging;
  int quick = 0;
  hooks = {hanging.hook(), [&quick]() -> QCoro::Task<void> {
             ++quick;
             throw std::runtime_error("offline");  // swallowed
             co_return;
           }};
  notifier().continueAsGuest();
  signIn();
  wait(store->setString("recall_job", "j"));
  wait(store->setString("recall_query", "q"));

  bool done = false;
  // A named closure: it must outlive the coroutine that runs in it.
  auto signOut = [&]() -> QCoro::Task<void> {
    co_await notifier().signOut();
    done = true;
  };
  auto task = signOut();
  EXPECT_EQ(hanging.calls, 1);
  EXPECT_EQ(quick, 1);
  clock.advance(data::kSignOutHookLimitMs - 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(done);
  EXPECT_TRUE(current().user.has_value());
  clock.advance(1);
  QCoro::waitFor(std::move(task));
  EXPECT_TRUE(done);
  EXPECT_EQ(current(), data::AuthState{});
  EXPECT_FALSE(store->contains("recall_job"));
  EXPECT_FALSE(store->contains("recall_query"));
  EXPECT_EQ(store->getBool("guest"), false);
  EXPECT_FALSE(store->contains(client->config().sessionKey));
  EXPECT_EQ(fake->lastRequest()->path, "/auth/v1/logout");
}

// The usual case: a hook that finishes a turn later (a preference write, like the home-screen
// key's) and one that finishes at once. Sign-out waits for both, then ends the session; the
// shared state of the wait lives until the last hook is done with it.
TEST_F(AuthAppTest, SignOutWaitsForHooksThatFinishLater) {
  QStringList done;
  QList<qsizetype> logoutsAtWrite;  // sign-outs the service had seen when the write ended
  hooks = {[this, &done, &logoutsAtWrite]() -> QCoro::Task<void> {
             auto write = store->setString("hook_write", "1");
             co_await std::move(write);
             done << "write";
             logoutsAtWrite << fake->requestsTo("/auth/v1/logout").size();
           },
           [&done]() -> QCoro::Task<void> {
             done << "at once";
             co_return;
           }};
  signIn();
  wait(notifier().signOut());
  EXPECT_EQ(done, (QStringList{"at once", "write"}));
  EXPECT_EQ(logoutsAtWrite, QList<qsizetype>{0});
  EXPECT_EQ(current(), data::AuthState{});
  EXPECT_EQ(fake->requestsTo("/auth/v1/logout").size(), 1);
  // A second sign-out in the same run goes the same way.
  signIn();
  wait(notifier().signOut());
  EXPECT_EQ(done.size(), 4);
  EXPECT_EQ(logoutsAtWrite, (QList<qsizetype>{0, 1}));
  EXPECT_EQ(fake->requestsTo("/auth/v1/logout").size(), 2);
}

TEST_F(AuthAppTest, DeletionByItsAnswer) {
  signIn();
  const struct {
    int status;
    AuthFail kind;
  } refused[] = {{204, AuthFail::generic}, {500, AuthFail::generic}};
  for (const auto& c : refused) {
    fakebackend::ScriptedAnswer a;
    a.status = c.status;
    a.body = c.status == 204 ? Json() : Json{{"error", "internal"}};
    fake->script("POST", "/functions/v1/delete-account", a);
    const data::AuthFailure f = failure(notifier().deleteAccount());
    EXPECT_EQ(f.kind(), c.kind) << c.status;
    if (c.status == 204) {
      EXPECT_EQ(f.cause().toString(), "204");
    }
    EXPECT_TRUE(current().user.has_value()) << c.status;  // nothing local is removed
  }
  wait(notifier().deleteAccount());
  EXPECT_FALSE(current().user.has_value());
  EXPECT_FALSE(fakeAuth->hasUser("ann@example.org"));
  const auto call = fake->requestsTo("/functions/v1/delete-account").last();
  EXPECT_TRUE(call.body.isEmpty());
  EXPECT_TRUE(call.header("authorization").startsWith("Bearer access-"));
}

}  // namespace
}  // namespace authapp
