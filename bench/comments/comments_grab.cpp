// Not a benchmark: saves grabs of the community rules screen (English and Hebrew, the agree
// button shown), the event comments panel (the three looks, and Arabic), and, over the
// sample backend's community, the comments tab (wide and narrow, the three looks, Arabic)
// and community posts (accounts in each state of the gate).
// Usage: comments-grab OUTDIR
#include <QApplication>
#include <QDir>
#include <QScrollBar>

#include "../app_bench_main.h"

#include "app/browse/browse_list.h"
#include "app/data/auth/auth.h"
#include "app/features/comments/comments_screen.h"
#include "app/features/comments/event_comments.h"
#include "app/features/community/talk_post_screen.h"
#include "app/features/community/talk_rules_screen.h"
#include "app/l10n/lookup.h"
#include "fake_auth.h"
#include "platform/intl/locale.h"
#include "procedures/community_procedures.h"
#include "procedures/sample_procedures.h"
#include "repo_fixture.h"

namespace {

// The sample backend with its community, signed in as `email` (none: signed out).
struct SampleWorld {
  explicit SampleWorld(const char* email) {
    testsupport::HarnessOptions options;
    options.eventTables = false;
    world.startHarness(std::move(options));
    world.pinned.setNowMicros(QDateTime::currentMSecsSinceEpoch() * 1000);
    const QString data = QStringLiteral(QUILLET_DEVBACKEND_DATA);
    world.fake->loadDataDir(data);
    registerSampleProcedures(*world.fake, data);
    auth = std::make_unique<fakebackend::FakeAuth>(*world.fake);
    for (const char* account : {"demo@example.org", "new@example.org", "banned@example.org"})
      auth->addUser(account, "demo-password");
    registerCommunityProcedures(*world.fake, *auth);
    if (email)
      testdata::run(
          world.container->notifier(data::authProvider).signInWithEmail(email, "demo-password"));
  }
  ~SampleWorld() { world.stopHarness(); }
  testsupport::AppHarness world;
  std::unique_ptr<fakebackend::FakeAuth> auth;
};

void setLook(const char* lang, core::AppTheme look) {
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(lang)));
  const bool rtl = QString(lang) == "ar" || QString(lang) == "he";
  QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  core::applyTheme(core::buildTheme(look));  // the palette and style sheet too, as the app does
}

// The comments tab: the top of the list (heading, sort bar, the first cards), the card with
// six linked events, and the end of the list once every page is in.
void grabFeed(const QString& out) {
  struct Shot {
    const char* name;
    const char* lang;
    core::AppTheme look;
    int width;
  };
  const Shot shots[] = {
      {"feed-light-1280", "en", core::AppTheme::light, 1280},
      {"feed-dark-1280", "en", core::AppTheme::dark, 1280},
      {"feed-gray-1280", "en", core::AppTheme::gray, 1280},
      {"feed-light-480", "en", core::AppTheme::light, 480},
      {"feed-dark-480", "en", core::AppTheme::dark, 480},
      {"feed-gray-480", "en", core::AppTheme::gray, 480},
      {"feed-ar-1280", "ar", core::AppTheme::light, 1280},
      {"feed-ar-480", "ar", core::AppTheme::light, 480},
  };
  for (const Shot& s : shots) {
    SampleWorld sample("demo@example.org");
    setLook(s.lang, s.look);
    comments::CommentsScreen screen(nullptr, sample.world.container.get());
    // A tall window shows the top of the list in one grab.
    screen.resize(s.width, 2400);
    screen.show();
    testsupport::spinUntil([&] { return !screen.loading() && screen.groupCount() > 0; });
    testsupport::settleFor(300);
    screen.grab().save(out + "/" + s.name + "-top.png");
    for (comments::GroupCard* card : screen.cards())
      if (card->findChild<QWidget*>(QStringLiteral("group-related-more")))
        card->grab().save(out + "/" + s.name + "-linked.png");
    while (screen.hasMore() || screen.loading()) {
      if (!screen.loading()) screen.load(false);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    screen.resize(s.width, 900);
    testsupport::settleFor(300);
    QScrollBar* bar = screen.list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    testsupport::settleFor(100);
    screen.grab().save(out + "/" + s.name + "-end.png");
  }
}

// Community posts: the demo account's view of a post with comments (the three looks and
// Arabic), the gate for a new account and a banned one, a post whose author the demo
// account blocks, its own post under review, and a post whose event is gone.
void grabPosts(const QString& out) {
  struct Shot {
    const char* name;
    const char* email;
    const char* post;
    const char* lang;
    core::AppTheme look;
    int width;
  };
  const Shot shots[] = {
      {"post-light", "demo@example.org", "post-1", "en", core::AppTheme::light, 480},
      {"post-dark", "demo@example.org", "post-1", "en", core::AppTheme::dark, 480},
      {"post-gray", "demo@example.org", "post-1", "en", core::AppTheme::gray, 480},
      {"post-ar", "demo@example.org", "post-1", "ar", core::AppTheme::light, 480},
      {"post-wide", "demo@example.org", "post-1", "en", core::AppTheme::light, 1280},
      {"post-new-user", "new@example.org", "post-1", "en", core::AppTheme::light, 480},
      {"post-banned", "banned@example.org", "post-1", "en", core::AppTheme::light, 480},
      {"post-signed-out", nullptr, "post-1", "en", core::AppTheme::light, 480},
      {"post-blocked-author", "demo@example.org", "post-2", "en", core::AppTheme::light, 480},
      {"post-own-pending", "demo@example.org", "post-4", "en", core::AppTheme::light, 480},
      {"post-event-gone", "demo@example.org", "post-5", "en", core::AppTheme::light, 480},
  };
  for (const Shot& s : shots) {
    SampleWorld sample(s.email);
    setLook(s.lang, s.look);
    community::TalkPostScreen screen(QString::fromLatin1(s.post), nullptr,
                                     sample.world.container.get());
    screen.resize(s.width, 820);
    screen.show();
    testsupport::settleFor(600);
    screen.grab().save(out + "/" + s.name + ".png");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  auto world = benchWorld(QDate(2026, 3, 4));
  using Json = nlohmann::ordered_json;
  fakebackend::FakeAuth auth(*world->fake);
  auth.addUser("grab@example.org", "password-1");
  testdata::run(world->container->notifier(data::authProvider)
                    .signInWithEmail("grab@example.org", "password-1"));
  world->fake->onRpc("community_me", [](const Json&, const fakebackend::Request&) {
    return Json{{"signed_in", true}, {"agreed", false}};
  });
  Json list = Json::array();
  list.push_back({{"id", "a"},
                  {"who", "익명1"},
                  {"body", "그날 뉴스를 보던 기억이 아직도 생생합니다."},
                  {"likes", 3},
                  {"created_at", "2026-03-03T20:00:00Z"}});
  list.push_back({{"id", "b"},
                  {"who", "익명2"},
                  {"reply_to", "a"},
                  {"body", "맞아요. 저도 그 장면을 봤어요."},
                  {"created_at", "2026-03-03T22:00:00Z"}});
  list.push_back({{"id", "c"},
                  {"who", "나"},
                  {"is_mine", true},
                  {"status", "pending"},
                  {"body", "참고 자료: https://example.org/x"},
                  {"created_at", "2026-03-04T01:00:00Z"}});
  const Json answer{{"count", 3}, {"comments", list}};
  world->fake->onRpc("event_comments_get",
                     [answer](const Json&, const fakebackend::Request&) { return answer; });

  struct Shot {
    const char* name;
    const char* lang;
    core::AppTheme look;
    bool rules;
  };
  const Shot shots[] = {
      {"rules-en", "en", core::AppTheme::light, true},
      {"rules-he", "he", core::AppTheme::light, true},
      {"panel-light", "en", core::AppTheme::light, false},
      {"panel-dark", "en", core::AppTheme::dark, false},
      {"panel-gray", "en", core::AppTheme::gray, false},
      {"panel-ar", "ar", core::AppTheme::light, false},
  };
  for (const Shot& s : shots) {
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(s.lang)));
    const bool rtl = QString(s.lang) == "ar" || QString(s.lang) == "he";
    QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    core::Ql::setCurrent(core::Ql::build(s.look));
    world->container->invalidate(data::talkMeProvider);
    std::unique_ptr<QWidget> w;
    if (s.rules)
      w = std::make_unique<community::TalkRulesScreen>(nullptr, world->container.get());
    else
      w = std::make_unique<comments::EventCommentsPanel>("e1", std::optional<QString>("b"), nullptr,
                                                         world->container.get());
    w->resize(480, s.rules ? 1400 : 760);
    w->show();
    testsupport::settleFor(400);
    w->grab().save(out + "/" + s.name + ".png");
  }
  world->stopHarness();
  world.reset();
  grabFeed(out);
  grabPosts(out);
  return 0;
}
