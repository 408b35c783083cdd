// The community post screen: what the body shows, the checks before sending, refusals, and
// the result it closes with by every way back.
#include <QTest>

#include "app/features/community/talk_common.h"
#include "app/features/community/talk_post_screen.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_area.h"
#include "comments_fixture.h"
#include "find.h"
#include "platform/ui/message_area.h"
#include "platform/ui/modal.h"
#include "settle.h"
#include "task_run.h"

using testsupport::settled;

namespace commentstest {
namespace {

using community::TalkPostScreen;

// Every answer of community_get starts from this full post by someone else. `extra` is merged
// last, so a key given there replaces the default: {"event_id", nullptr} turns "e/1" into null
// while the event title stays.
Json post(Json extra = Json::object()) {
  Json p{
      {"id", "p1"},
      {"title", "A post"},
      {"body", "<b>body</b>"},
      {"created_at", "2026-03-01T10:00:00Z"},
      {"status", "visible"},
      {"is_mine", false},
      {"blocked", false},
      {"event_id", "e/1"},
      {"event_title", "The event"},
      {"comments", Json::array({{{"id", "c1"}, {"body", "first"}, {"who", "익명1"}},
                                {{"id", "c2"}, {"body", "mine"}, {"who", "나"}, {"is_mine", true}},
                                {{"id", "c3"}, {"body", "author's"}, {"who", "글쓴이"}}})}};
  for (Json& c : p["comments"]) c["created_at"] = "2026-03-01T11:00:00Z";
  p.update(extra);
  return p;
}

// The fake server's handlers capture the fixture and read `shown`, `me` and `submitAnswer` when a
// request arrives, so a test steers the next answer by assigning a field first. Data already
// loaded does not follow: open() invalidates the post, but a changed `me` needs its own
// invalidation.
class TalkPostTest : public CommentsTest {
 protected:
  void SetUp() override {
    CommentsTest::SetUp();
    fake->onRpc("community_get", [this](const Json& p, const Request&) {
      EXPECT_EQ(p["p_id"], "p1");
      return shown;
    });
    fake->onRpc("community_me", [this](const Json&, const Request&) { return me; });
    // The request is recorded before the answer is given, so `sent` counts refused comments too. A
    // refusal still comes with status 200 and is told apart by "ok" being false.
    fake->onFunction("community-submit", [this](const Request& r) {
      sent << r.json();
      return std::pair<int, Json>{200, submitAnswer};
    });
  }
  void TearDown() override {
    // The screen was given a raw pointer to the container, so it is destroyed before the base
    // fixture cleans up.
    screen.reset();
    CommentsTest::TearDown();
  }

  TalkPostScreen* open() {
    screen.reset();
    // Several tests call open() once per case. Without this the new screen could settle on the
    // previous case's post, and the wait below would end there.
    container->invalidate(data::talkPostProvider("p1"));
    screen = std::make_unique<TalkPostScreen>("p1", nullptr, container.get());
    screen->resize(600, 800);
    screen->show();
    // A post kept from an earlier screen shows until the fresh one is there.
    EXPECT_TRUE(spinUntil([&] {
      return loaded(screen.get()) && !container->read(data::talkPostProvider("p1")).isLoading();
    }));
    settled();
    return screen.get();
  }
  // Found, not found and failed all count as loaded, so a failed request ends the wait early and
  // the test's own checks report what is absent.
  static bool loaded(QWidget* page) {
    return page->findChild<QWidget*>("talk-post") || page->findChild<QWidget*>("talk-not-found") ||
           page->findChild<QWidget*>("talk-post-error");
  }
  template <class T = QWidget>
  T* find(const QString& name) const {
    return testsupport::childOf<T>(screen, name);
  }
  QString message() { return ui::MessageArea::of(screen.get())->currentText(); }
  bool fieldShown() { return screen->field()->isVisibleTo(screen.get()); }

  Json shown = post();
  Json me{{"signed_in", true}, {"agreed", true}};
  Json submitAnswer{{"ok", true}, {"id", "c9"}, {"status", "visible"}};
  QList<Json> sent;
  std::unique_ptr<TalkPostScreen> screen;
};

TEST_F(TalkPostTest, ThePostItsEventAndItsCommentsAsPlainText) {
  signIn();
  core::Ql::setCurrent(core::Ql::build(core::AppTheme::light, QColor(0xFF2E4A7D)));
  open();
  EXPECT_EQ(find<widgets::StyledText>("talk-post-title")->text(), "A post");
  EXPECT_EQ(find<QLabel>("talk-post-body")->text(), "<b>body</b>");
  // A label's text() gives back the string as it was set under every format, so it is this check
  // that shows the tags stay literal.
  EXPECT_EQ(find<QLabel>("talk-post-body")->textFormat(), Qt::PlainText);
  EXPECT_TRUE(find<QLabel>("talk-post-body")->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_EQ(find<widgets::StyledText>("talk-post-count")->text(), l10n::L::of().talkComments(3));
  EXPECT_EQ(find("talk-post-mine"), nullptr);
  // One's own comment and the post author's stand out in the primary colour.
  const QColor accent = core::Ql::of(screen.get()).accent;
  // c2 carries is_mine. c3 has no such flag and, besides its id and body, differs from the plain
  // c1 only in `who`.
  const std::pair<const char*, bool> authors[] = {{"c1", false}, {"c2", true}, {"c3", true}};
  for (const auto& [id, strong] : authors) {
    SCOPED_TRACE(id);
    auto* who = testsupport::childOf<widgets::StyledText>(find(QString("talk-comment-") + id),
                                                          "talk-comment-who");
    ASSERT_NE(who, nullptr);
    EXPECT_EQ(who->block().spans()[0].style.color == accent, strong);
  }
  // The event chip opens the event, its id encoded.
  auto* chip = find<ui::TapTarget>("talk-post-event");
  ASSERT_NE(chip, nullptr);
  // A bare slash in "e/1" would read as a further path segment, so the pushed path must hold %2F
  // in its place.
  chip->activate();
  EXPECT_EQ(pushed(), QStringList{"/event/e%2F1"});
}

TEST_F(TalkPostTest, AnEventChipNeedsBothTheIdAndTheTitle) {
  struct Case {
    const char* what;
    Json extra;
    bool chip;
  };
  const Case cases[] = {
      {"both", Json::object(), true},
      {"no title", {{"event_title", nullptr}}, false},
      {"no id", {{"event_id", nullptr}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown = post(c.extra);
    open();
    EXPECT_EQ(find("talk-post-event") != nullptr, c.chip);
  }
}

TEST_F(TalkPostTest, NoPostOrABlockedAuthorIsNotFoundWithoutACommentBar) {
  signIn();
  // The first answer is null, with no post at all. The second is a complete post with only
  // `blocked` set, so the flag alone has to hide it.
  for (const Json& given : {Json(), post({{"blocked", true}})}) {
    SCOPED_TRACE(given.dump());
    shown = given;
    open();
    auto* missing = find<widgets::StyledText>("talk-not-found");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->text(), l10n::L::of().talkNotFound());
    EXPECT_FALSE(screen->bar()->isVisibleTo(screen.get()));
    EXPECT_EQ(find("talk-post"), nullptr);
    EXPECT_EQ(screen->menu(), nullptr);
  }
}

TEST_F(TalkPostTest, SendingChecksTheTextBeforeAnythingGoes) {
  signIn();
  const QString emoji = QString::fromUtf8("😀").repeated(600);  // 600 characters, 1200 units
  struct Case {
    QString typed;
    QString message;  // empty: none
    bool goes;
  };
  // The limit does not count characters: 600 emoji are refused although 1000 x's pass. In UTF-16
  // units, which QString counts, the emoji come to 1200. Blank text, by contrast, is dropped
  // without a message.
  const Case cases[] = {
      {"", "", false},
      {"  \n\t ", "", false},
      {emoji, l10n::L::of().talkErr_comment(), false},
      {QString("x").repeated(1000), l10n::L::of().talkPosted(), true},
      {"  hello \n", l10n::L::of().talkPosted(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.left(10).toStdString());
    sent.clear();
    open();
    // open() waits for the post only; whether the field shows also depends on the answer of
    // community_me.
    ASSERT_TRUE(spinUntil([&] { return fieldShown(); }));
    screen->field()->setText(c.typed);
    ASSERT_EQ(screen->field()->text(), c.typed);  // the field lets it all in
    EXPECT_TRUE(screen->sendButton()->isEnabled());
    screen->sendButton()->activate();
    // Only a comment that goes out gives something to wait for. Waiting for `sending` to end as
    // well makes sure the answer has been handled before the field and the message are read.
    if (c.goes) {
      ASSERT_TRUE(spinUntil([&] { return !sent.isEmpty() && !screen->sending(); }));
    }
    settled();
    EXPECT_EQ(sent.size(), c.goes ? 1 : 0);
    EXPECT_EQ(message(), c.message);
    if (!c.goes) continue;
    // The whole body is compared, so an extra key would fail too. "  hello \n" must arrive as
    // "hello".
    EXPECT_EQ(
        sent[0],
        (Json{{"type", "comment"}, {"post_id", "p1"}, {"body", c.typed.trimmed().toStdString()}}));
    EXPECT_TRUE(screen->field()->text().isEmpty());
    EXPECT_TRUE(screen->changed());
  }
}

TEST_F(TalkPostTest, ARefusalKeepsTheTextAndReloadsTheStatusForAgreeAndBan) {
  signIn();
  struct Case {
    const char* reason;
    Json meAfter;
    QString gateText;  // empty: the field still shows
  };
  const Case cases[] = {
      {"banned",
       {{"signed_in", true}, {"agreed", true}, {"banned_until", "infinity"}},
       l10n::L::of().talkBanned()},
      {"agree", {{"signed_in", true}, {"agreed", false}}, l10n::L::of().talkAgreeAsk()},
      {"privacy", {{"signed_in", true}, {"agreed", true}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The round before may have left a banned or not agreed status, both here and in the provider.
    // Both are reset, or the field would not show for this case.
    me = {{"signed_in", true}, {"agreed", true}};
    container->invalidate(data::talkMeProvider);
    submitAnswer = {{"ok", false}, {"reason", c.reason}};
    open();
    ASSERT_TRUE(spinUntil([&] { return fieldShown(); }));
    // Counted once the field shows, so the first load of the status is already included and any
    // later rise is a reload.
    const qsizetype meCalls = calls("community_me").size();
    // Swapped only after the first load: the screen can learn of the ban or the missing agreement
    // only by asking community_me again.
    me = c.meAfter;
    screen->field()->setText("a comment");
    screen->sendButton()->activate();
    ASSERT_TRUE(spinUntil([&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), community::talkSubmitError(l10n::L::of(), QString(c.reason)));
    EXPECT_EQ(screen->field()->text(), "a comment");
    EXPECT_FALSE(screen->changed());
    if (c.gateText.isEmpty()) {
      settled();
      EXPECT_EQ(calls("community_me").size(), meCalls);
      EXPECT_TRUE(fieldShown());
      continue;
    }
    ASSERT_TRUE(spinUntil([&] { return !fieldShown(); }));
    auto* box = testsupport::childOf<widgets::StyledText>(screen->gate(), "talk-gate-text");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), c.gateText);
  }
}

// Through the router, as the app opens it: the result the opener gets back.
class TalkPostRouteTest : public TalkPostTest {
 protected:
  void SetUp() override {
    TalkPostTest::SetUp();
    router::Config config;
    config.routes = {
        router::Route{.path = "/",
                      .builder = [](const router::RouteState&) { return new QWidget; }},
        router::Route{.path = "/talk/post/:id", .builder = inWorld(community::buildTalkPostScreen)},
    };
    useRouter(std::move(config));
    window = router->widget();
    window->resize(600, 800);
    window->show();
    window->activateWindow();
    // Qt shortcuts need an active window. A failed assertion in SetUp keeps the test body from
    // running, so the key presses are not tried without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  // Null while another page is current, so waits test page() before using it. The inherited
  // `screen` stays empty in these tests; helpers that read it, such as find() and message(), do
  // not apply here.
  TalkPostScreen* page() { return dynamic_cast<TalkPostScreen*>(router->currentPage()); }

  QWidget* window = nullptr;
};

TEST_F(TalkPostRouteTest, EveryWayBackClosesWithWhetherAnythingChanged) {
  signIn();
  enum class Way { appBar, escape, altLeft, mouseBack };
  const std::pair<Way, const char*> ways[] = {{Way::appBar, "app bar"},
                                              {Way::escape, "Escape"},
                                              {Way::altLeft, "Alt+Left"},
                                              {Way::mouseBack, "mouse back"}};
  for (const auto& [way, name] : ways) {
    for (bool comment : {false, true}) {
      SCOPED_TRACE(std::string(name) + (comment ? ", after a comment" : ", after reading"));
      // The task finishes with the page's result once the page closes, so it is held here and
      // awaited only after the way back has been used.
      QCoro::Task<QVariant> result = router->push("/talk/post/p1");
      ASSERT_TRUE(spinUntil([&] { return page() && loaded(page()); }));
      if (comment) {
        page()->field()->setText("hello");
        page()->sendButton()->activate();
        // `changed` and the end of sending are both awaited, so that going back does not cut into
        // a comment still on its way.
        ASSERT_TRUE(spinUntil([&] { return page()->changed() && !page()->sending(); }));
      }
      switch (way) {
        case Way::appBar:
          page()->findChild<ui::TapTarget*>("app-bar-back")->activate();
          break;
        case Way::escape:
          QTest::keyClick(window, Qt::Key_Escape);
          break;
        case Way::altLeft:
          QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
          break;
        case Way::mouseBack:
          QTest::mouseClick(window, Qt::BackButton, {}, window->rect().center());
          break;
      }
      // After reading only, the result is an explicit false, not an empty value.
      EXPECT_EQ(QCoro::waitFor(result), QVariant(comment));
      EXPECT_EQ(router->currentLocation(), "/");
    }
  }
}

TEST_F(TalkPostRouteTest, DeletingThePostClosesItWithTrue) {
  signIn();
  shown = post({{"is_mine", true}});
  answer("community_delete", nullptr);
  QCoro::Task<QVariant> result = router->push("/talk/post/p1");
  ASSERT_TRUE(spinUntil([&] { return page() && page()->menu(); }));
  EXPECT_NE(page()->findChild<QWidget*>("talk-post-mine"), nullptr);
  auto* menu = dynamic_cast<community::TalkMenu*>(page()->menu());
  ASSERT_NE(menu, nullptr);
  // The choice is started without waiting for it, because it opens a dialog that the test itself
  // must confirm. Waiting for it here would block before the confirm button could be pressed.
  auto end = testsupport::startTask(menu->choose("delete"));
  ui::ModalHost* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (dialog = window->findChild<ui::ModalHost*>()); }));
  dialog->findChild<ui::TapTarget*>("talk-dialog-confirm")->activate();
  EXPECT_EQ(QCoro::waitFor(result), QVariant(true));
  EXPECT_EQ(calls("community_delete").size(), 1);
  EXPECT_EQ(router->currentLocation(), "/");
}

}  // namespace
}  // namespace commentstest
