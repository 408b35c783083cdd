// Views that watch providers: coalesced rebuilds, re-collected watches, nothing after death.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include "platform/state/state.h"
#include "test_util.h"

namespace state {
namespace {

using testing::Settings;
using testing::turn;

// Counts rebuilds into a variable that outlives the view, so a call into a destroyed view
// would show.
class Counter final : public ConsumerWidget {
 public:
  Counter(Container& c, const StateProvider<int>& count, const StateProvider<Settings>& settings,
          int* rebuilds)
      : ConsumerWidget(nullptr, &c), count_(count), settings_(settings), rebuilds_(rebuilds) {
    label_ = new QLabel(this);
  }
  bool watchCount = true;
  QLabel* label_;

 protected:
  void rebuild() override {
    ++*rebuilds_;
    const QString lang = watch(settings_, [](const Settings& s) { return s.lang; });
    label_->setText(lang + (watchCount ? QString::number(watch(count_)) : QString()));
  }

 private:
  StateProvider<int> count_;
  StateProvider<Settings> settings_;
  int* rebuilds_;
};

struct ViewFixture : ::testing::Test {
  Container c;
  StateProvider<int> count = stateProvider<int>(0);
  StateProvider<Settings> settings = stateProvider<Settings>(Settings{});
  int rebuilds = 0;
};

TEST_F(ViewFixture, BuildsAtTheEndOfTheFirstTurnOrAtOnceWhenAsked) {
  Counter later(c, count, settings, &rebuilds);
  EXPECT_EQ(rebuilds, 0);
  turn();
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(later.label_->text(), "ko0");

  int nowRebuilds = 0;
  Counter now(c, count, settings, &nowRebuilds);
  now.rebuildNow();
  turn();
  EXPECT_EQ(nowRebuilds, 1);  // the scheduled first build is not repeated
}

TEST_F(ViewFixture, ChangesInOneTurnRebuildOnce) {
  Counter view(c, count, settings, &rebuilds);
  view.rebuildNow();
  c.set(count, 1);
  c.set(count, 2);
  c.set(settings, Settings{"en", "light"});
  EXPECT_EQ(rebuilds, 1);
  turn();
  EXPECT_EQ(rebuilds, 2);
  EXPECT_EQ(view.label_->text(), "en2");
}

TEST_F(ViewFixture, SelectedWatchIgnoresOtherFieldsAndDroppedWatchesAreForgotten) {
  Counter view(c, count, settings, &rebuilds);
  view.rebuildNow();
  c.set(settings, Settings{"ko", "dark"});
  turn();
  EXPECT_EQ(rebuilds, 1);

  view.watchCount = false;
  view.rebuildNow();
  c.set(count, 5);  // no longer watched
  turn();
  EXPECT_EQ(rebuilds, 2);
}

TEST_F(ViewFixture, NoCallbackReachesADestroyedView) {
  int listened = 0;
  auto* view = new Counter(c, count, settings, &rebuilds);
  view->rebuildNow();
  struct Listening final : ConsumerWidget {
    Listening(Container& c, const StateProvider<int>& p, int* n) : ConsumerWidget(nullptr, &c) {
      listen(p, [n](int) { ++*n; });
    }
    void rebuild() override {}
  };
  auto* listening = new Listening(c, count, &listened);
  c.set(count, 1);  // a rebuild is now pending
  EXPECT_EQ(listened, 1);
  delete view;
  delete listening;
  turn();
  c.set(count, 2);
  turn();
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(listened, 1);
}

TEST_F(ViewFixture, AutoDisposeProvidersGoWithTheirLastView) {
  int disposed = 0;
  auto shared = provider([&](Ref& ref) {
                  ref.onDispose([&] { ++disposed; });
                  return 1;
                }).autoDispose();
  struct Watching final : ConsumerWidget {
    Watching(Container& c, Provider<int> p) : ConsumerWidget(nullptr, &c), p_(std::move(p)) {}
    void rebuild() override { watch(p_); }
    Provider<int> p_;
  };
  auto first = std::make_unique<Watching>(c, shared);
  auto second = std::make_unique<Watching>(c, shared);
  turn();
  first.reset();
  first = std::make_unique<Watching>(c, shared);  // a new screen takes over in the same turn
  first->rebuildNow();
  second.reset();
  turn();
  EXPECT_EQ(disposed, 0);
  first.reset();
  turn();
  EXPECT_EQ(disposed, 1);
}

struct PlainView final : ConsumerWidget {
  using ConsumerWidget::ConsumerWidget;
  void rebuild() override {}
};

// Two worlds side by side: a view, a view inside it and a plain widget inside that each reach
// their own page's container, never the other world's; so does a sheet on a plain window
// that holds the world's root view.
TEST_F(ViewFixture, ViewsAndWidgetsReachTheirOwnWorld) {
  Container other;
  for (Container* world : {&c, &other}) {
    PlainView page(nullptr, world);
    auto* inner = new PlainView(&page);
    auto* leaf = new QWidget(new QWidget(inner));
    EXPECT_EQ(&inner->container(), world);
    EXPECT_EQ(&containerOf(leaf), world);
    EXPECT_EQ(&containerOf(&page), world);
    QWidget window;
    auto* sheet = new QWidget(&window);
    new PlainView(&window, world);
    EXPECT_EQ(&containerOf(new QWidget(sheet)), world);
  }
}

TEST_F(ViewFixture, OutsideEveryViewThereIsNoContainer) {
  QWidget loose;
  EXPECT_THROW(containerOf(&loose), StateError);
  EXPECT_THROW(containerOf(nullptr), StateError);
  EXPECT_THROW(PlainView inLoose(&loose), StateError);
  EXPECT_THROW(PlainView alone(nullptr, nullptr), StateError);
  // A widget whose page outlived its world finds no container either.
  auto world = std::make_unique<Container>();
  PlainView page(nullptr, world.get());
  QWidget leaf(&page);
  world.reset();
  EXPECT_THROW(containerOf(&leaf), StateError);
}

}  // namespace
}  // namespace state
