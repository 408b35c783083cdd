#pragma once
// Example searches for the recall field, fetched once per settings value: Korean interface
// only, shuffled, any failure giving none.
#include <QList>
#include <QString>

#include "app/data/inputs.h"
#include "app/data/instant.h"
#include "platform/state/state.h"

namespace data {

struct SearchExample {
  QString q;
  QString t;
  friend bool operator==(const SearchExample&, const SearchExample&) = default;
};

// Rows of `search_examples`: objects whose q and t are both texts, in order; null is none.
// Throws std::invalid_argument for an answer that is neither an array nor null.
QList<SearchExample> examplesFromJson(const Json& answer);

extern const state::FutureProvider<QList<SearchExample>> searchExamplesProvider;

}  // namespace data
