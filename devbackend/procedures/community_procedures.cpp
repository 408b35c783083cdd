// comments_feed, event_comments_get, event_comment_like, community_me, community_agree,
// community_get, community_delete, community_block, community_report and the function
// "community-submit".
#include "procedures/community_procedures.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

#include "fake_auth.h"
#include "fake_backend.h"
#include "procedures/relative_dates.h"
#include "procedures/sample_rows.h"

namespace devdata {
// Its own namespace: the procedures share one compile unit.
namespace talkdata {
namespace {

using fakebackend::Request;
using fakebackend::RpcError;

constexpr int kHideAfterReports = 3;

struct Item {
  QString id;
  QString kind;      // "ecomment", "post" or "comment"
  QString parentId;  // the event of an event comment, the post of a post comment
  QString author;    // a user id, or a sample author's name
  QString body;
  QString title;  // posts
  QDateTime at;
  QString replyTo;
  QString status = QStringLiteral("visible");
  QSet<QString> likers;
  QSet<QString> reporters;
  bool deleted = false;
};

struct Member {
  int agreedVersion = 0;
  QDateTime bannedUntil;
  bool bannedForever = false;
  QSet<QString> blocked;  // author ids
};

[[noreturn]] void refuse(const char* code) { throw RpcError{400, "P0001", code, {}, {}}; }

class Community {
 public:
  Community(fakebackend::FakeBackend& b, fakebackend::FakeAuth& auth, CommunityOptions o)
      : b_(b), auth_(auth), options(o) {}

  fakebackend::FakeBackend& b_;
  fakebackend::FakeAuth& auth_;
  CommunityOptions options;
  std::vector<std::unique_ptr<Item>> items;
  QHash<QString, Item*> byId;
  QHash<QString, Member> members;  // by user id
  int next = 1;

  std::optional<QString> viewer(const Request& r) const { return auth_.userOf(r); }
  QString requireViewer(const Request& r) const {
    const std::optional<QString> id = viewer(r);
    if (!id) refuse("login_required");
    return *id;
  }

  Item& add(Item item) {
    if (item.id.isEmpty()) item.id = QStringLiteral("%1-%2").arg(item.kind).arg(next++);
    items.push_back(std::make_unique<Item>(std::move(item)));
    byId.insert(items.back()->id, items.back().get());
    return *items.back();
  }

  Item& find(const QString& type, const QString& id) {
    Item* it = byId.value(id);
    if (!it || it->deleted || it->kind != type) refuse("not_found");
    return *it;
  }

  // What the viewer sees: live items, visible ones or the viewer's own, not by a blocked
  // author.
  bool shown(const Item& it, const std::optional<QString>& who) const {
    if (it.deleted) return false;
    const bool mine = who && it.author == *who;
    if (it.status != "visible" && !mine) return false;
    if (who && members.value(*who).blocked.contains(it.author)) return false;
    return true;
  }

  // "나" for the viewer, "글쓴이" for a post's author, else "익명" and the author's number
  // in order of first appearance under the same event or post.
  QString who(const Item& it, const std::optional<QString>& viewerId, const QString& postAuthor,
              QHash<QString, int>& numbers) const {
    if (viewerId && it.author == *viewerId) return QStringLiteral("나");
    if (!postAuthor.isEmpty() && it.author == postAuthor) return QStringLiteral("글쓴이");
    if (!numbers.contains(it.author)) numbers.insert(it.author, int(numbers.size()) + 1);
    return QStringLiteral("익명%1").arg(numbers.value(it.author));
  }

  std::vector<const Item*> commentsOf(const QString& eventId,
                                      const std::optional<QString>& v) const {
    std::vector<const Item*> out;
    for (const auto& it : items)
      if (it->kind == "ecomment" && it->parentId == eventId && shown(*it, v))
        out.push_back(it.get());
    return out;
  }

  Json eventTitle(const QString& id) const {
    const Json* e = findById(b_.table("events"), id);
    return e ? (*e)["title"] : Json();
  }

  Json commentJson(const Item& c, const std::optional<QString>& v,
                   QHash<QString, int>& numbers) const {
    Json row{{"id", c.id.toStdString()},
             {"event_id", c.parentId.toStdString()},
             {"event_title", eventTitle(c.parentId)},
             {"body", c.body.toStdString()},
             {"created_at", instantText(c.at).toStdString()},
             {"reply_to", c.replyTo.isEmpty() ? Json() : Json(c.replyTo.toStdString())},
             {"status", c.status.toStdString()},
             {"is_mine", v && c.author == *v},
             {"who", who(c, v, {}, numbers).toStdString()},
             {"likes", int(c.likers.size())},
             {"liked", v && c.likers.contains(*v)}};
    return row;
  }

  // A refusal reason for a text, or none.
  static std::optional<QString> moderate(const QString& body) {
    static const QRegularExpression phone(QStringLiteral("\\d{2,3}-\\d{3,4}-\\d{4}"));
    static const QRegularExpression mail(QStringLiteral("[\\w.+-]+@[\\w-]+\\.[\\w.]+"));
    static const QRegularExpression link(QStringLiteral("https?://"));
    if (phone.match(body).hasMatch() || mail.match(body).hasMatch())
      return QStringLiteral("privacy");
    if (body.count(link) > 3) return QStringLiteral("spam");
    if (body.size() > 1000) return QStringLiteral("length");
    return std::nullopt;
  }

  std::pair<int, Json> submit(const Request& r) {
    const std::optional<QString> user = viewer(r);
    if (!user) return {401, {{"message", "login_required"}}};
    const Json body = r.json();
    if (!body.is_object()) return {400, {{"message", "bad_request"}}};
    if (options.closed) return {403, {{"reason", "closed"}}};
    const Member m = members.value(*user);
    if (m.bannedForever ||
        (m.bannedUntil.isValid() && m.bannedUntil > QDateTime::currentDateTimeUtc()))
      return {403, {{"reason", "banned"}}};
    if (m.agreedVersion < options.rulesVersion) return {200, {{"ok", false}, {"reason", "agree"}}};
    const QString type = str(body, "type");
    const QString text = str(body, "body").trimmed();
    if (text.isEmpty()) return {400, {{"reason", "other"}}};
    if (const auto reason = moderate(text))
      return {200, {{"ok", false}, {"reason", reason->toStdString()}}};
    Item item;
    item.author = *user;
    item.body = text;
    item.at = QDateTime::currentDateTimeUtc();
    if (type == "event_comment") {
      item.kind = QStringLiteral("ecomment");
      item.parentId = str(body, "event_id");
      if (!findById(b_.table("events"), item.parentId)) return {404, {{"reason", "not_found"}}};
      item.replyTo = str(body, "reply_to");
    } else if (type == "comment") {
      item.kind = QStringLiteral("comment");
      item.parentId = str(body, "post_id");
      Item* post = byId.value(item.parentId);
      if (!post || post->deleted || post->kind != "post") return {404, {{"reason", "not_found"}}};
    } else {
      return {400, {{"reason", "other"}}};
    }
    // One link waits for review.
    static const QRegularExpression link(QStringLiteral("https?://"));
    if (text.count(link) == 1) item.status = QStringLiteral("pending");
    const Item& added = add(std::move(item));
    return {200,
            {{"ok", true}, {"id", added.id.toStdString()}, {"status", added.status.toStdString()}}};
  }

  Json feed(const Json& p, const Request& r) {
    const std::optional<QString> v = viewer(r);
    const QString sort = textParam(p, "p_sort").value_or("new");
    const int limit = limitParam(p, "p_limit", 20, 100);
    const int offset = limitParam(p, "p_offset", 0, 100000);
    const int per = limitParam(p, "p_per", 4, 20);
    struct Group {
      QString eventId;
      std::vector<const Item*> comments;
      QDateTime last;
      int likes = 0;
    };
    // An event linked to a lead joins the lead's group instead of making its own.
    QSet<QString> folded;
    for (const QStringList& rel : std::as_const(related))
      for (const QString& id : rel) folded.insert(id);
    std::vector<Group> groups;
    for (const Json& e : b_.table("events")) {
      if (folded.contains(str(e, "id"))) continue;
      Group g{str(e, "id"), commentsOf(str(e, "id"), v), {}, 0};
      for (const QString& rel : related.value(g.eventId)) {
        const auto more = commentsOf(rel, v);
        g.comments.insert(g.comments.end(), more.begin(), more.end());
      }
      std::stable_sort(g.comments.begin(), g.comments.end(),
                       [](const Item* a, const Item* b) { return a->at < b->at; });
      if (g.comments.empty()) continue;
      for (const Item* c : g.comments) {
        g.last = std::max(g.last, c->at);
        g.likes += int(c->likers.size());
      }
      groups.push_back(std::move(g));
    }
    std::stable_sort(groups.begin(), groups.end(), [&sort](const Group& a, const Group& b) {
      if (sort == "hot" && a.likes != b.likes) return a.likes > b.likes;
      return a.last > b.last;
    });
    Json out = Json::array();
    for (int i = offset; i < int(groups.size()) && i < offset + limit; ++i) {
      const Group& g = groups[size_t(i)];
      QHash<QString, QHash<QString, int>> numbers;  // by event, as its own page numbers them
      Json events = Json::array();
      events.push_back({{"id", g.eventId.toStdString()},
                        {"title", eventTitle(g.eventId)},
                        {"count", int(g.comments.size())}});
      for (const QString& rel : related.value(g.eventId))
        events.push_back({{"id", rel.toStdString()},
                          {"title", eventTitle(rel)},
                          {"count", int(commentsOf(rel, v).size())}});
      for (const QString& id : QStringList{g.eventId} + related.value(g.eventId))
        for (const Item* c : commentsOf(id, v)) who(*c, v, {}, numbers[id]);
      Json comments = Json::array();
      // The newest few, oldest first.
      const int from = std::max(0, int(g.comments.size()) - per);
      for (int k = 0; k < int(g.comments.size()); ++k) {
        const Item& c = *g.comments[size_t(k)];
        Json row = commentJson(c, v, numbers[c.parentId]);
        if (k >= from) comments.push_back(std::move(row));
      }
      out.push_back({{"key", g.eventId.toStdString()},
                     {"lead_id", g.eventId.toStdString()},
                     {"lead_title", eventTitle(g.eventId)},
                     {"total", int(g.comments.size())},
                     {"event_count", int(events.size())},
                     {"last_at", instantText(g.last).toStdString()},
                     {"events", events},
                     {"comments", comments}});
    }
    return out;
  }

  Json eventComments(const Json& p, const Request& r) {
    const std::optional<QString> v = viewer(r);
    const QString eventId = textParam(p, "p_event").value_or(QString());
    const int limit = limitParam(p, "p_limit", 200, 500);
    const int offset = limitParam(p, "p_offset", 0, 100000);
    const auto list = commentsOf(eventId, v);
    QHash<QString, int> numbers;
    Json comments = Json::array();
    for (int i = 0; i < int(list.size()); ++i) {
      Json row = commentJson(*list[size_t(i)], v, numbers);
      if (i >= offset && i < offset + limit) comments.push_back(std::move(row));
    }
    return {{"count", int(list.size())}, {"comments", comments}};
  }

  Json like(const Json& p, const Request& r) {
    const QString user = requireViewer(r);
    Item& c = find(QStringLiteral("ecomment"), textParam(p, "p_id").value_or(QString()));
    if (!shown(c, user)) refuse("not_found");
    if (c.likers.contains(user))
      c.likers.remove(user);
    else
      c.likers.insert(user);
    return {{"liked", c.likers.contains(user)}, {"likes", int(c.likers.size())}};
  }

  Json me(const Request& r) {
    const std::optional<QString> user = viewer(r);
    Json out{{"signed_in", bool(user)}, {"rules_version", options.rulesVersion},
             {"agreed", false},         {"banned_until", nullptr},
             {"open", !options.closed}, {"blocked_count", 0}};
    if (!user) return out;
    const Member m = members.value(*user);
    out["agreed"] = m.agreedVersion >= options.rulesVersion;
    if (m.bannedForever)
      out["banned_until"] = "infinity";
    else if (m.bannedUntil.isValid())
      out["banned_until"] = instantText(m.bannedUntil).toStdString();
    out["blocked_count"] = int(m.blocked.size());
    return out;
  }

  Json agree(const Json& p, const Request& r) {
    const QString user = requireViewer(r);
    const Json* version = p.is_object() && p.contains("p_version") ? &p["p_version"] : nullptr;
    if (!version || !version->is_number_integer()) refuse("bad_request");
    members[user].agreedVersion = std::max(members[user].agreedVersion, version->get<int>());
    return nullptr;
  }

  Json post(const Json& p, const Request& r) {
    const std::optional<QString> v = viewer(r);
    Item* post = byId.value(textParam(p, "p_id").value_or(QString()));
    if (!post || post->kind != "post" || post->deleted) return nullptr;
    const bool mine = v && post->author == *v;
    if (post->status != "visible" && !mine) return nullptr;
    QHash<QString, int> numbers;
    Json comments = Json::array();
    for (const auto& it : items)
      if (it->kind == "comment" && it->parentId == post->id && shown(*it, v))
        comments.push_back({{"id", it->id.toStdString()},
                            {"body", it->body.toStdString()},
                            {"created_at", instantText(it->at).toStdString()},
                            {"status", it->status.toStdString()},
                            {"is_mine", v && it->author == *v},
                            {"who", who(*it, v, post->author, numbers).toStdString()}});
    return {{"id", post->id.toStdString()},
            {"event_id", post->parentId.isEmpty() ? Json() : Json(post->parentId.toStdString())},
            {"event_title", post->parentId.isEmpty() ? Json() : eventTitle(post->parentId)},
            {"title", post->title.toStdString()},
            {"body", post->body.toStdString()},
            {"created_at", instantText(post->at).toStdString()},
            {"status", post->status.toStdString()},
            {"is_mine", mine},
            {"blocked", v && members.value(*v).blocked.contains(post->author)},
            {"comments", comments}};
  }

  Item& target(const Json& p) {
    return find(textParam(p, "p_type").value_or(QString()),
                textParam(p, "p_id").value_or(QString()));
  }

  Json remove(const Json& p, const Request& r) {
    const QString user = requireViewer(r);
    Item& it = target(p);
    if (it.author != user) refuse("not_found");
    it.deleted = true;
    return nullptr;
  }

  Json block(const Json& p, const Request& r) {
    const QString user = requireViewer(r);
    Item& it = target(p);
    if (it.author == user) refuse("own_content");
    members[user].blocked.insert(it.author);
    return nullptr;
  }

  Json report(const Json& p, const Request& r) {
    const QString user = requireViewer(r);
    Item& it = target(p);
    if (it.author == user) refuse("own_content");
    static const QStringList reasons{"abuse",     "privacy", "defamation", "sensitive",
                                     "copyright", "spam",    "other"};
    if (!reasons.contains(textParam(p, "p_reason").value_or(QString()))) refuse("bad_reason");
    it.reporters.insert(user);
    if (it.reporters.size() >= kHideAfterReports) it.status = QStringLiteral("hidden");
    return {{"hidden", it.status == "hidden"}};
  }

  QHash<QString, QStringList> related;  // a lead event -> the events shown with it
};

const char* const kSentences[] = {
    "그날 뉴스를 보던 기억이 아직도 생생합니다.",
    "이 사건 이후로 많은 것이 바뀌었죠.",
    "기록으로 정리해 주셔서 고맙습니다. 다시 읽어 보니 새롭네요.",
    "당시에는 이렇게 큰 일인 줄 몰랐어요.",
    "희생자분들을 생각하면 마음이 무겁습니다.",
    "출처 링크가 더 있으면 좋겠어요.",
    "타임라인이 깔끔해서 흐름을 이해하기 쉬웠습니다.",
    "부모님께 들었던 이야기와 거의 같네요.",
    "비슷한 일이 다시 없었으면 합니다.",
    "이 부분은 다른 기록과 날짜가 조금 다른 것 같아요.",
    "학교에서 배울 때보다 훨씬 자세하네요.",
    "관련 사건도 같이 보면 좋을 것 같습니다.",
};

QString sentence(int i) { return QString::fromUtf8(kSentences[i % std::size(kSentences)]); }

void seed(Community& c, const QDateTime& now) {
  const Json& events = c.b_.table("events");
  std::vector<QString> ids;
  for (const Json& e : events) ids.push_back(str(e, "id"));
  if (ids.size() < 8) return;
  const QString demo = c.auth_.idOf(QStringLiteral("demo@example.org"));
  const QString demo2 = c.auth_.idOf(QStringLiteral("demo2@example.org"));
  auto comment = [&](const QString& event, const QString& author, QString body, int minutesAgo,
                     const QString& replyTo = {}) -> Item& {
    Item it;
    it.kind = QStringLiteral("ecomment");
    it.parentId = event;
    it.author = author;
    it.body = std::move(body);
    it.at = now.addSecs(-60LL * minutesAgo);
    it.replyTo = replyTo;
    return c.add(std::move(it));
  };

  // The first event: a thread with replies, a reply to a reply, an orphan reply, likes,
  // and the demo account's own pending and hidden comments.
  const QString first = ids[0];
  Item& a = comment(first, "sample-1", sentence(0), 600);
  a.likers = {"sample-2", "sample-3", demo2};
  Item& b = comment(first, "sample-2",
                    QStringLiteral("맞아요. 저도 그 장면을 텔레비전으로 봤어요."), 540, a.id);
  b.likers = {"sample-1"};
  comment(first, "sample-3", QStringLiteral("두 분 다 같은 세대시군요."), 500,
          b.id);  // hidden: a reply to a reply
  comment(first, "sample-4", QStringLiteral("삭제된 댓글에 대한 답글입니다."), 480,
          QStringLiteral("ecomment-gone"));
  Item& mine =
      comment(first, demo, QStringLiteral("처음 남기는 댓글입니다. 잘 정리되어 있네요."), 420);
  mine.likers = {"sample-1"};
  Item& pending =
      comment(first, demo, QStringLiteral("참고 자료: https://example.org/apollo"), 300);
  pending.status = QStringLiteral("pending");
  Item& hidden = comment(first, demo, QStringLiteral("숨김 처리된 제 댓글입니다."), 200);
  hidden.status = QStringLiteral("hidden");
  comment(first, demo2, sentence(6), 120);
  comment(first, "sample-5", sentence(3), 60, a.id);
  comment(first, "sample-6",
          QStringLiteral("아주 긴 댓글입니다. ") +
              QStringLiteral(
                  "이 사건을 처음 접했을 때의 충격과 그 이후 몇 년 동안 이어진 변화들을 돌아보면, "
                  "우리가 기록을 남기는 이유가 무엇인지 다시 생각하게 됩니다. ")
                  .repeated(4),
          30);

  // One event with 250 comments, more than a page loads.
  const QString busy = ids[2];
  for (int i = 0; i < 250; ++i) {
    Item& it =
        comment(busy, QStringLiteral("sample-%1").arg(10 + i % 17),
                QStringLiteral("%1번째 댓글: %2").arg(i + 1).arg(sentence(i)), 5000 - i * 15);
    if (i % 7 == 0) it.likers.insert(QStringLiteral("sample-%1").arg(i % 5));
  }

  // Most other events: a few comments each, so the feed has over 45 groups.
  for (size_t e = 3; e < ids.size(); ++e) {
    if (e % 11 == 10) continue;
    const int n = 1 + int(e % 4);
    for (int k = 0; k < n; ++k) {
      Item& it = comment(ids[e], QStringLiteral("sample-%1").arg(30 + (int(e) + k) % 9),
                         sentence(int(e) * 3 + k), int(e) * 90 + k * 7);
      if ((e + size_t(k)) % 3 == 0) it.likers.insert(QStringLiteral("sample-1"));
    }
  }
  // One group shows six linked events.
  for (size_t e = 3; e < 9; ++e) c.related[ids[1]].append(ids[e]);
  comment(ids[1], "sample-7", sentence(1), 45);
  comment(ids[1], "sample-8", sentence(2), 40);

  // Community posts with comments; the demo account blocks one author.
  // Posts have fixed ids, to be opened by hand as "/talk/post/<id>".
  auto post = [&](const char* id, const QString& author, const QString& event, QString title,
                  QString body, int minutesAgo) -> Item& {
    Item it;
    it.id = QString::fromLatin1(id);
    it.kind = QStringLiteral("post");
    it.parentId = event;
    it.author = author;
    it.title = std::move(title);
    it.body = std::move(body);
    it.at = now.addSecs(-60LL * minutesAgo);
    return c.add(std::move(it));
  };
  auto postComment = [&](const Item& p, const QString& author, QString body, int minutesAgo) {
    Item it;
    it.kind = QStringLiteral("comment");
    it.parentId = p.id;
    it.author = author;
    it.body = std::move(body);
    it.at = now.addSecs(-60LL * minutesAgo);
    c.add(std::move(it));
  };
  const Item& p1 =
      post("post-1", "sample-1", ids[0], QStringLiteral("달 착륙 영상 원본을 찾았어요"),
           QStringLiteral("기록 보관소에서 복원된 영상이 공개되었다고 합니다."), 800);
  postComment(p1, "sample-2", sentence(4), 700);
  postComment(p1, demo, QStringLiteral("좋은 정보 감사합니다."), 650);
  postComment(p1, "sample-1", QStringLiteral("도움이 되었다니 다행이에요."), 600);
  const Item& p2 = post("post-2", "sample-9", ids[4], QStringLiteral("그때 현장에 있었습니다"),
                        QStringLiteral("직접 겪은 일을 조금 적어 봅니다."), 1500);
  postComment(p2, "sample-3", sentence(8), 1400);
  post("post-3", demo, {}, QStringLiteral("커뮤니티 첫 글"), QStringLiteral("모두 반갑습니다."),
       100);
  // The demo account's own post under review, and one about an event that is gone.
  Item& waiting =
      post("post-4", demo, ids[5], QStringLiteral("검토 중인 글"),
           QStringLiteral("자료 링크를 함께 올립니다: https://example.org/archive"), 90);
  waiting.status = QStringLiteral("pending");
  const Item& orphan = post("post-5", "sample-2", QStringLiteral("event-gone"),
                            QStringLiteral("사라진 사건에 대한 글"),
                            QStringLiteral("원래 사건 기록은 정리되어 합쳐졌습니다."), 3000);
  postComment(orphan, "sample-2", QStringLiteral("글쓴이가 남기는 덧글입니다."), 2900);
  postComment(orphan, "sample-4", sentence(11), 2800);
  c.members[demo].blocked.insert(QStringLiteral("sample-9"));
  comment(ids[0], "sample-9", QStringLiteral("차단된 작성자의 댓글입니다."), 20);
}

}  // namespace
}  // namespace talkdata
}  // namespace devdata

void registerCommunityProcedures(fakebackend::FakeBackend& backend, fakebackend::FakeAuth& auth,
                                 CommunityOptions options) {
  using namespace devdata::talkdata;
  using devdata::Json;
  auto c = std::make_shared<Community>(backend, auth, options);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  auto memberOf = [&](const char* email) -> Member* {
    const QString id = auth.idOf(QString::fromLatin1(email));
    return id.isEmpty() ? nullptr : &c->members[id];
  };
  for (const char* email : {"demo@example.org", "demo2@example.org", "agreed@example.org"})
    if (Member* m = memberOf(email)) m->agreedVersion = options.rulesVersion;
  if (Member* m = memberOf("banned@example.org")) {
    m->agreedVersion = options.rulesVersion;
    m->bannedUntil = now.addDays(14);
  }
  if (Member* m = memberOf("banned-forever@example.org")) m->bannedForever = true;
  seed(*c, now);

  backend.onRpc("comments_feed", [c](const Json& p, const Request& r) { return c->feed(p, r); });
  backend.onRpc("event_comments_get",
                [c](const Json& p, const Request& r) { return c->eventComments(p, r); });
  backend.onRpc("event_comment_like",
                [c](const Json& p, const Request& r) { return c->like(p, r); });
  backend.onRpc("community_me", [c](const Json&, const Request& r) { return c->me(r); });
  backend.onRpc("community_agree", [c](const Json& p, const Request& r) { return c->agree(p, r); });
  backend.onRpc("community_get", [c](const Json& p, const Request& r) { return c->post(p, r); });
  backend.onRpc("community_delete",
                [c](const Json& p, const Request& r) { return c->remove(p, r); });
  backend.onRpc("community_block", [c](const Json& p, const Request& r) { return c->block(p, r); });
  backend.onRpc("community_report",
                [c](const Json& p, const Request& r) { return c->report(p, r); });
  backend.onFunction("community-submit", [c](const Request& r) { return c->submit(r); });
}
