// Future providers and async notifiers: loading/data/error, reloads versus refreshes,
// superseded results, awaiting values.
#include <gtest/gtest.h>

#include <QString>
#include <deque>

#include "platform/state/state.h"
#include "test_util.h"

namespace state {
namespace {

using testing::Pending;
using testing::turn;

// A future provider whose every build waits for a result the test hands over.
struct Loader {
  // A deque, because adding at the end leaves references to its elements valid: an older build may
  // still be waiting on its entry when a newer one adds another. The index is the order in which
  // builds started.
  std::deque<Pending<int>> builds;
  StateProvider<int> input = stateProvider<int>(0);
  FutureProvider<int> value = futureProvider([this](Ref& ref) -> QCoro::Task<int> {
    // Watched before the first suspension, so a build keeps the input it began with. With input
    // 10, resolving it with 2 gives 12.
    const int in = ref.watch(input);
    builds.emplace_back();
    const int got = co_await builds.back().wait();
    co_return got + in;
  });
};

TEST(Future, LoadsThenHoldsDataAndListenersSeeBoth) {
  Loader l;
  Container c;
  std::vector<bool> loading;
  auto sub = c.listen(l.value, [&](const AsyncValue<int>& v) { loading.push_back(v.isLoading()); });
  EXPECT_TRUE(c.read(l.value).isLoading());
  EXPECT_FALSE(c.read(l.value).hasValue());
  // Resolving resumes the build inside this call, so the next read already sees the data.
  l.builds[0].resolve(5);
  EXPECT_EQ(c.read(l.value).value(), 5);
  // The listener hears just the change to data; the loading state seen by the reads above brings
  // no call.
  EXPECT_EQ(loading, std::vector<bool>{false});
}

TEST(Future, ASupersededResultIsDiscarded) {
  Loader l;
  Container c;
  auto sub = c.listen(l.value, [](const AsyncValue<int>&) {});
  c.read(l.value);
  c.invalidate(l.value);
  // The read rebuilds at once, without waiting for the end of the turn, so builds[1] exists below.
  c.read(l.value);
  ASSERT_EQ(l.builds.size(), 2u);
  l.builds[1].resolve(2);
  l.builds[0].resolve(1);  // older build finishing last
  EXPECT_EQ(c.read(l.value).value(), 2);
  EXPECT_FALSE(c.read(l.value).isLoading());
}

TEST(Future, KeepsThePreviousValueWhileReloadingAndAfterAFailure) {
  Loader l;
  Container c;
  auto sub = c.listen(l.value, [](const AsyncValue<int>&) {});
  c.read(l.value);
  l.builds[0].resolve(1);

  c.invalidate(l.value);
  // The reload has no result yet, but the value of build 0 stays readable beside the loading flag.
  auto v = c.read(l.value);
  EXPECT_TRUE(v.isLoading());
  EXPECT_EQ(v.value(), 1);

  l.builds[1].fail("offline");
  v = c.read(l.value);
  EXPECT_FALSE(v.isLoading());
  EXPECT_TRUE(v.hasError());
  EXPECT_EQ(v.errorMessage(), "offline");
  // The failure adds its error to the state and does not remove the value 1 loaded before it.
  ASSERT_NE(v.valueOrNull(), nullptr);
  EXPECT_EQ(*v.valueOrNull(), 1);

  c.invalidate(l.value);  // retry after the failure still shows the error and the value
  v = c.read(l.value);
  EXPECT_TRUE(v.isRefreshing());
  EXPECT_TRUE(v.hasError());
  EXPECT_EQ(v.value(), 1);
  l.builds[2].resolve(3);
  EXPECT_EQ(c.read(l.value).value(), 3);
  EXPECT_FALSE(c.read(l.value).hasError());
}

TEST(Future, TellsARefreshFromAReload) {
  // A refresh asks for the same content again, while a reload follows a changed input, so the old
  // value may no longer fit. If both happen in one turn, the reload wins.
  struct Case {
    const char* name;
    bool invalidate;
    bool dependencyChanged;
    bool refreshing;
    bool reloading;
  };
  const Case cases[] = {
      {"invalidate (pull to refresh, retry)", true, false, true, false},
      {"watched provider changed (content key)", false, true, false, true},
      {"both in one turn: the content changes", true, true, false, true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Loader l;
    Container c;
    std::vector<AsyncValue<int>> heard;
    auto sub = c.listen(l.value, [&](const AsyncValue<int>& v) { heard.push_back(v); });
    c.read(l.value);
    l.builds[0].resolve(1);
    // Drops the data event of the first load, so that heard[0] is the start of the rebuild.
    heard.clear();
    if (tc.invalidate) c.invalidate(l.value);
    if (tc.dependencyChanged) c.set(l.input, 10);
    turn();  // the listened provider rebuilds at the end of the turn
    // Exactly one event even when both causes apply: they are merged into a single rebuild.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].isLoading());
    EXPECT_EQ(heard[0].isRefreshing(), tc.refreshing);
    EXPECT_EQ(heard[0].isReloading(), tc.reloading);
    l.builds[1].resolve(2);
    EXPECT_FALSE(c.read(l.value).isRefreshing() || c.read(l.value).isReloading());
  }
}

TEST(Future, FirstLoadIsNeitherRefreshNorReload) {
  auto v = AsyncValue<int>::loading();
  EXPECT_TRUE(v.isLoading());
  EXPECT_FALSE(v.isRefreshing());
  EXPECT_FALSE(v.isReloading());
  // With neither a value nor an error to give, value() throws instead of returning a default.
  EXPECT_THROW(v.value(), StateError);
}

TEST(Future, WhenShowsASpinnerOnlyForFirstLoadsAndReloads) {
  const auto data = AsyncValue<int>::data(1);
  // Built from data, so it holds both the value 1 and an error. The "failed reload" row thus shows
  // that the error is preferred to the kept value.
  const auto failed =
      AsyncValue<int>::errorFrom(data, std::make_exception_ptr(std::runtime_error("x")));
  struct Case {
    const char* name;
    AsyncValue<int> v;
    const char* shows;
  };
  // Loading alone does not choose the spinner. A refresh goes on showing what was there, data or
  // error, while a first load or a reload shows loading.
  const Case cases[] = {
      {"first load", AsyncValue<int>::loading(), "loading"},
      {"data", data, "data"},
      {"refresh keeps data", AsyncValue<int>::loadingFrom(data, LoadCause::Refresh), "data"},
      {"reload spins", AsyncValue<int>::loadingFrom(data, LoadCause::Reload), "loading"},
      {"failed reload", failed, "error"},
      {"retry keeps error", AsyncValue<int>::loadingFrom(failed, LoadCause::Refresh), "error"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    const QString shows = tc.v.when([](int) { return QString("data"); },
                                    [](std::exception_ptr) { return QString("error"); },
                                    [] { return QString("loading"); });
    EXPECT_EQ(shows, tc.shows);
  }
}

TEST(Future, FutureAndRefreshAwaitTheNewData) {
  Loader l;
  Container c;
  auto first = c.future(l.value);
  l.builds[0].resolve(1);
  EXPECT_EQ(testing::wait(first), 1);
  EXPECT_EQ(testing::wait(c.future(l.value)), 1);  // already there

  // refresh() starts the new build right away, and its task waits for that build and not for the
  // value 1 still held.
  auto again = c.refresh(l.value);
  ASSERT_EQ(l.builds.size(), 2u);
  l.builds[1].resolve(2);
  EXPECT_EQ(testing::wait(again), 2);

  auto failing = c.refresh(l.value);
  l.builds[2].fail("down");
  // The awaiting side gets the build's own exception, although an earlier load had succeeded.
  EXPECT_THROW(testing::wait(failing), std::runtime_error);
}

TEST(Future, AwaitingFollowsARebuildThatSupersedesTheLoad) {
  Loader l;
  Container c;
  auto t = c.future(l.value);
  c.set(l.input, 10);  // the awaited load is superseded before it ends
  turn();
  ASSERT_EQ(l.builds.size(), 2u);
  // The result of the superseded build must not complete the task, which goes on waiting for the
  // newer one.
  l.builds[0].resolve(1);
  EXPECT_FALSE(t.isReady());
  l.builds[1].resolve(2);
  // The second build returns 2 plus the new input 10.
  EXPECT_EQ(testing::wait(t), 12);
}

TEST(Future, AwaitingKeepsAnAutoDisposeProviderAlive) {
  Loader l;
  auto value = l.value.autoDispose();
  Container c;
  auto t = c.future(value);
  // Nothing listens here, so the pending task alone has to keep the provider through the ends of
  // these turns.
  turn();
  turn();
  EXPECT_TRUE(c.exists(value));
  l.builds[0].resolve(3);
  EXPECT_EQ(testing::wait(t), 3);
  // Once the task is done nothing holds the provider, and it goes at the end of the turn.
  turn();
  EXPECT_FALSE(c.exists(value));
}

TEST(Future, AProviderAwaitingAnotherReloadsWithIt) {
  Loader l;
  // Counts the runs of plusOne itself, apart from those of the loader it awaits.
  int builds = 0;
  auto plusOne = futureProvider([&](Ref& ref) -> QCoro::Task<int> {
    ++builds;
    // Awaiting through ref also makes l.value a dependency, so a reload there starts this build
    // again.
    co_return co_await ref.future(l.value) + 1;
  });
  Container c;
  auto sub = c.listen(plusOne, [](const AsyncValue<int>&) {});
  c.read(plusOne);
  l.builds[0].resolve(1);
  EXPECT_EQ(c.read(plusOne).value(), 2);

  c.set(l.input, 10);
  turn();
  EXPECT_TRUE(c.read(plusOne).isReloading());
  l.builds[1].resolve(1);
  // The loader gives 1 + 10 = 11 and this provider adds 1.
  EXPECT_EQ(c.read(plusOne).value(), 12);
  // One build for the first load and one for the reload. The arrival of the loader's data resumes
  // the waiting build and does not start a third.
  EXPECT_EQ(builds, 2);
}

TEST(Future, DisposalWhileLoadingDropsTheResultAndKeepsTheKey) {
  std::deque<Pending<int>> pending;
  std::vector<QString> finished;
  // The id is a reference and the coroutine uses it after its wait, so the key must stay alive
  // until the build ends, even if the provider is disposed before that.
  auto item = futureFamily<QString, int>([&](Ref& ref, const QString& id) -> QCoro::Task<int> {
                pending.emplace_back();
                const int v = co_await pending.back().wait();
                finished.push_back(id);  // the key is still valid after the provider went
                co_return v;
              }).autoDispose();
  Container c;
  {
    // The key is a temporary string, so it has to be stored somewhere to outlast this statement.
    // The subscription ends with the block, which leaves the provider without a listener.
    auto sub = c.listen(item(QString("event-") + QString::number(42)), [](auto&) {});
  }
  turn();
  EXPECT_FALSE(c.exists(item("event-42")));
  // The body still runs to its end after the disposal, but its result is dropped.
  pending[0].resolve(1);
  EXPECT_EQ(finished, std::vector<QString>{"event-42"});
}

TEST(Future, AwaitersHearOfTheContainerGoing) {
  Loader l;
  // Held outside the block so that the task outlives the container it came from.
  std::optional<QCoro::Task<int>> t;
  {
    Container c;
    t.emplace(c.future(l.value));
  }
  // The await ends with an error when the container goes; otherwise it would stay pending for
  // good.
  EXPECT_THROW(testing::wait(*t), StateError);
  l.builds[0].resolve(1);  // the orphaned build ends quietly
}

TEST(Future, OverrideWithValueIsDataAtOnce) {
  Loader l;
  Container c({l.value.overrideWithValue(9)});
  // No build is resolved here, so the 9 can only come from the override.
  EXPECT_EQ(c.read(l.value).value(), 9);
}

class Comments final : public AsyncNotifier<QStringList> {
 public:
  QCoro::Task<QStringList> build(Ref&) override {
    loads.emplace_back();
    co_return co_await loads.back().wait();
  }
  void add(const QString& text) {
    // value() throws during a first load, hence the check. While a reload runs, the previous list
    // is still there and is extended.
    QStringList now = state().hasValue() ? state().value() : QStringList();
    now << text;
    setData(now);
  }
  QCoro::Task<QStringList> loaded() { return future(); }
  // As in Loader, a deque keeps the entry a suspended build waits on in place when another load is
  // added.
  std::deque<Pending<QStringList>> loads;
};

TEST(AsyncNotifier, BuildsAsynchronouslyAndItsOwnStateWinsOverAPendingBuild) {
  const auto comments = notifierProvider<Comments>();
  Container c;
  auto sub = c.listen(comments, [](const AsyncValue<QStringList>&) {});
  Comments& n = c.notifier(comments);
  auto loaded = n.loaded();
  n.loads[0].resolve({"a"});
  EXPECT_EQ(testing::wait(loaded), QStringList{"a"});

  c.invalidate(comments);
  // The rebuild runs on the same notifier object, so n stays valid and the new load is n.loads[1].
  c.read(comments);
  n.add("b");  // published while the reload runs
  n.loads[1].resolve({"stale"});
  // add() extended the kept list {"a"} to {"a", "b"}. Setting the state supersedes the running
  // build, so its later "stale" result is discarded.
  EXPECT_EQ(c.read(comments).value(), (QStringList{"a", "b"}));
}

}  // namespace
}  // namespace state
