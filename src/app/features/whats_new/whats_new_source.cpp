/*
 * Completes once the data module has written the tour marker to the container's preference store.
 */
#include "app/features/whats_new/whats_new_source.h"

#include "app/data/inputs.h"

namespace whatsnew {

QCoro::Task<void> markTourSeen(state::Container& container) {
  prefs::Store* store = container.read(data::prefsProvider);
  co_await data::WhatsNew::markTourSeen(*store);
}

}  // namespace whatsnew
