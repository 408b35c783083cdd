// Signing in from a page that asked for it ("Log in to comment" on an event, the tracking
// page's footer) returns to that page as it stood; from nowhere in particular, home.
#include <gtest/gtest.h>

#include <QPointer>

#include "shell_fixture.h"

using namespace testshell;

namespace {

TEST(SignInReturn, BackToThePageThatAsked) {
  struct Case {
    const char* what;
    QString asking;  // the page the sign-in was pushed over; empty: none
    QString expected;
  };
  const QString event = QStringLiteral("/event/00000000-0000-4000-8000-000000000001");
  const Case cases[] = {
      {"event page", event, event},
      {"tracking page", "/tracking", "/tracking"},
      {"sign-in alone", "", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellFixture f({.guest = true});
    router::Router& r = f.router();
    QPointer<QWidget> asking;
    std::vector<QCoro::Task<QVariant>> pushed;
    if (!c.asking.isEmpty()) {
      r.go(c.asking.startsWith("/event") ? QStringLiteral("/") : c.asking);
      if (c.asking.startsWith("/event")) pushed.push_back(r.push(c.asking));
      ASSERT_EQ(f.at(), c.asking);
      asking = r.currentPage();
      pushed.push_back(r.push("/login"));
    } else {
      r.go("/login");
    }
    pushed.push_back(r.push("/login/email"));
    ASSERT_EQ(f.at(), "/login/email");
    f.container->set(testAuth, startup::RouteAuth{.signedIn = true});
    ASSERT_TRUE(spinUntil([&] { return f.at() == c.expected; })) << f.at().toStdString();
    if (asking) {
      EXPECT_EQ(r.currentPage(), asking.data());
    }
  }
}

}  // namespace
