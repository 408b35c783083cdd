// Home: the lead and live list, the width rules, search, the rank block and _refresh.
#include <QLineEdit>
#include <QTest>

#include "app/features/home/home_lead.h"
#include "app/features/home/home_screen.h"
#include "app/features/ranking/rank_list.h"
#include "app/widgets/empty_note.h"
#include "app/widgets/event_card.h"
#include "app/widgets/event_rows.h"
#include "browse_fixture.h"
#include "fake_clock.h"
#include "platform/router/location.h"
#include "platform/ui/reading_order.h"
#include "settle.h"

using testsupport::settled;

using namespace browsetest;

namespace {

// The two lengths sit on either side of the limit for a lead: a summary of 30 units qualifies and
// one of 29 does not.
const QString kLong = QString(30, u'x');  // 30 UTF-16 code units
const QString kShort = QString(29, u'x');

// The summary is short unless a case asks otherwise, so the candidates able to win the lead by
// length are the ones written with kLong.
data::EventItem item(int n, const QString& summary = kShort) {
  data::EventItem e;
  e.id = uid(n);
  e.title = QStringLiteral("Event %1").arg(n);
  e.summary = summary;
  return e;
}
// Only the id is filled in, so an expected rank such as 3 has to come from list position and not
// from a number carried by the item.
data::RankItem rank(int n) {
  data::RankItem r;
  r.event_id = uid(n);
  return r;
}
// Keeps the last two characters of each id, so uid(7) reads as "07" and the expected lists stay
// short.
QStringList ids(const QList<data::EventItem>& events) {
  QStringList out;
  for (const auto& e : events) out << e.id.right(2);
  return out;
}

// The first lead candidate with a long enough summary wins, or the first of all if none has one.
// Other long candidates go ahead of the live events, and no event appears twice. In "third has
// 30", items 1 and 2 are short, so 3 leads with rank 3; 4 comes first in the list, followed by
// live 2 and 9. In "candidate and live once", 1 leads and is dropped from the live events, and 2
// is kept once, which leaves 02 and 05.
TEST(HomeLogicTest, LeadAndLiveList) {
  const QList<data::RankItem> ranking{rank(1), rank(2), rank(3), rank(4)};
  const struct {
    const char* name;
    QList<data::EventItem> lead, live;
    bool wide;
    int leadId, leadRank;
    QStringList liveIds;
  } cases[] = {
      {"no long summary",
       {item(1), item(2), item(3)},
       {item(7), item(8)},
       false,
       1,
       1,
       {"07", "08"}},
      {"third has 30",
       {item(1), item(2), item(3, kLong), item(4, kLong)},
       {item(2), item(9)},
       false,
       3,
       3,
       {"04", "02", "09"}},
      {"candidate and live once",
       {item(1, kLong), item(2, kLong)},
       {item(2), item(1), item(5)},
       false,
       1,
       1,
       {"02", "05"}},
      {"narrow holds 4",
       {item(1)},
       {item(11), item(12), item(13), item(14), item(15)},
       false,
       1,
       1,
       {"11", "12", "13", "14"}},
      {"wide holds 8",
       {item(1)},
       {item(11), item(12), item(13), item(14), item(15), item(16), item(17), item(18), item(19)},
       true,
       1,
       1,
       {"11", "12", "13", "14", "15", "16", "17", "18"}},
  };
  for (const auto& c : cases) {
    const home::HomeView v = home::deriveHome(ranking, c.lead, c.live, {}, c.wide);
    // An ASSERT, because the next line reads through v.lead.
    ASSERT_TRUE(v.lead) << c.name;
    EXPECT_EQ(v.lead->id, uid(c.leadId)) << c.name;
    EXPECT_EQ(v.leadRank, c.leadRank) << c.name;
    EXPECT_EQ(ids(v.live), c.liveIds) << c.name;
  }
  // A live event alone does not become the lead: without ranking and candidates there is none. The
  // endings are capped as well, with five given and four kept.
  EXPECT_FALSE(home::deriveHome({}, {}, {item(5)}, {}, false).lead);
  EXPECT_EQ(home::deriveHome({}, {}, {}, {item(1), item(2), item(3), item(4), item(5)}, false)
                .endings.size(),
            4);
}

class HomeTest : public BrowseFixture {
 protected:
  // Ten live KR events; the ranking's top 3 with short summaries, the third long.
  void seed(bool thirdLong) {
    QList<FakeEvent> events;
    // Twelve events are enough for the widest layout, where one becomes the lead and eight more
    // fill the live list. Only number 3 can get the long summary, which moves the lead from rank 1
    // to rank 3.
    for (int n = 1; n <= 12; ++n)
      events.append({n, QStringLiteral("society"), QStringLiteral("ongoing"),
                     n == 3 && thirdLong ? kLong : kShort});
    setEvents(events);
    setRanking({{1}, {2}, {3}});
  }
  // Returns once the lead card exists, so it suits only tests whose ranking answers. Those with an
  // empty or failing ranking build the screen themselves.
  std::unique_ptr<home::HomeScreen> open(int width) {
    auto s = std::make_unique<home::HomeScreen>(nullptr, container.get());
    s->resize(width, 1400);
    s->show();
    EXPECT_TRUE(spinUntil([&] { return first<home::HomeLead>(s.get()) != nullptr; }));
    settled();
    return s;
  }
  // Each EventRows widget is one column, and the cards are summed over all of them. Without a live
  // block the result is 0 and *columns is left as it was, so callers set it first.
  static int liveCards(QWidget* s, int* columns) {
    QWidget* live = s->findChild<QWidget*>("home-live");
    if (!live) return 0;
    const auto rows = all<widgets::EventRows>(live);
    *columns = int(rows.size());
    int n = 0;
    for (auto* r : rows) n += int(r->cards().size());
    return n;
  }
};

TEST_F(HomeTest, LeadTopLineAndRank) {
  seed(true);
  auto s = open(800);
  const l10n::L& l = l10n::L::of();
  auto* lead = first<home::HomeLead>(s.get());
  EXPECT_EQ(lead->topLine(), l.leadTop() + QStringLiteral(" · ") + l.rankNth(3));
  EXPECT_EQ(s->view().lead->id, uid(3));
}

// Checks both sides of the width rule: 899 gives one column with 4 cards, and 900 gives two
// columns with 8 cards in total.
TEST_F(HomeTest, ColumnsAt899And900) {
  seed(false);
  for (const auto& [width, columns, cards] : {std::tuple{899, 1, 4}, std::tuple{900, 2, 8}}) {
    auto s = open(width);
    int shownColumns = 0;
    // The init-capture gives the lambda a plain copy, since a structured binding cannot be
    // captured directly before C++20.
    ASSERT_TRUE(spinUntil([&, want = cards] { return liveCards(s.get(), &shownColumns) == want; }))
        << width;
    EXPECT_EQ(shownColumns, columns) << width;
    EXPECT_EQ(s->wide(), width >= 900);
  }
}

// The length is counted after trimming, so " a " is one character and pushes nothing. A refused
// search leaves the typed text in the field, while an accepted one clears it.
TEST_F(HomeTest, SearchNeedsTwoCharactersAndRoundTrips) {
  seed(false);
  auto s = open(800);
  const struct {
    QString typed;
    bool pushes;
  } cases[] = {{" a ", false}, {"ab", true}, {"a&b #c+d%e", true}};
  for (const auto& c : cases) {
    // Cleared for each case, so the size below counts only this case's push.
    pushed().clear();
    s->searchField()->setText(c.typed);
    QTest::keyClick(s->searchField(), Qt::Key_Return);
    ASSERT_EQ(pushed().size(), c.pushes ? 1 : 0) << c.typed;
    if (!c.pushes) {
      EXPECT_EQ(s->searchField()->text(), c.typed);
      continue;
    }
    EXPECT_TRUE(s->searchField()->text().isEmpty());
    // Parsing the pushed location back proves the escaping. With a raw & or # in "a&b #c+d%e" the
    // query value would end early, at "a".
    const auto loc = router::Location::parse(pushed().first());
    EXPECT_EQ(loc.path(), "/recall");
    EXPECT_EQ(loc.queryValue("q"), c.typed.trimmed());
  }
}

// There are live events but no ranking, so the rank block shows its empty note and no lead
// appears. open() cannot be used here, because it waits for a lead.
TEST_F(HomeTest, EmptyRankingAndNoEndings) {
  setEvents({{1}, {2}});
  auto s = std::make_unique<home::HomeScreen>(nullptr, container.get());
  s->show();
  ASSERT_TRUE(spinUntil([&] {
    auto* rank = s->findChild<QWidget*>("home-rank");
    return rank && first<widgets::EmptyNote>(rank);
  }));
  settled();
  EXPECT_EQ(first<home::HomeLead>(s.get()), nullptr);
  EXPECT_EQ(s->findChild<QWidget*>("home-endings"), nullptr);
  // The counters came with the site statistics.
  EXPECT_NE(s->findChild<QWidget*>("home-stats"), nullptr);
}

TEST_F(HomeTest, EndingsAndRefreshStartsFourProviders) {
  seed(false);
  setConcluded({{30, "society", "concluded"}, {31, "society", "concluded"}});
  auto s = open(1000);
  ASSERT_TRUE(spinUntil([&] { return s->findChild<QWidget*>("home-endings") != nullptr; }));
  for (auto* card : all<widgets::EventCard>(s->findChild<QWidget*>("home-endings")))
    EXPECT_TRUE(card->args().ending);
  // Forgets the reads made while opening, so the counts below belong to refresh() alone. Each of
  // the four has to be read exactly once.
  fake->clearRequests();
  runTask(s->refresh());
  EXPECT_EQ(rpcCalls("event_ranking"), 1);
  EXPECT_EQ(rpcCalls("recently_concluded"), 1);
  EXPECT_EQ(rpcCalls("site_stats"), 1);
  int liveReads = 0;
  // The events path can serve other reads too, so only those asking for ongoing events are
  // counted.
  for (const auto& r : fake->requestsTo("/rest/v1/events"))
    if (r.queryValue("status") == "eq.ongoing") ++liveReads;
  EXPECT_EQ(liveReads, 1);
}

TEST_F(HomeTest, RankBlockRetryAfterFailedReload) {
  seed(false);
  auto s = open(1000);
  // Scripted only after open() has loaded the ranking, and the new region then forces another
  // read. The failure therefore hits a block that already had data, and it must still offer a
  // retry.
  fake->script("POST", "/rest/v1/rpc/event_ranking", {.status = 500, .body = Json{{"m", "x"}}});
  container->set(data::contentSettingsProvider, data::ContentSettings{"ko", "JP"});
  ASSERT_TRUE(spinUntil([&] {
    auto* rank = s->findChild<QWidget*>("home-rank");
    return rank && rank->findChild<QWidget*>("error-retry");
  }));
}

TEST_F(HomeTest, PaintsInEveryLook) {
  seedShowcase();
  expectPaintsInEveryLook("home", [&] { return new home::HomeScreen(nullptr, container.get()); });
}

// With the service down at the start, the page says so in one line over everything; once
// the service is back, that line's Retry brings every block back, the counters too.
TEST_F(HomeTest, OfflineLineRetryBringsBackEveryBlockAndTheCounters) {
  seed(false);
  setConcluded({{30, "society", "concluded"}, {31, "society", "concluded"}});
  const fakebackend::ScriptedAnswer down{
      .status = 503, .body = Json{{"message", "down"}}, .count = -1};
  // The failures are in place before the screen is built, so its very first reads meet them. They
  // last until clearScripts().
  for (const char* rpc : {"event_ranking", "site_stats", "recently_concluded"})
    fake->script("POST", QStringLiteral("/rest/v1/rpc/") + rpc, down);
  fake->script("GET", "/rest/v1/events", down);
  auto s = std::make_unique<home::HomeScreen>(nullptr, container.get());
  s->resize(1000, 1400);
  s->show();
  // The line is there from construction and is only shown or hidden, so the tests check
  // isVisible() and not whether the widget exists.
  QWidget* line = s->findChild<QWidget*>("home-offline");
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(spinUntil([&] { return line->isVisible(); }));
  settled();
  EXPECT_EQ(first<home::HomeLead>(s.get()), nullptr);
  EXPECT_EQ(s->findChild<QWidget*>("home-stats"), nullptr);
  EXPECT_EQ(s->findChild<QWidget*>("home-endings"), nullptr);
  // The line sits over the head block.
  EXPECT_LT(line->mapTo(s.get(), QPoint()).y(),
            s->findChild<QWidget*>("home-head")->mapTo(s.get(), QPoint()).y());

  // The service has to be back before the click, or the retry would meet the same failures.
  fake->clearScripts();
  auto* retry = s->findChild<ui::TapTarget*>("home-offline-retry");
  ASSERT_NE(retry, nullptr);
  QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
  // The blocks may return in different turns, so one condition waits for all of them together.
  // Looking for a RankList inside the rank block tells a filled block from one that shows an
  // error.
  auto back = [&] {
    return first<home::HomeLead>(s.get()) && s->findChild<QWidget*>("home-live") &&
           s->findChild<QWidget*>("home-endings") && s->findChild<QWidget*>("home-stats") &&
           first<ranking::RankList>(s->findChild<QWidget*>("home-rank")) && !line->isVisible();
  };
  EXPECT_TRUE(spinUntil(back));
}

// The first frame shows the head alone: the blocks under it are built in the turn after it is
// painted, while their reads have started with the head. Once built, Tab walks the page as it
// is read, head first.
TEST_F(HomeTest, FirstPaintShowsTheHeadThenTheBlocksInReadingOrder) {
  seed(false);
  setConcluded({{30, "society", "concluded"}, {31, "society", "concluded"}});
  // Takes a snapshot at the first paint of a widget inside the page and ignores the later ones.
  // The starting values, head false and blocks true, are the failing ones, so a snapshot that
  // never happens cannot pass. Returning false lets each event go on to its widget.
  struct FirstPaint : QObject {
    QWidget* page = nullptr;
    bool seen = false, head = false, blocks = true;
    bool eventFilter(QObject* o, QEvent* e) override {
      auto* w = qobject_cast<QWidget*>(o);
      // isAncestorOf() is false for the page itself, so the page's own background paint does not
      // count, only that of a child.
      if (!seen && page && e->type() == QEvent::Paint && w && page->isAncestorOf(w)) {
        seen = true;
        head = page->findChild<QWidget*>("home-search") != nullptr;
        blocks =
            page->findChild<QWidget*>("home-rank") || page->findChild<QWidget*>("home-lead-block");
      }
      return false;
    }
  } paint;
  // Installed before the screen exists, so that no paint is missed; events are ignored until page
  // is set.
  qApp->installEventFilter(&paint);
  auto s = std::make_unique<home::HomeScreen>(nullptr, container.get());
  paint.page = s.get();
  EXPECT_FALSE(s->blocksBuilt());
  s->resize(420, 1400);
  s->show();
  ASSERT_TRUE(spinUntil([&] { return paint.seen; }));
  qApp->removeEventFilter(&paint);
  EXPECT_TRUE(paint.head);
  EXPECT_FALSE(paint.blocks);
  ASSERT_TRUE(spinUntil(
      [&] { return first<home::HomeLead>(s.get()) && s->findChild<QWidget*>("home-endings"); }));
  settled();
  EXPECT_EQ(rpcCalls("event_ranking"), 1);  // read once, not again when the blocks came

  // Key focus needs an active window; without one focusWidget() returns null and the walk could
  // not start.
  s->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
  const QList<QWidget*> order = ui::readingOrder(s.get());
  ASSERT_GT(order.size(), 5);
  EXPECT_EQ(order.first(), s->searchField());
  EXPECT_EQ(order.last()->objectName(), "home-sibling");
  order.first()->setFocus(Qt::TabFocusReason);
  QList<QWidget*> walked{order.first()};
  // Sends one Tab fewer than there are widgets, since the walk already holds the first. The result
  // is compared with the whole reading order, so a skipped, repeated or swapped stop fails the
  // test.
  for (qsizetype i = 1; i < order.size(); ++i) {
    ASSERT_NE(QApplication::focusWidget(), nullptr) << "the focus left after " << i << " steps";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked << QApplication::focusWidget();
  }
  auto names = [](const QList<QWidget*>& ws) {
    QStringList out;
    for (QWidget* w : ws)
      out << QString::fromLatin1(w->metaObject()->className()) + ":" + w->objectName();
    return out.join(QStringLiteral(" ")).toStdString();
  };
  EXPECT_EQ(walked, order) << "walked: " << names(walked) << "\nread: " << names(order);
}

// The ranking (and so the lead) answers late, the counters later still: the lead card's top
// edge stays where it was first painted, and nothing stands in for it once it shows.
TEST_F(HomeTest, LeadCardTopEdgeStaysWhileLaterRepliesArrive) {
  seed(true);
  // The delays of 300 and 900 ms leave a span in which the lead is on the page and the counters
  // are not, which is when a late block could push it down.
  fake->script("POST", "/rest/v1/rpc/event_ranking",
               {.body = rankingRows({{1}, {2}, {3}}), .count = -1, .delayMs = 300});
  fake->script(
      "POST", "/rest/v1/rpc/site_stats",
      {.body = Json{{"tracking", 57}, {"new_entries_today", 12}}, .count = -1, .delayMs = 900});
  // Notes the lead's top edge at each of its paints, measured from the page, so a shift that is
  // later undone is caught too. beforeCounters counts the paints made while the counters were
  // still missing.
  struct PaintWatch : QObject {
    QWidget* content = nullptr;
    QList<int> tops;
    int beforeCounters = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint && content) {
        if (auto* lead = dynamic_cast<home::HomeLead*>(o)) {
          tops << lead->mapTo(content, QPoint()).y();
          if (!content->findChild<QWidget*>("home-stats")) ++beforeCounters;
        }
      }
      return false;
    }
  } watch;
  qApp->installEventFilter(&watch);
  auto s = std::make_unique<home::HomeScreen>(nullptr, container.get());
  watch.content = s.get();
  s->resize(800, 1400);
  s->show();
  ASSERT_TRUE(spinUntil([&] { return s->findChild<QWidget*>("home-stats") != nullptr; }));
  ASSERT_TRUE(spinUntil([&] { return !watch.tops.isEmpty(); }));
  settled();
  // Forces one more paint, so the final layout is among the recorded positions.
  s->repaint();
  qApp->removeEventFilter(&watch);
  ASSERT_FALSE(watch.tops.isEmpty());
  for (int top : watch.tops) EXPECT_EQ(top, watch.tops.first());
  EXPECT_EQ(s->findChild<QWidget*>("home-lead-placeholder"), nullptr);
  // It was painted before the counters came.
  EXPECT_GT(watch.beforeCounters, 0);
}

// The offline line goes by itself once the service answers again: the failed blocks are read
// again every little while, on the app's clock.
class HomeOfflineTest : public HomeTest {
 protected:
  // The clock is set and handed over before the base set-up runs, so the screen's retry timing
  // follows it and the test moves time with advance() instead of waiting.
  void SetUp() override {
    clock.setNowMicros(kNow.micros());
    harnessClock = &clock;
    HomeTest::SetUp();
  }
  services::FakeClock clock;
};

TEST_F(HomeOfflineTest, OfflineLineClearsOnceTheServiceIsBack) {
  seed(false);
  // Only the ranking fails here while the other reads answer, so a single failed block is enough
  // to bring up the line.
  fake->script("POST", "/rest/v1/rpc/event_ranking",
               {.status = 503, .body = Json{{"message", "down"}}, .count = -1});
  auto s = std::make_unique<home::HomeScreen>(nullptr, container.get());
  s->resize(1000, 1400);
  s->show();
  QWidget* line = s->findChild<QWidget*>("home-offline");
  ASSERT_TRUE(spinUntil([&] { return line->isVisible(); }));
  // Counted after the line has appeared, so a higher number later means that the retry asked
  // again.
  const int asked = int(fake->requests().size());
  clock.advance(home::HomeScreen::kOfflineRetryMs);  // still down: asked again, line stays
  ASSERT_TRUE(spinUntil([&] { return int(fake->requests().size()) > asked; }));
  EXPECT_TRUE(line->isVisible());

  fake->clearScripts();
  // The second interval finds the service back, so the line goes and the rank list fills without
  // any click.
  clock.advance(home::HomeScreen::kOfflineRetryMs);
  EXPECT_TRUE(spinUntil([&] {
    return !line->isVisible() && first<ranking::RankList>(s->findChild<QWidget*>("home-rank"));
  }));
}

}  // namespace
