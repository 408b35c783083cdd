/*
 * Checks where a navigation ends. The redirect rules are first tried alone, as a function of path
 * and state, then through a real router, where one redirect can lead into another and a change of
 * auth runs them again. The remaining tests walk the app as a reader would, by clicks and keys,
 * and make sure that pages exist and can be left. Most page changes are polled for, since they
 * need turns of the event loop.
 */
#include <gtest/gtest.h>
#include <QTest>

#include <functional>

#include "shell_fixture.h"

using namespace testshell;
using startup::RouteAuth;

namespace {

// A missing language outranks everything, then password recovery, then a pending tour, which holds
// up only a reader who is neither guest nor signed in. After that such a reader is kept at the
// sign-in pages, and a signed-in one is kept away from them.
TEST(Redirect, FirstMatchingRuleDecides) {
  const RouteAuth none{}, guest{.guest = true}, user{.signedIn = true},
      recovery{.signedIn = true, .recovery = true};
  struct Case {
    bool language;
    RouteAuth auth;
    bool tour;
    const char* path;
    const char* to;  // nullptr: stays
  };
  // Each target also appears as a path that stays, such as /language without a language; otherwise
  // a redirect would lead to itself without end.
  const Case cases[] = {
      {false, user, false, "/", "/language"},
      {false, none, true, "/login", "/language"},
      {false, none, false, "/language", nullptr},
      {true, recovery, false, "/", "/new-password"},
      {true, recovery, false, "/new-password", nullptr},
      {true, none, true, "/login", "/tour"},
      {true, none, true, "/event/x", "/tour"},
      {true, none, true, "/tour", nullptr},
      {true, none, false, "/tour", "/login"},
      {true, none, false, "/", "/login"},
      {true, none, false, "/event/x", "/login"},
      {true, none, false, "/login", nullptr},
      {true, none, false, "/login/email", nullptr},
      {true, none, false, "/login/reset", nullptr},
      {true, none, false, "/language", nullptr},
      {true, guest, true, "/ranking", nullptr},
      {true, guest, false, "/login", nullptr},
      {true, guest, false, "/language", nullptr},
      {true, guest, false, "/tour", "/login"},
      {true, user, true, "/", nullptr},
      {true, user, false, "/login", "/"},
      {true, user, false, "/login/email", "/"},
      {true, user, false, "/login/reset", "/"},
      {true, user, false, "/language", "/"},
      {true, user, false, "/settings/language", nullptr},
      {true, user, false, "/tour", "/login"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto to = startup::redirectFor(c.path, {c.language, c.auth, c.tour});
    // "stay" stands for no redirect on both sides of the comparison.
    EXPECT_EQ(to.value_or("stay"), c.to ? QString(c.to) : QString("stay"));
  }
}

TEST(Routes, RedirectRoutesAndChains) {
  struct Case {
    RouteAuth auth;
    const char* go;
    const char* at;
    int branch;  // -1: not a shell location
  };
  // An encoded slash must stay encoded: decoded, a%2Fb would turn from one id into two path
  // segments. The last row goes from /tour to /login by one rule and from there to / by another,
  // as the user is signed in.
  const Case cases[] = {
      {{.guest = true}, "/talk/event/abc", "/event/abc?c=all", -1},
      {{.guest = true}, "/talk/event/a%2Fb", "/event/a%2Fb?c=all", -1},
      {{.guest = true}, "/following", "/tracking", 3},
      {{.guest = true}, "/company/xyz", "/", 0},
      {{.guest = true}, "/talk", "/comments", 5},
      {{.guest = true}, "/community", "/comments", 5},
      {{.signedIn = true}, "/tour", "/", 0},  // two redirects in one navigation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.go);
    ShellFixture f(c.auth);
    f.router().go(c.go);
    EXPECT_EQ(f.at(), c.at);
    // Event pages lie outside the branches, so for them the index says nothing.
    if (c.branch >= 0) {
      EXPECT_EQ(f.branch(), c.branch);
    }
  }
}

TEST(Routes, FirstRunGoesToTheLanguagePage) {
  // No language is stored and no navigation is asked for: at() builds the router, and its own
  // starting location is redirected.
  ShellFixture f({}, /*language=*/false);
  EXPECT_EQ(f.at(), "/language");
}

TEST(Routes, AuthChangeRunsTheRedirectAgain) {
  ShellFixture f({.guest = true});
  f.router().go("/ranking");
  EXPECT_EQ(f.at(), "/ranking");
  // Only the state changes here. Without a go(), the router itself must notice that the guest is
  // gone.
  f.container->set(testAuth, RouteAuth{});
  EXPECT_TRUE(spinUntil([&] { return f.router().currentLocation() == "/login"; }));
}

}  // namespace

namespace {

void click(QWidget* w) {
  // A fatal assertion leaves only this helper, not the test that called it, and it requires a
  // function returning void.
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Every place the app sends the reader to exists, and has a way back.
TEST(Routes, CountryQuestionLeadsToTheCountryPageAndBack) {
  // The fixture stores no country, so the question opens by itself once the shell is up.
  ShellFixture f;
  f.router();
  QWidget* question = nullptr;
  ASSERT_TRUE(spinUntil(
      [&] { return (question = f.window.findChild<QWidget*>("country-confirm-dialog")); }));
  click(question->findChild<QWidget*>("country-confirm-other"));
  ASSERT_TRUE(spinUntil([&] { return f.router().currentLocation() == "/settings/country"; }));
  QWidget* page = f.window.findChild<QWidget*>("country-screen");
  ASSERT_NE(page, nullptr);
  // The page can be found before it is shown, and a mouse click needs it on screen.
  ASSERT_TRUE(spinUntil([&] { return page->isVisible(); }));
  click(page->findChild<QWidget*>("app-bar-back"));
  EXPECT_TRUE(spinUntil([&] { return f.router().currentLocation() == "/"; }));
}

TEST(Routes, EverySettingsPageExists) {
  ShellFixture f;
  for (const char* path : {"/settings/theme", "/settings/country", "/settings/notify",
                           "/settings/language", "/settings/whats-new", "/settings/tour"}) {
    SCOPED_TRACE(path);
    // Starts from home each time, so that every page is pushed over the same base and not over the
    // one before.
    f.router().go("/");
    f.router().push(path);
    EXPECT_EQ(f.at(), path);
    // An unknown path puts up router-error, so its absence shows that the path has a page of its
    // own.
    EXPECT_EQ(f.window.findChild<QWidget*>("router-error"), nullptr);
  }
}

TEST(Routes, TheMapBranchShowsTheMapPage) {
  ShellFixture f;
  f.router().go("/map");
  EXPECT_EQ(f.at(), "/map");
  EXPECT_EQ(f.branch(), 1);
  EXPECT_NE(f.window.findChild<QWidget*>("causal-screen"), nullptr);
}

// A pushed page goes back to the one beneath it, /ranking. A page reached by go() has replaced
// that one, so back leads home.
TEST(Routes, ThePageNotFoundHasAWayBack) {
  const struct {
    bool pushed;
    std::function<void(QWidget*)> back;
    const char* at;
  } cases[] = {
      {true, [](QWidget* e) { click(e->findChild<QWidget*>("router-error-back")); }, "/ranking"},
      {true, [](QWidget* e) { QTest::keyClick(e->window(), Qt::Key_Escape); }, "/ranking"},
      {false, [](QWidget* e) { QTest::keyClick(e->window(), Qt::Key_Left, Qt::AltModifier); }, "/"},
  };
  for (const auto& c : cases) {
    ShellFixture f;
    f.router().go("/ranking");
    if (c.pushed) {
      f.router().push("/no/such/page");
    } else {
      f.router().go("/no/such/page");
    }
    QWidget* error = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (error = f.window.findChild<QWidget*>("router-error")); }));
    // The key cases send their press to the window, and window shortcuts answer only while it is
    // active.
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    c.back(error);
    EXPECT_TRUE(spinUntil([&] { return f.router().currentLocation() == c.at; }));
  }
}

}  // namespace
