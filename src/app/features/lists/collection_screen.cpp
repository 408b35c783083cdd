/*
 * Shows the events of one tag or one person as a single scrolling page. The constructor puts up
 * the list and its frame once; after that rebuild() watches the collection for kind_ and name_ and
 * replaces the whole list body with cards, a retry box or a spinner. Pulling down and the retry
 * button only act on that same provider, so what they bring back reaches the page through
 * rebuild().
 */
#include "app/features/lists/collection_screen.h"

#include <QVBoxLayout>

#include "app/browse/browse_list.h"
#include "app/data/inputs.h"
#include "app/data/providers.h"
#include "app/features/ads/ad_slots.h"
#include "app/features/lists/list_parts.h"
#include "app/features/lists/lists_style.h"
#include "app/l10n/l.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/event_card.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/spinner.h"

namespace lists {
using namespace metrics;

CollectionScreen::CollectionScreen(QString kind, QString name, QWidget* parent,
                                   state::Container* container)
    : state::ConsumerWidget(parent, container), kind_(std::move(kind)), name_(std::move(name)) {
  setObjectName(QStringLiteral("collection-screen"));
  list_ = new browse::BrowseList(kListEndSpace);
  list_->setOnRefresh([this] { return refresh(); }, *read(data::clockProvider));
  auto* scaffold = new widgets::QlScaffold(
      list_, new widgets::AppBar({}, widgets::backAction(read(core::navigatorProvider))), nullptr,
      kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);
  // Comes last because rebuild() writes into list_.
  rebuildNow();
}

// Only the kind "tag" shows the bare name; any other kind gets the "events about" phrase in the
// current language.
QString CollectionScreen::title() const {
  return kind_ == QLatin1String("tag") ? name_ : l10n::L::of().eventsAbout(name_);
}

// Any failure ends here, so whoever awaits the pull never gets an exception.
QCoro::Task<void> CollectionScreen::refresh() {
  try {
    const auto provider = data::collectionProvider({kind_, name_});
    auto load = container().refresh(provider);
    co_await std::move(load);
  } catch (...) {
  }
}

void CollectionScreen::rebuild() {
  state::Container* c = &container();
  const auto provider = data::collectionProvider({kind_, name_});
  const auto value = watch(provider);
  QList<QWidget*> items;
  value.when(
      [&](const QList<data::EventItem>& events) {
        // The heading is part of the loaded branch, so a page that is loading or has failed shows
        // none.
        items << browse::padded(
            listHeading(title()),
            QMargins(kSidePadding, kHeadPaddingTop, kSidePadding, kCollectionHeadPaddingBottom));
        if (events.isEmpty()) {
          items << noEventsNote();
          return 0;
        }
        QList<QWidget*> cards;
        // One flag per card, in the same order: three events with only the second a memorial give
        // false, true, false.
        QList<bool> quiet;
        const widgets::ReaderPlace place = widgets::readerPlaceIn(container());
        for (const data::EventItem& e : events) {
          cards << boxWithSpace(new widgets::EventCard(
              {.item = e, .ending = false, .showCategory = true, .margin = kCardMargin}, place));
          quiet << (e.memorial || e.sensitive);
        }
        items << ads::withNativeAds(container(), cards, std::nullopt, &quiet);
        return 0;
      },
      [&](std::exception_ptr) {
        // Holds copies, since the press comes after rebuild() has returned.
        items << new widgets::ErrorRetry([c, provider] { c->invalidate(provider); });
        return 0;
      },
      [&] {
        items << widgets::centredSpinner(kCollectionSpinnerPaddingTop, kFirstSpinnerPaddingBottom,
                                         kFirstSpinnerSize);
        return 0;
      });
  list_->setBody(items);
}

// title() compares the kind with this exact word.
QWidget* buildTagScreen(state::Container& container, const router::RouteState& state) {
  return new CollectionScreen(QStringLiteral("tag"), state.param(QStringLiteral("name")), nullptr,
                              &container);
}

QWidget* buildPersonScreen(state::Container& container, const router::RouteState& state) {
  return new CollectionScreen(QStringLiteral("person"), state.param(QStringLiteral("name")),
                              nullptr, &container);
}

}  // namespace lists
