#pragma once
// Where later blocks join the event page. Each slot is a provider of a builder, empty by
// default: an empty slot leaves its place empty (and an empty share slot hides the share
// button). A subsystem fills a slot in the composition root (src/app/startup/slots.cpp)
// with an override of the provider; the page reads the slots when it builds its blocks.
// A slot's block is built once per event id: a new value of the event, a refresh or a
// tracking change hands the same block back (with what is typed or scrolled in it), so a
// block that shows changing data watches its own providers. The check link lives in the
// latest or timeline panel and is built again with that panel.
#include <QString>
#include <functional>
#include <optional>

#include "app/data/models.h"
#include "platform/state/state.h"

class QWidget;

namespace eventpage {

class EventScreen;

// A block built for the page and the event: the tracking block, the series panel and the
// check-for-latest link.
using PageBlock = std::function<QWidget*(EventScreen& page, const data::EventItem& event)>;
// Views made for the page, in the page's container.
using CausalPanel = std::function<QWidget*(state::Container& container, const QString& eventId)>;
using CommentsPanel = std::function<QWidget*(state::Container& container, const QString& eventId,
                                             std::optional<QString> highlight)>;
using ShareEvent = std::function<void(QWidget* context, const data::EventItem& event)>;

inline const auto trackBlockSlot = state::provider([](state::Ref&) { return PageBlock(); });
inline const auto seriesPanelSlot = state::provider([](state::Ref&) { return PageBlock(); });
inline const auto checkLinkSlot = state::provider([](state::Ref&) { return PageBlock(); });
inline const auto causalPanelSlot = state::provider([](state::Ref&) { return CausalPanel(); });
inline const auto commentsPanelSlot = state::provider([](state::Ref&) { return CommentsPanel(); });
inline const auto shareEventSlot = state::provider([](state::Ref&) { return ShareEvent(); });

}  // namespace eventpage
