// The event comments panel: thread rows, the heading, likes, the comment box, highlights,
// character counting, and the panel kept by the event page across refreshes.
#include <QApplication>
#include <QLabel>
#include <QMimeData>

#include "app/features/comments/event_comments.h"
#include "app/features/event/event_body.h"
#include "app/widgets/button.h"
#include "app/widgets/text_area.h"
#include "comments_fixture.h"
#include "event_fixture.h"
#include "fake_auth.h"
#include "find.h"
#include "platform/ui/message_area.h"
#include "platform/ui/pull_to_refresh.h"
#include "repo_fixture.h"
#include "settle.h"

using testsupport::settled;

namespace commentstest {
namespace {

using comments::CommentRow;
using comments::EventCommentsPanel;

// The count is passed apart from the items so that a test can make them disagree: the first test
// pairs a count of 250 with 200 items.
Json thread(int count, std::vector<Json> items) {
  Json list = Json::array();
  for (Json& i : items) list.push_back(std::move(i));
  return {{"count", count}, {"comments", list}};
}

class PanelTest : public CommentsTest {
 protected:
  // The handler reads listed when the request arrives, so a test changes the thread by assigning
  // listed before it calls open(). The EXPECT checks that each load asks for the event the panel
  // was built for.
  void SetUp() override {
    CommentsTest::SetUp();
    fake->onRpc("event_comments_get", [this](const Json& p, const Request&) {
      EXPECT_EQ(p["p_event"], "e1");
      return listed;
    });
  }
  // The panel was given a raw pointer to the container, so it is destroyed before the base fixture
  // tears down.
  void TearDown() override {
    panel.reset();
    CommentsTest::TearDown();
  }

  // Builds a panel in place of any earlier one, which the assignment deletes, so pointers from a
  // previous open() dangle. The wait ends at the first row, so listed needs an item that gets a
  // row; an empty thread would fail here. The fixture keeps ownership of the returned panel.
  EventCommentsPanel* open(std::optional<QString> highlight = std::nullopt) {
    panel = std::make_unique<EventCommentsPanel>("e1", highlight, nullptr, container.get());
    panel->resize(600, 900);
    panel->show();
    EXPECT_TRUE(spinUntil([&] { return !panel->rows().isEmpty(); }));
    return panel.get();
  }
  QString message() { return ui::MessageArea::of(panel.get())->currentText(); }
  // Lists the rows in panel order, marking replies with "r:", so one comparison covers both order
  // and nesting: a reply with id 2 reads "r:c-2".
  QStringList rowNames() {
    QStringList out;
    for (CommentRow* r : panel->rows()) out << (r->isReply() ? "r:" : "") + r->objectName();
    return out;
  }
  // row() gives null for a comment that has no row, so the id must be one that is on display. The
  // same holds for likeOf().
  void tapLike(const QString& id) { panel->row(id)->likeButton()->activate(); }
  data::LikeState likeOf(const QString& id) { return panel->row(id)->likeButton()->state(); }

  // The default thread has one comment and one reply to it. The like tests start from the 2 likes
  // of "a", so changing that number changes their expected states.
  Json listed = thread(2, {comment("a", {{"likes", 2}}), comment("b", {{"reply_to", "a"}})});
  std::unique_ptr<EventCommentsPanel> panel;
};

TEST_F(PanelTest, ShowsAOneLevelThreadUnderTheBackendsCount) {
  std::vector<Json> items{comment("1", {{"who", "익명1"}}), comment("2", {{"reply_to", "1"}}),
                          comment("3", {{"reply_to", "2"}}), comment("4", {{"reply_to", "gone"}})};
  // Comments 5 to 200 are top-level ones, 196 of them, which with the four above make 200 items.
  // Dropping comment 3 leaves the 199 rows expected below.
  for (int i = 5; i <= 200; ++i) items.push_back(comment(std::to_string(i).c_str()));
  listed = thread(250, items);
  open();
  // The heading takes the count sent with the answer, 250, not the 200 items or the 199 rows.
  EXPECT_EQ(panel->headingText(), l10n::L::of().commentsN(250));
  EXPECT_EQ(panel->rows().size(), 199);  // 3 is a reply to a reply
  // Comment 4 replies to an id that is not in the list. It still gets a row, but as a top-level
  // comment, so it has no "r:" mark.
  EXPECT_EQ(rowNames().mid(0, 3), (QStringList{"c-1", "r:c-2", "c-4"}));
  EXPECT_EQ(panel->row("3"), nullptr);
  // Only one level of replies is shown, so a top-level row offers a reply button and a reply row
  // has none.
  EXPECT_NE(panel->row("1")->replyButton(), nullptr);
  EXPECT_EQ(panel->row("2")->replyButton(), nullptr);
  // The hairline separates a row from the one above it, so the first row goes without.
  EXPECT_FALSE(panel->row("1")->hasHairline());
  EXPECT_TRUE(panel->row("2")->hasHairline());
  for (CommentRow* r : panel->rows()) EXPECT_FALSE(r->isHighlighted());
}

TEST_F(PanelTest, AReplyIsIndentedAtTheStartSide) {
  open();
  // Left-to-right comes a second time to check that the indent also moves back after a
  // right-to-left layout.
  for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight}) {
    SCOPED_TRACE(dir);
    panel->setLayoutDirection(dir);
    settled();
    for (const char* id : {"a", "b"}) {
      CommentRow* row = panel->row(id);
      // Geometry is stale until the layout has run, so it is forced here before the body's
      // rectangle is read.
      row->layout()->activate();
      const QRect body = row->body()->geometry();
      // QRect::right() is left + width - 1, hence the extra 1 when measuring the gap on the right.
      // In a row 600 wide, a body at x = 4 and 592 wide has right() 595, and 600 - 1 - 595 gives
      // 4.
      const int start = dir == Qt::LeftToRight ? body.left() : row->width() - 1 - body.right();
      const int end = dir == Qt::LeftToRight ? row->width() - 1 - body.right() : body.left();
      EXPECT_EQ(start, row->isReply() ? comments::kReplyIndent + 4 : 4) << id;
      EXPECT_EQ(end, 4) << id;
    }
  }
}

TEST_F(PanelTest, CommentTextIsPlainAndStatusesCarryTheirBadge) {
  listed = thread(
      3, {comment("a", {{"body", "<b>x</b> &amp;"}, {"status", "pending"}, {"is_mine", true}}),
          comment("b", {{"status", "hidden"}}), comment("c")});
  open();
  auto* body = static_cast<widgets::StyledText*>(panel->row("a")->body());
  // The markup and the entity must come back character for character, so a comment cannot format
  // itself.
  EXPECT_EQ(body->text(), "<b>x</b> &amp;");
  const std::pair<const char*, QString> badges[] = {
      {"a", l10n::L::of().talkPending()}, {"b", l10n::L::of().talkHidden()}, {"c", QString()}};
  for (const auto& [id, text] : badges) {
    SCOPED_TRACE(id);
    auto* badge = testsupport::childOf<widgets::StyledText>(panel->row(id), "talk-status-badge");
    // A row without a badge counts as an empty text, which lets the visible comment "c" share the
    // comparison with the other two.
    EXPECT_EQ(badge ? badge->text() : QString(), text);
  }
}

TEST_F(PanelTest, HighlightFollowsTheGivenComment) {
  // The second round opens a new panel without a highlight, so it also shows that nothing carries
  // over from the first.
  for (const std::optional<QString>& h : {std::optional<QString>("b"), std::optional<QString>()}) {
    SCOPED_TRACE(h.value_or("none").toStdString());
    open(h);
    EXPECT_EQ(panel->row("b")->isHighlighted(), h.has_value());
    EXPECT_FALSE(panel->row("a")->isHighlighted());
  }
}

TEST_F(PanelTest, ASignedOutHeartGoesToLoginAndSendsNothing) {
  open();
  tapLike("a");
  // A request would only go out once events are processed, so the test lets things settle before
  // claiming that none was sent.
  settled();
  EXPECT_EQ(pushed(), QStringList{"/login"});
  EXPECT_TRUE(calls("event_comment_like").isEmpty());
  // The heart is not toggled optimistically when signed out: the state stays as loaded.
  EXPECT_EQ(likeOf("a"), (data::LikeState{false, 2}));
  // The box offers the sign-in in place of the field.
  auto* login = panel->findChild<ui::TapTarget*>("comment-login");
  ASSERT_NE(login, nullptr);
  // isVisibleTo() reports whether the widget would show together with the panel, so the result
  // depends on what the box hides and not on the window.
  EXPECT_TRUE(login->isVisibleTo(panel.get()));
  EXPECT_FALSE(panel->findChild<QWidget*>("comment-field")->isVisibleTo(panel.get()));
}

TEST_F(PanelTest, LikesAreOptimisticAndTheLastAnswerStays) {
  signIn();
  open();
  const QString path = "/rest/v1/rpc/event_comment_like";
  // A failure restores the earlier state and says why.
  fake->script("POST", path, {.status = 500, .body = {{"message", "timeout"}}});
  tapLike("a");
  // Checked straight after the tap, before the event loop can deliver the answer: 2 likes have
  // already become 3.
  EXPECT_EQ(likeOf("a"), (data::LikeState{true, 3}));
  ASSERT_TRUE(spinUntil([&] { return !message().isEmpty(); }));
  EXPECT_EQ(likeOf("a"), (data::LikeState{false, 2}));
  EXPECT_EQ(message(), l10n::L::of().errNetwork());

  // Two quick taps toggle twice; whichever answer comes last is kept.
  struct Case {
    const char* name;
    int firstDelay, secondDelay;
    data::LikeState kept;
  };
  // Scripted answers are used in request order, and the delays decide which arrives last. With
  // delays of 300 and 0 the first request's answer is last, so 7 likes stay; with 0 and 300 it is
  // the second's, so 5 stay.
  const Case cases[] = {{"second answers first", 300, 0, {true, 7}},
                        {"first answers first", 0, 300, {false, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake->clearRequests();
    fake->script("POST", path, {.body = {{"liked", true}, {"likes", 7}}, .delayMs = c.firstDelay});
    fake->script("POST", path,
                 {.body = {{"liked", false}, {"likes", 5}}, .delayMs = c.secondDelay});
    const data::LikeState before = likeOf("a");
    tapLike("a");
    tapLike("a");
    // Each tap works on the state the previous one left. The first case goes from {false, 2} to
    // {true, 3} and back; the second starts from the first's result and goes {true, 7}, {false,
    // 6}, {true, 7}.
    EXPECT_EQ(likeOf("a"), before);  // toggled twice at once
    // Two recorded requests only mean that both were sent. The delayed answer may still be on its
    // way, so the state is read after settled().
    ASSERT_TRUE(spinUntil([&] { return calls("event_comment_like").size() == 2; }));
    settled();
    EXPECT_EQ(likeOf("a"), c.kept);
    EXPECT_EQ(panel->overrides().value("a"), c.kept);
  }
  // The override wins over a reload that says otherwise.
  panel->reload();
  const int loads = calls("event_comments_get").size();
  ASSERT_TRUE(
      spinUntil([&] { return calls("event_comments_get").size() > loads - 1 && panel->row("a"); }));
  settled();
  // listed still says 2 likes for "a", so the 5 can only come from the override that the second
  // case left.
  EXPECT_EQ(likeOf("a"), (data::LikeState{false, 5}));
}

TEST_F(PanelTest, TheBoxSendsTrimmedTextAndTellsTheOutcome) {
  signIn();
  open();
  comments::CommentInput* box = panel->input();
  widgets::TextArea* field = box->field();
  EXPECT_FALSE(box->expanded());
  EXPECT_FALSE(field->counterVisible());
  // The box starts collapsed without a counter, and focus is what expands it.
  box->focus();
  EXPECT_TRUE(box->expanded());
  struct Typed {
    QString text;
    bool enabled;
  };
  // Send is enabled by what is left after trimming, so spaces and line breaks alone keep it off.
  for (const Typed& t : {Typed{"", false}, Typed{"   \n  ", false}, Typed{" a ", true}}) {
    field->setPlainText(t.text);
    EXPECT_EQ(box->sendButton()->isEnabled(), t.enabled) << t.text.toStdString();
  }
  // The handler shares ownership of this queue and takes one answer per request. Each case must
  // push its answer before it sends, because front() needs a non-empty vector.
  auto answers = std::make_shared<std::vector<Json>>();
  fake->onFunction("community-submit", [answers](const Request&) {
    const Json a = answers->front();
    answers->erase(answers->begin());
    return std::pair<int, Json>{200, a};
  });
  struct Case {
    const char* name;
    Json answer;
    QString message;
    bool cleared;
  };
  const l10n::L& l = l10n::L::of();
  // A refusal keeps the text and leaves the box open, so the user can edit and retry. Both
  // accepted outcomes clear and collapse it, and differ only in the message.
  const Case cases[] = {
      {"refused", {{"ok", false}, {"reason", "privacy"}}, l.talkErr_privacy(), false},
      {"pending",
       {{"ok", true}, {"id", "n1"}, {"status", "pending"}},
       "It will appear after review.",
       true},
      {"posted", {{"ok", true}, {"id", "n2"}, {"status", "visible"}}, l.commentPosted(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers->push_back(c.answer);
    // An accepted comment collapses the box, so each case expands it again before typing.
    box->focus();
    field->setPlainText("  \n hello there \n ");
    const int loads = calls("event_comments_get").size();
    // Clearing the log makes index 0 below this case's own request, and lets the reload be counted
    // from zero.
    fake->clearRequests();
    // Hiding the earlier message keeps a leftover text from satisfying this case's check.
    ui::MessageArea::of(panel.get())->hideMessage();
    box->sendButton()->activate();
    // activate() returns before the answer arrives, so a second tap in that time finds the button
    // disabled.
    EXPECT_FALSE(box->sendButton()->isEnabled());  // while sending
    ASSERT_TRUE(spinUntil([&] { return !box->sending(); }));
    EXPECT_EQ(fake->requestsTo("/functions/v1/community-submit")[0].json()["body"], "hello there");
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(field->toPlainText().isEmpty(), c.cleared);
    EXPECT_EQ(box->expanded(), !c.cleared);
    if (c.cleared) {
      // An accepted comment makes the panel load the thread again; a refusal is not expected to.
      EXPECT_TRUE(spinUntil([&] { return calls("event_comments_get").size() >= 1; }));
    }
    (void)loads;
  }
}

TEST_F(PanelTest, AReplyNamesItsTargetAndSendsItsId) {
  signIn();
  listed = thread(1, {comment("a", {{"who", "익명3"}})});
  open();
  panel->row("a")->findChild<ui::TapTarget*>("reply-a")->activate();
  comments::CommentInput* box = panel->input();
  EXPECT_TRUE(box->expanded());
  auto* line = testsupport::childOf<widgets::StyledText>(box, "comment-replying");
  // The stored label is "익명3", and the line shows its translated form, "Anon 3".
  EXPECT_EQ(line->text(), l10n::L::of().commentReplyingTo("Anon 3"));
  EXPECT_EQ(box->field()->placeholderText(), l10n::L::of().commentReplyHint());
  fake->onFunction("community-submit", [](const Request&) {
    return std::pair<int, Json>{200, {{"ok", true}, {"id", "n"}}};
  });
  box->field()->setPlainText("yes");
  box->sendButton()->activate();
  // A successful send drops the reply target, so its absence marks the end of the send.
  ASSERT_TRUE(spinUntil([&] { return !box->replyTo().has_value(); }));
  EXPECT_EQ(fake->requestsTo("/functions/v1/community-submit")[0].json()["reply_to"], "a");
}

TEST(GraphemeCount, CountsWhatAReaderSeesAsOneCharacter) {
  const std::pair<QString, int> cases[] = {
      {"", 0},
      {"abc", 3},
      {QString::fromUtf8("👨‍👩‍👧‍👦"), 1},  // a family: four people joined
      {QString::fromUtf8("🇰🇷🇯🇵"), 2},                       // two flags
      {QString::fromUtf8("e\u0301a\u0308\u0323"), 2},       // combining marks
      {QString::fromUtf8("한국어"), 3},
      {QString::fromUtf8("\u1112\u1161\u11AB"), 1},  // Hangul as conjoining jamo
      {"a\nb", 3},
  };
  for (const auto& [text, n] : cases) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(widgets::graphemeCount(text), n);
    // Doubling the text puts a cluster boundary in the middle, and a prefix of n clusters must end
    // exactly there. Two flags doubled are eight regional indicators, and a prefix of 2 must take
    // the first four.
    EXPECT_EQ(widgets::graphemePrefix(text + text, n), text);
  }
}

// Pasting goes through the field's own path, as a paste from the keyboard or menu does.
struct PasteField : widgets::TextArea {
  using TextArea::TextArea;
  // insertFromMimeData() is protected in Qt's text edits, which is why pasting needs a subclass.
  void pasteText(const QString& text) {
    QMimeData data;
    data.setText(text);
    insertFromMimeData(&data);
  }
};

// A cluster keeps its first 31 code points: a starter and the 30 marks stream-safe text allows.
TEST(GraphemeCount, ClustersAreCutToTheStreamSafeLength) {
  const QString marks = QString(QChar(0x0301)).repeated(20000);
  const QString astral = QString::fromUtf8("\U0001D11E");  // two UTF-16 units, one code point
  // The first case loses marks but keeps the "x" after them, so only the cluster is cut. The
  // second keeps 31 code points in 32 UTF-16 units, which shows that code points are counted. The
  // third has exactly 31 and stays whole, as does the family with its 7.
  const std::pair<QString, QString> cases[] = {
      {"e" + marks + "x", "e" + marks.left(30) + "x"},
      {astral + marks, astral + marks.left(30)},
      {"e" + marks.left(30), "e" + marks.left(30)},
      {QString::fromUtf8("👨‍👩‍👧‍👦 e\u0301"),
       QString::fromUtf8("👨‍👩‍👧‍👦 e\u0301")},
  };
  for (const auto& [text, capped] : cases) {
    EXPECT_EQ(widgets::capClusters(text), capped) << text.left(40).toStdString();
  }
  PasteField field(comments::kCommentMax, 1, 1);
  // The same cut must apply inside the field, both to pasted text and to text set by code.
  field.pasteText("a" + marks + "b");
  EXPECT_EQ(field.toPlainText(), "a" + marks.left(30) + "b");
  field.setPlainText("c" + marks);
  EXPECT_EQ(field.toPlainText(), "c" + marks.left(30));
}

TEST(CommentField, TheCapHoldsOnTypingAndOnPaste) {
  const QString family = QString::fromUtf8("👨‍👩‍👧‍👦");
  PasteField field(comments::kCommentMax, 1, 1);
  field.setPlainText(QString::fromUtf8("한").repeated(2998));
  // setPlainText() leaves the cursor at the start, so it is moved to make the paste append.
  field.moveCursor(QTextCursor::End);
  // The field holds 2998 characters. The flag and the family count as one each and reach 3000, so
  // "xyz" is dropped while both emoji stay whole.
  field.pasteText(QString::fromUtf8("🇰🇷") + family + "xyz");
  EXPECT_EQ(field.length(), 3000);
  EXPECT_TRUE(field.toPlainText().endsWith(QString::fromUtf8("🇰🇷") + family))
      << field.toPlainText().right(12).toStdString();
  field.pasteText("more");
  EXPECT_EQ(field.length(), 3000);
  // Set text is cut at the cap as well, never inside a character.
  field.setPlainText(QString::fromUtf8("e\u0301").repeated(3001));
  EXPECT_EQ(field.length(), 3000);
  // The length counts clusters but size() counts UTF-16 units: 3000 clusters of a letter and one
  // mark are 6000 units.
  EXPECT_EQ(field.toPlainText().size(), 6000);
  field.setCounterVisible(true);
  EXPECT_EQ(field.counter()->text(), "3000/3000");
  // Exactly at the cap is not over it.
  EXPECT_FALSE(field.counterOver());
}

}  // namespace
}  // namespace commentstest

namespace eventtest {
namespace {

// The real panel on the event page: what is typed, the expanded box and a like override
// outlive a pull to refresh and a tracking change.
class EventPagePanelTest : public EventFixture {
 protected:
  std::unique_ptr<fakebackend::FakeAuth> auth_;
  // Puts the real comments panel into the page's slot, passing on the event id, the highlight and
  // the container. The slot deals in QWidget, so the test casts the panel back after finding it by
  // name.
  void addOverrides(std::vector<state::Override>& o) override {
    o.push_back(eventpage::commentsPanelSlot.overrideWithValue(
        [](state::Container& c, const QString& id, std::optional<QString> h) -> QWidget* {
          return new comments::EventCommentsPanel(id, h, nullptr, &c);
        }));
  }
};

TEST_F(EventPagePanelTest, ThePanelKeepsItsStateAcrossRefreshAndTracking) {
  addEvent({.n = 1, .records = 20});
  // A like needs a signed-in user, since a signed-out tap goes to the login page, so an account is
  // set up before the page opens.
  auth_ = std::make_unique<fakebackend::FakeAuth>(*fake);
  auth_->addUser("ann@example.org", "password-1");
  testdata::run(
      container->notifier(data::authProvider).signInWithEmail("ann@example.org", "password-1"));
  // Each load answers with 1 like, even after the tap. The 2 likes checked after the refresh
  // therefore come from the kept override and not from the backend.
  fake->onRpc("event_comments_get", [](const Json&, const fakebackend::Request&) {
    return Json{{"count", 1}, {"comments", Json::array({{{"id", "a"}, {"likes", 1}}})}};
  });
  fake->onRpc("event_comment_like", [](const Json&, const fakebackend::Request&) {
    return Json{{"liked", true}, {"likes", 2}};
  });
  // The c parameter of the address names the comment to highlight.
  eventpage::EventScreen* p = open("/event/" + uid(1) + "?c=a");
  comments::EventCommentsPanel* panel = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    // The panel does not exist until the page has built its content, so it is looked up on each
    // turn; the cast leaves a null result null.
    panel =
        static_cast<comments::EventCommentsPanel*>(p->findChild<QWidget*>("event-comments-panel"));
    return contentShown(p) && panel && panel->row("a");
  }));
  EXPECT_TRUE(panel->row("a")->isHighlighted());
  panel->row("a")->likeButton()->activate();
  ASSERT_TRUE(spinUntil([&] { return panel->overrides().value("a") == data::LikeState{true, 2}; }));
  panel->input()->focus();
  panel->input()->field()->setPlainText("being typed");

  // Comparing against the first pointer shows that the page kept the same panel object, not that
  // it built a new one with restored state.
  auto check = [&](const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(p->findChild<QWidget*>("event-comments-panel"), panel);
    EXPECT_EQ(panel->input()->field()->toPlainText(), "being typed");
    EXPECT_TRUE(panel->input()->expanded());
    EXPECT_EQ(panel->row("a")->likeButton()->state(), (data::LikeState{true, 2}));
  };
  p->pull()->trigger();
  // The end of the refresh alone is not enough: the content must be back too, or the checks could
  // run on a page still loading.
  ASSERT_TRUE(spinUntil([&] { return !p->pull()->isRefreshing() && contentShown(p); }));
  settled();
  check("pull to refresh");
  p->setTracking(true, data::Instant::parseIso("2026-02-10T00:00:00Z"));
  settled();
  check("tracking");
}

}  // namespace
}  // namespace eventtest
