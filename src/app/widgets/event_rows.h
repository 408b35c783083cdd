#pragma once
// A column of event cards, 12 pixels apart. With flows on, the record dates of all its
// events come in one request (the flow dates provider) and each card gains its date line
// when they arrive; until then, or when the request fails, cards show without.
#include <QHash>
#include <QList>
#include <QVBoxLayout>

#include "app/data/models.h"
#include "app/data/photos.h"
#include "platform/state/state.h"

namespace widgets {

class EventCard;

struct EventRowsArgs {
  QList<data::EventItem> events;
  bool ending = false;
  QHash<QString, data::Photo> photos;  // by event id
  bool flows = false;
  bool showCategory = false;
};

class EventRows : public state::ConsumerWidget {
 public:
  explicit EventRows(EventRowsArgs args, QWidget* parent = nullptr,
                     state::Container* container = nullptr);
  QList<EventCard*> cards() const { return cards_; }
  // Cards are rebuilt when the flow dates arrive (tests count them).
  int buildCount() const { return builds_; }

 protected:
  void rebuild() override;

 private:
  EventRowsArgs args_;
  QVBoxLayout* column_;
  QList<EventCard*> cards_;
  QStringList withFlow_;  // ids whose cards show a flow, to skip needless rebuilds
  int builds_ = 0;
};

}  // namespace widgets
