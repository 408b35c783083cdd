#pragma once
// Where later blocks join the event page: the tracking block and its check link, the series
// and causal panels, the comments and the share action. An empty hook leaves its place
// empty (the share action then does nothing).
#include <QString>
#include <functional>
#include <optional>

#include "app/data/models.h"

class QWidget;

namespace eventpage {

class EventScreen;

struct EventHooks {
  std::function<QWidget*(EventScreen& page, const data::EventItem& event)> trackBlock;
  std::function<QWidget*(EventScreen& page, const data::EventItem& event)> seriesPanel;
  std::function<QWidget*(EventScreen& page, const data::EventItem& event)> checkLink;
  std::function<QWidget*(const QString& eventId)> causalPanel;
  std::function<QWidget*(const QString& eventId, std::optional<QString> highlight)>
      commentsPanel;
  std::function<void(QWidget* context, const data::EventItem& event)> shareEvent;
};

EventHooks& eventHooks();

}  // namespace eventpage
