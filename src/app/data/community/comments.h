#pragma once
// Comments under events: the feed of comment groups, one event's comments, likes and
// posting, and the one-level thread an event page shows.
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "app/data/community/community.h"
#include "app/data/instant.h"
#include "platform/state/state.h"

namespace services {
class Clock;
}

namespace data {

struct EventComment {
  QString id;
  QString eventId;
  std::optional<QString> eventTitle;
  QString body;
  Instant createdAt;
  std::optional<QString> replyTo;
  QString status = QStringLiteral("visible");
  bool isMine = false;
  QString who;
  int likes = 0;
  bool liked = false;

  // A missing or unreadable created_at is `now`.
  static EventComment fromJson(const Json& row, Instant now);
};

struct GroupEvent {
  int count = 0;
  QString id;
  QString title;
};

struct CommentGroup {
  QString key;
  QString leadId;
  QString leadTitle;
  int total = 0;
  std::vector<GroupEvent> events;
  std::vector<EventComment> comments;

  // The group's events other than the lead, in order.
  std::vector<GroupEvent> related() const;
  static CommentGroup fromJson(const Json& row, Instant now);
};

struct LikeState {
  bool liked = false;
  int likes = 0;
  bool operator==(const LikeState&) const = default;
};

struct EventComments {
  int count = 0;
  std::vector<EventComment> items;
};

struct ThreadEntry {
  const EventComment* c = nullptr;
  bool reply = false;
};

// One level deep: replies follow their root in list order; a reply to a reply is dropped,
// a reply to a comment not in the list is a root. Entries point into `comments`.
std::vector<ThreadEntry> threadOf(const std::vector<EventComment>& comments);

std::vector<CommentGroup> commentGroupsOf(const Json& answer, Instant now);
EventComments eventCommentsOf(const Json& answer, Instant now);

class CommentsRepo {
 public:
  // `clock` dates the answers ("3 minutes ago" is counted from it).
  CommentsRepo(backend::Client* db, std::shared_ptr<TalkRepo> talk, services::Clock* clock)
      : db_(db), talk_(std::move(talk)), clock_(clock) {}

  QCoro::Task<std::vector<CommentGroup>> feed(QString sort, int offset) const;
  QCoro::Task<EventComments> forEvent(QString eventId) const;
  QCoro::Task<LikeState> like(QString commentId) const;
  // Never fails. A refusal for rules not agreed to agrees once and sends again.
  QCoro::Task<TalkSubmitResult> submit(QString eventId, QString body,
                                       std::optional<QString> replyTo) const;

 private:
  backend::Client* db_;
  std::shared_ptr<TalkRepo> talk_;
  services::Clock* clock_;
};

extern const state::Provider<std::shared_ptr<CommentsRepo>> commentsRepoProvider;
extern const state::Family<QString, state::FutureProvider<EventComments>> eventCommentsProvider;

}  // namespace data
