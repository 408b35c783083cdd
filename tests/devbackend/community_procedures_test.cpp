// The sample backend's community: moderation outcomes in both refusal forms, per-account
// likes, agreement, blocks, reports and deletes, author labels and the sample content.
#include <gtest/gtest.h>

#include "fake_auth.h"
#include "fake_backend.h"
#include "http_call.h"
#include "procedures/community_procedures.h"
#include "procedures/sample_procedures.h"
#include "procedures/sample_rows.h"
#include "qt_print.h"

namespace {

using CJson = nlohmann::ordered_json;

// Runs the community procedures behind a listening backend and talks to them over HTTP as a client
// would. GoogleTest builds a new fixture for each test, so likes, reports and agreements do not
// carry over.
class CommunityProcedures : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }
  // Kept apart from SetUp so that a derived fixture can start the same backend with other options.
  // The sample tables, accounts and procedures are all in place before listening begins, so no
  // request meets a half-filled backend.
  void start(CommunityOptions options) {
    const QString data = QStringLiteral(QUILLET_DEVBACKEND_DATA);
    ASSERT_TRUE(backend.loadDataDir(data));
    registerSampleProcedures(backend, data);
    for (const char* email :
         {"demo@example.org", "demo2@example.org", "agreed@example.org", "new@example.org",
          "banned@example.org", "banned-forever@example.org"})
      auth.addUser(email, "demo-password");
    registerCommunityProcedures(backend, auth, options);
    // Port 0 lets the system choose a free port, so tests take the address from backend.url().
    ASSERT_TRUE(backend.listen(0));
  }
  QString signIn(const QString& email) {
    const HttpAnswer a = postJson(backend.url(), "/auth/v1/token?grant_type=password",
                                  {{"email", email.toStdString()}, {"password", "demo-password"}});
    // A failed sign-in gives an empty token, and the test then shows up as a refused call further
    // on, not here.
    return QString::fromStdString(a.body.value("access_token", ""));
  }
  // Without a token the call is made as a visitor who is not signed in.
  HttpAnswer rpc(const char* name, const CJson& params, const QString& token = {}) {
    return postJson(backend.url(), QString("/rest/v1/rpc/") + name, params, token);
  }
  HttpAnswer submit(const CJson& body, const QString& token) {
    return postJson(backend.url(), "/functions/v1/community-submit", body, token);
  }
  QString firstEvent() { return devdata::str(backend.table("events")[0], "id"); }
  CJson eventComment(const QString& body) {
    return {{"type", "event_comment"},
            {"event_id", firstEvent().toStdString()},
            {"body", body.toStdString()}};
  }
  // Asks for the first page of at most 200 comments, as the account of the token sees them.
  CJson comments(const QString& event, const QString& token) {
    return rpc("event_comments_get",
               {{"p_event", event.toStdString()}, {"p_limit", 200}, {"p_offset", 0}}, token)
        .body;
  }
  // The result points into the list, so the list must outlive it. Tests that pass a temporary list
  // use the result within the same expression. Null means that the viewer does not get this
  // comment.
  const CJson* find(const CJson& list, const std::string& id) {
    for (const CJson& c : list["comments"])
      if (c["id"] == id) return &c;
    return nullptr;
  }

  fakebackend::FakeBackend backend;
  // Declared after backend because it is built on it, and so destroyed before it.
  fakebackend::FakeAuth auth{backend};
};

TEST_F(CommunityProcedures, SubmitsAreModeratedByFixedRules) {
  struct Case {
    const char* who;
    QString body;
    int status;
    CJson expect;  // the fields that must match
  };
  const QString links4 = "a http://a.org b http://b.org c https://c.org d https://d.org";
  // Refusals take two forms. Rules about the text or a missing agreement answer 200 with ok false
  // and a reason, while a banned or missing account answers 403 or 401. One link leaves a comment
  // pending, four make it spam, and 1001 characters are too long.
  const Case cases[] = {
      {"demo@example.org", "좋은 기록입니다", 200, {{"ok", true}, {"status", "visible"}}},
      {"demo@example.org",
       "출처 https://example.org/x",
       200,
       {{"ok", true}, {"status", "pending"}}},
      {"demo@example.org", "연락처 010-1234-5678", 200, {{"ok", false}, {"reason", "privacy"}}},
      {"demo@example.org", "메일 someone@example.org", 200, {{"ok", false}, {"reason", "privacy"}}},
      {"demo@example.org", links4, 200, {{"ok", false}, {"reason", "spam"}}},
      {"demo@example.org",
       QString("가").repeated(1001),
       200,
       {{"ok", false}, {"reason", "length"}}},
      {"new@example.org", "안녕하세요", 200, {{"ok", false}, {"reason", "agree"}}},
      {"banned@example.org", "안녕하세요", 403, {{"reason", "banned"}}},
      {"banned-forever@example.org", "안녕하세요", 403, {{"reason", "banned"}}},
      {nullptr, "안녕하세요", 401, {{"message", "login_required"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.left(20).toStdString());
    // A case without an account submits with an empty token.
    const HttpAnswer a = submit(eventComment(c.body), c.who ? signIn(c.who) : QString());
    EXPECT_EQ(a.status, c.status);
    // Compares the listed fields alone; an answer may hold more, such as the id of a new comment.
    for (const auto& [key, value] : c.expect.items()) EXPECT_EQ(a.body[key], value) << key;
  }
  // Agreeing lets the new account post.
  const QString fresh = signIn("new@example.org");
  EXPECT_EQ(rpc("community_me", CJson::object(), fresh).body["agreed"], false);
  ASSERT_EQ(rpc("community_agree", {{"p_version", 1}}, fresh).status, 200);
  EXPECT_EQ(rpc("community_me", CJson::object(), fresh).body["agreed"], true);
  // The same account was refused with the reason agree in the table above.
  EXPECT_EQ(submit(eventComment("이제 됩니다"), fresh).body["ok"], true);
}

class ClosedCommunity : public CommunityProcedures {
 protected:
  // Replaces the base SetUp and does not call it, since that would load the data and start
  // listening with the default options first.
  void SetUp() override { start({.closed = true}); }
};

TEST_F(ClosedCommunity, RefusesEveryoneAndSaysSo) {
  const HttpAnswer a = submit(eventComment("안녕하세요"), signIn("demo@example.org"));
  EXPECT_EQ(a.status, 403);
  EXPECT_EQ(a.body["reason"], "closed");
  // The state is also readable without posting, through open in the account's own answer.
  EXPECT_EQ(rpc("community_me", CJson::object(), signIn("demo@example.org")).body["open"], false);
}

TEST_F(CommunityProcedures, LikesBlocksReportsAndDeletesArePerAccount) {
  // The second account is the author throughout; the other three act on its comments.
  const QString one = signIn("demo@example.org"), two = signIn("demo2@example.org"),
                three = signIn("agreed@example.org"), four = signIn("new@example.org");
  const QString event = firstEvent();
  const CJson posted = submit(eventComment("두 번째 계정의 댓글"), two).body;
  const std::string id = posted["id"];
  // Labels from each side.
  EXPECT_EQ((*find(comments(event, two), id))["who"], "나");
  // The author sees the comment labelled as their own, anyone else sees a label that starts with
  // the word for anonymous.
  EXPECT_TRUE(QString::fromStdString((*find(comments(event, one), id))["who"]).startsWith("익명"));
  // A like toggles for its account only.
  EXPECT_EQ(rpc("event_comment_like", {{"p_id", id}}, one).body,
            (CJson{{"liked", true}, {"likes", 1}}));
  // The like just given by the first account does not mark the comment as liked for the second.
  EXPECT_EQ((*find(comments(event, two), id))["liked"], false);
  // The same call again takes the like back, so the count returns from 1 to 0.
  EXPECT_EQ(rpc("event_comment_like", {{"p_id", id}}, one).body,
            (CJson{{"liked", false}, {"likes", 0}}));
  // Liking needs an account.
  EXPECT_EQ(rpc("event_comment_like", {{"p_id", id}}, {}).status, 400);
  // Reporting one's own item is refused; three reports hide it for all but its author.
  EXPECT_TRUE(
      QString::fromStdString(rpc("community_report",
                                 {{"p_type", "ecomment"}, {"p_id", id}, {"p_reason", "abuse"}}, two)
                                 .body["message"])
          .contains("own_content"));
  const CJson report{
      {"p_type", "ecomment"}, {"p_id", id}, {"p_reason", "spam"}, {"p_detail", nullptr}};
  // Three different accounts report in turn and the third report hides the comment. The author's
  // refused attempt did not count, or the second of these would already have hidden it.
  EXPECT_EQ(rpc("community_report", report, one).body["hidden"], false);
  EXPECT_EQ(rpc("community_report", report, three).body["hidden"], false);
  EXPECT_EQ(rpc("community_report", report, four).body["hidden"], true);
  EXPECT_EQ(find(comments(event, one), id), nullptr);
  // The author still gets the comment, now with the status hidden.
  EXPECT_EQ((*find(comments(event, two), id))["status"], "hidden");
  // Blocking hides the author's items from the blocker alone.
  const std::string other = submit(eventComment("또 다른 댓글"), two).body["id"];
  // The caller names a comment, not a person, and the block falls on its author. A new comment is
  // needed because the first is already hidden from others by the reports.
  ASSERT_EQ(rpc("community_block", {{"p_type", "ecomment"}, {"p_id", other}}, three).status, 200);
  EXPECT_EQ(find(comments(event, three), other), nullptr);
  EXPECT_NE(find(comments(event, one), other), nullptr);
  // Only the author deletes.
  EXPECT_EQ(rpc("community_delete", {{"p_type", "ecomment"}, {"p_id", other}}, one).status, 400);
  // The refused attempt by the first account left the comment in place; after this one it is gone
  // for its author too.
  ASSERT_EQ(rpc("community_delete", {{"p_type", "ecomment"}, {"p_id", other}}, two).status, 200);
  EXPECT_EQ(find(comments(event, two), other), nullptr);
}

TEST_F(CommunityProcedures, TheSampleContentCoversWhatTheScreensShow) {
  const QString demo = signIn("demo@example.org");
  // p_per limits the comments in each group to 4, while p_limit counts the groups.
  const CJson feed = rpc("comments_feed",
                         {{"p_sort", "new"}, {"p_limit", 100}, {"p_offset", 0}, {"p_per", 4}}, demo)
                         .body;
  EXPECT_GE(feed.size(), 45u);
  bool sixLinked = false, linkedComment = false;
  for (const CJson& g : feed) {
    EXPECT_LE(g["comments"].size(), 4u);
    if (g["events"].size() != 7) continue;  // the lead and six more
    // Remembered across groups, because it is enough that one group in the feed has this shape.
    sixLinked = true;
    // Adds up over all comments of such groups: one whose event is not the lead is enough.
    for (const CJson& c : g["comments"]) linkedComment |= c["event_id"] != g["lead_id"];
  }
  EXPECT_TRUE(sixLinked);
  EXPECT_TRUE(linkedComment);  // a comment of a linked event shows in the lead's card
  // Posts by fixed id, in the states the post screen shows.
  const QString demo2 = signIn("demo2@example.org");
  struct PostCase {
    const char* id;
    const QString* viewer;
    const char* status;  // none: no post for this viewer
    bool blocked, eventTitle;
  };
  // The same post differs by viewer: post-2 is blocked for the first account alone, and the
  // pending post-4 is null for the second. For post-5 the event id is present but its title is
  // not.
  const PostCase posts[] = {
      {"post-1", &demo, "visible", false, true},  {"post-2", &demo, "visible", true, true},
      {"post-2", &demo2, "visible", false, true}, {"post-4", &demo, "pending", false, true},
      {"post-4", &demo2, nullptr, false, false},  {"post-5", &demo, "visible", false, false},
  };
  for (const PostCase& p : posts) {
    SCOPED_TRACE(p.id);
    const CJson post = rpc("community_get", {{"p_id", p.id}}, *p.viewer).body;
    if (!p.status) {
      EXPECT_TRUE(post.is_null());
      // There is no object to read fields from when the post is null.
      continue;
    }
    ASSERT_TRUE(post.is_object());
    EXPECT_EQ(post["status"], p.status);
    EXPECT_EQ(post["blocked"], p.blocked);
    EXPECT_FALSE(post["event_id"].is_null());
    EXPECT_EQ(post["event_title"].is_string(), p.eventTitle);
  }
  // One event has 250 comments, more than a page.
  bool busy = false;
  // Searches all events, so the test does not depend on which one is the busy one.
  for (const CJson& e : backend.table("events")) {
    const CJson page = comments(devdata::str(e, "id"), demo);
    if (page["count"] == 250) {
      busy = true;
      // count is the full total, while the list stops at the 200 asked for.
      EXPECT_EQ(page["comments"].size(), 200u);
    }
  }
  EXPECT_TRUE(busy);
  // The demo account's own pending and hidden comments, replies, an orphan, a blocked author.
  const CJson first = comments(firstEvent(), demo);
  QStringList statuses;
  int replies = 0;
  for (const CJson& c : first["comments"]) {
    // Collects the states of the viewer's own comments; replies are counted whoever wrote them.
    if (c["is_mine"] == true) statuses << QString::fromStdString(c["status"]);
    if (!c["reply_to"].is_null()) ++replies;
  }
  EXPECT_TRUE(statuses.contains("pending"));
  EXPECT_TRUE(statuses.contains("hidden"));
  EXPECT_GE(replies, 3);
  // The author the demo account blocks shows to others only.
  auto hasBlocked = [](const CJson& list) {
    for (const CJson& c : list["comments"])
      if (c["body"] == "차단된 작성자의 댓글입니다.") return true;
    return false;
  };
  EXPECT_FALSE(hasBlocked(first));
  // Present for another account, so its absence above comes from the block and not from missing
  // sample data.
  EXPECT_TRUE(hasBlocked(comments(firstEvent(), signIn("demo2@example.org"))));
}

}  // namespace
