// Event lists and collections: titles, paging, loading while scrolling, failures.
#include <QScrollBar>
#include <QTest>

#include "app/browse/browse_list.h"
#include "app/features/ads/ad_slots.h"
#include "app/features/lists/collection_screen.h"
#include "app/features/lists/event_list_screen.h"
#include "app/widgets/event_card.h"
#include "app/widgets/styled_text.h"
#include "browse_fixture.h"
#include "settle.h"

using testsupport::settled;

using namespace browsetest;

namespace {

class ListsTest : public BrowseFixture {
 protected:
  // The base set-up comes first because it makes the container that the settings are written to.
  void SetUp() override {
    BrowseFixture::SetUp();
    container->set(data::contentSettingsProvider,
                   data::ContentSettings{"en", "KR"});  // pages of 20
  }
  // Returns when the first page is in, or at once for a list that reads nothing. The height
  // matters for scrolling: a low window leaves more of the page below its edge.
  std::unique_ptr<lists::EventListScreen> open(const QString& kind, int height = 900) {
    auto s = std::make_unique<lists::EventListScreen>(kind, nullptr, container.get());
    s->resize(700, height);
    s->show();
    testsupport::waitUntil([&] { return s->findChild<QWidget*>("spinner-row") == nullptr; },
                           "the list's first page");
    settled();
    return s;
  }
  void liveEvents(int count) {
    QList<FakeEvent> events;
    for (int n = 1; n <= count; ++n) events.append(FakeEvent{n});
    setEvents(events);
  }
  QString title(QWidget* s) { return first<widgets::StyledText>(s, "list-title")->text(); }
  // Counts the reads of the events table, so tests that need an exact number clear the recorded
  // requests first.
  int eventReads() { return calls("/rest/v1/events"); }
};

// The category label is turned off on the cards, as the page title already names it. Of the two
// kinds, only stock has the sibling link.
TEST_F(ListsTest, CategoryTitlesPillsAndSiblingLink) {
  setEvents({{1, "crime"}, {2, "stock"}});
  const l10n::L& l = l10n::L::of();
  for (const auto& [kind, label, sibling] : {std::tuple{"cat:crime", l.cat_crime(), false},
                                             std::tuple{"cat:stock", l.cat_stock(), true}}) {
    auto s = open(kind);
    EXPECT_EQ(title(s.get()), label);
    EXPECT_EQ(s->findChild<QWidget*>("list-sibling") != nullptr, sibling) << kind;
    ASSERT_EQ(s->cards().size(), 1);
    EXPECT_FALSE(s->cards().first()->args().showCategory);
  }
}

// An unknown kind falls back to the app name as its title and shows the empty note. The requests
// are cleared before opening, so zero means that the screen itself asked for nothing.
TEST_F(ListsTest, UnknownKindMakesNoRequest) {
  fake->clearRequests();
  auto s = open("bogus");
  EXPECT_EQ(title(s.get()), l10n::L::of().appName());
  EXPECT_NE(s->findChild<QWidget*>("list-no-events"), nullptr);
  EXPECT_EQ(fake->requests().size(), 0);
}

// A page holds 20, so 15 events show that the list has ended and no button is needed. Exactly 20
// fill the page and leave the end unknown: the button appears, the next read brings nothing new,
// and then the button goes with the count still at 20.
TEST_F(ListsTest, EndOfList) {
  const struct {
    int events;
    bool button;
  } cases[] = {{15, false}, {20, true}};
  for (const auto& c : cases) {
    settled();  // the previous screen's list goes with it
    liveEvents(c.events);
    auto s = open("live");
    EXPECT_EQ(s->cards().size(), c.events);
    QWidget* more = s->findChild<QWidget*>("list-load-more");
    ASSERT_EQ(more != nullptr, c.button) << c.events;
    if (!more) continue;
    QTest::mouseClick(more, Qt::LeftButton, {}, more->rect().center());
    ASSERT_TRUE(
        spinUntil([&] { return eventReads() >= 2 && !s->findChild<QWidget*>("spinner-row"); }));
    settled();
    EXPECT_EQ(s->findChild<QWidget*>("list-load-more"), nullptr);
    EXPECT_EQ(s->cards().size(), 20);
  }
}

// Sixty events make three pages. After the requests are cleared, the read count goes to 1 for the
// second page, 2 for the failed third and 3 for its retry, while the cards grow from 20 to 40 to
// 60.
TEST_F(ListsTest, ScrollingLoadsOnePageAndNeverRetries) {
  liveEvents(60);
  auto s = open("live", 500);
  ASSERT_EQ(s->cards().size(), 20);
  fake->clearRequests();
  QScrollBar* bar = s->list()->verticalScrollBar();
  // There has to be enough to scroll, or the position 10 set below would already count as near the
  // end.
  ASSERT_GT(bar->maximum(), 1000);
  // Far from the end: nothing.
  bar->setValue(10);
  settled();
  EXPECT_EQ(eventReads(), 0);
  // Near the end, several updates while the page is read: one request.
  fake->setDelay(200);
  // Each step sets a different value, because a scroll bar reports nothing when its value stays
  // the same. The delay keeps the first read open, so the later steps arrive while it is still
  // running.
  for (int i = 0; i < 5; ++i) bar->setValue(bar->maximum() - 100 - i);
  ASSERT_TRUE(spinUntil([&] { return s->cards().size() == 40; }));
  fake->setDelay(0);
  EXPECT_EQ(eventReads(), 1);

  // A failed page: scrolling does not read it again, the retry button does.
  fake->script("GET", "/rest/v1/events", {.status = 500, .body = Json{{"message", "x"}}});
  bar->setValue(bar->maximum());
  ASSERT_TRUE(spinUntil([&] { return s->findChild<QWidget*>("list-retry") != nullptr; }));
  for (int i = 0; i < 5; ++i) bar->setValue(bar->maximum() - i);
  settled();
  // Two reads, the good one and the failed one: the five scroll steps after the failure added
  // none.
  EXPECT_EQ(eventReads(), 2);
  QWidget* retry = s->findChild<QWidget*>("list-retry");
  QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
  ASSERT_TRUE(spinUntil([&] { return s->cards().size() == 60; }));
  EXPECT_EQ(eventReads(), 3);
}

// The first row still has the status "ongoing", yet its card must look ended as well, so being in
// this list decides it and not the status.
TEST_F(ListsTest, ConcludedCardsEnd) {
  setConcluded({{1, "society", "ongoing"}, {2, "crime", "concluded"}});
  auto s = open("concluded");
  ASSERT_EQ(s->cards().size(), 2);
  for (auto* card : s->cards()) EXPECT_TRUE(card->args().ending && card->concluded());
}

// A tag is shown as it was given, while a person's name is put into a translated phrase. Five
// events bring one ad slot, and an empty collection must bring none.
TEST_F(ListsTest, CollectionTitlesAndEmptyWithoutSlots) {
  Json rows = Json::array();
  for (int n = 1; n <= 5; ++n) rows.push_back(eventRow({n}));
  setRpc("events_by_tag", rows);
  setRpc("events_by_person", Json::array());
  const l10n::L& l = l10n::L::of();
  lists::CollectionScreen tag("tag", "a & b", nullptr, container.get());
  tag.show();
  ASSERT_TRUE(spinUntil([&] { return all<widgets::EventCard>(&tag).size() == 5; }));
  EXPECT_EQ(title(&tag), "a & b");
  EXPECT_EQ(all<ads::NativeAdSlot>(&tag).size(), 1);
  lists::CollectionScreen person("person", "Ada", nullptr, container.get());
  person.show();
  ASSERT_TRUE(spinUntil([&] { return person.findChild<QWidget*>("list-no-events") != nullptr; }));
  EXPECT_EQ(title(&person), l.eventsAbout("Ada"));
  EXPECT_TRUE(all<ads::NativeAdSlot>(&person).isEmpty());
}

// Both kinds of list are painted from the same seeded events, and each lambda call builds a new
// screen on the shared container.
TEST_F(ListsTest, PaintsInEveryLook) {
  seedShowcase();
  expectPaintsInEveryLook(
      "list", [&] { return new lists::EventListScreen("live", nullptr, container.get()); });
  expectPaintsInEveryLook("tag", [&] {
    return new lists::CollectionScreen("tag", "tag one", nullptr, container.get());
  });
}

}  // namespace
