// Not a benchmark: saves grabs of the community rules screen (English and Hebrew, the agree
// button shown) and the event comments panel (the three looks, and Arabic).
// Usage: comments-grab OUTDIR
#include <QApplication>
#include <QDir>

#include "../app_bench_main.h"

#include "app/data/auth/auth.h"
#include "app/features/comments/event_comments.h"
#include "app/features/community/talk_rules_screen.h"
#include "app/l10n/lookup.h"
#include "fake_auth.h"
#include "platform/intl/locale.h"
#include "repo_fixture.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  auto world = benchWorld(QDate(2026, 3, 4));
  using Json = nlohmann::ordered_json;
  fakebackend::FakeAuth auth(*world->fake);
  auth.addUser("grab@example.org", "password-1");
  testdata::run(world->container->notifier(data::authProvider).signInWithEmail("grab@example.org", "password-1"));
  world->fake->onRpc("community_me", [](const Json&, const fakebackend::Request&) {
    return Json{{"signed_in", true}, {"agreed", false}};
  });
  Json list = Json::array();
  list.push_back({{"id", "a"}, {"who", "익명1"}, {"body", "그날 뉴스를 보던 기억이 아직도 생생합니다."}, {"likes", 3},
                  {"created_at", "2026-03-03T20:00:00Z"}});
  list.push_back({{"id", "b"}, {"who", "익명2"}, {"reply_to", "a"}, {"body", "맞아요. 저도 그 장면을 봤어요."},
                  {"created_at", "2026-03-03T22:00:00Z"}});
  list.push_back({{"id", "c"}, {"who", "나"}, {"is_mine", true}, {"status", "pending"},
                  {"body", "참고 자료: https://example.org/x"}, {"created_at", "2026-03-04T01:00:00Z"}});
  const Json answer{{"count", 3}, {"comments", list}};
  world->fake->onRpc("event_comments_get", [answer](const Json&, const fakebackend::Request&) { return answer; });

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
      w = std::make_unique<community::TalkRulesScreen>();
    else
      w = std::make_unique<comments::EventCommentsPanel>("e1", std::optional<QString>("b"));
    w->resize(480, s.rules ? 1400 : 760);
    w->show();
    testsupport::settleFor(400);
    w->grab().save(out + "/" + s.name + ".png");
  }
  world->stopHarness();
  return 0;
}
