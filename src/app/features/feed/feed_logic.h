#pragma once
// The live feed's rules: when a block counts as pending, which values the blocks use, the
// order of the category sections and what the page shows instead of sections.
#include <QList>
#include <QStringList>

#include "app/core/tab_prefs.h"
#include "app/data/providers.h"

namespace feed {

inline constexpr int kPhotoLimit = 5;

// Loading without a value, or reloading because the scope or content key changed; a
// refresh (pull to refresh, retry) is never pending.
template <class T>
bool isPending(const state::AsyncValue<T>& v) {
  return v.isLoading() && !v.isRefreshing() && (!v.hasValue() || v.isReloading());
}
template <class T>
bool failedWithoutValue(const state::AsyncValue<T>& v) {
  return v.hasError() && !v.hasValue();
}

// The fixed order of the category sections while the tabs are the default ones.
const QStringList& fixedSectionOrder();
QStringList sectionOrder(const core::TabPrefs& prefs);

enum class FeedBody { error, empty, sections };

struct FeedInputs {
  state::AsyncValue<QList<data::EventItem>> live, concluded, classics;
  state::AsyncValue<QList<data::OnThisDay>> onThisDay;
  state::AsyncValue<data::CategoryBlocks> categories;
};

struct FeedBlocks {
  QList<data::EventItem> live, concluded, classics;
  QList<data::OnThisDay> onThisDay;
  data::CategoryBlocks categories;
  bool pending = false;
  FeedBody body = FeedBody::sections;
};

FeedBlocks feedBlocks(const FeedInputs& in);

// (key, first 3 events) of the categories with at least 3 events, in section order.
QList<QPair<QString, QList<data::EventItem>>> categorySections(const data::CategoryBlocks& blocks,
                                                               const QStringList& order);

}  // namespace feed
