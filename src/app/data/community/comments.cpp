/*
 * Fetches the grouped comment feed and the comments of one event, turns the answers into structs,
 * and sends likes and new comments. The two list calls ask for a bounded page, have the parser cut
 * longer lists, and hand the answer with the current time to commentGroupsOf or eventCommentsOf,
 * which apply the bounds again while building. Posting goes through TalkRepo instead of the
 * backend client. threadOf is a separate step that orders comments already built, and its result
 * points into them.
 */
#include "app/data/community/comments.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/data/auth/auth.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"
#include "platform/backend/client.h"

namespace data {
namespace {

// Text as it is, any other value as its JSON text (7 -> "7", missing -> "null").
QString textForm(const Json* v) {
  if (!v) return QStringLiteral("null");
  if (v->is_string()) return json::toQString(v->get_ref<const std::string&>());
  return json::toQString(v->dump());
}

// What a page asks for; an answer may hold more, and each row becomes a widget.
constexpr int kFeedGroups = 20;
// Sent as p_per, used for the parser's cut and checked again in CommentGroup::fromJson, so one
// change moves all three.
constexpr int kGroupComments = 4;
// Not part of the request: only the parser's cut and the loop in CommentGroup::fromJson hold the
// events to this.
constexpr int kGroupEvents = 20;
constexpr int kEventComments = 200;

// A count beyond the int range shows as the nearest one rather than wrapping.
int count(const Json& row, std::string_view key) {
  // Clamped while still 64 bits wide: 3,000,000,000 becomes 2,147,483,647.
  return int(std::clamp<qint64>(json::whole(row, key, 0), std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max()));
}

// The list under `key`: missing or null is empty, another type fails the answer.
const Json& listOrEmpty(const Json& row, std::string_view key) {
  // Static because a reference is returned; a local array would be gone by the time the caller
  // loops over it.
  static const Json empty = Json::array();
  const Json* list = json::optionalList(row, key);
  if (!list) return empty;
  return json::requireArray(*list, key);
}

// Reduces the auth state to signed in or not, the value eventCommentsProvider watches.
bool userPresent(const AuthState& s) { return s.user.has_value(); }

}  // namespace

EventComment EventComment::fromJson(const Json& row, Instant now) {
  json::requireObject(row, "event comment");
  EventComment c;
  // Read as required, unlike the other fields, because threadOf matches replies to their parents
  // by id.
  c.id = json::requiredText(row, "id");
  c.eventId = json::text(row, "event_id");
  c.eventTitle = json::optionalText(row, "event_title");
  c.body = json::text(row, "body");
  // Set first so that a missing or non-text time leaves the moment of reading; a text that does
  // not parse falls back to it as well.
  c.createdAt = now;
  if (const Json* at = json::field(row, "created_at"); at && at->is_string())
    c.createdAt =
        Instant::parseIso(std::string_view(at->get_ref<const std::string&>())).value_or(now);
  c.replyTo = json::optionalText(row, "reply_to");
  c.status = json::text(row, "status", QStringLiteral("visible"));
  c.isMine = isTrue(row, "is_mine");
  c.who = json::text(row, "who");
  c.likes = count(row, "likes");
  c.liked = isTrue(row, "liked");
  return c;
}

std::vector<GroupEvent> CommentGroup::related() const {
  std::vector<GroupEvent> out;
  for (const GroupEvent& e : events)
    if (e.id != leadId) out.push_back(e);
  return out;
}

CommentGroup CommentGroup::fromJson(const Json& row, Instant now) {
  json::requireObject(row, "comment group");
  CommentGroup g;
  g.leadId = json::text(row, "lead_id");
  g.leadTitle = json::text(row, "lead_title");
  g.total = count(row, "total");
  const Json* key = json::field(row, "key");
  // The lead's id stands in when no key was sent. With neither, the key is the text "null".
  g.key = key ? textForm(key) : textForm(json::field(row, "lead_id"));
  for (const Json& e : listOrEmpty(row, "events")) {
    // Counts the events kept, not the elements seen, so skipped elements do not use up the limit.
    if (g.events.size() >= kGroupEvents) break;
    if (!e.is_object()) continue;
    GroupEvent ev;
    ev.count = count(e, "count");
    ev.id = textForm(json::field(e, "id"));
    const Json* title = json::field(e, "title");
    // A missing title is caught here because textForm would turn it into the word "null".
    ev.title = title ? textForm(title) : QString();
    g.events.push_back(std::move(ev));
  }
  for (const Json& c : listOrEmpty(row, "comments")) {
    if (g.comments.size() >= kGroupComments) break;
    if (c.is_object()) g.comments.push_back(EventComment::fromJson(c, now));
  }
  return g;
}

std::vector<CommentGroup> commentGroupsOf(const Json& answer, Instant now) {
  std::vector<CommentGroup> out;
  // A null answer is an empty feed, not an error; any other value must be an array.
  if (answer.is_null()) return out;
  json::requireArray(answer, "comment groups");
  for (const Json& g : answer) {
    if (out.size() >= kFeedGroups) break;
    if (g.is_object()) out.push_back(CommentGroup::fromJson(g, now));
  }
  return out;
}

EventComments eventCommentsOf(const Json& answer, Instant now) {
  json::requireObject(answer, "event comments");
  EventComments out;
  // The server's own count, which may exceed the number of items kept below.
  out.count = count(answer, "count");
  const Json& list = listOrEmpty(answer, "comments");
  // Capped so that a very long list does not reserve room for rows the loop will not keep.
  out.items.reserve(std::min<std::size_t>(list.size(), kEventComments));
  for (const Json& c : list) {
    if (out.items.size() >= kEventComments) break;
    if (c.is_object()) out.items.push_back(EventComment::fromJson(c, now));
  }
  return out;
}

// Lists each top-level comment followed by its direct replies, both in input order: A, C, then B
// replying to A comes out as A, B, C. The entries are pointers into `comments`, so that vector
// must outlive the result and must not be changed meanwhile.
std::vector<ThreadEntry> threadOf(const std::vector<EventComment>& comments) {
  QSet<QString> ids;
  ids.reserve(qsizetype(comments.size()));
  // All ids are gathered before any test, since a reply may stand before its parent in the list.
  for (const EventComment& c : comments) ids.insert(c.id);
  QHash<QString, std::vector<const EventComment*>> children;
  // A reply whose parent is not in this list, perhaps cut by the page limit, counts as top-level
  // and so still shows.
  auto isChild = [&ids](const EventComment& c) { return c.replyTo && ids.contains(*c.replyTo); };
  for (const EventComment& c : comments)
    if (isChild(c)) children[*c.replyTo].push_back(&c);
  std::vector<ThreadEntry> out;
  out.reserve(comments.size());
  for (const EventComment& c : comments) {
    if (isChild(c)) continue;
    out.push_back({&c, false});
    const auto kids = children.constFind(c.id);
    if (kids == children.constEnd()) continue;
    for (const EventComment* k : *kids) out.push_back({k, true});
  }
  return out;
}

// ---- CommentsRepo

QCoro::Task<std::vector<CommentGroup>> CommentsRepo::feed(QString sort, int offset) const {
  const QString proc = QStringLiteral("comments_feed");
  const Json params{{"p_sort", json::toStd(sort)},
                    {"p_limit", kFeedGroups},
                    {"p_offset", offset},
                    {"p_per", kGroupComments}};
  // Only the page is built: a long feed is cut where it is parsed, off the UI thread.
  json::Keep keep;
  keep.items = kFeedGroups;
  keep.lists = {{"comments", kGroupComments}, {"events", kGroupEvents}};
  const Json answer = co_await db_->rpc(proc, params, keep);
  // The clock is read after the answer arrives, so a row without a usable time gets the moment of
  // arrival.
  co_return commentGroupsOf(answer, nowOf(*clock_));
}

QCoro::Task<EventComments> CommentsRepo::forEvent(QString eventId) const {
  const QString proc = QStringLiteral("event_comments_get");
  const Json params{
      {"p_event", json::toStd(eventId)}, {"p_limit", kEventComments}, {"p_offset", 0}};
  json::Keep keep;
  keep.lists = {{"comments", kEventComments}};
  const Json answer = co_await db_->rpc(proc, params, keep);
  co_return eventCommentsOf(answer, nowOf(*clock_));
}

QCoro::Task<LikeState> CommentsRepo::like(QString commentId) const {
  const QString proc = QStringLiteral("event_comment_like");
  const Json params{{"p_id", json::toStd(commentId)}};
  const Json answer = co_await db_->rpc(proc, params);
  json::requireObject(answer, "like answer");
  // Both values come from the answer; nothing is counted up locally.
  co_return LikeState{isTrue(answer, "liked"), count(answer, "likes")};
}

// Sends the comment and, if it is refused with the reason "agree", accepts the rules and sends the
// same request a second time. Success or any other refusal is returned at once.
QCoro::Task<TalkSubmitResult> CommentsRepo::submit(QString eventId, QString body,
                                                   std::optional<QString> replyTo) const {
  Json request{
      {"type", "event_comment"}, {"event_id", json::toStd(eventId)}, {"body", json::toStd(body)}};
  if (replyTo) request["reply_to"] = json::toStd(*replyTo);
  // The local copy keeps the TalkRepo alive across the awaits, even if this repo is destroyed
  // meanwhile.
  const std::shared_ptr<TalkRepo> talk = talk_;
  const TalkSubmitResult first = co_await talk->submit(request);
  if (first.ok || first.reason != QStringLiteral("agree")) co_return first;
  // Posting from the box counts as agreeing: agree to the current rules and send once more.
  bool agreed = false;
  try {
    // The current rules version has to be fetched first, because agree() takes it as its argument.
    const TalkMe me = co_await talk->me();
    co_await talk->agree(me.rulesVersion);
    agreed = true;
  } catch (...) {
  }
  // If fetching the version or agreeing fails, the error is swallowed and the caller gets the
  // first refusal.
  if (!agreed) co_return first;
  // Outside the try, so a failure here reaches the caller. A second "agree" refusal is returned as
  // it is, which rules out a loop.
  co_return co_await talk->submit(request);
}

// ---- providers

const state::Provider<std::shared_ptr<CommentsRepo>> commentsRepoProvider([](state::Ref& ref) {
  return std::make_shared<CommentsRepo>(ref.read(dbProvider), ref.read(talkRepoProvider),
                                        ref.read(clockProvider));
});

const state::Family<QString, state::FutureProvider<EventComments>> eventCommentsProvider =
    state::futureFamily<QString, EventComments>([](state::Ref& ref, const QString& id)
                                                    -> QCoro::Task<EventComments> {
      // Whose comments are "mine" and which are liked follow the signed-in user.
      ref.watch(authProvider, userPresent);
      // Held by value in the coroutine, because forEvent still reads the repo's clock after its
      // await.
      const std::shared_ptr<CommentsRepo> repo = ref.read(commentsRepoProvider);
      co_return co_await repo->forEvent(id);
    }).autoDispose();

}  // namespace data
