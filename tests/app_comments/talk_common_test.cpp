// The outcome messages and author labels, the gate, the item menu, the badge and the rules
// screen.
#include <QVBoxLayout>

#include "app/features/community/talk_common.h"
#include "app/features/community/talk_rules_screen.h"
#include "app/widgets/popup_menu.h"
#include "app/widgets/radio_group.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_area.h"
#include "comments_fixture.h"
#include "fake_url_launcher.h"
#include "find.h"
#include "grab.h"
#include "platform/backend/errors.h"
#include "platform/ui/message_area.h"
#include "platform/ui/modal.h"
#include "settle.h"
#include "task_run.h"

using testsupport::settled;

namespace commentstest {
namespace {

using community::talkReasonLabel;
using community::talkRpcError;
using community::talkSubmitError;
using community::talkWho;

class TalkTextTest : public CommentsTest {
 protected:
  const l10n::L& l() const { return l10n::L::of(); }
};

// Reasons match only as exact strings. "Abuse", " spam", the empty string and a missing reason all
// get the generic error.
TEST_F(TalkTextTest, SubmitReasonsAreComparedExactly) {
  const std::pair<std::optional<QString>, QString> cases[] = {
      {"privacy", l().talkErr_privacy()},
      {"abuse", l().talkErr_abuse()},
      {"Abuse", l().errGeneric()},
      {"spam", l().talkErr_spam()},
      {"defamation", l().talkErr_defamation()},
      {"copyright", l().talkErr_copyright()},
      {"sensitive", l().talkErr_sensitive()},
      {"other", l().talkErr_other()},
      {"rate", l().talkErr_rate()},
      {"length", "Comments can be up to 1,000 characters."},
      {"closed", l().talkClosed()},
      {"agree", l().talkAgreeAsk()},
      {"banned", l().talkBanned()},
      {"not_found", "Post not found."},
      {"login", "Your session expired. Please sign in again."},
      {"network", "Check your connection and try again."},
      {"error", l().errGeneric()},
      {std::nullopt, l().errGeneric()},
      {"", l().errGeneric()},
      {" spam", l().errGeneric()},
  };
  for (const auto& [reason, text] : cases) {
    SCOPED_TRACE(reason.value_or("(none)").toStdString());
    EXPECT_EQ(talkSubmitError(l(), reason), text);
  }
}

// The order is that of the checks, not of the words in the failure. A sign-in marker wins over
// own_content, which wins over not_found, so "not_found own_content login_required" reads as an
// expired session. A marker may sit anywhere in the text, but its case counts; without one, the
// failure is shown as a connection problem.
TEST_F(TalkTextTest, RpcFailuresAreReadByMarkersInOrder) {
  const std::pair<QString, QString> cases[] = {
      {"own_content not_found", "You can't report your own post."},
      {"not_found own_content login_required", l().errSessionExpired()},
      {"post not_found", "Post not found."},
      {"timeout", "Check your connection and try again."},
      {"", "Check your connection and try again."},
      {"OWN_CONTENT", "Check your connection and try again."},
  };
  for (const auto& [failure, text] : cases) {
    SCOPED_TRACE(failure.toStdString());
    EXPECT_EQ(talkRpcError(l(), failure), text);
  }
  // A failure as it is thrown: the backend's message carries the marker.
  const auto thrown = std::make_exception_ptr(backend::BackendError(400, "P0001", "own_content"));
  EXPECT_EQ(talkRpcError(l(), thrown), l().talkErr_own());
  // An exception without a marker falls back to the network message, as plain text does.
  EXPECT_EQ(talkRpcError(l(), std::make_exception_ptr(std::runtime_error("x"))), l().errNetwork());
}

TEST_F(TalkTextTest, ReasonLabelsAndAuthorLabels) {
  const std::pair<QString, QString> reasons[] = {
      {"abuse", "Abuse, insults or hate"},
      {"privacy", "Personal information exposed"},
      {"defamation", l().talkReason_defamation()},
      {"sensitive", l().talkReason_sensitive()},
      {"copyright", l().talkReason_copyright()},
      {"spam", "Ads or spam"},
      {"other", "Other"},
      {"rate", "Other"},
      {"", "Other"},
  };
  // "rate" has a message of its own when a submit is refused, but it is not a reason for
  // reporting, so here it becomes "Other" like an unknown code.
  for (const auto& [code, label] : reasons) {
    SCOPED_TRACE(code.toStdString());
    EXPECT_EQ(talkReasonLabel(l(), code), label);
  }
  // ASCII digits that fit in 64 bits make the numbered label; anything else stays.
  const std::pair<QString, QString> labels[] = {
      {"나", "Me"},
      {"글쓴이", "Author"},
      {"익명7", "Anon 7"},
      {"7", "Anon 7"},
      {"익명0", "Anon 0"},
      {"익명12345", "Anon 12345"},
      {"익명", "익명"},
      {"익명 7", "익명 7"},
      {"익명-3", "익명-3"},
      {"익명+3", "익명+3"},
      {"익명٣", "익명٣"},
      {"익명12345678901234567890", "익명12345678901234567890"},
      {"익명9223372036854775807", "Anon 9223372036854775807"},
      {"익명7익명", "익명7익명"},
      {"손님", "손님"},
  };
  // The prefix may be absent, so a bare "7" is numbered too. The limit is the signed 64-bit one:
  // 9223372036854775807 still converts, while 12345678901234567890, which would fit unsigned,
  // stays as it is. Signs, spaces, trailing text and non-ASCII digits also leave the label
  // unchanged.
  for (const auto& [label, shown] : labels) {
    SCOPED_TRACE(label.toStdString());
    EXPECT_EQ(talkWho(l(), label), shown);
  }
}

// Only the exact status "visible" gives no badge. An unknown, empty or differently cased status is
// shown as hidden, so an unexpected value does not pass for a public item.
TEST_F(TalkTextTest, TheBadgeShowsOnlyForItemsOnlyTheirAuthorSees) {
  EXPECT_EQ(community::makeTalkStatusBadge(l(), "visible"), nullptr);
  const std::pair<QString, QString> cases[] = {{"pending", l().talkPending()},
                                               {"hidden", l().talkHidden()},
                                               {"removed", l().talkHidden()},
                                               {"", l().talkHidden()},
                                               {"Visible", l().talkHidden()}};
  for (const auto& [status, text] : cases) {
    SCOPED_TRACE(status.toStdString());
    // The badge is made without a parent, so the test has to own it.
    std::unique_ptr<QWidget> badge(community::makeTalkStatusBadge(l(), status));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(static_cast<widgets::StyledText*>(badge.get())->text(), text);
  }
}

// ---- the gate

class TalkGateTest : public CommentsTest {
 protected:
  void setMe(Json me) { answer("community_me", std::move(me)); }
};

// The rules are tried in the order closed, signed out, banned, not agreed. Cases that meet two
// conditions fix that order: a ban on a closed board reads as closed, and a ban on a signed-out
// user asks for the login.
TEST_F(TalkGateTest, TheFirstMatchingRuleDecides) {
  struct Case {
    const char* name;
    // A case lists only the keys that matter to it. Those left out count as an open board, a
    // signed-out user, no ban and no agreement.
    Json me;
    std::optional<QString> text;  // none: the child
    QStringList buttons;
  };
  const l10n::L& l = l10n::L::of();
  const Case cases[] = {
      {"closed, signed out", {{"open", false}}, l.talkClosed(), {}},
      {"closed, banned",
       {{"open", false}, {"signed_in", true}, {"banned_until", "infinity"}},
       l.talkClosed(),
       {}},
      {"signed out", Json::object(), l.talkLoginToComment(), {"talk-gate-login"}},
      {"signed out, banned",
       {{"banned_until", "infinity"}},
       l.talkLoginToComment(),
       {"talk-gate-login"}},
      {"banned for good",
       {{"signed_in", true}, {"agreed", true}, {"banned_until", "infinity"}},
       l.talkBanned(),
       {}},
      // Not agreed either: the ban shows. A past end still shows, in the local zone.
      {"banned, past date, not agreed",
       {{"signed_in", true}, {"banned_until", "2026-02-28T20:00:00Z"}},
       "Posting is suspended until Mar 1, 2026 due to a rules violation.",
       {}},
      {"agreed", {{"signed_in", true}, {"agreed", true}}, std::nullopt, {}},
      {"not agreed",
       {{"signed_in", true}},
       l.talkAgreeAsk(),
       {"talk-gate-agree", "talk-gate-rules"}},
  };
  // The dated ban ends at 20:00 UTC on Feb 28, which is already Mar 1 in a zone four or more hours
  // ahead. The expected text therefore depends on the test running in such a zone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer must be in place before the gate is built, because the gate loads the status
    // itself.
    setMe(c.me);
    settled();  // the last case's status is dropped with its gate
    auto* child = new QWidget;
    auto gate = std::make_unique<community::TalkGate>(child, nullptr, container.get());
    gate->show();
    // The text is looked up anew on each call, since it does not exist until the status has
    // loaded.
    auto text = [&] { return testsupport::childOf<widgets::StyledText>(gate, "talk-gate-text"); };
    // A loaded gate shows either its child or a text, so whichever comes first ends the wait.
    ASSERT_TRUE(spinUntil([&] { return child->isVisible() || text(); }));
    if (!c.text) {
      EXPECT_EQ(text(), nullptr);
      continue;
    }
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(text()->text(), *c.text);
    for (const QString& b : c.buttons)
      EXPECT_NE(gate->findChild<QWidget*>(b), nullptr) << b.toStdString();
    // The opposite check: a button that the case does not list must be absent, so each case fixes
    // the exact set.
    for (const char* b : {"talk-gate-login", "talk-gate-agree", "talk-gate-rules"})
      if (!c.buttons.contains(b)) {
        EXPECT_EQ(gate->findChild<QWidget*>(b), nullptr) << b;
      }
  }
}

TEST_F(TalkGateTest, AgreeingReloadsTheStatusAndShowsTheChild) {
  signIn();
  // One flag joins the two handlers: agreeing sets it, and the status reports it. The child can
  // only appear if the gate loads the status again after the agreement.
  auto agreed = std::make_shared<bool>(false);
  fake->onRpc("community_me", [agreed](const Json&, const Request&) -> Json {
    return {{"signed_in", true}, {"rules_version", 2}, {"agreed", *agreed}};
  });
  fake->onRpc("community_agree", [agreed](const Json&, const Request&) -> Json {
    *agreed = true;
    return nullptr;
  });
  auto* child = new QWidget;
  community::TalkGate gate(child, nullptr, container.get());
  gate.show();
  QWidget* agree = nullptr;
  // The lookup is assigned inside the condition, so the pointer is ready once the wait succeeds.
  ASSERT_TRUE(spinUntil([&] { return (agree = gate.findChild<QWidget*>("talk-gate-agree")); }));
  static_cast<ui::TapTarget*>(agree)->activate();
  ASSERT_TRUE(spinUntil([&] { return child->isVisible(); }));
  // The version sent is the rules_version of the loaded status, so the user agrees to the rules
  // that were current then.
  EXPECT_EQ(calls("community_agree"), (QList<Json>{Json{{"p_version", 2}}}));
  EXPECT_EQ(ui::MessageArea::of(&gate)->currentText(), l10n::L::of().talkAgreed());
  // The gate's Retry reloads a failed status.
  fake->onRpc("community_me", [](const Json&, const Request&) -> Json {
    throw fakebackend::RpcError{500, "XX000", "down"};
  });
  // Replacing the handler affects only later requests, so the status is invalidated to make the
  // gate load again and meet the failure.
  container->invalidate(data::talkMeProvider);
  QWidget* retry = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (retry = gate.findChild<QWidget*>("error-retry")); }));
  // A failed status takes the child away again, even though it was on display before.
  EXPECT_FALSE(child->isVisible());
}

// ---- the menu

class TalkMenuTest : public CommentsTest {
 protected:
  // The menu opens its dialog and messages inside a window, so each test gets a visible one. The
  // layout installs itself on the window and receives the menus made by menu().
  void SetUp() override {
    CommentsTest::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(600, 800);
    new QVBoxLayout(window.get());
    window->show();
  }
  // The window goes first, taking with it the menus that hold a raw pointer to the container.
  void TearDown() override {
    window.reset();
    CommentsTest::TearDown();
  }

  // Adds a menu for comment "c1" to the window, which then owns it; menus from earlier rounds stay
  // there until the teardown. The callback counts into done, so a test that loops must reset it.
  community::TalkMenu* menu(bool mine = false) {
    auto* m = new community::TalkMenu(
        "ecomment", "c1", mine, [this] { ++done; }, window.get(), container.get());
    window->layout()->addWidget(m);
    return m;
  }
  // Null when no dialog is open, which the tests use to wait for both opening and closing. Only
  // the first match is returned, so a round waits for its dialog to go before the next one starts.
  ui::ModalHost* dialog() { return window->findChild<ui::ModalHost*>(); }
  // ASSERT needs a void function and ends only this one on failure, so the caller goes on after a
  // missing button. A dialog must already be open.
  void tap(const char* name) {
    auto* t = dialog()->findChild<ui::TapTarget*>(name);
    ASSERT_NE(t, nullptr) << name;
    t->activate();
  }
  QString message() { return ui::MessageArea::of(window.get())->currentText(); }

  std::unique_ptr<QWidget> window;
  int done = 0;
};

TEST_F(TalkMenuTest, OwnItemsOfferDeleteAndOthersReportAndBlock) {
  for (bool mine : {true, false}) {
    SCOPED_TRACE(mine);
    community::TalkMenu* m = menu(mine);
    EXPECT_EQ(m->toolTip(), l10n::L::of().talkReport());
    m->open();
    widgets::PopupMenu* popup = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (popup = widgets::openPopupMenu(window.get())); }));
    QStringList values;
    for (const auto& item : popup->items()) values << item.value;
    EXPECT_EQ(values, (mine ? QStringList{"delete"} : QStringList{"report", "block"}));
    // Finishing without a value closes the menu with no choice made, so the next round finds only
    // its own popup.
    popup->finish(std::nullopt);
    settled();
  }
}

TEST_F(TalkMenuTest, SignedOutGoesToLoginWithoutADialog) {
  for (const char* choice : {"delete", "report", "block"}) {
    SCOPED_TRACE(choice);
    // pushed() gives access to the recorded list itself, so clearing it makes each choice count
    // from empty.
    pushed().clear();
    // The task can be run to its end here because no dialog opens to wait for an answer.
    run(menu()->choose(choice));
    EXPECT_EQ(pushed(), QStringList{"/login"});
    EXPECT_EQ(dialog(), nullptr);
  }
  // Checked once after the loop, so it covers all three choices: none of them reached the backend.
  EXPECT_TRUE(callOrder().isEmpty());
}

TEST_F(TalkMenuTest, ActionsCallTheBackendAndRunOnDoneOnlyOnSuccess) {
  signIn();
  answer("community_me", Json{{"signed_in", true}, {"agreed", true}});
  // The community status is watched, so a block's invalidation reloads it.
  auto watching = container->listen(data::talkMeProvider, [](const auto&, const auto&) {});
  // The first load has to be over before the cases start, so that statusLoads counts only reloads
  // caused by an action.
  ASSERT_TRUE(spinUntil([&] { return calls("community_me").size() == 1; }));
  struct Case {
    const char* name;
    const char* choice;
    const char* proc;
    Json backend;  // null: fails with own_content
    bool confirm;
    QString message;
    int done;
    // Only a successful block reloads the community status. Deleting, reporting and a failed block
    // leave it alone.
    int statusLoads;
  };
  const l10n::L& l = l10n::L::of();
  const Case cases[] = {
      {"delete", "delete", "community_delete", Json::object(), true, l.talkDeleted(), 1, 0},
      {"block", "block", "community_block", Json::object(), true, l.talkBlocked(), 1, 1},
      {"block fails", "block", "community_block", nullptr, true, l.talkErr_own(), 0, 0},
      {"report", "report", "community_report", Json::object(), true, l.talkReported(), 1, 0},
      {"report hides", "report", "community_report", Json{{"hidden", true}}, true,
       l.talkReportedHidden(), 1, 0},
      {"own report", "report", "community_report", nullptr, true, "You can't report your own post.",
       0, 0},
      {"cancel", "report", "community_report", Json::object(), false, "", 0, 0},
  };
  // The counter, the request log and the message are reset for each case, so a leftover from the
  // one before cannot satisfy its checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    done = 0;
    fake->clearRequests();
    ui::MessageArea::of(window.get())->hideMessage();
    // The handler keeps its own copy of the answer, since it stays registered after this round of
    // the loop.
    const Json backend = c.backend;
    fake->onRpc(c.proc, [backend](const Json&, const Request&) -> Json {
      if (backend.is_null()) throw fakebackend::RpcError{400, "P0001", "own_content"};
      // An empty object in the table stands for a call that succeeds without data, so it is
      // answered with null. The non-empty one, with hidden set, is passed on and changes the
      // message.
      return backend.empty() ? Json() : backend;
    });
    community::TalkMenu* m = menu();
    // choose() does not finish until its dialog is answered, so it is started here and awaited
    // further down; running it to the end at this point would block.
    auto end = testsupport::startTask(m->choose(c.choice));
    ASSERT_TRUE(spinUntil([&] { return dialog() != nullptr; }));
    tap(c.confirm ? "talk-dialog-confirm" : "talk-dialog-cancel");
    ASSERT_TRUE(spinUntil([&] { return end->done; }));
    settled();
    // Cancelling ends the task without a call to the backend.
    EXPECT_EQ(calls(c.proc).size(), c.confirm ? 1 : 0);
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(calls("community_me").size(), c.statusLoads);
    if (c.message.isEmpty()) {
      EXPECT_FALSE(ui::MessageArea::of(window.get())->isShowing());
    } else {
      EXPECT_EQ(message(), c.message);
    }
    // A report confirmed untouched sends the preselected reason, and null for the detail.
    if (std::string(c.choice) == "report" && c.confirm) {
      EXPECT_EQ(calls(c.proc)[0], (Json{{"p_type", "ecomment"},
                                        {"p_id", "c1"},
                                        {"p_reason", "abuse"},
                                        {"p_detail", nullptr}}));
    }
    // The dialog can outlive the end of the task for a moment, and the next case must not find
    // this one.
    ASSERT_TRUE(spinUntil([&] { return dialog() == nullptr; }));
  }
}

// The delete confirm's Delete is drawn in the error colour from its first paint, never in ink.
TEST_F(TalkMenuTest, TheDeleteConfirmIsInTheErrorColour) {
  signIn();
  community::TalkMenu* m = menu();
  auto end = testsupport::startTask(m->choose("delete"));
  ASSERT_TRUE(spinUntil([&] { return dialog() != nullptr; }));
  auto* remove = dialog()->findChild<QWidget*>("talk-dialog-confirm");
  ASSERT_NE(remove, nullptr);
  // The button is grabbed as soon as it exists, with no settling before it, so the picture shows
  // the colour it starts with.
  const QImage image = remove->grab().toImage();
  // Smoothed edges blend into the background, so the test asks for more than 10 pixels near the
  // error colour, not for an exact number.
  EXPECT_GT(testsupport::pixelsNear(image, QColor::fromRgba(core::kErrorColor)), 10);
  EXPECT_EQ(testsupport::pixelsNear(image, core::Ql::of(window.get()).ink), 0);
  // The dialog is answered so that the task ends before the window is destroyed.
  tap("talk-dialog-cancel");
  ASSERT_TRUE(spinUntil([&] { return end->done; }));
}

TEST_F(TalkMenuTest, AReportSendsTheChosenReasonAndTheDetailReadAtClose) {
  signIn();
  answer("community_report", nullptr);
  community::TalkMenu* m = menu();
  // The first round changes the reason and types a detail; the second touches nothing. Its "abuse"
  // and null show that a new dialog does not inherit the last one's input.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    fake->clearRequests();
    auto end = testsupport::startTask(m->choose("report"));
    ASSERT_TRUE(spinUntil([&] { return dialog() != nullptr; }));
    auto* reasons = testsupport::childOf<widgets::RadioGroup>(dialog(), "talk-report-reasons");
    ASSERT_NE(reasons, nullptr);
    // Each dialog starts at "abuse".
    EXPECT_EQ(reasons->value(), "abuse");
    if (round == 0) {
      reasons->mark("defamation")->click();
      testsupport::childOf<widgets::TextArea>(dialog(), "talk-report-detail")
          ->setText(" see the second line ");
    }
    tap("talk-dialog-confirm");
    ASSERT_TRUE(spinUntil([&] { return end->done; }));
    const Json sent = calls("community_report").value(0);
    EXPECT_EQ(sent["p_reason"], round == 0 ? "defamation" : "abuse");
    // The detail is sent as typed, spaces included, unlike a comment, which is trimmed. An
    // untouched field is sent as null.
    EXPECT_EQ(sent["p_detail"], round == 0 ? Json(" see the second line ") : Json());
    ASSERT_TRUE(spinUntil([&] { return dialog() == nullptr; }));
  }
}

TEST_F(TalkMenuTest, OnDoneRunsWhenTheMenuIsGone) {
  signIn();
  answer("community_delete", nullptr);
  community::TalkMenu* m = menu(true);
  auto end = testsupport::startTask(m->choose("delete"));
  ASSERT_TRUE(spinUntil([&] { return dialog() != nullptr; }));
  // The menu is deleted while its dialog is still open, as happens when a reload replaces the row.
  // The task must not depend on the menu after this point: the delete still reaches the backend
  // and the callback still runs once.
  delete m;
  tap("talk-dialog-confirm");
  ASSERT_TRUE(spinUntil([&] { return end->done; }));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(calls("community_delete").size(), 1);
}

// ---- the rules screen

class TalkRulesTest : public CommentsTest {
 protected:
  // The recorder is shared between the services and the fixture, so links are noted, not opened,
  // and the test can still read them.
  void SetUp() override {
    CommentsTest::SetUp();
    launcher = std::make_shared<testsupport::RecordingLauncher>();
    services.setUrlLauncher(launcher);
  }
  void TearDown() override {
    // The recorder is taken out before the base teardown, so the services do not keep it beyond
    // the test.
    services.setUrlLauncher(nullptr);
    CommentsTest::TearDown();
  }
  std::shared_ptr<testsupport::RecordingLauncher> launcher;
};

TEST_F(TalkRulesTest, LinksOpenTheMailAndTheTermsSection) {
  // The subject is the label in square brackets, percent-encoded as UTF-8: "[" becomes %5B and a
  // space becomes %20, not "+". In the address, "+" and "@" stay as they are.
  EXPECT_EQ(
      community::rulesContactMail("help+x@example.org", "Report").toString(QUrl::FullyEncoded),
      "mailto:help+x@example.org?subject=%5BReport%5D");
  EXPECT_EQ(community::rulesContactMail("a@b.org", "신고 하기").toString(QUrl::FullyEncoded),
            "mailto:a@b.org?subject=%5B%EC%8B%A0%EA%B3%A0%20%ED%95%98%EA%B8%B0%5D");
  answer("community_me", Json::object());
  community::TalkRulesScreen screen(nullptr, container.get());
  screen.findChild<ui::TapTarget*>("talk-rules-contact")->activate();
  screen.findChild<ui::TapTarget*>("talk-rules-terms")->activate();
  // The order of the entries follows the two taps: the mail first, then the terms page at its
  // community section.
  ASSERT_EQ(launcher->opened.size(), 2);
  EXPECT_TRUE(launcher->opened[0].startsWith("mailto:"));
  EXPECT_TRUE(launcher->opened[1].endsWith("#community"));
  EXPECT_EQ(launcher->modes[1], services::LaunchMode::ExternalApplication);
}

TEST_F(TalkRulesTest, TheAgreeButtonShowsOnlyToASignedInUserWhoHasNotAgreed) {
  struct Case {
    const char* name;
    std::optional<Json> me;  // none: the status fails
    bool shown;
  };
  const Case cases[] = {
      {"fails", std::nullopt, false},
      {"signed out", Json::object(), false},
      {"agreed", Json{{"signed_in", true}, {"agreed", true}}, false},
      {"not agreed", Json{{"signed_in", true}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler needs a copy of its own, because it stays registered after this round of the
    // loop.
    const std::optional<Json> me = c.me;
    fake->onRpc("community_me", [me](const Json&, const Request&) -> Json {
      if (!me) throw fakebackend::RpcError{500, "XX000", "down"};
      return *me;
    });
    // Without this, the new screen could show the status loaded for the case before.
    container->invalidate(data::talkMeProvider);
    community::TalkRulesScreen screen(nullptr, container.get());
    // Three of the four cases expect no button, which a screen still loading might satisfy as
    // well. The result counts only once the load has ended, by success or by failure.
    ASSERT_TRUE(spinUntil([&] { return !container->read(data::talkMeProvider).isLoading(); }));
    settled();
    // The screen is never shown here, so isVisible() would be false in each case; isVisibleTo()
    // reads the button's own state.
    EXPECT_EQ(screen.agreeButton()->isVisibleTo(&screen), c.shown);
  }
}

TEST_F(TalkRulesTest, AgreeingKeepsTheScreenAndHidesTheButton) {
  signIn();
  // The status reports agreement only after community_agree has run, so the button can disappear
  // only through a reload.
  auto agreed = std::make_shared<bool>(false);
  fake->onRpc("community_me", [agreed](const Json&, const Request&) -> Json {
    return {{"signed_in", true}, {"rules_version", 3}, {"agreed", *agreed}};
  });
  fake->onRpc("community_agree", [agreed](const Json&, const Request&) -> Json {
    *agreed = true;
    return nullptr;
  });
  community::TalkRulesScreen screen(nullptr, container.get());
  screen.show();
  ASSERT_TRUE(spinUntil([&] { return screen.agreeButton()->isVisible(); }));
  static_cast<ui::TapTarget*>(screen.agreeButton())->activate();
  ASSERT_TRUE(spinUntil([&] { return !screen.agreeButton()->isVisible(); }));
  // The version comes from the loaded status, 3 here, not from a constant in the screen.
  EXPECT_EQ(calls("community_agree"), (QList<Json>{Json{{"p_version", 3}}}));
  // Agreeing on this screen neither opens another page nor goes back, so the user can go on
  // reading the rules.
  EXPECT_TRUE(pushed().isEmpty());
  EXPECT_EQ(navigator->pops, 0);
}

}  // namespace
}  // namespace commentstest
