/*
 * Turns the backend's community answers into typed values and sends the calls that read, post,
 * remove, block and report content. Most calls go through the private rpc helper, and their errors
 * reach the caller as exceptions. Posting takes a separate route through a backend function and
 * folds its outcomes into a TalkSubmitResult. The providers at the end share one repository and
 * ask again when the reader signs in or out.
 */
#include "app/data/community/community.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/data/auth/auth.h"
#include "app/data/inputs.h"
#include "platform/backend/client.h"
#include "platform/backend/errors.h"

namespace data {
namespace {

// A required date-time of a post or a post comment: unreadable fails the answer.
Instant requiredWhen(const Json& row, std::string_view key) {
  const Json* v = json::field(row, key);
  // The error tells the cases apart: no value reports "missing", a non-string reports its JSON
  // type, and text that does not parse is quoted itself.
  if (!v || !v->is_string())
    throw json::TypeError(std::string(key), "date-time", v ? json::typeName(*v) : "missing");
  const std::string& text = v->get_ref<const std::string&>();
  if (const std::optional<Instant> t = Instant::parseIso(std::string_view(text))) return *t;
  throw json::TypeError(std::string(key), "date-time", text);
}

bool statusUserPresent(const AuthState& s) { return s.user.has_value(); }

}  // namespace

// Missing keys and values of other types count as false, so a flag sent as 1 or "true" stays off
// instead of failing the row.
bool isTrue(const Json& row, std::string_view key) {
  const Json* v = json::field(row, key);
  return v && v->is_boolean() && v->get<bool>();
}

TalkMe TalkMe::fromJson(const Json& row) {
  json::requireObject(row, "community status");
  TalkMe me;
  me.signedIn = isTrue(row, "signed_in");
  me.rulesVersion = int(json::integer(row, "rules_version", 1));
  me.agreed = isTrue(row, "agreed");
  const Json* open = json::field(row, "open");
  // Defaults the other way from the flags above: only an explicit false turns it off, so an answer
  // without the key leaves it on.
  me.open = !(open && open->is_boolean() && !open->get<bool>());
  if (const Json* until = json::field(row, "banned_until"); until && until->is_string()) {
    const std::string& text = until->get_ref<const std::string&>();
    // rfind with position 0 can match only at the start, which makes this a prefix test. Such a
    // ban has no end to parse, so it sets its own flag, and banned() accepts either form.
    if (text.rfind("infinity", 0) == 0)
      me.bannedForever = true;
    else
      me.bannedUntil = Instant::parseIso(std::string_view(text));
  }
  return me;
}

TalkComment TalkComment::fromJson(const Json& row) {
  json::requireObject(row, "post comment");
  TalkComment c;
  c.id = json::requiredText(row, "id");
  c.body = json::text(row, "body");
  c.createdAt = requiredWhen(row, "created_at");
  c.status = json::text(row, "status", QStringLiteral("visible"));
  c.isMine = isTrue(row, "is_mine");
  c.who = json::text(row, "who");
  return c;
}

TalkPostFull TalkPostFull::fromJson(const Json& row) {
  json::requireObject(row, "post");
  TalkPostFull p;
  p.id = json::requiredText(row, "id");
  p.eventId = json::optionalText(row, "event_id");
  p.eventTitle = json::optionalText(row, "event_title");
  p.title = json::text(row, "title");
  p.body = json::text(row, "body");
  p.createdAt = requiredWhen(row, "created_at");
  p.status = json::text(row, "status", QStringLiteral("visible"));
  p.isMine = isTrue(row, "is_mine");
  p.blocked = isTrue(row, "blocked");
  // Unlike the other lists, every entry here must be an object.
  for (const Json& c : json::objectList(row, "comments"))
    p.comments.push_back(TalkComment::fromJson(c));
  return p;
}

TalkSubmitResult TalkSubmitResult::fromJson(const Json& answer) {
  json::requireObject(answer, "submit answer");
  TalkSubmitResult r;
  r.ok = isTrue(answer, "ok");
  r.id = json::optionalText(answer, "id");
  const Json* status = json::field(answer, "status");
  // Only the exact text "pending" sets this; an absent or different status leaves it false without
  // failing the answer.
  r.pending = status && status->is_string() && status->get_ref<const std::string&>() == "pending";
  r.reason = json::optionalText(answer, "reason");
  return r;
}

TalkSubmitResult TalkSubmitResult::failed(QString reason) {
  TalkSubmitResult r;
  r.reason = std::move(reason);
  return r;
}

// ---- TalkRepo

QCoro::Task<Json> TalkRepo::rpc(QString name, Json params) const {
  co_return co_await db_->rpc(name, std::move(params));
}

QCoro::Task<TalkMe> TalkRepo::me() const {
  const QString proc = QStringLiteral("community_me");
  const Json answer = co_await rpc(proc, Json::object());
  co_return TalkMe::fromJson(answer);
}

QCoro::Task<void> TalkRepo::agree(int version) const {
  const QString proc = QStringLiteral("community_agree");
  const Json params{{"p_version", version}};
  co_await rpc(proc, params);
}

QCoro::Task<std::optional<TalkPostFull>> TalkRepo::get(QString postId) const {
  const QString proc = QStringLiteral("community_get");
  const Json params{{"p_id", json::toStd(postId)}};
  const Json answer = co_await rpc(proc, params);
  // A null answer is a normal result meaning no post, so it must be handled before fromJson, which
  // demands an object.
  if (answer.is_null()) co_return std::nullopt;
  co_return TalkPostFull::fromJson(answer);
}

QCoro::Task<TalkSubmitResult> TalkRepo::submit(Json body) const {
  const QString name = QStringLiteral("community-submit");
  std::optional<TalkSubmitResult> result;
  try {
    const backend::Response answer = co_await db_->callFunction(name, std::move(body));
    // A reply that arrived but is not an object gets the same "network" reason as a lost
    // connection.
    result = answer.body.is_object() ? TalkSubmitResult::fromJson(answer.body)
                                     : TalkSubmitResult::failed(QStringLiteral("network"));
  } catch (const backend::BackendError& e) {
    // Checked in order: a status under 400 gives "network", then a reason text in the error body
    // is passed on unchanged, and only without one does the status decide. For example, a 401
    // whose body holds the reason "closed" yields "closed", while a 401 without a reason yields
    // "login".
    const Json& b = e.body();
    if (e.status() < 400)  // a success answer that could not be read
      result = TalkSubmitResult::failed(QStringLiteral("network"));
    else if (b.is_object() && b.contains("reason") && b["reason"].is_string())
      result = TalkSubmitResult::failed(json::toQString(b["reason"].get<std::string>()));
    else
      result = TalkSubmitResult::failed(e.status() == 401 ? QStringLiteral("login")
                                                          : QStringLiteral("error"));
  } catch (...) {
    // Takes whatever is not a BackendError, including an error thrown while reading the answer
    // object, so that the caller still gets a result.
    result = TalkSubmitResult::failed(QStringLiteral("network"));
  }
  co_return *result;
}

QCoro::Task<void> TalkRepo::remove(QString type, QString id) const {
  const QString proc = QStringLiteral("community_delete");
  const Json params{{"p_type", json::toStd(type)}, {"p_id", json::toStd(id)}};
  co_await rpc(proc, params);
}

QCoro::Task<void> TalkRepo::block(QString type, QString id) const {
  const QString proc = QStringLiteral("community_block");
  const Json params{{"p_type", json::toStd(type)}, {"p_id", json::toStd(id)}};
  co_await rpc(proc, params);
}

Json TalkRepo::reportParams(const QString& type, const QString& id, const QString& reason,
                            const QString& detail) {
  Json params{{"p_type", json::toStd(type)},
              {"p_id", json::toStd(id)},
              {"p_reason", json::toStd(reason)},
              {"p_detail", nullptr}};
  // Trimming serves only the test: a detail of two spaces stays null, while " late " is sent with
  // its spaces.
  if (!detail.trimmed().isEmpty()) params["p_detail"] = json::toStd(detail);
  return params;
}

QCoro::Task<bool> TalkRepo::report(QString type, QString id, QString reason, QString detail) const {
  const QString proc = QStringLiteral("community_report");
  const Json params = reportParams(type, id, reason, detail);
  const Json answer = co_await rpc(proc, params);
  if (answer.is_null()) co_return false;
  json::requireObject(answer, "report answer");
  co_return isTrue(answer, "hidden");
}

// ---- providers

const state::Provider<std::shared_ptr<TalkRepo>> talkRepoProvider([](state::Ref& ref) {
  return std::make_shared<TalkRepo>(ref.read(dbProvider));
});

const state::FutureProvider<TalkMe> talkMeProvider =
    state::FutureProvider<TalkMe>([](state::Ref& ref) -> QCoro::Task<TalkMe> {
      // Watches only whether a user is present, so other changes of the auth state do not repeat
      // the call. The repository is merely read, since it holds nothing but the client pointer.
      ref.watch(authProvider, statusUserPresent);
      const std::shared_ptr<TalkRepo> repo = ref.read(talkRepoProvider);
      co_return co_await repo->me();
    }).autoDispose();

const state::Family<QString, state::FutureProvider<std::optional<TalkPostFull>>> talkPostProvider =
    state::futureFamily<QString, std::optional<TalkPostFull>>(
        [](state::Ref& ref, const QString& id) -> QCoro::Task<std::optional<TalkPostFull>> {
          // The post is fetched again on sign-in or sign-out because fields such as is_mine depend
          // on the reader.
          ref.watch(authProvider, statusUserPresent);
          const std::shared_ptr<TalkRepo> repo = ref.read(talkRepoProvider);
          co_return co_await repo->get(id);
        })
        .autoDispose();

QString talkFailureText(std::exception_ptr failure) {
  try {
    // An exception_ptr can be inspected only by rethrowing it. The BackendError handler comes
    // first so that its code and details reach the text; a null pointer or an unrelated type ends
    // in the empty string.
    if (failure) std::rethrow_exception(failure);
  } catch (const backend::BackendError& e) {
    return e.code() + u' ' + e.message() + u' ' + e.details();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return {};
}

}  // namespace data
