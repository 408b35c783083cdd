/*
 * Builds the shared context behind the sample procedures and registers them on the backend. Setup
 * resolves the time tokens in the loaded tables, reads the side data into the context, then passes
 * that context to each group of procedures. The handlers keep it alive through shared ownership
 * and read or change it on later calls. The tables must be loaded beforehand, since setup edits
 * them in place.
 */
#include "procedures/sample_procedures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>

#include "fake_backend.h"
#include "procedures/moving_ranking.h"
#include "procedures/relative_dates.h"
#include "procedures/sample_context.h"
#include "procedures/sample_rows.h"

namespace devdata {

const Json& SampleContext::events() const { return backend->table("events"); }
const Json& SampleContext::entries() const { return backend->table("timeline_entries"); }
Json& SampleContext::eventsMut() { return backend->table("events"); }

namespace {

// A file that can't be opened yields the fallback silently, while malformed JSON also reports its
// path and the parse error on stderr. Either way setup carries on.
Json readJson(const QString& path, Json fallback) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return fallback;
  const QByteArray text = f.readAll();
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "devbackend: %s: %s\n", qPrintable(path), e.what());
    return fallback;
  }
}

void registerSmallProcedures(const Context& ctx) {
  using fakebackend::Request;
  fakebackend::FakeBackend& b = *ctx->backend;
  b.onRpc("bump_view", [ctx](const Json& p, const Request&) {
    // requireUuid lowercases the id, so differently cased forms share a counter; a new id starts
    // at 0.
    ctx->views[requireUuid(p, "eid")] += 1;
    return Json();
  });
  b.onRpc("touch_seen", [](const Json& p, const Request&) {
    // Called for its check alone: a value that isn't text throws a 400, while a missing one
    // passes.
    textParam(p, "p_version");
    return Json();
  });
  b.onRpc("ping_country", [](const Json& p, const Request&) {
    static const QRegularExpression cc("^[A-Z]{2}$");
    // A missing code becomes empty text and fails the pattern, as does lower case such as "kr".
    if (!cc.match(textParam(p, "cc").value_or(QString())).hasMatch()) {
      throw fakebackend::RpcError{400, "22023", "cc must be two letters A-Z", {}, {}};
    }
    return Json();
  });
  // No home-screen key is ever issued here, so revoking one only checks its shape.
  b.onRpc("widget_key_revoke", [](const Json& p, const Request&) {
    if (textParam(p, "p_key").value_or(QString()).isEmpty()) {
      throw fakebackend::RpcError{400, "22023", "p_key is required", {}, {}};
    }
    return Json();
  });
  b.onRpc("search_examples", [ctx](const Json& p, const Request&) {
    textParam(p, "p_country");
    return ctx->examples;
  });
}

}  // namespace
}  // namespace devdata

void registerSampleProcedures(fakebackend::FakeBackend& backend, const QString& dataDir,
                              int causalLinks, int movingRankingSec) {
  using namespace devdata;
  auto ctx = std::make_shared<SampleContext>();
  // The context doesn't own the backend, which has to outlive any call that uses the context.
  ctx->backend = &backend;
  ctx->generatedLinks = causalLinks;
  const QDir dir(dataDir);
  // One instant serves all tables, the side data and the ranking's start, so equal tokens resolve
  // to equal times.
  const QDateTime now = ctx->now();
  for (const QString& file : dir.entryList({"*.json"}, QDir::Files)) {
    const QString table = QFileInfo(file).completeBaseName();
    // The file's base name is the table name, so events.json maps to "events"; files without such
    // a table are passed over.
    if (backend.hasTable(table)) resolveTokens(backend.table(table), now);
  }
  ctx->rankings = readJson(dir.filePath("rpc/rankings.json"), Json::object());
  ctx->movingRankingSec = movingRankingSec;
  ctx->startedAt = now;
  // Needs both the rankings and the loaded events. Without a live ranking the newcomer list stays
  // empty, and movingRankingRows then inserts no row.
  if (ctx->rankings.contains("live"))
    ctx->rankingNewcomers =
        rankingNewcomers(ctx->rankings["live"].value("rows", Json::array()), ctx->events());
  ctx->series = readJson(dir.filePath("rpc/series.json"), Json::object());
  ctx->examples = readJson(dir.filePath("rpc/search_examples.json"), Json::array());
  resolveTokens(ctx->series, now);
  ctx->causal = readJson(dir.filePath("rpc/causal.json"), Json::object());
  resolveTokens(ctx->causal, now);
  const QDir tr(dir.filePath("translations"));
  for (const QString& file : tr.entryList({"*.json"}, QDir::Files)) {
    Json records = readJson(tr.filePath(file), Json::object());
    // A translation file that parses to something other than an object adds no language.
    if (records.is_object())
      ctx->translations[QFileInfo(file).completeBaseName().toStdString()] = std::move(records);
  }
  // Registration comes last, so the procedures receive a filled context.
  registerListProcedures(ctx);
  registerSeriesProcedure(ctx);
  registerCausalProcedures(ctx);
  registerContentFunctions(ctx);
  registerSmallProcedures(ctx);
}
