/*
 * Loads an event's series by id through the causal API and parses the reply into SeriesData.
 */
#include "app/data/series_provider.h"

namespace data {

const state::Family<QString, state::FutureProvider<std::optional<SeriesData>>> eventSeriesProvider =
    state::futureFamily<QString, std::optional<SeriesData>>(
        [](state::Ref& ref, const QString& id) -> QCoro::Task<std::optional<SeriesData>> {
          const CausalApi api = ref.read(causalApiProvider);
          const Json params{{"p_event", id.toStdString()}};
          const QString name = QStringLiteral("event_series");
          try {
            const Json reply = co_await api.rpc(name, params);
            // Parsing stays inside the try, so a json::TypeError from a badly typed reply gives
            // none just like a failed call.
            co_return SeriesData::fromJson(reply);
          } catch (...) {
            co_return std::nullopt;
          }
        })
        .autoDispose();

}  // namespace data
