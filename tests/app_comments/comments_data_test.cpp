// Reading the comment and community answers, the thread order, reports and submits.
#include "comments_fixture.h"

namespace commentstest {
namespace {

using data::Instant;

// The parsers take the current time as an argument, so a fixed value lets a test check exactly
// when they fall back on it. It lies three days after the times written into the sample answers,
// so a time that was read can't be mistaken for the fallback.
const Instant kNow = *Instant::parseIso(std::string_view("2026-03-04T03:00:00Z"));

// Flattens a thread into one list of strings, with "r:" before each reply, so a single comparison
// covers which comments are shown, their order and their level.
QStringList threadIds(const std::vector<data::EventComment>& list) {
  QStringList out;
  for (const data::ThreadEntry& e : data::threadOf(list))
    out << (e.reply ? QStringLiteral("r:") : QString()) + e.c->id;
  return out;
}

// Only the id and the parent matter to the thread order, so the other fields keep their defaults.
// Leaving out replyTo makes a root.
data::EventComment ec(const char* id, std::optional<QString> replyTo = std::nullopt) {
  data::EventComment c;
  c.id = QString::fromLatin1(id);
  c.replyTo = std::move(replyTo);
  return c;
}

// A comment is shown as a reply only when its parent is itself a root. One whose parent is not in
// the list becomes a root, and one whose parent is a reply is left out.
TEST(ThreadOf, IsOneLevelDeepAndKeepsTheBackendsOrder) {
  struct Case {
    const char* name;
    std::vector<data::EventComment> list;
    QStringList shown;
  };
  // In the first case "2" answers the root "1" and is shown below it. "3" answers "2", which is
  // already a reply, so it disappears. "4" names "x", which is not in the list, so it stands as a
  // root. This gives 1, r:2, 4.
  const Case cases[] = {
      {"reply to a reply hidden, orphan a root",
       {ec("1"), ec("2", "1"), ec("3", "2"), ec("4", "x")},
       {"1", "r:2", "4"}},
      {"a reply to itself is not shown", {ec("1"), ec("2", "2")}, {"1"}},
      {"replies follow their root, roots keep their order",
       {ec("1"), ec("2"), ec("3", "1"), ec("4", "2"), ec("5", "1")},
       {"1", "r:3", "r:5", "2", "r:4"}},
      {"a reply listed before its root", {ec("2", "1"), ec("1")}, {"1", "r:2"}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(threadIds(c.list), c.shown);
  }
}

TEST(CommentReading, ReadsGroupsEventsAndCommentsByTheirRules) {
  // A null feed is empty; entries that are no objects are skipped.
  EXPECT_TRUE(data::commentGroupsOf(Json(), kNow).empty());
  // The bare 7 is dropped and the four objects each become a group, even the empty one. Inside the
  // first group the same rule drops the text "skip" from the events and the null from the
  // comments.
  const Json feed = Json::array({
      7,
      {{"lead_id", "e1"},
       {"lead_title", "Lead"},
       {"total", 9.8},
       {"events", Json::array({{{"id", "e1"}, {"title", "Lead"}, {"count", 3}},
                               "skip",
                               {{"id", 42}, {"title", 5}},
                               {{"title", "No id"}}})},
       {"comments", Json::array({comment("c1"), nullptr, comment("c2")})}},
      {{"key", 7}, {"lead_id", "e2"}},
      {{"key", "k"}, {"lead_id", "e3"}},
      Json::object(),
  });
  const std::vector<data::CommentGroup> groups = data::commentGroupsOf(feed, kNow);
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].key, "e1");  // taken from lead_id
  // A fractional count is cut and not rounded, so 9.8 reads as 9.
  EXPECT_EQ(groups[0].total, 9);
  ASSERT_EQ(groups[0].events.size(), 3u);
  // related() leaves out the lead event "e1", so of the three events read, "42" and the one
  // without an id remain.
  const std::vector<data::GroupEvent> related = groups[0].related();
  ASSERT_EQ(related.size(), 2u);
  // Ids and titles of events given as numbers become their text, so 42 reads as "42" and 5 as "5".
  EXPECT_EQ(related[0].id, "42");
  EXPECT_EQ(related[0].title, "5");
  // An event without an id is kept, with the text "null" as its id, and is not skipped as a
  // non-object would be.
  EXPECT_EQ(related[1].id, "null");
  EXPECT_EQ(groups[0].comments.size(), 2u);
  // An explicit key wins over lead_id, and a number becomes text. With neither field, as in the
  // last group, the key is the text "null".
  EXPECT_EQ(groups[1].key, "7");
  EXPECT_EQ(groups[2].key, "k");
  EXPECT_EQ(groups[3].key, "null");

  // Wrong types fail the whole answer.
  const Json bad[] = {
      Json::object(),                                        // feed: not a list
      Json::array({{{"lead_id", 5}}}),                       // text required
      Json::array({{{"lead_id", "e"}, {"comments", "x"}}}),  // list required
      Json::array({{{"lead_id", "e"}, {"comments", Json::array({Json::object()})}}}),  // no id
  };
  // One bad group is enough to lose the whole list. The rule differs by depth: a comment entry
  // that is no object is skipped, but an object without an id throws. lead_id must be text,
  // although key may be a number.
  for (const Json& answer : bad) {
    SCOPED_TRACE(answer.dump());
    EXPECT_ANY_THROW(data::commentGroupsOf(answer, kNow));
  }
}

TEST(CommentReading, ACommentsTimeIsNowWhenMissingOrUnreadableAndBooleansAreStrict) {
  // The text entry "skipped" is dropped, so five entries give four comments and "d" ends up at
  // index 3.
  const Json answer{
      {"count", 250},
      {"comments", Json::array({comment("a", {{"created_at", "2026-03-01T00:00:00Z"},
                                              {"liked", true},
                                              {"is_mine", "true"},
                                              {"likes", 2.9},
                                              {"reply_to", "x"}}),
                                comment("b", {{"created_at", "yesterday"}, {"liked", 1}}),
                                comment("c", {{"created_at", 17}}), "skipped", comment("d")})}};
  const data::EventComments read = data::eventCommentsOf(answer, kNow);
  EXPECT_EQ(read.count, 250);
  ASSERT_EQ(read.items.size(), 4u);
  EXPECT_EQ(read.items[0].createdAt, *Instant::parseIso(std::string_view("2026-03-01T00:00:00Z")));
  EXPECT_TRUE(read.items[0].liked);
  // Flags accept only a JSON boolean. The text "true" here and the number 1 in comment "b" both
  // read as false.
  EXPECT_FALSE(read.items[0].isMine);
  // Likes are cut like the group totals: 2.9 gives 2.
  EXPECT_EQ(read.items[0].likes, 2);
  EXPECT_EQ(read.items[0].replyTo, QString("x"));
  EXPECT_EQ(read.items[0].status, "visible");
  // These are "b" with unreadable text, "c" with a number and "d" with no time. Each takes the
  // time passed in and none of them fails the answer.
  for (int i : {1, 2, 3}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.items[size_t(i)].createdAt, kNow);
    EXPECT_FALSE(read.items[size_t(i)].liked);
  }
  // A null list counts as no comments, but an answer that is a list where an object belongs
  // throws.
  EXPECT_EQ(data::eventCommentsOf(Json{{"comments", nullptr}}, kNow).items.size(), 0u);
  EXPECT_ANY_THROW(data::eventCommentsOf(Json::array(), kNow));
}

// Reads the member's status row. A missing or unusable ban or open flag falls back to a default,
// while a wrong rules version throws.
TEST(CommunityReading, StatusBansAndDefaults) {
  struct Case {
    const char* name;
    Json row;
    bool permanent;
    std::optional<const char*> until;
    int version;
    bool open;
  };
  // A text that starts with "infinity" is a permanent ban and leaves bannedUntil empty. Another
  // readable time is a ban until then, compared as an instant: 09:30 at +09:00 is 00:30 UTC. Text
  // such as "soon" gives no ban. Only the boolean false closes the community, so 0 leaves it open,
  // and a missing rules version is 1.
  const Case cases[] = {
      {"defaults", Json::object(), false, std::nullopt, 1, true},
      {"for good", {{"banned_until", "infinity"}}, true, std::nullopt, 1, true},
      {"for good, any tail",
       {{"banned_until", "infinity::timestamptz"}},
       true,
       std::nullopt,
       1,
       true},
      {"until an instant",
       {{"banned_until", "2026-05-01T09:30:00+09:00"}},
       false,
       "2026-05-01T00:30:00Z",
       1,
       true},
      {"no date, no ban", {{"banned_until", "soon"}}, false, std::nullopt, 1, true},
      {"closed, version 3", {{"open", false}, {"rules_version", 3}}, false, std::nullopt, 3, false},
      {"open only false closes", {{"open", 0}}, false, std::nullopt, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const data::TalkMe me = data::TalkMe::fromJson(c.row);
    EXPECT_EQ(me.bannedForever, c.permanent);
    if (c.until) {
      EXPECT_EQ(me.bannedUntil, Instant::parseIso(std::string_view(*c.until)));
    } else {
      EXPECT_FALSE(me.bannedUntil.has_value());
    }
    EXPECT_EQ(me.rulesVersion, c.version);
    EXPECT_EQ(me.open, c.open);
  }
  // The rules version must be a whole JSON number. A fraction is not cut here as the counts are,
  // and numeric text is not converted.
  EXPECT_ANY_THROW(data::TalkMe::fromJson(Json{{"rules_version", 1.5}}));
  EXPECT_ANY_THROW(data::TalkMe::fromJson(Json{{"rules_version", "2"}}));
  EXPECT_TRUE(data::TalkMe::fromJson(Json{{"signed_in", true}, {"agreed", true}}).agreed);
}

// Posts are read more strictly than event comments: a missing or unreadable time throws and is not
// replaced by the current time, and so does a comment entry that is no object.
TEST(CommunityReading, APostFailsOnABadCommentOrTime) {
  const Json good{
      {"id", "p1"},
      {"created_at", "2026-03-01T00:00:00Z"},
      {"blocked", true},
      {"comments", Json::array({{{"id", "k1"}, {"created_at", "2026-03-01T01:00:00Z"}}})}};
  const data::TalkPostFull post = data::TalkPostFull::fromJson(good);
  EXPECT_TRUE(post.blocked);
  ASSERT_EQ(post.comments.size(), 1u);
  EXPECT_EQ(post.comments[0].status, "visible");
  // Each bad row is a copy of the good one with a single change, so a failure points at that
  // change alone.
  Json noTime = good;
  noTime.erase("created_at");
  Json badTime = good;
  badTime["created_at"] = "later";
  Json badEntry = good;
  badEntry["comments"].push_back("text");
  Json commentTime = good;
  commentTime["comments"][0]["created_at"] = "later";
  for (const Json& bad : {noTime, badTime, badEntry, commentTime}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_ANY_THROW(data::TalkPostFull::fromJson(bad));
  }
}

// Adds nothing to the shared fixture; it only gives the repository tests a suite name of their
// own.
class CommentsRepoTest : public CommentsTest {};

TEST_F(CommentsRepoTest, ReportsSendTheDetailAsTypedOrNull) {
  answer("community_report", nullptr);
  struct Case {
    QString detail;
    Json sent;
  };
  // A detail with nothing but white space is sent as null. Any other detail goes out unchanged,
  // with its outer spaces kept.
  const Case cases[] = {
      {"", nullptr}, {"   \n ", nullptr}, {"  spaced out  ", "  spaced out  "}, {"x", "x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail.toStdString());
    // Forget the earlier rounds, so that the size check and index 0 below speak of this case's
    // call only.
    fake->clearRequests();
    // The result tells whether the reported item is now hidden. A null answer reads as not hidden
    // and is no failure.
    EXPECT_FALSE(run(talk()->report("ecomment", "c1", "spam", c.detail)));
    ASSERT_EQ(calls("community_report").size(), 1);
    const Json p = calls("community_report")[0];
    EXPECT_EQ(
        p,
        (Json{{"p_type", "ecomment"}, {"p_id", "c1"}, {"p_reason", "spam"}, {"p_detail", c.sent}}));
  }
  // Only the boolean true counts as hidden; the text "true" below gives false.
  answer("community_report", Json{{"hidden", true}});
  EXPECT_TRUE(run(talk()->report("post", "p", "abuse", {})));
  answer("community_report", Json{{"hidden", "true"}});
  EXPECT_FALSE(run(talk()->report("post", "p", "abuse", {})));
}

// A submit never throws in these cases. Refusals, server errors and lost answers all come back as
// a result with ok false and a reason.
TEST_F(CommentsRepoTest, SubmitTurnsEveryOutcomeIntoAResult) {
  struct Case {
    const char* name;
    int status;
    Json body;
    bool drop;
    bool ok;
    bool pending;
    std::optional<QString> reason;
  };
  // A textual reason in the body wins over the HTTP status, so "spam" with 401 stays "spam" and
  // does not become "login". Without such a reason 401 gives "login" and the other failing
  // statuses give "error". A 2xx body that is no object, or no answer at all, gives "network".
  const Case cases[] = {
      {"accepted",
       200,
       {{"ok", true}, {"id", "n1"}, {"status", "visible"}},
       false,
       true,
       false,
       std::nullopt},
      {"pending",
       201,
       {{"ok", true}, {"id", "n2"}, {"status", "pending"}},
       false,
       true,
       true,
       std::nullopt},
      {"refused in the answer",
       200,
       {{"ok", false}, {"reason", "privacy"}},
       false,
       false,
       false,
       "privacy"},
      {"401 without a reason", 401, {{"message", "JWT expired"}}, false, false, false, "login"},
      {"500", 500, {{"error", "boom"}}, false, false, false, "error"},
      {"spam with 422", 422, {{"reason", "spam"}}, false, false, false, "spam"},
      {"spam with 401", 401, {{"reason", "spam"}}, false, false, false, "spam"},
      {"reason not text", 403, {{"reason", 5}}, false, false, false, "error"},
      {"a 2xx list", 200, Json::array({1}), false, false, false, "network"},
      {"a 2xx null", 200, nullptr, false, false, false, "network"},
      {"no answer", 200, Json::object(), true, false, false, "network"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler stays registered in the fake after this round, so it captures copies of the
    // status and body by value.
    const int status = c.status;
    const Json body = c.body;
    fake->onFunction("community-submit", [status, body](const Request&) {
      return std::pair<int, Json>{status, body};
    });
    if (c.drop) fake->dropNext(3);  // the network layer tries a dropped request again
    const data::TalkSubmitResult r =
        run(talk()->submit(Json{{"type", "comment"}, {"post_id", "p"}, {"body", "b"}}));
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.pending, c.pending);
    EXPECT_EQ(r.reason, c.reason);
    // A failed submit must not carry an id that a caller could take for a stored comment.
    if (!c.ok) {
      EXPECT_FALSE(r.id.has_value());
    }
  }
}

// When the backend refuses a comment with "agree", the repository reads the current rules version,
// agrees to it and sends the comment once more. The second answer is final, whatever it says.
TEST_F(CommentsRepoTest, AnEventCommentIsAgreedAndRetriedOnce) {
  struct Case {
    const char* name;
    bool meFails;
    std::vector<Json> answers;  // the function's answers in turn
    QStringList order;
    std::optional<QString> reason;
    bool ok;
  };
  const Json agree{{"ok", false}, {"reason", "agree"}};
  // In the "status fails" case community_me throws, so there is no version to agree to: the calls
  // stop there and the first refusal is returned. A reason other than "agree" ends after a single
  // submit.
  const Case cases[] = {
      {"accepted after agreeing",
       false,
       {agree, {{"ok", true}, {"id", "n"}}},
       {"community-submit", "community_me", "community_agree", "community-submit"},
       std::nullopt,
       true},
      {"refused again",
       false,
       {agree, agree},
       {"community-submit", "community_me", "community_agree", "community-submit"},
       "agree",
       false},
      {"refused for another reason",
       false,
       {agree, {{"ok", false}, {"reason", "spam"}}},
       {"community-submit", "community_me", "community_agree", "community-submit"},
       "spam",
       false},
      {"status fails", true, {agree}, {"community-submit", "community_me"}, "agree", false},
      {"no retry for other reasons",
       false,
       {{{"ok", false}, {"reason", "banned"}}},
       {"community-submit"},
       "banned",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake->clearRequests();
    // The counter is shared by pointer, so copies of the handler still count the same calls.
    auto turn = std::make_shared<size_t>(0);
    const std::vector<Json> answers = c.answers;
    fake->onFunction("community-submit", [turn, answers](const Request&) {
      // Past the end the last answer is repeated. A client that kept retrying would then show up
      // as extra names in the call order and not as a read outside the vector.
      const Json a = answers[std::min(*turn, answers.size() - 1)];
      ++*turn;
      return std::pair<int, Json>{200, a};
    });
    const bool meFails = c.meFails;
    fake->onRpc("community_me", [meFails](const Json&, const Request&) -> Json {
      // Makes the status call fail with a 500, so the agreement can't go ahead.
      if (meFails) throw fakebackend::RpcError{500, "XX000", "down"};
      return {{"signed_in", true}, {"rules_version", 4}};
    });
    answer("community_agree", nullptr);
    const data::TalkSubmitResult r = run(comments()->submit("e1", "hello", QString("c9")));
    EXPECT_EQ(callOrder(), c.order);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(r.ok, c.ok);
    // The version agreed to has to be the 4 that community_me answered. The default of 1 would
    // show up here.
    if (c.order.contains("community_agree")) {
      EXPECT_EQ(calls("community_agree")[0], (Json{{"p_version", 4}}));
    }
    // Both the first and the repeated submit must carry the same text and the same reply target.
    const auto submits = fake->requestsTo("/functions/v1/community-submit");
    for (const auto& s : submits)
      EXPECT_EQ(s.json(), (Json{{"type", "event_comment"},
                                {"event_id", "e1"},
                                {"body", "hello"},
                                {"reply_to", "c9"}}));
  }
}

// A feed of about 10 MB and a group of 400 comments keep the pages the screens ask for; the
// totals stay as the backend counts them.
TEST_F(CommentsRepoTest, LongAnswersKeepThePagesAsked) {
  // This local name hides the fixture's comments(), which is why the calls further down are
  // written with this->.
  const auto comments = [](int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
      list.push_back(comment(("c" + std::to_string(i)).c_str(),
                             {{"body", std::string(200, 'x')}, {"likes", i}}));
    return list;
  };
  Json events = Json::array();
  for (int i = 0; i < 100; ++i) events.push_back({{"id", "e" + std::to_string(i)}, {"count", i}});
  Json groups = Json::array();
  groups.push_back(
      {{"lead_id", "e0"}, {"total", 400}, {"events", events}, {"comments", comments(400)}});
  // The 30,370 comment bodies of 200 characters make about 6 MB by themselves. The 100 events in
  // each of the 1,000 groups and the JSON around it all bring the text past the 8 MB asserted
  // below.
  for (int g = 1; g < 1000; ++g)
    groups.push_back({{"lead_id", "e" + std::to_string(g)},
                      {"total", 30},
                      {"events", events},
                      {"comments", comments(30)}});
  fakebackend::ScriptedAnswer feed;
  feed.rawBody = QByteArray::fromStdString(groups.dump());
  ASSERT_GT(feed.rawBody.size(), 8 * 1000 * 1000);
  fake->script("POST", "/rest/v1/rpc/comments_feed", feed);
  // Eight megabytes to parse: seconds on a core shared with other work.
  constexpr int kLargeAnswerMs = 60'000;
  const std::vector<data::CommentGroup> page =
      run(this->comments()->feed("hot", 0), kLargeAnswerMs);
  // The fake ignores the limits in the request and answers everything, so the cuts are made on the
  // client: 1,000 groups to 20, 400 or 30 comments to 4, and 100 events to 20. The group's total
  // still says 400.
  ASSERT_EQ(page.size(), 20u);
  EXPECT_EQ(page[0].total, 400);
  for (const data::CommentGroup& g : page) {
    EXPECT_EQ(g.comments.size(), 4u);
    EXPECT_EQ(g.events.size(), 20u);
  }
  EXPECT_EQ(page[19].leadId, "e19");

  answer("event_comments_get", Json{{"count", 400}, {"comments", comments(400)}});
  const data::EventComments forEvent = run(this->comments()->forEvent("e1"), kLargeAnswerMs);
  EXPECT_EQ(forEvent.count, 400);
  // The first 200 of the 400 comments are kept, so the last one is c199, while count stays at the
  // backend's 400.
  ASSERT_EQ(forEvent.items.size(), 200u);
  EXPECT_EQ(forEvent.items.back().id, "c199");
}

TEST_F(CommentsRepoTest, CallsSendTheirParametersAndNoUserId) {
  // A null answer to a read is valid: the feed becomes an empty list and a single post becomes an
  // empty optional.
  answer("comments_feed", nullptr);
  answer("event_comments_get", Json{{"count", 1}, {"comments", Json::array({comment("a")})}});
  answer("event_comment_like", Json{{"liked", true}, {"likes", 3}});
  answer("community_get", nullptr);
  answer("community_delete", nullptr);
  answer("community_block", nullptr);
  fake->onFunction("community-submit", [](const Request&) {
    return std::pair<int, Json>{200, {{"ok", true}}};
  });
  EXPECT_TRUE(run(comments()->feed("hot", 17)).empty());
  EXPECT_EQ(run(comments()->forEvent("e1")).items.size(), 1u);
  EXPECT_EQ(run(comments()->like("c1")), (data::LikeState{true, 3}));
  EXPECT_FALSE(run(talk()->get("p1")).has_value());
  run(talk()->remove("post", "p1"));
  run(talk()->block("comment", "k1"));
  run(comments()->submit("e1", "hi", std::nullopt));
  // The caller gives the sort and offset only. The page size of 20 and the 4 comments per group
  // come from the repository, as do the 200 and the offset 0 of the event's comments.
  EXPECT_EQ(calls("comments_feed")[0],
            (Json{{"p_sort", "hot"}, {"p_limit", 20}, {"p_offset", 17}, {"p_per", 4}}));
  EXPECT_EQ(calls("event_comments_get")[0],
            (Json{{"p_event", "e1"}, {"p_limit", 200}, {"p_offset", 0}}));
  EXPECT_EQ(calls("event_comment_like")[0], (Json{{"p_id", "c1"}}));
  EXPECT_EQ(calls("community_delete")[0], (Json{{"p_type", "post"}, {"p_id", "p1"}}));
  EXPECT_EQ(calls("community_block")[0], (Json{{"p_type", "comment"}, {"p_id", "k1"}}));
  // Without a reply target the reply_to field is left out altogether and is not sent as null. The
  // comparison is exact, so an extra field would fail it.
  EXPECT_EQ(fake->requestsTo("/functions/v1/community-submit")[0].json(),
            (Json{{"type", "event_comment"}, {"event_id", "e1"}, {"body", "hi"}}));
  // The check looks for the plain text "user" anywhere in a body, so the sample values in this
  // test must not contain that word.
  for (const auto& r : fake->requests())
    EXPECT_FALSE(r.body.contains("user")) << r.path.toStdString();
  // A failed procedure keeps the backend's message for the screens to read.
  fake->onRpc("community_report", [](const Json&, const Request&) -> Json {
    throw fakebackend::RpcError{400, "P0001", "own_content"};
  });
  // The exception is caught by hand because its text has to be read, not only its type.
  try {
    run(talk()->report("ecomment", "c1", "abuse", {}));
    ADD_FAILURE() << "no failure";
  } catch (const std::exception& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("own_content"));
  }
}

}  // namespace
}  // namespace commentstest
