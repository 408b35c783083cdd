// The event page as a whole: routes, the comments scroll, errors, layout and refresh.
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/features/event/event_body.h"
#include "app/features/event/event_sections.h"
#include "app/features/event/event_settings.h"
#include "app/features/event/event_slots.h"
#include "app/l10n/lookup.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/text_link.h"
#include "event_fixture.h"
#include "find.h"
#include "platform/intl/locale.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/reading_order.h"
#include "settle.h"

using testsupport::settled;

namespace eventtest {
namespace {

using eventpage::EventScreen;

class EventScreenTest : public EventFixture {};

TEST_F(EventScreenTest, MovedIdLoadsUnderTheNewIdAndReplacesTheRoute) {
  addEvent({.n = 3});
  addRedirect(1, 2);
  addRedirect(2, 3);
  // The id has moved twice, from 1 to 2 to 3, and both steps are followed. The query is dropped on
  // the way: the new location has none and c() is empty.
  open("/event/" + uid(1) + "?c=all");
  ASSERT_TRUE(spinUntil([&] { return router->currentLocation() == "/event/" + uid(3); }));
  EXPECT_FALSE(router->canPop());  // replaced, not pushed
  EventScreen* p = page();
  // page() is asked on each turn and once more after the wait, so the checks do not use a screen
  // from before the route settled.
  ASSERT_TRUE(spinUntil([&] { return contentShown(page()); }));
  p = page();
  EXPECT_EQ(p->id(), uid(3));
  EXPECT_FALSE(p->c());
}

TEST_F(EventScreenTest, CommentsScrollOnceAfterTheFirstContent) {
  addEvent({.n = 1, .records = 30});
  struct Case {
    QString query;
    bool scrolls;
    QVariant highlight;
  };
  // "all" only asks for the scroll, while a comment id such as cmt-7 is also handed to the
  // comments block as its highlight. Without the query nothing moves.
  const std::vector<Case> cases{{"?c=all", true, QVariant()},
                                {"?c=cmt-7", true, QVariant(QStringLiteral("cmt-7"))},
                                {"", false, QVariant()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query.toStdString());
    EventScreen* p = open("/event/" + uid(1) + c.query);
    ASSERT_TRUE(spinUntil([&] { return contentShown(p); }));
    QScrollBar* bar = p->scrollArea()->verticalScrollBar();
    // A scroll bar without a range holds its value at 0, so the checks below would mean nothing
    // before the page has its height.
    ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 0; }));
    QWidget* comments = p->findChild<QWidget*>(eventpage::kCommentsKey);
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->property("highlightId"), c.highlight);
    // The delay of 450 is checked from both sides: at 449 the page has not moved, one tick later
    // it has. The value changes within that same tick, so the scroll here is a jump and not a
    // glide.
    clock.advance(449);
    EXPECT_EQ(bar->value(), 0);
    clock.advance(1);
    EXPECT_EQ(bar->value() > 0, c.scrolls);
    // A reload and later rebuilds never scroll again.
    bar->setValue(0);
    p->pull()->trigger();
    ASSERT_TRUE(spinUntil([&] { return !p->pull()->isRefreshing() && contentShown(p); }));
    settled();
    clock.advance(1000);
    EXPECT_EQ(bar->value(), 0);
  }
}

// Comments in rows named as the panel names them, the one asked for far down the block.
class HighlightScrollTest : public EventFixture {
 protected:
  void addOverrides(std::vector<state::Override>& o) override {
    // Puts 30 rows of 80 pixels in place of the comments panel. Row 12 then starts at least 960
    // below the top of the block, so a scroll to the row and a scroll to the block cannot be
    // confused.
    o.push_back(eventpage::commentsPanelSlot.overrideWithValue(
        eventpage::CommentsPanel([](state::Container&, const QString&, std::optional<QString>) {
          auto* panel = new QWidget;
          auto* col = new QVBoxLayout(panel);
          for (int i = 0; i < 30; ++i) {
            auto* row = new QWidget;
            // The name is "c-" plus the comment id, so a request for cmt-12 has to find c-cmt-12.
            row->setObjectName(QStringLiteral("c-cmt-%1").arg(i));
            row->setFixedHeight(80);
            col->addWidget(row);
          }
          return panel;
        })));
  }
};

TEST_F(HighlightScrollTest, TheCommentAskedForIsScrolledToWhenItsRowIsThere) {
  addEvent({.n = 1, .records = 3});
  struct Case {
    QString c;
    QString target;  // what comes to the top of the view
  };
  const Case cases[] = {
      {"cmt-12", "c-cmt-12"},
      {"gone", eventpage::kCommentsKey},  // no such row: the comments block
      {"all", eventpage::kCommentsKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c.toStdString());
    EventScreen* p = open("/event/" + uid(1) + "?c=" + c.c);
    ASSERT_TRUE(spinUntil([&] { return contentShown(p); }));
    QScrollBar* bar = p->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 0; }));
    settled();  // laid out, as the page is by the time the delay ends
    clock.advance(450);
    ASSERT_GT(bar->value(), 0);
    QWidget* target = p->body()->findChild<QWidget*>(c.target);
    ASSERT_NE(target, nullptr);
    const int top = target->mapTo(p->scrollArea()->viewport(), QPoint(0, 0)).y();
    // Rows are 80 high, so with less than 40 allowed either way a neighbouring row cannot pass for
    // the target.
    EXPECT_LT(std::abs(top), 40) << top;  // near the top, as the page aligns a target
  }
}

// With motion on, the scroll to the comments glides there (200 ms) instead of jumping.
TEST_F(EventScreenTest, CommentsScrollIsAnimatedUnlessMotionIsReduced) {
  // The variable belongs to the whole process, so its value is kept here and put back at the end.
  const QByteArray saved = qgetenv("QUILLET_REDUCED_MOTION");
  qputenv("QUILLET_REDUCED_MOTION", "0");
  addEvent({.n = 1, .records = 5});
  EventScreen* p = open("/event/" + uid(1) + "?c=all");
  ASSERT_TRUE(spinUntil([&] { return contentShown(p); }));
  QScrollBar* bar = p->scrollArea()->verticalScrollBar();
  ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 0; }));
  clock.advance(450);
  EXPECT_EQ(bar->value(), 0);  // the glide starts where the page stands
  // The animation is a child of the scroll bar while it runs, which is how the test finds it and
  // notices its end. Qt drives it by its own timer and not by the fake clock, so the wait below
  // has to spin the event loop.
  auto* glide = bar->findChild<QPropertyAnimation*>();
  ASSERT_NE(glide, nullptr);
  EXPECT_EQ(glide->duration(), 200);
  ASSERT_TRUE(spinUntil([&] { return !bar->findChild<QPropertyAnimation*>(); }));
  EXPECT_GT(bar->value(), 0);
  qputenv("QUILLET_REDUCED_MOTION", saved);
}

TEST_F(EventScreenTest, LoadErrorShowsRetryAndNoShareUntilARetryWorks) {
  addEvent({.n = 1});
  // The first read uses up the scripted failure, so the retry gets the event added above.
  fake->script("GET", "/rest/v1/events", {.status = 500, .body = Json{{"message", "down"}}});
  EventScreen* p = open("/event/" + uid(1));
  ASSERT_TRUE(spinUntil([&] { return p->statePage()->objectName() == "error-retry"; }));
  EXPECT_FALSE(p->shareButton()->isVisible());
  EXPECT_EQ(p->findChild<QWidget*>("event-banner"), nullptr);
  auto* retry = static_cast<widgets::ErrorRetry*>(p->statePage());
  static_cast<ui::TapTarget*>(retry->button())->activate();
  ASSERT_TRUE(spinUntil([&] { return contentShown(p); }));
  EXPECT_TRUE(p->shareButton()->isVisible());
  EXPECT_NE(p->findChild<QWidget*>("event-banner"), nullptr);

  // A failed reload shows the retry box but keeps the share action and the banner.
  fake->script("GET", "/rest/v1/events", {.status = 500, .body = Json{{"message", "down"}}});
  // An event has been loaded by now, so the share action and the banner have something to show
  // while the state box reports the error. The pull must end too, or its indicator would run on
  // after the failure.
  p->pull()->trigger();
  ASSERT_TRUE(spinUntil([&] { return p->statePage()->objectName() == "error-retry"; }));
  EXPECT_FALSE(p->pull()->isRefreshing());
  EXPECT_TRUE(p->shareButton()->isVisible());
  EXPECT_NE(p->findChild<QWidget*>("event-banner"), nullptr);
}

// An id the service does not know is a not-found state, not a connection failure.
TEST_F(EventScreenTest, AnUnknownIdShowsNotFoundWithoutRetry) {
  addEvent({.n = 1});
  // Only event 1 has been added, so asking for 2 has no row to find.
  EventScreen* p = open("/event/" + uid(2));
  ASSERT_TRUE(spinUntil([&] { return p->statePage()->objectName() == "event-not-found"; }));
  EXPECT_EQ(p->findChild<QWidget*>("error-retry"), nullptr);
  EXPECT_FALSE(p->shareButton()->isVisible());
}

// Tab walks the page as it is read: down the page, and along a line from its start, which
// is the right in Arabic. Every step goes to a control on a later line, or further along
// the same one; the walk meets every control once before it comes round again.
TEST_F(EventScreenTest, TabWalksThePageInReadingOrder) {
  struct Case {
    const char* language;
    Qt::LayoutDirection direction;
  };
  addEvent({.n = 1, .records = 4});
  for (const Case& c : {Case{"en", Qt::LeftToRight}, Case{"ar", Qt::RightToLeft}}) {
    SCOPED_TRACE(c.language);
    // Language and direction are set before the page opens, so that it is built with them.
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(c.language)));
    QGuiApplication::setLayoutDirection(c.direction);
    EventScreen* p = open("/event/" + uid(1));
    ASSERT_TRUE(spinUntil([&] { return contentShown(p); }));
    testsupport::settled();
    const QList<QWidget*> order = ui::readingOrder(p);
    ASSERT_GT(order.size(), 3);
    order.first()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> walked{order.first()};
    for (int i = 1; i < order.size(); ++i) {
      ASSERT_NE(QApplication::focusWidget(), nullptr) << "the focus left after " << i << " steps";
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked << QApplication::focusWidget();
    }
    EXPECT_EQ(walked, order);
    // Places on the page as read from its top (the walk scrolled it).
    p->scrollArea()->verticalScrollBar()->setValue(0);
    const bool rtl = c.direction == Qt::RightToLeft;
    for (int i = 1; i < walked.size(); ++i) {
      // Both rectangles are mapped to the page, since the controls may sit in different parents,
      // where their own positions cannot be compared.
      const QRect a(walked[i - 1]->mapTo(p, QPoint()), walked[i - 1]->size());
      const QRect b(walked[i]->mapTo(p, QPoint()), walked[i]->size());
      // Two controls share a line when the second starts above the bottom of the first. If a has
      // its top at 100 and is 40 high, its bottom() is 139. A b at 110 must then also lie further
      // along, by its left edge in English and its right edge in Arabic, while a b at 150 may
      // stand anywhere across.
      const bool laterLine = b.top() >= a.top();
      const bool along =
          b.top() < a.bottom() ? (rtl ? b.right() <= a.right() : b.left() >= a.left()) : true;
      EXPECT_TRUE(laterLine && along) << walked[i - 1]->objectName().toStdString() << " -> "
                                      << walked[i]->objectName().toStdString();
    }
    // From the last control Tab comes round to the first, and Backtab goes back over the same
    // seam.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order.first());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), order.last());
    window->hide();
  }
  // Both settings are shared by the whole application and would otherwise reach later tests in
  // Arabic.
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("en")));
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(EventScreenTest, WideFromAContentWidthOf1000) {
  addEvent({.n = 1, .records = 6});
  EventScreen* p = open("/event/" + uid(1), {1100, 800});
  ASSERT_TRUE(spinUntil([&] { return contentShown(p); }));
  settled();  // the first layout passes settle the frame beside the body
  eventpage::EventBody* body = p->body();
  // Resizing the window to width + frame therefore gives the body exactly the width under test.
  const int frame = window->width() - body->width();  // what lies beside the body
  // 1000 comes twice, so the page goes into the narrow arrangement and back again, with 999 just
  // under the limit.
  for (int width : {1000, 999, 1000}) {
    window->resize(width + frame, 800);
    const bool wide = width >= 1000;
    // The new arrangement is laid out once the width has reached the body.
    QWidget* side = nullptr;
    ASSERT_TRUE(spinUntil([&] {
      // Looked up on each turn, because the side column comes and goes while the loop spins. The
      // wait ends only when the body's width, its flag and the side column agree, and the column,
      // if there, is 400 wide.
      side = body->findChild<QWidget*>("event-side");
      return body->width() == width && body->isWide() == wide && (side != nullptr) == wide &&
             (!side || side->width() == 400);
    }));
    if (side) {
      EXPECT_TRUE(side->isAncestorOf(p->findChild<QWidget*>("glance-timeline")));
      EXPECT_FALSE(side->isAncestorOf(p->findChild<QWidget*>(eventpage::kAllKey)));
    }
    EXPECT_LE(body->columnWidget()->width(), wide ? 1240 : 720);
  }
}

TEST_F(EventScreenTest, QuietEventsAndTheLatestPanel) {
  addEvent({.n = 1, .records = 4});
  addEvent({.n = 2, .records = 5});
  addEvent({.n = 3, .records = 5, .memorial = true});
  addEvent({.n = 4, .records = 5, .sensitive = true});
  struct Case {
    int n;
    bool quiet, latest;
  };
  // Four records are too few for the latest panel and five are enough. A memorial or sensitive
  // event is quiet, which takes away the banner, the causal block, the ad and the stats, but not
  // the latest panel.
  for (const Case& c :
       {Case{1, false, false}, Case{2, false, true}, Case{3, true, true}, Case{4, true, true}}) {
    SCOPED_TRACE(c.n);
    EventScreen* p = open("/event/" + uid(c.n));
    ASSERT_TRUE(spinUntil([&] { return contentShown(p); }));
    EXPECT_EQ(p->findChild<QWidget*>("event-banner") != nullptr, !c.quiet);
    EXPECT_EQ(p->findChild<QWidget*>("event-causal") != nullptr, !c.quiet);
    EXPECT_EQ(p->findChild<QWidget*>("event-native-ad") != nullptr, !c.quiet);
    EXPECT_EQ(p->findChild<QWidget*>(eventpage::kLatestKey) != nullptr, c.latest);
    // EXPECT_NE on two truth values: the stats are there exactly when the event is not quiet.
    EXPECT_NE(p->findChild<QWidget*>("event-stats") != nullptr, c.quiet);
  }
}

TEST_F(EventScreenTest, WheelPullOnAShortPageReadsTheEventAgain) {
  addEvent({.n = 1, .records = 1});
  // One record in a window 2400 high leaves nothing to scroll, so turning the wheel up counts as a
  // pull.
  EventScreen* p = open("/event/" + uid(1), {800, 2400});
  ASSERT_TRUE(spinUntil([&] { return contentShown(p); }));
  settled();
  // Counted once the page has settled, so the difference holds only what the pull caused.
  const int before = eventReads();
  QWidget* viewport = p->scrollArea()->viewport();
  const QPointF at(100, 100);
  for (int i = 0; i < 2; ++i) {
    // 120 is one notch of the wheel, positive for up. Two notches start the refresh, and together
    // they cause one read, not two.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
  }
  EXPECT_TRUE(p->pull()->isRefreshing());
  ASSERT_TRUE(spinUntil([&] { return !p->pull()->isRefreshing(); }));
  EXPECT_EQ(eventReads(), before + 1);
  EXPECT_TRUE(contentShown(p));
}

TEST_F(EventScreenTest, ReportLinkHandsAnEncodedMailToTheLauncher) {
  addEvent({.n = 1, .title = QStringLiteral("Fire & smoke #2\n다리")});
  EventScreen* p = open("/event/" + uid(1));
  ASSERT_TRUE(spinUntil([&] { return contentShown(p); }));
  auto* report = testsupport::childOf<widgets::TextLink>(p, "event-report");
  ASSERT_NE(report, nullptr);
  report->activate();
  ASSERT_EQ(launcher->opened.size(), 1);
  EXPECT_EQ(launcher->modes[0], services::LaunchMode::PlatformDefault);
  // FullyEncoded is needed because toString() decodes for display by default. In the title a bare
  // & would start another mail field and # a fragment, so they become %26 and %23. The line break
  // is %0A, and the two Korean syllables are written as three UTF-8 bytes each.
  EXPECT_EQ(launcher->opened[0].toString(QUrl::FullyEncoded),
            QStringLiteral("mailto:") + eventpage::kSupportEmail +
                "?subject=%5BReport%20an%20error%5D%20Fire%20%26%20smoke%20%232%0A"
                "%EB%8B%A4%EB%A6%AC&body=event%3A%20" +
                uid(1) + "%0A%0A");
}

TEST_F(EventScreenTest, MoreLinksToggleAndSurviveAReload) {
  addEvent({.n = 1});
  // Of these four topics three are shown at first, so the link offers 1 more.
  fake->table("events")[0]["tags"] = Json::array({"a", "b", "c", "d/e"});
  EventScreen* p = open("/event/" + uid(1));
  ASSERT_TRUE(spinUntil([&] { return contentShown(p); }));
  // Searched afresh on each call, because a toggle or a reload may replace the link and leave an
  // older pointer dangling.
  auto more = [&] { return testsupport::childOf<widgets::TextLink>(p, "link-group-more"); };
  ASSERT_NE(more(), nullptr);
  EXPECT_EQ(more()->text(), l10n::L::of().moreTopics(1));
  more()->activate();
  ASSERT_TRUE(spinUntil([&] { return more() && more()->text() == l10n::L::of().foldLess(); }));
  p->pull()->trigger();
  ASSERT_TRUE(spinUntil([&] { return !p->pull()->isRefreshing() && contentShown(p); }));
  ASSERT_TRUE(spinUntil([&] { return more() && more()->text() == l10n::L::of().foldLess(); }));
  // The screen keeps the open state, not the link, so it can outlast a rebuild of the links.
  EXPECT_TRUE(p->openFlags().topics);
}

}  // namespace
}  // namespace eventtest

namespace eventtest {
namespace {

TEST_F(EventScreenTest, ConfidenceHelpOpensAndClosesWithOk) {
  addEvent({.n = 1});
  EventScreen* p = open("/event/" + uid(1));
  ASSERT_TRUE(spinUntil([&] { return contentShown(p); }));
  static_cast<ui::TapTarget*>(p->findChild<QWidget*>("confidence-info"))->activate();
  // The help is a modal over the page, so it is searched for from the window.
  ASSERT_TRUE(spinUntil([&] { return window->findChild<QWidget*>("confidence-help"); }));
  static_cast<ui::TapTarget*>(window->findChild<QWidget*>("confidence-help-ok"))->activate();
  EXPECT_TRUE(spinUntil([&] {
    // A widget given to deleteLater() can still be found until its deletion event is handled;
    // sending those events here lets the wait end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed modal
    return !window->findChild<QWidget*>("confidence-help");
  }));
}

}  // namespace
}  // namespace eventtest
