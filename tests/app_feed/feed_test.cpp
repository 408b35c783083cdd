// Live feed: pending rules, section and chip order, category sizes, on-this-day rows,
// failures, the empty page and a scope change.
#include <QTest>

#include "app/core/tab_prefs.h"
#include "app/features/feed/feed_logic.h"
#include "app/features/feed/feed_screen.h"
#include "app/widgets/event_card.h"
#include "browse_fixture.h"
#include "settle.h"

using testsupport::settled;

using namespace browsetest;
using state::AsyncValue;
using state::LoadCause;

namespace {

// Runs the rule on hand-built values, with no screen or backend. The cause of a load decides, not
// whether an earlier value exists: the same loaded data is pending under Reload but not under
// Refresh, and a Refresh over an error is not pending either.
TEST(FeedLogicTest, Pending) {
  using V = AsyncValue<QList<data::EventItem>>;
  const V loaded = V::data({});
  const V failed = V::error(std::make_exception_ptr(std::runtime_error("x")));
  const struct {
    const char* name;
    V value;
    bool pending;
  } cases[] = {
      {"first load", V::loading(), true},
      {"reload for scope", V::loadingFrom(loaded, LoadCause::Reload), true},
      {"pull to refresh", V::loadingFrom(loaded, LoadCause::Refresh), false},
      {"retry after failure", V::loadingFrom(failed, LoadCause::Refresh), false},
      {"loaded", loaded, false},
      {"failed", failed, false},
  };
  // The case name goes into the message because EXPECT_EQ lets the loop run on, so one run can
  // report several failing rows.
  for (const auto& c : cases) EXPECT_EQ(feed::isPending(c.value), c.pending) << c.name;
}

class FeedTest : public BrowseFixture {
 protected:
  // The screen is shown, but its blocks may still be waiting for replies when this returns, so
  // callers spin on idle() or on a widget before they check content. The screen uses the fixture's
  // container, so it has to be gone before the container is.
  std::unique_ptr<feed::FeedScreen> open() {
    auto s = std::make_unique<feed::FeedScreen>(nullptr, container.get());
    s->resize(800, 3000);
    s->show();
    settled();
    return s;
  }
  // Settled: no spinner row in the body.
  static bool idle(feed::FeedScreen* s) {
    // The missing spinner alone is not enough, since a body with no rows at all has none either;
    // the second half rules that out.
    return s->findChild<QWidget*>("spinner-row") == nullptr && !s->list()->body().isEmpty();
  }
  core::TabPrefsNotifier& tabs() { return container->notifier(core::tabPrefsProvider); }
  // Numbers run on across the categories, so no two events share one: {"crime", 3}, {"politics",
  // 3} gives 100 to 102 and then 103 to 105. All are concluded, which keeps them out of the live
  // section.
  void seedCategories(const QList<QPair<QString, int>>& counts, int firstNumber = 100) {
    QList<FakeEvent> events;
    int n = firstNumber;
    for (const auto& [cat, count] : counts)
      for (int i = 0; i < count; ++i)
        events.append(
            {n++, cat, QStringLiteral("concluded"), QStringLiteral("s"), {"KR"}, false, {}, 2});
    setEvents(events);
  }
};

// The categories are seeded in another order than the one expected, so the section order has to
// come from the tab preferences and not from the rows.
TEST_F(FeedTest, SectionOrderChipsAndReset) {
  // Three events in each of four categories; none live.
  seedCategories({{"crime", 3}, {"politics", 3}, {"society", 3}, {"stock", 3}});
  auto s = open();
  ASSERT_TRUE(spinUntil([&] { return s->sectionKeys().size() == 4 && idle(s.get()); }));
  EXPECT_EQ(s->sectionKeys(), QStringList({"society", "politics", "stock", "crime"}));
  EXPECT_EQ(s->chipKeys(), core::categoryKeys());

  // Crime moves to the front and politics is hidden, so society, politics, stock, crime becomes
  // crime, society, stock, with the rest keeping their relative order.
  QStringList order = core::categoryKeys();
  order.move(order.indexOf("crime"), 0);
  tabs().set(order, {"politics"});
  ASSERT_TRUE(spinUntil([&] {
    return s->sectionKeys() == QStringList({"crime", "society", "stock"});
  }));
  EXPECT_FALSE(s->chipKeys().contains("politics"));
  EXPECT_EQ(s->chipKeys().first(), "crime");
  // The key list and the widgets are checked separately: a chip could leave the list and still
  // stand on the page.
  EXPECT_EQ(s->findChild<QWidget*>("chip-politics"), nullptr);

  tabs().reset();
  EXPECT_TRUE(spinUntil([&] {
    return s->sectionKeys() == QStringList({"society", "politics", "stock", "crime"});
  }));
}

// Two sports events make no section, while seven culture events make one that shows three cards.
// Nine on-this-day entries are cut to five rows.
TEST_F(FeedTest, CategorySizesAndOnThisDay) {
  seedCategories({{"sports", 2}, {"culture", 7}});
  Json days = Json::array();
  for (int i = 1; i <= 9; ++i)
    days.push_back({{"event_id", uid(i).toStdString()},
                    {"title", "Past"},
                    {"entry_title", ""},
                    {"years_ago", i},
                    {"exact", i % 2 == 0},
                    {"memorial", i == 1}});
  // The answer is set before open(), because showing the screen starts the reads.
  setRpc("on_this_day", days);
  auto s = open();
  ASSERT_TRUE(spinUntil([&] { return !s->sectionKeys().isEmpty() && idle(s.get()); }));
  EXPECT_EQ(s->sectionKeys(), QStringList({"culture"}));
  auto* culture = s->findChild<QWidget*>("feed-section-cat-culture");
  EXPECT_EQ(all<widgets::EventCard>(culture).size(), 3);
  const auto rows = all<feed::OnThisDayRow>(s.get());
  // This has to be an ASSERT, since the loop below indexes five rows. Only the fifth may carry the
  // last flag, although the backend sent nine.
  ASSERT_EQ(rows.size(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i]->last(), i == 4);
}

// Three phases share one backend, each with its own screen in its own scope: all empty, all but
// one failing, then all failing. The scripts of the second phase stay in force for the third,
// which therefore adds only the on-this-day failure.
TEST_F(FeedTest, FailuresAndEmpty) {
  // Everything loaded and empty.
  {
    auto s = open();
    ASSERT_TRUE(spinUntil([&] { return s->findChild<QWidget*>("empty-note") != nullptr; }));
    EXPECT_TRUE(s->sectionKeys().isEmpty());
  }
  settled();  // the blocks' providers go with the screen
  // Four fail, on-this-day answers.
  const Json err{{"message", "down"}};
  // A count of -1 keeps the failure in place for repeated requests, so a second read cannot
  // quietly succeed.
  fake->script("GET", "/rest/v1/events", {.status = 500, .body = err, .count = -1});
  fake->script("POST", "/rest/v1/rpc/recently_concluded",
               {.status = 500, .body = err, .count = -1});
  setRpc("on_this_day", Json::array({{{"event_id", uid(1).toStdString()},
                                      {"title", "Past"},
                                      {"entry_title", "e"},
                                      {"years_ago", 3}}}));
  {
    // The region is changed while no screen is open, and the next phase uses yet another one, so
    // that phase does not open on the region that has just been answered.
    container->set(data::contentSettingsProvider, data::ContentSettings{"ko", "US"});
    auto s = open();
    // One answered block is enough to keep both the page-wide error and the empty note away, even
    // with the other reads failing.
    ASSERT_TRUE(
        spinUntil([&] { return all<feed::OnThisDayRow>(s.get()).size() == 1 && idle(s.get()); }));
    EXPECT_EQ(s->findChild<QWidget*>("error-retry"), nullptr);
    EXPECT_EQ(s->findChild<QWidget*>("empty-note"), nullptr);
  }
  settled();
  fake->script("POST", "/rest/v1/rpc/on_this_day", {.status = 500, .body = err, .count = -1});
  {
    container->set(data::contentSettingsProvider, data::ContentSettings{"ko", "JP"});
    auto s = open();
    ASSERT_TRUE(spinUntil([&] { return s->findChild<QWidget*>("error-retry") != nullptr; }));
  }
}

// The only category with events is hidden, so nothing is left to list, yet the empty note must
// stay away. That differs from the first phase of FailuresAndEmpty, where nothing is hidden and
// the note does appear.
TEST_F(FeedTest, HiddenCategoriesAndEmptyBlocksShowOnlyTheHeader) {
  seedCategories({{"crime", 3}});
  QStringList hidden{"crime"};
  tabs().set(core::categoryKeys(), hidden);
  auto s = open();
  // Waiting for the request first matters: a missing spinner proves nothing until the reads have
  // started.
  ASSERT_TRUE(spinUntil([&] { return rpcCalls("on_this_day") == 1; }));
  ASSERT_TRUE(spinUntil([&] { return s->findChild<QWidget*>("spinner-row") == nullptr; }));
  settled();
  EXPECT_EQ(s->findChild<QWidget*>("empty-note"), nullptr);
  EXPECT_EQ(s->findChild<QWidget*>("error-retry"), nullptr);
  EXPECT_TRUE(s->sectionKeys().isEmpty());
  EXPECT_NE(s->findChild<QWidget*>("feed-header"), nullptr);
  // Blocks without content stay in the body as widgets, so their height is checked rather than
  // their number; a height above zero would leave a gap on the page.
  for (QWidget* w : s->list()->body()) EXPECT_EQ(w->sizeHint().height(), 0);
}

TEST_F(FeedTest, ScopeChangeKeepsOnThisDayAndClassics) {
  QList<FakeEvent> events;
  for (int n = 1; n <= 4; ++n) events.append(FakeEvent{n});  // live, classic (entry_count >= 8)
  setEvents(events);
  setRpc("on_this_day", Json::array({{{"event_id", uid(1).toStdString()},
                                      {"title", "Past"},
                                      {"entry_title", ""},
                                      {"years_ago", 3}}}));
  auto s = open();
  ASSERT_TRUE(spinUntil([&] {
    return s->findChild<QWidget*>("feed-section-live") &&
           s->findChild<QWidget*>("feed-section-classic") && idle(s.get());
  }));
  // The new answers wait until the checks are done.
  fake->hold();
  // The hold has to come before this change. Otherwise the world answers could arrive at once and
  // put a live section back before the checks see it gone.
  container->notifier(data::scopeProvider).set(data::Scope::world);
  EXPECT_TRUE(testsupport::waitUntil([&] { return !s->findChild<QWidget*>("feed-section-live"); },
                                     "the live section to go"));
  // The classic section and the on-this-day row stay up through a scope change, while the spinner
  // shows that the scoped blocks are still being read.
  EXPECT_NE(s->findChild<QWidget*>("feed-section-classic"), nullptr);
  EXPECT_EQ(all<feed::OnThisDayRow>(s.get()).size(), 1);
  EXPECT_NE(s->findChild<QWidget*>("spinner-row"), nullptr);
  fake->release();
}

TEST_F(FeedTest, PaintsInEveryLook) {
  seedShowcase();
  expectPaintsInEveryLook("feed", [&] { return new feed::FeedScreen(nullptr, container.get()); });
}

}  // namespace
