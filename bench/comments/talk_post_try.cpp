// Not a benchmark: no screen links to a community post, so this opens one by its route
// ("/talk/post/<id>") in a window, over the sample backend's community, signed in as one of
// its accounts, to try by hand. The first page's button opens the post and shows the result
// the post screen closed with.
// Usage: talk-post-try [EMAIL|-] [POST-ID] [LANG] [light|gray|dark]
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/data/auth/auth.h"
#include "app/features/community/talk_post_screen.h"
#include "app/features/community/talk_rules_screen.h"
#include "app/l10n/lookup.h"
#include "app_harness.h"
#include "fake_auth.h"
#include "platform/intl/locale.h"
#include "procedures/community_procedures.h"
#include "procedures/sample_procedures.h"
#include "repo_fixture.h"

namespace {

QWidget* stand(const QString& text) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// The router and the route are taken by value, so the coroutine keeps its own copies while it is
// suspended in push, long after the caller has returned. The label is held by a QPointer, which
// turns null if its page is destroyed in the meantime.
QCoro::Task<void> openPost(std::shared_ptr<router::Router> router, QString route,
                           QPointer<QLabel> out) {
  const QVariant result = co_await router->push(route);
  // Tested after the wait, not before: the label may have gone while the post was open. An invalid
  // result, from a screen that closed without a value, reads "closed with: nothing".
  if (out)
    out->setText(QStringLiteral("closed with: ") +
                 (result.isValid() ? result.toString() : "nothing"));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The arguments go by position and a missing one takes its default, so choosing a language means
  // giving the email and the post id as well.
  const QStringList args = app.arguments();
  const QString email = args.value(1, QStringLiteral("demo@example.org"));
  const QString postId = args.value(2, QStringLiteral("post-1"));
  const QString lang = args.value(3, QStringLiteral("en"));
  const QString look = args.value(4, QStringLiteral("light"));

  testsupport::HarnessOptions options;
  options.eventTables = false;
  options.catalog = "en";
  testsupport::AppHarness world;
  world.startHarness(std::move(options));
  world.pinned.setNowMicros(QDateTime::currentMSecsSinceEpoch() * 1000);  // the sample's own time
  const QString data = QStringLiteral(QUILLET_DEVBACKEND_DATA);
  if (!world.fake->loadDataDir(data)) return 1;
  registerSampleProcedures(*world.fake, data);
  // Declared after the harness, whose backend it is given, so it is destroyed first. The accounts
  // are added before the sign-in below, which uses the password they all share.
  fakebackend::FakeAuth auth(*world.fake);
  for (const char* account :
       {"demo@example.org", "demo2@example.org", "agreed@example.org", "new@example.org",
        "banned@example.org", "banned-forever@example.org"})
    auth.addUser(account, "demo-password");
  registerCommunityProcedures(*world.fake, auth);
  if (email != u"-")
    testdata::run(
        world.container->notifier(data::authProvider).signInWithEmail(email, "demo-password"));

  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(lang.toStdString())));
  const bool rtl = lang == u"ar" || lang == u"he" || lang == u"fa";
  QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  // A look other than "dark" or "gray", a misspelt one included, gives the light theme.
  const core::AppTheme theme = look == u"dark"   ? core::AppTheme::dark
                               : look == u"gray" ? core::AppTheme::gray
                                                 : core::AppTheme::light;
  core::Ql::setCurrent(core::Ql::build(theme));

  const QString route = QStringLiteral("/talk/post/") + postId;
  // Lives in main, not in the builder, because both the button's handler and the first openPost
  // below read it. It is null until the "/" page is built, and null again once that page's label
  // is destroyed.
  QPointer<QLabel> result;
  router::Config config;
  config.routes = {
      router::Route{.path = "/",
                    .builder = [&](const router::RouteState&) -> QWidget* {
                      auto* page = new QWidget;
                      auto* col = new QVBoxLayout(page);
                      auto* open = new QPushButton(QStringLiteral("Open ") + route);
                      col->addWidget(open);
                      result = new QLabel;
                      col->addWidget(result);
                      col->addStretch();
                      // The page is the connection's context, so the handler goes with it. The
                      // references it captures are to locals of main, which outlive the event
                      // loop.
                      QObject::connect(open, &QPushButton::clicked, page, [&world, route, &result] {
                        openPost(world.router, route, result);
                      });
                      return page;
                    }},
      router::Route{.path = "/talk/post/:id",
                    .builder = world.inWorld(community::buildTalkPostScreen)},
      router::Route{.path = "/talk/rules",
                    .builder = world.inWorld(community::buildTalkRulesScreen)},
      router::Route{
          .path = "/event/:id",
          .builder = [](const router::RouteState& s) { return stand("event " + s.param("id")); }},
      router::Route{.path = "/login",
                    .builder = [](const router::RouteState&) { return stand("login"); }},
  };
  QWidget* window = world.useRouter(std::move(config)).widget();
  window->setLayoutDirection(QApplication::layoutDirection());
  window->resize(480, 820);
  window->show();
  // Opens the post at once, without a press of the button. The task is not awaited: main must go
  // on to the event loop, or the screen could never be used and closed.
  openPost(world.router, route, result);
  const int code = app.exec();
  // Stopped once the event loop has ended, while the backend's auth and the routes' captured
  // locals still exist.
  world.stopHarness();
  return code;
}
