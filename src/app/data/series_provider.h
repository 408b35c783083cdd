#pragma once
// An event's series from the backend; any failure gives none (the panel just hides).
#include <optional>

#include "app/data/causal_api.h"
#include "app/data/series.h"

namespace data {

extern const state::Family<QString, state::FutureProvider<std::optional<SeriesData>>>
    eventSeriesProvider;

}  // namespace data
