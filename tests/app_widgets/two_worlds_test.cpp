// Two app worlds side by side in one process: a view reads the clock of its own world and a
// tap lands in its own world's navigator, never in the other's.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>

#include "app/widgets/event_card.h"
#include "app/widgets/event_rows.h"
#include "app/widgets/routes.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/tagline.h"
#include "app_harness.h"
#include "repo_fixture.h"  // testdata::uid

namespace {

using std::chrono::hours;

const data::Instant kLastUpdate = *data::Instant::parseIso("2026-03-01T00:00:00Z");

// A harness of its own, with its clock some time after the event's last update.
struct SideWorld : testsupport::AppHarness {
  explicit SideWorld(hours after) {
    startHarness();
    pinned.setNowMicros((kLastUpdate + after).micros());
  }
  ~SideWorld() { stopHarness(); }
};

data::EventItem updatedEvent(int n) {
  data::EventItem e;
  e.id = testdata::uid(n);
  e.title = QStringLiteral("Event %1").arg(n);
  e.last_update_at = kLastUpdate;
  return e;
}

TEST(TwoWorlds, EachViewReadsItsOwnClockAndNavigator) {
  struct Side {
    hours after;
    int event;
    QString (*ago)(const l10n::L&);
  };
  const Side sides[] = {
      {hours(2), 1, [](const l10n::L& l) { return l.hoursAgo(2); }},
      {hours(24 * 3), 2, [](const l10n::L& l) { return l.daysAgo(3); }},
  };
  // Both worlds and both views live at once.
  SideWorld first(sides[0].after), second(sides[1].after);
  SideWorld* worlds[] = {&first, &second};
  std::vector<std::unique_ptr<widgets::EventRows>> rows;
  for (int i = 0; i < 2; ++i) {
    rows.push_back(std::make_unique<widgets::EventRows>(
        widgets::EventRowsArgs{.events = {updatedEvent(sides[i].event)}}, nullptr,
        worlds[i]->container.get()));
    rows.back()->resize(400, 300);
    rows.back()->show();
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(rows[i]->cards().size(), 1);
    widgets::EventCard* card = rows[i]->cards().front();
    ASSERT_NE(card->tagline()->trailingText(), nullptr);
    EXPECT_EQ(card->tagline()->trailingText()->text(), sides[i].ago(l10n::L::of()));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, 20));
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(worlds[i]->pushed(), QStringList{widgets::eventRoute(testdata::uid(sides[i].event))});
  }
  rows.clear();
}

}  // namespace
