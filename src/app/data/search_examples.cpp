/*
 * Fetches example searches for the reader's country and hands them out in random order. The
 * provider reads the settings, calls the backend, passes the answer through examplesFromJson and
 * shuffles the result. An exception on that path, including the parser's own, ends as an empty
 * list.
 */
#include "app/data/search_examples.h"

#include <QRandomGenerator>
#include <algorithm>
#include <random>
#include <stdexcept>

namespace data {

QList<SearchExample> examplesFromJson(const Json& answer) {
  if (answer.is_null()) return {};
  if (!answer.is_array()) throw std::invalid_argument("search_examples: not an array");
  QList<SearchExample> out;
  for (const auto& row : answer) {
    // A malformed row is skipped alone, so one bad entry does not cost the others.
    if (!row.is_object()) continue;
    const auto q = row.find("q"), t = row.find("t");
    if (q == row.end() || t == row.end() || !q->is_string() || !t->is_string()) continue;
    out.append({QString::fromStdString(q->get<std::string>()),
                QString::fromStdString(t->get<std::string>())});
  }
  return out;
}

// Kept alive: the shuffled order stays until the settings change.
const state::FutureProvider<QList<SearchExample>> searchExamplesProvider(
    [](state::Ref& ref) -> QCoro::Task<QList<SearchExample>> {
      const ContentSettings s = ref.watch(contentSettingsProvider);
      // Other languages return before the database client is read, so no request is sent.
      if (s.lang != QLatin1String("ko")) co_return QList<SearchExample>{};
      try {
        backend::Client* db = ref.read(dbProvider);
        Json params = Json::object();
        params["p_country"] = s.country.toStdString();
        const Json answer = co_await db->rpc(QStringLiteral("search_examples"), params);
        QList<SearchExample> examples = examplesFromJson(answer);
        std::shuffle(examples.begin(), examples.end(), *QRandomGenerator::global());
        co_return examples;
      } catch (...) {
        co_return QList<SearchExample>{};  // no examples: the field shows its fixed hint
      }
    });

}  // namespace data
