#pragma once
// The decks and the tour marker as the screens read them, from the data module.
#include <QCoro/QCoroTask>
#include <QList>

#include "app/data/whats_new.h"
#include "platform/state/state.h"

namespace whatsnew {

using Cards = QList<data::WhatsNewItem>;

using data::tourProvider;
using data::whatsNewLatestProvider;

// Writes "tour.seen" = true in the container's preference store.
QCoro::Task<void> markTourSeen(state::Container& container);

}  // namespace whatsnew
