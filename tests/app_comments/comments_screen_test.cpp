// The comments tab: paging with its generation and duplicate rules, failures, the cards'
// links, likes kept across reloads, and reloads from a card's menu.
#include <QLayout>
#include <QRegularExpression>
#include <QScrollBar>

#include "app/browse/browse_list.h"
#include "app/features/comments/comments_screen.h"
#include "app/features/comments/event_comments.h"
#include "app/features/community/talk_common.h"
#include "app/widgets/cz_pill_tabs.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/styled_text.h"
#include "comments_fixture.h"
#include "find.h"
#include "platform/ui/message_area.h"
#include "platform/ui/modal.h"
#include "settle.h"
#include "task_run.h"

using testsupport::settled;

namespace commentstest {
namespace {

using comments::CommentRow;
using comments::CommentsScreen;
using comments::GroupCard;

// Builds one feed row with `shown` comments, named "<key>-c0" and so on, all on the group's single
// event. `extra` replaces whole top-level fields: passing "comments" drops the generated list and
// does not add to it.
Json group(const std::string& key, int shown = 1, Json extra = Json::object()) {
  Json list = Json::array();
  for (int i = 0; i < shown; ++i)
    list.push_back({{"id", key + "-c" + std::to_string(i)},
                    {"event_id", key},
                    {"body", "comment " + std::to_string(i)},
                    {"who", "익명1"}});
  Json g{{"key", key},
         {"lead_id", key},
         {"lead_title", "Event " + key},
         {"total", shown},
         {"events", Json::array({{{"id", key}, {"title", "Event " + key}, {"count", shown}}})},
         {"comments", list}};
  g.update(extra);
  return g;
}

// Groups "<prefix><from>" .. "<prefix><from + n - 1>".
Json groups(const std::string& prefix, int from, int n) {
  Json out = Json::array();
  for (int i = from; i < from + n; ++i) out.push_back(group(prefix + std::to_string(i)));
  return out;
}

// Runs the real screen against a scripted feed. A test fills `pages`, opens the screen, starts
// loads by tapping, scrolling or calling the screen, waits with idle() and then compares the cards
// with the offsets that were asked for.
class CommentsScreenTest : public CommentsTest {
 protected:
  void SetUp() override {
    CommentsTest::SetUp();
    // The handler looks into `pages` at each call, so a test can change what the backend holds
    // between two loads. An offset without an entry answers an empty list, which the screen takes
    // as the end.
    fake->onRpc("comments_feed", [this](const Json& p, const Request&) {
      const auto it = pages.find({p["p_sort"].get<std::string>(), p["p_offset"].get<int>()});
      return it == pages.end() ? Json::array() : it->second;
    });
  }
  void TearDown() override {
    // The screen was built with a raw pointer to the container, so it has to go before the base
    // class tears down.
    screen.reset();
    CommentsTest::TearDown();
  }

  // Returns once the first load has ended, whether it succeeded or failed. The check is an EXPECT
  // because an ASSERT can't be used in a function that returns a value.
  CommentsScreen* open(int width = 600) {
    screen = std::make_unique<CommentsScreen>(nullptr, container.get());
    screen->resize(width, 900);
    screen->show();
    EXPECT_TRUE(idle());
    return screen.get();
  }
  // Waits only for loading to be false. It does not show that a load took place, so the tests pair
  // it with the offsets or the group count.
  bool idle() {
    return spinUntil([&] { return !screen->loading(); });
  }

  // Card names are "group-<key>"; the six characters cut off are that prefix.
  QStringList keys() const {
    QStringList out;
    for (GroupCard* c : screen->cards()) out << c->objectName().mid(6);
    return out;
  }
  // The offsets asked for with one sort, in order. A repeated or missing page request shows up
  // here even when the cards look right.
  QList<int> offsets(const char* sort = "new") const {
    QList<int> out;
    for (const Json& p : calls("comments_feed"))
      if (p["p_sort"] == sort) out << p["p_offset"].get<int>();
    return out;
  }
  template <class T = QWidget>
  T* find(const QString& name) const {
    return testsupport::childOf<T>(screen, name);
  }
  // Activates the target directly, without a mouse event. The ASSERT leaves only this helper, so
  // the calling test runs on after a missing target.
  void tap(const QString& name) {
    auto* t = find<ui::TapTarget>(name);
    ASSERT_NE(t, nullptr) << name.toStdString();
    t->activate();
  }
  // Once the cards are laid out, to the end of the list.
  void scrollToEnd() {
    QScrollBar* bar = screen->list()->verticalScrollBar();
    // The range must exceed the load-ahead distance. In a shorter list even the top would count as
    // near the end.
    ASSERT_TRUE(spinUntil([&] { return bar->maximum() > comments::kLoadAheadPx; }));
    bar->setValue(bar->maximum());
  }
  QString message() { return ui::MessageArea::of(screen.get())->currentText(); }

  std::map<std::pair<std::string, int>, Json> pages;
  std::unique_ptr<CommentsScreen> screen;
};

// The offset of the next page is the number of groups shown, not the number received. Whether
// there are more pages depends on the number received, with duplicates counted.
TEST_F(CommentsScreenTest, PagesAddOnlyNewGroupsAndEndOnAShortPage) {
  // The first page shows g0 to g19. The second answers g17 to g36, of which 17 are new, so 37 are
  // shown and the next offset is 37 and not 40. The third answers g37 to g54 and g37 again: 19
  // entries, 18 new groups, 55 shown.
  pages[{"new", 0}] = groups("g", 0, 20);
  // 20 groups, 3 of them already shown: 17 new cards, and the page still counts as full.
  Json second = groups("g", 17, 3);
  for (const Json& g : groups("g", 20, 17)) second.push_back(g);
  pages[{"new", 20}] = second;
  // A key repeated within a page is taken once.
  Json third = groups("g", 37, 18);
  third.push_back(group("g37"));
  pages[{"new", 37}] = third;
  open();
  EXPECT_EQ(screen->groupCount(), 20);
  EXPECT_TRUE(screen->hasMore());
  ASSERT_NE(find("comments-more"), nullptr);

  tap("comments-more");
  ASSERT_TRUE(idle());
  EXPECT_EQ(screen->groupCount(), 37);
  // Positions 17 to 20 span the join of the two pages. A repeated group would appear here as a
  // second g17.
  EXPECT_EQ(keys().mid(17, 4), (QStringList{"g17", "g18", "g19", "g20"}));
  EXPECT_TRUE(screen->hasMore());

  scrollToEnd();
  ASSERT_TRUE(idle());
  EXPECT_EQ(offsets(), (QList<int>{0, 20, 37}));
  EXPECT_EQ(screen->groupCount(), 55);
  EXPECT_EQ(keys().count("g37"), 1);
  // 19 answered: no more pages, by link or by scrolling.
  EXPECT_FALSE(screen->hasMore());
  EXPECT_EQ(find("comments-more"), nullptr);
  // Going back to the top first makes the next scroll a real change of value; setting the bar to
  // where it already stands sends no signal.
  screen->list()->verticalScrollBar()->setValue(0);
  scrollToEnd();
  settled();
  EXPECT_EQ(calls("comments_feed").size(), 3);
}

TEST_F(CommentsScreenTest, ScrollingNearTheEndLoadsTheNextPageOnce) {
  pages[{"new", 0}] = groups("g", 0, 20);
  pages[{"new", 20}] = groups("g", 20, 20);
  fake->setDelay(100);  // a second scroll arrives while the page loads
  open();
  QScrollBar* bar = screen->list()->verticalScrollBar();
  // Twice the load-ahead distance leaves room for a position above the threshold that is still
  // well below the top.
  ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 2 * comments::kLoadAheadPx; }));
  bar->setValue(bar->maximum() - comments::kLoadAheadPx - 10);  // not near enough yet
  settled();
  EXPECT_EQ(offsets(), QList<int>{0});
  // Ten pixels inside the threshold starts the load. The jump to the end comes while that load is
  // still waiting and must not ask for offset 20 a second time.
  bar->setValue(bar->maximum() - comments::kLoadAheadPx + 10);
  bar->setValue(bar->maximum());
  ASSERT_TRUE(idle());
  EXPECT_EQ(offsets(), (QList<int>{0, 20}));
  EXPECT_EQ(screen->groupCount(), 40);
}

// Counts geometry events on the cards shown before a page is appended.
class GeometryEvents : public QObject {
 public:
  int count = 0;
  // Returning false lets each event go on to its widget, so counting does not disturb the layout.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize || e->type() == QEvent::Move) ++count;
    return false;
  }
};

TEST_F(CommentsScreenTest, CardsStackAtTheirHeightsAndAPageLeavesTheShownOnesAlone) {
  pages[{"new", 0}] = groups("g", 0, 20);
  // A title on one line when wide and on two when narrow.
  pages[{"new", 0}][0] = group(
      "g0", 1, {{"lead_title", "An event whose title takes a second line on a narrow screen"}});
  Json second = groups("g", 20, 20);
  second[3] = group("g23", 3);  // a taller card among the new ones
  pages[{"new", 20}] = second;
  open();
  // True when each card starts right below the one before, fills the column's width and has the
  // height its layout wants at that width. It is polled, since the layout may need several turns
  // of the event loop. The + 1 is there because QRect::bottom() is y + height - 1.
  const auto stacked = [&] {
    const QList<GroupCard*>& cards = screen->cards();
    for (int i = 0; i < cards.size(); ++i) {
      const QWidget* c = cards[i];
      const int top = i ? cards[i - 1]->geometry().bottom() + 1 : 0;
      // Against the card's layout itself, not the heights the card keeps.
      if (!c->isVisible() || c->y() != top || c->x() != 0 ||
          c->width() != c->parentWidget()->width() ||
          c->height() != c->layout()->totalHeightForWidth(c->width()))
        return false;
    }
    return true;
  };
  ASSERT_TRUE(spinUntil(stacked));
  // A card that grows in place pushes the cards below it down.
  GroupCard* grown = screen->cards().at(5);
  const int belowWas = screen->cards().at(6)->y();
  // A minimum of the card's whole height plus 40 on one part of it must make the card more than 40
  // pixels taller, so the next card has to move down by more than that.
  grown->rows().first()->body()->setMinimumHeight(grown->height() + 40);
  ASSERT_TRUE(spinUntil([&] { return stacked() && screen->cards().at(6)->y() > belowWas + 40; }));
  // Without the minimum the card must shrink again and the next one return to its exact old place.
  grown->rows().first()->body()->setMinimumHeight(0);
  ASSERT_TRUE(spinUntil([&] { return stacked() && screen->cards().at(6)->y() == belowWas; }));
  // Let pending layout work finish before the filters go in, or its late events would be counted
  // against the page load.
  settled();
  GeometryEvents events;
  for (GroupCard* card : screen->cards()) {
    card->installEventFilter(&events);
    // The widgets inside the cards are watched too, since a card could keep its own geometry while
    // its content was laid out again.
    for (QWidget* w : card->findChildren<QWidget*>()) w->installEventFilter(&events);
  }
  // While the page loads, its spinner takes the link's place at the same height.
  QWidget* tail = find("comments-tail");
  const int tailHeight = tail->height();
  // Holding the answer keeps the screen in its loading state for as long as the checks need,
  // without relying on a delay.
  fake->hold();
  tap("comments-more");
  ASSERT_TRUE(
      testsupport::waitUntil([&] { return fake->heldAnswers() > 0; }, "the next page's request"));
  testsupport::settledWhileHeld();
  ASSERT_TRUE(screen->loading());
  EXPECT_EQ(tail->height(), tailHeight);
  fake->release();
  ASSERT_TRUE(idle());
  settled();
  EXPECT_EQ(screen->groupCount(), 40);
  EXPECT_TRUE(stacked());
  // Neither the spinner nor the 20 new cards below may move or resize anything in the cards
  // already shown.
  EXPECT_EQ(events.count, 0);
  // The column follows a new width and grows the list with its cards.
  const int wasHeight = screen->cards().last()->geometry().bottom();
  // At 360 pixels the long title of g0 wraps, so its card grows and the last card must end lower
  // than before.
  screen->resize(360, 900);
  ASSERT_TRUE(spinUntil(
      [&] { return stacked() && screen->cards().last()->geometry().bottom() > wasHeight; }));
  EXPECT_GE(screen->list()->widget()->height(), screen->cards().last()->geometry().bottom());
  // A new sort starts the column again from its top.
  pages[{"hot", 0}] = groups("h", 0, 2);
  screen->setSort(QStringLiteral("hot"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(keys(), (QStringList{"h0", "h1"}));
  // The list gives the column its height after the cards are stacked in it.
  QWidget* column = screen->findChild<QWidget*>("comments-cards");
  EXPECT_TRUE(spinUntil([&] {
    return stacked() && column->height() == screen->cards().last()->geometry().bottom() + 1;
  }));
}

// Each load belongs to the sort it was started for. An answer that arrives after the sort has
// changed must be dropped, without adding its cards or disturbing the loading state.
TEST_F(CommentsScreenTest, ANewSortOvertakesAPageStillLoading) {
  pages[{"new", 0}] = groups("n", 0, 20);
  pages[{"hot", 0}] = groups("h", 0, 20);
  open();
  auto* pills = find<widgets::CzPillTabs<QString>>("comments-sort");
  ASSERT_NE(pills, nullptr);
  // The next "new" page answers late; "hot" is chosen meanwhile.
  fake->script("POST", "/rest/v1/rpc/comments_feed", {.body = groups("n", 20, 20), .delayMs = 300});
  tap("comments-more");
  ASSERT_TRUE(screen->loading());
  pills->pill(1)->activate();
  EXPECT_EQ(screen->sort(), "hot");
  // The count alone proves nothing, since the 20 "new" cards give the same number; the first key
  // shows that the "hot" page has replaced them.
  ASSERT_TRUE(spinUntil([&] { return screen->groupCount() == 20 && keys().first() == "h0"; }));
  settled();  // the late "new" page has come and gone
  EXPECT_EQ(keys(), [] {
    QStringList k;
    for (int i = 0; i < 20; ++i) k << QString("h%1").arg(i);
    return k;
  }());
  EXPECT_FALSE(screen->loading());
  EXPECT_TRUE(screen->hasMore());
  // Choosing the selected sort again loads nothing.
  const qsizetype before = calls("comments_feed").size();
  pills->pill(1)->activate();
  settled();
  EXPECT_EQ(calls("comments_feed").size(), before);
}

// A failed page leaves the shown cards and the offset as they were, and then only the retry link
// loads again.
TEST_F(CommentsScreenTest, AFailedLaterPageKeepsTheCardsAndRetriesTheSameOffset) {
  pages[{"new", 0}] = groups("g", 0, 20);
  pages[{"new", 20}] = groups("g", 20, 5);
  open();
  // The scripted failure serves the next feed call only; the retry is answered from `pages` again.
  fake->script("POST", "/rest/v1/rpc/comments_feed",
               {.status = 500, .body = {{"message", "down"}}});
  scrollToEnd();
  ASSERT_TRUE(idle());
  EXPECT_TRUE(screen->failed());
  EXPECT_EQ(screen->groupCount(), 20);
  EXPECT_NE(find("comments-retry"), nullptr);
  EXPECT_EQ(find("comments-more"), nullptr);
  // Scrolling does not load while the error stands.
  screen->list()->verticalScrollBar()->setValue(0);
  scrollToEnd();
  settled();
  // Still two requests: the second scroll to the end asked for nothing because the error stands.
  EXPECT_EQ(offsets(), (QList<int>{0, 20}));
  tap("comments-retry");
  ASSERT_TRUE(idle());
  EXPECT_EQ(offsets(), (QList<int>{0, 20, 20}));
  // The retry asks for offset 20 again and gets 5 groups, so 25 are shown.
  EXPECT_EQ(screen->groupCount(), 25);
  EXPECT_FALSE(screen->failed());
}

// With no cards to keep, a failure of the first page fills the list's place with a retry of a
// fixed height. The retry then finds an empty feed, and the empty text takes the error's place.
TEST_F(CommentsScreenTest, AFailedFirstPageOffersRetryInItsPlace) {
  pages[{"new", 0}] = Json::array();
  fake->script("POST", "/rest/v1/rpc/comments_feed",
               {.status = 500, .body = {{"message", "down"}}});
  open();
  auto* retry = find<widgets::ErrorRetry>("comments-error");
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->height(), comments::kFirstErrorHeight);
  static_cast<ui::TapTarget*>(retry->button())->activate();
  ASSERT_TRUE(spinUntil([&] { return find("comments-empty") != nullptr; }));
  EXPECT_EQ(find<widgets::StyledText>("comments-empty")->text(), l10n::L::of().commentsFeedEmpty());
  EXPECT_EQ(find("comments-error"), nullptr);
}

TEST_F(CommentsScreenTest, CardsLinkTheirEventsAndComments) {
  Json multi = group("k1", 0,
                     {{"lead_id", "lead"},
                      {"lead_title", "Lead event"},
                      {"total", 9},
                      {"events", Json::array()},
                      {"comments", Json::array()}});
  multi["events"].push_back({{"id", "lead"}, {"title", "Lead event"}, {"count", 2}});
  // Six related events besides the lead, of which r2 has a count of 0.
  for (int i = 1; i <= 6; ++i)
    multi["events"].push_back({{"id", "r" + std::to_string(i)},
                               {"title", "Rel " + std::to_string(i)},
                               {"count", i == 2 ? 0 : i}});
  // A link line needs a titled event other than the lead. The first comment is on the lead and the
  // third has no title, so only c2 gets one.
  multi["comments"] =
      Json::array({comment("c/1", {{"event_id", "lead"}, {"event_title", "Lead event"}}),
                   comment("c2", {{"event_id", "r1"}, {"event_title", "Rel 1"}}),
                   comment("c3", {{"event_id", "r3"}})});  // no title: no link line
  Json single = group("k2", 2, {{"total", 2}});
  single["comments"][1]["event_id"] = "elsewhere";  // one event only: no link line
  single["comments"][1]["event_title"] = "Elsewhere";
  pages[{"new", 0}] = Json::array({multi, single});
  open();
  ASSERT_EQ(screen->groupCount(), 2);
  GroupCard* card = screen->cards()[0];
  EXPECT_EQ(card->objectName(), "group-k1");
  QStringList related;
  for (auto* link :
       testsupport::childrenOf<widgets::StyledText>(card, QRegularExpression("^group-related-")))
    related << link->text();
  // The lead is left out and four related events are named. A count of 0 is not written, hence
  // "Rel 2" alone, and the remaining r5 and r6 become "+2".
  EXPECT_EQ(related, (QStringList{"Rel 1 1", "Rel 2", "Rel 3 3", "Rel 4 4", "+2"}));
  // The first group counts 9 comments and shows 3, and it has the link to all of them. The second
  // shows both of its 2 and has none.
  EXPECT_NE(card->findChild<QWidget*>("group-see-all"), nullptr);
  EXPECT_EQ(screen->cards()[1]->findChild<QWidget*>("group-see-all"), nullptr);
  EXPECT_TRUE(
      screen->cards()[1]->findChildren<QWidget*>(QRegularExpression("^group-link-")).isEmpty());
  QStringList lines;
  for (auto* w : card->findChildren<QWidget*>(QRegularExpression("^group-link-")))
    lines << w->objectName();
  EXPECT_EQ(lines, QStringList{"group-link-c2"});

  struct Case {
    QString tap;
    QString to;
  };
  // Titles, related events and the link to all comments open an event with c=all. A reply or a
  // link line opens the comment's own event with that comment's id, so c2 leads to r1 and not to
  // the lead.
  const Case cases[] = {
      {"group-title-lead", "/event/lead?c=all"},
      {"group-related-r3", "/event/r3?c=all"},
      {"group-see-all", "/event/lead?c=all"},
      {"reply-c/1", "/event/lead?c=c/1"},  // "/" may stand in a query value
      {"reply-c2", "/event/r1?c=c2"},
      {"group-link-c2", "/event/r1?c=c2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tap.toStdString());
    // Cleared for each case, so the comparison also proves that one tap opens exactly one page.
    pushed().clear();
    auto* t = card->findChild<ui::TapTarget*>(c.tap);
    ASSERT_NE(t, nullptr);
    t->activate();
    EXPECT_EQ(pushed(), QStringList{c.to});
  }
}

TEST_F(CommentsScreenTest, ALikeOverrideOutlivesReloads) {
  signIn();
  pages[{"new", 0}] = Json::array({group("g0", 2)});
  answer("event_comment_like", Json{{"liked", true}, {"likes", 5}});
  open();
  ASSERT_FALSE(screen->cards().isEmpty());
  screen->cards()[0]->rows()[0]->likeButton()->activate();
  // The count of 5 comes only from the backend's answer, so this waits until that answer has been
  // stored and not merely until the tap has been shown.
  ASSERT_TRUE(spinUntil([&] { return screen->overrides().value("g0-c0").likes == 5; }));
  // The reloaded row says otherwise; the override stands.
  pages[{"new", 0}][0]["comments"][0]["likes"] = 1;
  screen->load(true);
  ASSERT_TRUE(idle());
  ASSERT_FALSE(screen->cards().isEmpty());
  // The reload says 1 like and the row still shows 5. Overrides are kept by comment id, so the row
  // below keeps its own values.
  EXPECT_EQ(screen->cards()[0]->rows()[0]->likeButton()->state(), (data::LikeState{true, 5}));
  EXPECT_EQ(screen->cards()[0]->rows()[1]->likeButton()->state(), (data::LikeState{false, 0}));
}

// A delete shifts the backend's offsets, so the screen starts again from offset 0 and does not
// patch its list.
TEST_F(CommentsScreenTest, ADeleteFromACardReloadsFromTheFirstPage) {
  signIn();
  pages[{"new", 0}] = groups("g", 0, 20);
  pages[{"new", 20}] = groups("g", 20, 3);
  answer("community_delete", nullptr);
  open();
  scrollToEnd();
  ASSERT_TRUE(idle());
  ASSERT_EQ(screen->groupCount(), 23);
  // What the backend holds from now on: the list has moved up by one and begins with g1, so the
  // first key below tells a reloaded list from the old one.
  pages[{"new", 0}] = groups("g", 1, 20);
  community::TalkMenu* menu = nullptr;
  for (QWidget* w : screen->cards()[5]->findChildren<QWidget*>())
    if (!menu) menu = dynamic_cast<community::TalkMenu*>(w);
  ASSERT_NE(menu, nullptr);
  // The choice stays unfinished until the confirmation dialog is answered, so it runs as a task
  // while the test finds the dialog and confirms.
  auto end = testsupport::startTask(menu->choose("delete"));
  ui::ModalHost* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (dialog = screen->findChild<ui::ModalHost*>()); }));
  dialog->findChild<ui::TapTarget*>("talk-dialog-confirm")->activate();
  // Wait for the third request as well as the end of the task. idle() alone could return before
  // the reload has started.
  ASSERT_TRUE(spinUntil([&] { return end->done && offsets().size() == 3; }));
  ASSERT_TRUE(idle());
  EXPECT_EQ(offsets(), (QList<int>{0, 20, 0}));
  EXPECT_EQ(screen->groupCount(), 20);
  EXPECT_EQ(keys().first(), "g1");
}

// The heading's size is read from its first text span and compared before and after the resize, so
// the test does not depend on exact pixel sizes.
TEST_F(CommentsScreenTest, TheWideFormGrowsTheHeadingAndWidensThePills) {
  open(500);
  EXPECT_FALSE(screen->isWide());
  auto heading = [&] {
    return find<widgets::StyledText>("comments-heading")->block().spans()[0].style.pixelSize;
  };
  const qreal narrow = heading();
  // The limit itself already counts as wide.
  screen->resize(comments::kWideFrom, 900);
  settled();
  EXPECT_TRUE(screen->isWide());
  EXPECT_GT(heading(), narrow);
  // The rules footer leads to the rules.
  auto* rules = find("comments-rules")->findChild<ui::TapTarget*>("comments-rules-link");
  ASSERT_NE(rules, nullptr);
  rules->activate();
  EXPECT_EQ(pushed(), QStringList{"/talk/rules"});
}

}  // namespace
}  // namespace commentstest
