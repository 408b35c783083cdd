// Synchronous providers: watch and rebuild, selectors, listen, invalidate, auto-dispose,
// families, overrides, errors, notifiers.
#include <gtest/gtest.h>

#include <QString>
#include <utility>
#include <vector>

#include "platform/state/state.h"
#include "test_util.h"

namespace state {
namespace {

using testing::Settings;
using testing::turn;

// Providers are declared per test (as locals) so builds and counts do not leak between tests.
struct Graph {
  // The builds below capture this Graph by address and count into it, so it must not be copied or
  // moved, and it has to stay alive for as long as a container may build from it.
  int sourceBuilds = 0, derivedBuilds = 0;
  StateProvider<int> source = stateProvider<int>([this](Ref&) {
    ++sourceBuilds;
    return 1;
  });
  Provider<int> derived = provider([this](Ref& ref) {
    ++derivedBuilds;
    return ref.watch(source) * 10;
  });
  // With the source at 1 the chain gives 1, then 1 * 10 = 10, then 10 + 1 = 11.
  Provider<int> chained = provider([this](Ref& ref) { return ref.watch(derived) + 1; });
};

TEST(Provider, BuildsOnceAndReadsAreFreshAfterAChange) {
  Graph g;
  Container c;
  EXPECT_EQ(c.read(g.chained), 11);
  EXPECT_EQ(c.read(g.chained), 11);
  // One build after two reads: the second read is answered from the kept value.
  EXPECT_EQ(g.derivedBuilds, 1);

  c.set(g.source, 2);
  // No turn has passed: the read itself brings the chain up to date.
  EXPECT_EQ(c.read(g.chained), 21);
  EXPECT_EQ(g.derivedBuilds, 2);
  // Setting a state provider replaces its value without running its build, so this count stays at
  // 1.
  EXPECT_EQ(g.sourceBuilds, 1);
}

TEST(Provider, ListenersOfADependentHearOnceAtTheEndOfTheTurn) {
  Graph g;
  Container c;
  std::vector<std::pair<std::optional<int>, int>> heard;
  // Listening builds the chain right away, which is where the later previous value of 11 comes
  // from. The subscription has to be held, because listening ends when it is destroyed.
  auto sub = c.listen(
      g.chained, [&](const std::optional<int>& prev, int next) { heard.emplace_back(prev, next); });
  c.set(g.source, 2);
  c.set(g.source, 3);
  EXPECT_TRUE(heard.empty());
  turn();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], std::make_pair(std::optional<int>(11), 31));
  // One build for the listen and one at the end of the turn, when the source is already 3 (3 * 10
  // + 1 = 31). The passing value 2 is never built.
  EXPECT_EQ(g.derivedBuilds, 2);
}

TEST(Provider, DependenciesAreCollectedAfreshOnEveryBuild) {
  Container c;
  auto useA = stateProvider<bool>(true);
  auto a = stateProvider<int>(1);
  auto b = stateProvider<int>(2);
  int builds = 0;
  auto pick = provider([&](Ref& ref) {
    ++builds;
    // Only the branch taken calls watch, so each build depends on useA and on just one of a and b.
    return ref.watch(useA) ? ref.watch(a) : ref.watch(b);
  });
  EXPECT_EQ(c.read(pick), 1);
  c.set(useA, false);
  EXPECT_EQ(c.read(pick), 2);
  const int before = builds;
  c.set(a, 100);  // no longer watched
  EXPECT_EQ(c.read(pick), 2);
  EXPECT_EQ(builds, before);
  c.set(b, 5);
  EXPECT_EQ(c.read(pick), 5);
}

TEST(Provider, SelectorWatchRebuildsOnlyWhenTheSelectionChanges) {
  struct Case {
    const char* name;
    Settings next;
    bool rebuilds;
  };
  // Each case starts from the default settings, "ko" and "light", so the first changes only the
  // theme and the last changes nothing.
  const Case cases[] = {
      {"other field changed", {"ko", "dark"}, false},
      {"selected field changed", {"en", "light"}, true},
      {"same value", {"ko", "light"}, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Container c;
    auto settings = stateProvider<Settings>(Settings{});
    int builds = 0;
    auto lang = provider([&](Ref& ref) {
      ++builds;
      // The selector narrows the dependency to the language; a new Settings value with an equal
      // language leaves this build alone.
      return ref.watch(settings, [](const Settings& s) { return s.lang; });
    });
    int heard = 0;
    auto sub = c.listen(lang, [&](const QString&) { ++heard; });
    c.set(settings, tc.next);
    turn();
    EXPECT_EQ(c.read(lang), tc.next.lang);
    // The listen above accounts for the first build; a second one happens only if the language
    // changed.
    EXPECT_EQ(builds, tc.rebuilds ? 2 : 1);
    EXPECT_EQ(heard, tc.rebuilds ? 1 : 0);
  }
}

TEST(Provider, ListenReportsPreviousAndNextAndCanFireAtOnce) {
  for (bool fire : {false, true}) {
    SCOPED_TRACE(fire);
    Container c;
    auto p = stateProvider<int>(1);
    std::vector<std::pair<std::optional<int>, int>> heard;
    auto sub = c.listen(
        p, [&](const std::optional<int>& prev, int next) { heard.emplace_back(prev, next); }, fire);
    // Listeners directly on a state provider hear inside set, so no turn is needed here and both 2
    // and 3 are reported. Listeners of a dependent provider hear only the final value of the turn.
    c.set(p, 2);
    c.set(p, 2);  // equal: nobody hears it
    c.set(p, 3);
    std::vector<std::pair<std::optional<int>, int>> want;
    // The immediate call has no earlier value to report, so its previous is empty.
    if (fire) want.emplace_back(std::nullopt, 1);
    want.emplace_back(1, 2);
    want.emplace_back(2, 3);
    EXPECT_EQ(heard, want);

    sub.close();
    c.set(p, 4);
    EXPECT_EQ(heard.size(), want.size());
  }
}

TEST(Provider, InvalidateRunsTheBuildAgainAndOnDisposeBetweenBuilds) {
  Container c;
  int builds = 0, disposed = 0;
  auto p = stateProvider<int>([&](Ref& ref) {
    ref.onDispose([&] { ++disposed; });
    return ++builds * 100;
  });
  EXPECT_EQ(c.read(p), 100);
  c.set(p, 7);
  c.invalidate(p);
  // Invalidating only marks the value as stale. The cleanup waits for the next build, which the
  // read below brings about.
  EXPECT_EQ(disposed, 0);
  EXPECT_EQ(c.read(p), 200);  // a state provider goes back to its build
  EXPECT_EQ(disposed, 1);
}

TEST(Provider, InvalidatingAFamilyRebuildsEveryMember) {
  Container c;
  int builds = 0;
  auto item = family<int>([&](Ref&, const int& k) {
    ++builds;
    return k;
  });
  c.read(item(1));
  c.read(item(2));
  c.invalidate(item);
  c.read(item(1));
  c.read(item(2));
  // Two keys, each built once before and once after the family was invalidated.
  EXPECT_EQ(builds, 4);
}

TEST(AutoDispose, GoesAtTheEndOfTheTurnUnlessWatchedAgain) {
  struct Case {
    const char* name;
    bool autoDispose;
    bool rewatchInSameTurn;
    bool alive;
  };
  const Case cases[] = {
      {"auto-dispose, left", true, false, false},
      {"auto-dispose, re-watched in the turn", true, true, true},
      {"kept alive", false, false, true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Container c;
    int builds = 0, disposed = 0;
    auto p = provider([&](Ref& ref) {
      ref.onDispose([&] { ++disposed; });
      return ++builds;
    });
    if (tc.autoDispose) p = p.autoDispose();
    auto sub = c.listen(p, [](int) {});
    // Closing at once leaves a built provider with no listener, the state in which disposal is
    // decided at the end of the turn.
    sub.close();
    EXPECT_TRUE(c.exists(p));  // not before the end of the turn
    // Declared outside the if so that the new subscription is still held when the turn ends.
    Subscription again;
    if (tc.rewatchInSameTurn) again = c.listen(p, [](int) {});
    turn();
    EXPECT_EQ(c.exists(p), tc.alive);
    EXPECT_EQ(disposed, tc.alive ? 0 : 1);
    c.read(p);
    // A provider that survived answers the read from its kept value; one that was disposed has to
    // build a second time.
    EXPECT_EQ(builds, tc.alive ? 1 : 2);
  }
}

TEST(AutoDispose, ReleasesWhatItWatchedAndHonoursKeepAlive) {
  Container c;
  auto leaf = provider([](Ref&) { return 1; }).autoDispose();
  // Kept outside the build so the test can release it later; while it is open, the cached provider
  // stays even with nobody watching.
  KeepAliveLink link;
  auto cached = provider([&](Ref& ref) {
                  link = ref.keepAlive();
                  return 2;
                }).autoDispose();
  // The leaf is watched and so lives as long as top does. The cached one is merely read, which
  // leaves its link as the thing that holds it.
  auto top = provider([&](Ref& ref) { return ref.watch(leaf) + ref.read(cached); }).autoDispose();
  {
    auto sub = c.listen(top, [](int) {});
    EXPECT_EQ(c.read(top), 3);
  }
  turn();  // top goes; leaf loses its only watcher and goes too
  turn();
  EXPECT_FALSE(c.exists(top));
  EXPECT_FALSE(c.exists(leaf));
  EXPECT_TRUE(c.exists(cached));
  link.close();
  turn();
  EXPECT_FALSE(c.exists(cached));
}

TEST(Family, EqualKeysAreTheSameProvider) {
  Container c;
  int builds = 0;
  auto byPair =
      family<std::pair<QString, QString>>([&](Ref&, const std::pair<QString, QString>& k) {
        ++builds;
        return k.first + ":" + k.second;
      });
  EXPECT_EQ(byPair({"tag", "a"}).id(), byPair({"tag", "a"}).id());
  EXPECT_NE(byPair({"tag", "a"}).id(), byPair({"person", "a"}).id());
  EXPECT_EQ(c.read(byPair({"tag", "a"})), "tag:a");
  EXPECT_EQ(c.read(byPair({QString("tag"), QString("a")})), "tag:a");
  EXPECT_EQ(c.read(byPair({"person", "a"})), "person:a");
  // Three reads but two distinct keys; keys are compared by value, so the pair built from separate
  // strings finds the existing member.
  EXPECT_EQ(builds, 2);
}

TEST(Family, AutoDisposeMembersGoOnTheirOwn) {
  Container c;
  auto item = family<QString>([](Ref&, const QString& id) { return id.size(); }).autoDispose();
  auto keep = c.listen(item("kept"), [](qsizetype) {});
  // A read leaves no listener behind, so this member may go at the end of the turn while the
  // listened one stays.
  c.read(item("dropped"));
  turn();
  EXPECT_TRUE(c.exists(item("kept")));
  EXPECT_FALSE(c.exists(item("dropped")));
}

TEST(Override, ReplacesBuildsInOneContainerOnly) {
  auto base = provider([](Ref&) { return 1; });
  auto plusOne = provider([&](Ref& ref) { return ref.watch(base) + 1; });
  auto item = family<int>([](Ref&, const int& k) { return k; });

  Container real;
  Container byValue({base.overrideWithValue(10)});
  Container byBuild({plusOne.overrideWith([](Ref&) { return 42; })});
  Container byFamily(
      {item.overrideWith([](Ref&, const int& k) { return -k; }), item(3).overrideWithValue(300)});

  EXPECT_EQ(real.read(plusOne), 2);
  // Only base is replaced here; plusOne still runs its own build on top of it, 10 + 1 = 11.
  EXPECT_EQ(byValue.read(plusOne), 11);
  EXPECT_EQ(byBuild.read(plusOne), 42);
  EXPECT_EQ(byFamily.read(item(2)), -2);
  EXPECT_EQ(byFamily.read(item(3)), 300);  // a member's own override wins
  EXPECT_EQ(real.read(item(2)), 2);
}

// A type of its own shows that readers get the very exception the build threw, not a StateError.
struct Boom : std::runtime_error {
  Boom() : std::runtime_error("boom") {}
};

TEST(Errors, AThrowingBuildPropagatesToReadersUntilItBuildsAgain) {
  Container c;
  auto fail = stateProvider<bool>(true);
  auto risky = provider([&](Ref& ref) {
    // The watch comes before the throw, so the failed build still depends on the flag and runs
    // again once it changes.
    if (ref.watch(fail)) throw Boom();
    return 1;
  });
  auto dependent = provider([&](Ref& ref) { return ref.watch(risky) + 1; });
  EXPECT_THROW(c.read(risky), Boom);
  EXPECT_THROW(c.read(dependent), Boom);
  c.set(fail, false);
  EXPECT_EQ(c.read(dependent), 2);
}

TEST(Errors, AProviderThatWatchesItselfFails) {
  Container c;
  // The build needs the provider it belongs to, which does not exist yet when the lambda is
  // written. The pointer is filled in before the first read.
  Provider<int>* self = nullptr;
  auto loop = provider([&](Ref& ref) { return ref.watch(*self); });
  self = &loop;
  EXPECT_THROW(c.read(loop), StateError);
}

class Scope : public Notifier<QString> {
 public:
  QString build(Ref& ref) override {
    ++builds;
    // Watching the default means that a change to it builds again and replaces whatever set or
    // append had published.
    return ref.watch(defaultScope());
  }
  void set(const QString& s) { setState(s); }
  void append(const QString& s) { setState(state() + s); }
  int builds = 0;
  // The static local gives every caller the same provider, so the build and the test refer to one
  // identity, while its value is held by each container.
  static const StateProvider<QString>& defaultScope() {
    static const auto p = stateProvider<QString>(QString("home"));
    return p;
  }
};

TEST(Notifier, OperationsPublishAndWatchedChangesRebuildTheSameInstance) {
  Container c;
  const auto scope = notifierProvider<Scope>();
  int heard = 0;
  auto sub = c.listen(scope, [&](const QString&) { ++heard; });
  Scope& n = c.notifier(scope);
  n.set("world");
  n.set("world");  // the same value notifies nobody
  n.append("!");
  EXPECT_EQ(c.read(scope), "world!");
  // Heard for "world" and "world!"; the initial "home" is not reported because the listener did
  // not ask to fire at once.
  EXPECT_EQ(heard, 2);

  c.set(Scope::defaultScope(), QString("all"));
  EXPECT_EQ(c.read(scope), "all");
  EXPECT_EQ(&c.notifier(scope), &n);
  // Once for the listen and once for the changed default; publishing through setState runs no
  // build.
  EXPECT_EQ(n.builds, 2);
}

class FakeScope final : public Scope {
 public:
  QString build(Ref&) override { return "fake"; }
};

TEST(Notifier, CanBeOverriddenWithASubclass) {
  const auto scope = notifierProvider<Scope>();
  Container c({scope.overrideWith([] { return std::make_shared<FakeScope>(); })});
  EXPECT_EQ(c.read(scope), "fake");
}

TEST(ContainerLife, DestroyingTheContainerDisposesEverything) {
  // Lives outside the container's block, so the cleanups that run during its destruction can still
  // count here.
  int disposed = 0;
  auto a = provider([&](Ref& ref) {
    ref.onDispose([&] { ++disposed; });
    return 1;
  });
  auto b = provider([&](Ref& ref) {
    ref.onDispose([&] { ++disposed; });
    return ref.watch(a);
  });
  Subscription outlives;
  {
    Container c;
    outlives = c.listen(b, [](int) {});
  }
  // Listening to b also built a through the watch, so each of the two runs its cleanup once.
  EXPECT_EQ(disposed, 2);
  EXPECT_FALSE(outlives.isActive());
  outlives.close();  // harmless after the container is gone
}

}  // namespace
}  // namespace state
