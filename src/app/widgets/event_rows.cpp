/*
 * Fills a column with event cards and replaces them when the set of events that have flow dates
 * changes. The constructor makes the first pass through rebuild, which watches one provider for
 * the whole list and derives each card's flow from the answer.
 */
#include "app/widgets/event_rows.h"
#include "app/data/inputs.h"

#include "app/data/clock.h"
#include "app/data/flow.h"
#include "app/data/providers.h"
#include "app/widgets/event_card.h"

namespace widgets {

EventRows::EventRows(EventRowsArgs args, QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container), args_(std::move(args)) {
  setObjectName(QStringLiteral("event-rows"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(12);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  rebuildNow();
}

void EventRows::rebuild() {
  data::FlowDates dates;
  if (args_.flows) {
    QStringList ids;
    for (const data::EventItem& e : args_.events) ids << e.id;
    const auto value = watch(data::flowDatesProvider(data::flowKey(ids)));
    // Loading and failure both leave `dates` empty, so the cards are still built, without flows.
    if (!value.isLoading() && !value.hasError() && value.hasValue()) dates = value.value();
  }
  QStringList withFlow;
  for (const data::EventItem& e : args_.events)
    if (dates.contains(e.id)) withFlow << e.id;
  // The first pass must go on even though both lists are empty, or no card would ever be made.
  if (builds_ > 0 && withFlow == withFlow_) return;
  withFlow_ = withFlow;

  const ReaderPlace place = readerPlaceIn(container());
  // Deleting a card also takes it out of column_, so the new cards start from an empty layout.
  for (EventCard* card : cards_) delete card;
  cards_.clear();
  for (const data::EventItem& e : args_.events) {
    EventCardArgs a{.item = e, .ending = args_.ending, .showCategory = args_.showCategory};
    if (auto it = dates.constFind(e.id); it != dates.cend())
      a.flow = data::flowOf(*it, e.status, data::todayKst(place.now), e.started_on);
    if (auto p = args_.photos.constFind(e.id); p != args_.photos.cend()) a.photo = *p;
    a.margin = 12;
    auto* card = new EventCard(std::move(a), place, this);
    column_->addWidget(card);
    cards_.append(card);
  }
  ++builds_;
}

}  // namespace widgets
