#include "router_fixture.h"
#include "settle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSignalSpy>

namespace router::testing {
namespace {

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST_F(RouterTest, MatchesInOrderAndDecodesParams) {
  struct Case {
    QString go, location, page, key, value;  // key "?c" reads the query
  };
  const Case cases[] = {
      {"/event/abc?c=all", "/event/abc?c=all", "event", "id", "abc"},
      {"/event/abc?c=all", "/event/abc?c=all", "event", "?c", "all"},
      {"/event/a%2Fb%3F%23%25%20c", "/event/a%2Fb%3F%23%25%20c", "event", "id", "a/b?#% c"},
      {"/list/cat/economy", "/list/cat/economy", "category", "category", "economy"},
      {"/list/live", "/list/live", "list", "kind", "live"},
      {"/login/", "/login", "login", "", ""},
      {"/login/email", "/login/email", "email", "", ""},
      {"/settings/detail/7", "/settings/detail/7", "detail", "n", "7"},
      {"/recall?q=hello%20world", "/recall?q=hello%20world", "recall", "?q", "hello world"},
      {"/talk/event/a%2Fb", "/event/a%2Fb?c=all", "event", "id", "a/b"},
      {"/calendar", "/", "home", "", ""},
      {"/hop/5", "/hop/0", "hop", "n", "0"},
      {"/nowhere", "/nowhere", "router-error", "", ""},
      {"/event", "/event", "router-error", "", ""},
      {"/event/abc/extra", "/event/abc/extra", "router-error", "", ""},
      {"/hop/6", "/hop/6", "router-error", "", ""},
  };
  make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.go.toStdString());
    router->go(c.go);
    EXPECT_EQ(router->currentLocation(), c.location);
    EXPECT_EQ(shownName(), c.page);
    if (c.key.startsWith('?')) {
      ASSERT_TRUE(shown());
      EXPECT_EQ(shown()->state.query(c.key.mid(1)), c.value);
      EXPECT_EQ(shown()->state.queryParams.value(c.key.mid(1)), c.value);
    } else if (!c.key.isEmpty()) {
      ASSERT_TRUE(shown());
      EXPECT_EQ(shown()->state.param(c.key), c.value);
    }
  }
  router->go("/recall");
  EXPECT_EQ(shown()->state.query("q"), std::nullopt);
}

TEST_F(RouterTest, ErrorPageNamesTheLocationInPlainText) {
  make();
  router->go("/no/where?x=1");
  auto* page = router->widget()->findChild<QLabel*>("router-error");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->text(), "Page not found: /no/where?x=1");
  EXPECT_EQ(page->textFormat(), Qt::PlainText);
  EXPECT_FALSE(router->canPop());

  router->go("/hop/6");
  flushDeletes();
  page = router->widget()->findChild<QLabel*>("router-error");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->text(), "Too many redirects: /hop/6");
}

TEST_F(RouterTest, GlobalRedirectRunsFirstThenTheRoutesOwn) {
  make();
  trace.clear();
  router->go("/calendar");
  EXPECT_EQ(trace, QStringList({"global:/calendar", "route:calendar", "global:/"}));

  // The global redirect decides before the route's redirect is asked.
  blocked = true;
  trace.clear();
  router->go("/calendar");
  EXPECT_EQ(trace, QStringList({"global:/calendar", "global:/login"}));
  EXPECT_EQ(router->currentLocation(), "/login");
  // Unknown locations pass the global redirect too.
  router->go("/nowhere");
  EXPECT_EQ(router->currentLocation(), "/login");
}

TEST_F(RouterTest, ChildRoutesStackTheirParentsPage) {
  make();
  router->go("/login/email");
  EXPECT_TRUE(router->canPop());
  router->pop();
  EXPECT_EQ(router->currentLocation(), "/login");
  EXPECT_FALSE(router->canPop());
  router->go("/login/reset");
  EXPECT_EQ(shownName(), "reset");
  EXPECT_EQ(built["login"], 1);  // the parent's page is kept, not rebuilt
}

TEST_F(RouterTest, RefreshSignalRerunsTheRedirects) {
  make();
  QObject notifier;
  router->refreshOn(&notifier, &QObject::objectNameChanged);
  QSignalSpy changed(router.get(), &Router::locationChanged);

  blocked = true;
  notifier.setObjectName("signed-out");
  notifier.setObjectName("twice");  // several notifications run one refresh
  EXPECT_EQ(router->currentLocation(), "/");
  ASSERT_TRUE(changed.wait(1000));
  EXPECT_EQ(router->currentLocation(), "/login");
  EXPECT_EQ(changed.size(), 1);

  // Staying means nothing is rebuilt.
  TestPage* login = shown();
  notifier.setObjectName("again");
  QCoreApplication::processEvents();
  EXPECT_EQ(shown(), login);
  EXPECT_EQ(built["login"], 1);
  EXPECT_EQ(changed.size(), 1);
}

TEST_F(RouterTest, RefreshSubscriptionIsCancelledWithTheRouter) {
  std::function<void()> listener;
  bool cancelled = false;
  make();
  router->refreshOn([&](std::function<void()> notify) {
    listener = std::move(notify);
    return std::function<void()>([&] { cancelled = true; });
  });
  blocked = true;
  listener();
  QSignalSpy changed(router.get(), &Router::locationChanged);
  ASSERT_TRUE(changed.wait(1000));
  EXPECT_EQ(router->currentLocation(), "/login");
  router.reset();
  EXPECT_TRUE(cancelled);
  listener();  // a late notification after the router went does nothing
  QCoreApplication::processEvents();
}

TEST_F(RouterTest, BranchesAreBuiltOnFirstShowAndKeepTheirStacks) {
  make();
  ShellNavigator* shell = router->shell();
  ASSERT_TRUE(shell);
  EXPECT_EQ(built["shell"], 1);
  EXPECT_EQ(shellIndexAtBuild, 0);
  EXPECT_EQ(built["live"], 0);
  QSignalSpy switched(shell, &ShellNavigator::currentIndexChanged);

  router->go("/settings/detail/1");
  EXPECT_EQ(shell->currentIndex(), 2);
  EXPECT_EQ(switched.size(), 1);
  QPointer<TestPage> detail = shown();
  ASSERT_EQ(shownName(), "detail");

  shell->goBranch(0);
  EXPECT_EQ(router->currentLocation(), "/");
  shell->goBranch(2);
  EXPECT_EQ(router->currentLocation(), "/settings/detail/1");
  EXPECT_EQ(shown(), detail);

  // A root route replaces the shell; coming back finds every branch as it was.
  router->go("/event/x");
  EXPECT_EQ(shownName(), "event");
  router->go("/");
  EXPECT_EQ(shownName(), "home");
  shell->goBranch(2);
  EXPECT_EQ(shown(), detail);

  // The initial location of a branch is its first page.
  shell->goBranch(2, true);
  EXPECT_EQ(router->currentLocation(), "/settings");
  flushDeletes();
  EXPECT_FALSE(detail);

  EXPECT_EQ(built["live"], 0);
  shell->goBranch(1);
  EXPECT_EQ(router->currentLocation(), "/live");
  EXPECT_EQ(
      (std::map<QString, int>{
          {"detail", 1}, {"event", 1}, {"home", 1}, {"live", 1}, {"settings", 1}, {"shell", 1}}),
      built);
}

// Under an application style sheet every move of a built page into another parent restyles all
// of it: the first branch's page is made after the shell frame and its stacks are in place, so
// it is moved once, into its branch's stack.
TEST_F(RouterTest, FirstBranchPageIsMovedOnlyIntoItsStack) {
  struct StyleChanges final : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::StyleChange) ++count;
      return false;
    }
  } changes;
  const QString sheet = qApp->styleSheet();
  qApp->setStyleSheet(QStringLiteral("QWidget { margin: 0 }"));
  Config config = table();
  std::get<ShellRoute>(config.routes.back()).branches[0].builder = [&](const RouteState& s) {
    auto* home = new TestPage(QStringLiteral("home"), s);
    home->installEventFilter(&changes);
    return home;
  };
  make(std::move(config));
  const int restyled = changes.count;
  qApp->setStyleSheet(sheet);
  ASSERT_EQ(shownName(), "home");
  EXPECT_EQ(restyled, 1);
  EXPECT_EQ(built["shell"], 1);
}

TEST_F(RouterTest, SwitchingBranchRunsTheRedirect) {
  make();
  blocked = true;
  router->shell()->goBranch(1);
  EXPECT_EQ(router->currentLocation(), "/login");
  EXPECT_EQ(built["live"], 0);
  EXPECT_EQ(router->shell()->currentIndex(), 0);
}

TEST_F(RouterTest, PushCompletesWithThePoppedResult) {
  make();
  QCoro::Task<QVariant> task = router->push("/event/1");
  EXPECT_EQ(router->currentLocation(), "/event/1");
  QPointer<TestPage> page = shown();
  ASSERT_TRUE(router->canPop());
  router->pop(42);
  EXPECT_EQ(router->currentLocation(), "/");
  EXPECT_EQ(QCoro::waitFor(task), QVariant(42));
  flushDeletes();
  EXPECT_FALSE(page);

  // Inside a branch the page goes on the branch's stack.
  router->go("/settings");
  task = router->push("/settings/detail/2");
  EXPECT_EQ(router->shell()->currentIndex(), 2);
  router->pop("picked");
  EXPECT_EQ(router->currentLocation(), "/settings");
  EXPECT_EQ(QCoro::waitFor(task), QVariant("picked"));
  EXPECT_FALSE(router->canPop());
  router->pop();  // nothing to pop: stays
  EXPECT_EQ(router->currentLocation(), "/settings");
}

// A page that answers its own pop: it hands back what it decided, whatever the pop asked.
class DecidingPage final : public QLabel, public PopInterceptor {
 public:
  QVariant popResult(const QVariant& asked) override {
    seen << asked;
    return decided;
  }
  QVariant decided = false;
  QVariantList seen;
};

TEST_F(RouterTest, AnInterceptingPageGivesTheResultOfItsPop) {
  Config config = table();
  QPointer<DecidingPage> deciding;
  config.routes.insert(config.routes.begin(), Route{"/post/:id", [&deciding](const RouteState&) {
                                                      deciding = new DecidingPage;
                                                      return deciding.data();
                                                    }});
  make(std::move(config));
  struct Case {
    const char* from;  // a root page over the shell, or a page on a branch's stack
    QVariant decided;
    QVariant asked;
  };
  const Case cases[] = {
      {"/", false, QVariant()},
      {"/", true, QVariant()},
      {"/settings", true, QVariant(false)},
      {"/live", QVariant(), QVariant(7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " asked " + c.asked.toString().toStdString());
    router->go(c.from);
    QCoro::Task<QVariant> task = router->push("/post/1");
    ASSERT_TRUE(deciding);
    deciding->decided = c.decided;
    DecidingPage* page = deciding;
    router->pop(c.asked);
    EXPECT_EQ(page->seen, QVariantList{c.asked});
    EXPECT_EQ(router->currentLocation(), c.from);
    EXPECT_EQ(QCoro::waitFor(task), c.decided);
  }
  // Going elsewhere is no pop: the pusher learns only that the page went.
  QCoro::Task<QVariant> byGo = router->push("/post/2");
  deciding->decided = true;
  router->go("/live");
  EXPECT_FALSE(QCoro::waitFor(byGo).isValid());
}

TEST_F(RouterTest, PushCompletesEmptyWhenThePageIsRemoved) {
  make();
  QCoro::Task<QVariant> byGo = router->push("/event/1");
  router->go("/live");
  EXPECT_FALSE(QCoro::waitFor(byGo).isValid());

  QCoro::Task<QVariant> byReplace = router->push("/event/2");
  router->replace("/event/3");
  EXPECT_EQ(router->currentLocation(), "/event/3");
  EXPECT_FALSE(QCoro::waitFor(byReplace).isValid());
  router->pop();
  EXPECT_EQ(router->currentLocation(), "/live");

  QCoro::Task<QVariant> byRouterEnd = router->push("/event/4");
  router.reset();
  EXPECT_FALSE(QCoro::waitFor(byRouterEnd).isValid());
}

TEST_F(RouterTest, ReplaceAtTheBaseActsAsGo) {
  make();
  router->go("/login");
  router->replace("/recall");
  EXPECT_EQ(router->currentLocation(), "/recall");
  EXPECT_FALSE(router->canPop());
  // Into a branch, from a root page: the shell comes back at that branch.
  router->replace("/live");
  EXPECT_EQ(router->currentLocation(), "/live");
  EXPECT_EQ(router->shell()->currentIndex(), 1);
}

TEST_F(RouterTest, RedirectedPushShowsTheTarget) {
  make();
  QCoro::Task<QVariant> task = router->push("/talk/event/abc");
  EXPECT_EQ(router->currentLocation(), "/event/abc?c=all");
  EXPECT_EQ(shownName(), "event");
  router->pop("done");
  EXPECT_EQ(router->currentLocation(), "/");
  EXPECT_EQ(QCoro::waitFor(task), QVariant("done"));

  // An unknown location pushes the error page, which pops like any page.
  task = router->push("/nowhere");
  EXPECT_EQ(shownName(), "router-error");
  router->pop();
  EXPECT_EQ(router->currentLocation(), "/");
  EXPECT_FALSE(QCoro::waitFor(task).isValid());

  // A branch's own root switches to the branch and completes at once.
  task = router->push("/live");
  EXPECT_EQ(router->currentLocation(), "/live");
  EXPECT_FALSE(QCoro::waitFor(task).isValid());
}

TEST_F(RouterTest, LocationChangedOnlyOnChange) {
  make();
  QSignalSpy changed(router.get(), &Router::locationChanged);
  router->go("/calendar");  // back to "/" where it already is
  EXPECT_EQ(changed.size(), 0);
  router->go("/live");
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toString(), "/live");
}

TEST_F(RouterTest, NavigationAskedWhileBuildingRunsAfterwards) {
  Config config = table();
  config.initialLocation = "/login";
  RouteEntry bounce = Route{.path = "/bounce", .builder = [this](const RouteState& state) {
                              router->go("/live");
                              return new TestPage("bounce", state);
                            }};
  config.routes.insert(config.routes.begin(), std::move(bounce));
  make(std::move(config));
  EXPECT_EQ(router->currentLocation(), "/login");
  QSignalSpy changed(router.get(), &Router::locationChanged);
  router->go("/bounce");
  EXPECT_EQ(router->currentLocation(), "/bounce");
  EXPECT_EQ(changed.size(), 1);
  ASSERT_TRUE(changed.wait(1000));
  EXPECT_EQ(router->currentLocation(), "/live");
}

// A redirect to a page shown under the top returns to that page as it stands, whether it is
// a root page or the shell's branch; one that is not shown is built as before.
TEST_F(RouterTest, ARedirectToAShownPageUnderTheTopReturnsToIt) {
  struct Case {
    const char* what;
    QString under;  // pushed before the sign-in pages; empty: the shell's home
    QString expected;
  };
  const Case cases[] = {{"root page", "/event/x", "/event/x"}, {"branch page", "", "/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make();
    leaveLogin = false;
    QCoro::Task<QVariant> asked;
    if (!c.under.isEmpty()) asked = router->push(c.under);
    QPointer<TestPage> asking = shown();
    const int builtBefore = built[asking->name];
    QCoro::Task<QVariant> login = router->push("/login");
    QCoro::Task<QVariant> email = router->push("/login/email");
    ASSERT_EQ(router->currentLocation(), "/login/email");
    leaveLogin = true;
    router->refresh();
    EXPECT_EQ(router->currentLocation(), c.expected);
    EXPECT_EQ(shown(), asking.data());
    EXPECT_EQ(built[asking->name], builtBefore);
    built.clear();
  }
}

// Rebuilding after a change of language: the page in view at once, the pages out of view one
// per turn of the event loop, and a page that comes into view before its turn before it shows.
TEST_F(RouterTest, RebuildingBuildsThePageInViewFirstAndTheRestLater) {
  make();
  router->go("/live");
  router->go("/settings/detail/1");
  auto pushed = router->push("/settings/detail/2");
  ASSERT_EQ(shownName(), "detail");
  const std::map<QString, int> before = built;
  QPointer<TestPage> top = shown();

  router->rebuildPages();
  EXPECT_EQ(built["detail"], before.at("detail") + 1);  // only the page in view
  EXPECT_EQ(built["settings"], before.at("settings"));
  EXPECT_EQ(built["live"], before.at("live"));
  ASSERT_EQ(shownName(), "detail");
  EXPECT_NE(shown(), top);
  EXPECT_EQ(shown()->state.param("n"), "2");

  // The page under it comes into view before its turn: built again before it shows.
  router->pop();
  ASSERT_EQ(shownName(), "detail");
  EXPECT_EQ(shown()->state.param("n"), "1");
  EXPECT_EQ(built["detail"], before.at("detail") + 2);

  // The rest, on later turns, each once; the pushed page's result was kept and completed.
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        return built["settings"] == before.at("settings") + 1 &&
               built["live"] == before.at("live") + 1 && built["home"] == before.at("home") + 1;
      },
      "the pages out of view built again"));
  testsupport::settled();
  EXPECT_EQ(built["detail"], before.at("detail") + 2);
  EXPECT_EQ(router->currentLocation(), "/settings/detail/1");
  EXPECT_EQ(QCoro::waitFor(pushed), QVariant());
}

// Given its parent, the router builds the first pages in place (a tree moved later is styled
// again); the host then goes with whichever of the router and the parent goes first.
TEST_F(RouterTest, TheHostIsMadeInTheGivenParent) {
  for (const bool parentFirst : {false, true}) {
    SCOPED_TRACE(parentFirst ? "parent deleted first" : "router deleted first");
    auto holder = std::make_unique<QWidget>();
    Config config = table();
    config.hostParent = holder.get();
    make(std::move(config));
    EXPECT_EQ(router->widget()->parentWidget(), holder.get());
    ASSERT_EQ(shownName(), "home");
    EXPECT_EQ(shown()->window(), holder.get());
    if (parentFirst) {
      holder.reset();
      router.reset();
    } else {
      router.reset();
      EXPECT_TRUE(holder->findChildren<QStackedWidget*>().isEmpty());
    }
  }
}

}  // namespace
}  // namespace router::testing
