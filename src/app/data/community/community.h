#pragma once
// The reader's community standing, community posts and their comments, and every call that
// creates, removes, blocks or reports content. Calls carry no user id: the backend takes the
// user from the session's token.
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "app/data/instant.h"
#include "platform/state/state.h"

namespace backend {
class Client;
}

namespace data {

struct TalkMe {
  bool signedIn = false;
  int rulesVersion = 1;
  bool agreed = false;
  std::optional<Instant> bannedUntil;
  bool bannedForever = false;
  bool open = true;

  bool banned() const { return bannedForever || bannedUntil.has_value(); }
  static TalkMe fromJson(const Json& row);
};

struct TalkComment {
  QString id;
  QString body;
  Instant createdAt;
  QString status = QStringLiteral("visible");
  bool isMine = false;
  QString who;
  static TalkComment fromJson(const Json& row);
};

struct TalkPostFull {
  QString id;
  std::optional<QString> eventId, eventTitle;
  QString title, body;
  Instant createdAt;
  QString status = QStringLiteral("visible");
  bool isMine = false;
  bool blocked = false;
  std::vector<TalkComment> comments;
  static TalkPostFull fromJson(const Json& row);
};

struct TalkSubmitResult {
  bool ok = false;
  std::optional<QString> id;
  bool pending = false;
  std::optional<QString> reason;

  static TalkSubmitResult fromJson(const Json& answer);
  static TalkSubmitResult failed(QString reason);
};

// True only for the JSON value true.
bool isTrue(const Json& row, std::string_view key);

class TalkRepo {
 public:
  explicit TalkRepo(backend::Client* db) : db_(db) {}

  QCoro::Task<TalkMe> me() const;
  QCoro::Task<void> agree(int version) const;
  QCoro::Task<std::optional<TalkPostFull>> get(QString postId) const;
  // Never fails: every outcome, refusals and lost connections included, is a result.
  QCoro::Task<TalkSubmitResult> submit(Json body) const;
  QCoro::Task<void> remove(QString type, QString id) const;
  QCoro::Task<void> block(QString type, QString id) const;
  // True when the item is hidden now (after several reports).
  QCoro::Task<bool> report(QString type, QString id, QString reason, QString detail) const;

  // The parameters a report sends: a blank detail goes as null, any other exactly as typed.
  static Json reportParams(const QString& type, const QString& id, const QString& reason,
                           const QString& detail);

 private:
  QCoro::Task<Json> rpc(QString name, Json params) const;
  backend::Client* db_;
};

extern const state::Provider<std::shared_ptr<TalkRepo>> talkRepoProvider;
extern const state::FutureProvider<TalkMe> talkMeProvider;
extern const state::Family<QString, state::FutureProvider<std::optional<TalkPostFull>>>
    talkPostProvider;

// The words of a failed community call (code, message and details of a backend error, or the
// text of any other), for the screens to match its kind against.
QString talkFailureText(std::exception_ptr failure);

}  // namespace data
