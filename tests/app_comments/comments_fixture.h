#pragma once
// Comment and community tests in the one app harness: the in-process backend with its auth
// service, a pinned clock and local zone, and helpers to read what was called.
#include <QTimeZone>

#include "app/data/auth/auth.h"
#include "app/data/community/comments.h"
#include "app/data/community/community.h"
#include "app_harness.h"
#include "fake_auth.h"
#include "platform/intl/local_zone.h"
#include "qt_print.h"
#include "repo_fixture.h"
#include "settle.h"
#include "signed_in_harness.h"

namespace commentstest {

using Json = nlohmann::ordered_json;
using fakebackend::Request;
using testdata::run;
using testsupport::settled;
using testsupport::spinUntil;

class CommentsTest : public testsupport::SignedInHarness {
 protected:
  std::shared_ptr<data::TalkRepo> talk() { return container->read(data::talkRepoProvider); }
  std::shared_ptr<data::CommentsRepo> comments() {
    return container->read(data::commentsRepoProvider);
  }

  // Every call to procedure `name` so far, by its parameters.
  QList<Json> calls(const QString& name) const {
    QList<Json> out;
    for (const auto& r : fake->requestsTo("/rest/v1/rpc/" + name)) out << r.json();
    return out;
  }
  // Procedure and function names in the order called.
  QStringList callOrder() const {
    QStringList out;
    for (const auto& r : fake->requests()) {
      if (r.path.startsWith("/rest/v1/rpc/")) out << r.path.mid(13);
      if (r.path.startsWith("/functions/v1/")) out << r.path.mid(14);
    }
    return out;
  }
  // Answers procedure `name` with `answer` every time.
  void answer(const QString& name, Json answer) {
    fake->onRpc(name, [answer](const Json&, const Request&) { return answer; });
  }
};

inline Json comment(const char* id, Json extra = Json::object()) {
  Json c{{"id", id}};
  c.update(extra);
  return c;
}

}  // namespace commentstest
