/*
 * Shows one list of events that grows page by page. The constructor builds a head that stays and a
 * body that rebuild() replaces when the watched provider changes. Scrolling near the end or
 * pressing the button asks the provider's notifier for more, and the longer page comes back
 * through rebuild(), which then adds cards only for the new events. For that, cards_ and cardIds_
 * must stay in step and follow the order of the loaded events.
 */
#include "app/features/lists/event_list_screen.h"
#include "app/data/inputs.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include "app/browse/browse_list.h"
#include "app/browse/nav.h"
#include "app/browse/photo_pick.h"
#include "app/browse/scope_selector.h"
#include "app/data/event_list.h"
#include "app/features/ads/ad_slots.h"
#include "app/features/lists/list_parts.h"
#include "app/features/lists/lists_style.h"
#include "app/l10n/l.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/button.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/event_card.h"
#include "app/widgets/labels.h"
#include "app/widgets/photo_credits_line.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/spinner.h"
#include "app/widgets/text_link.h"

namespace lists {
using namespace metrics;

// A category kind loses its four-character prefix before the lookup: "cat:stock" asks for the
// label of "stock". An unknown kind falls back to the app's name.
QString listTitle(const QString& kind) {
  const l10n::L& l = l10n::L::of();
  if (kind == QLatin1String("live")) return l.liveNow();
  if (kind == QLatin1String("concluded")) return l.justConcluded();
  if (kind == QLatin1String("classic")) return l.classicTitle();
  if (kind.startsWith(QLatin1String("cat:"))) return widgets::categoryLabel(l, kind.mid(4));
  return l.appName();
}

// Matches the whole kind, prefix included, so a bare "stock" gives false.
bool hasSiblingLink(const QString& kind) {
  static const QStringList kinds{QStringLiteral("cat:stock"), QStringLiteral("cat:finance"),
                                 QStringLiteral("cat:real_estate"), QStringLiteral("cat:economy")};
  return kinds.contains(kind);
}

EventListScreen::EventListScreen(QString kind, QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container), kind_(std::move(kind)) {
  setObjectName(QStringLiteral("event-list-screen"));
  list_ = new browse::BrowseList(kListEndSpace);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // always scrollable
  list_->setOnRefresh([this] { return refresh(); }, *read(data::clockProvider));

  auto* head = new QWidget;
  auto* col = new QVBoxLayout(head);
  col->setContentsMargins(kSidePadding, kHeadPaddingTop, kSidePadding, kHeadPaddingBottom);
  col->setSpacing(0);
  col->addWidget(listHeading(listTitle(kind_)));
  col->addSpacing(kTitleToScopeGap);
  // The constructor's parameter hides the method of the same name and may be null, hence this->.
  col->addWidget(new browse::ScopeSelector(nullptr, &this->container()));
  if (hasSiblingLink(kind_)) {
    col->addSpacing(kScopeToLinkGap);
    auto* link =
        new widgets::TextLink(l10n::L::of().finMoved(), [this] { browse::openSibling(this); },
                              {.size = kSiblingLinkSize,
                               .bold = false,
                               .color = core::Ql::of(this).muted,
                               .icon = QStringLiteral("↗")});
    link->setObjectName(QStringLiteral("list-sibling"));
    col->addWidget(link);
  }
  list_->addHead(head);
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });

  auto* scaffold = new widgets::QlScaffold(
      list_, new widgets::AppBar({}, widgets::backAction(read(core::navigatorProvider))), nullptr,
      kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);
  rebuildNow();
}

// With a maximum of 5000, a value of 4300 leaves 700 pixels, under the 800 limit, and asks for
// more; 4200 leaves exactly 800 and does not. A list too short to scroll never gets here by
// scrolling, which leaves the load-more button.
void EventListScreen::onScroll() {
  const QScrollBar* bar = list_->verticalScrollBar();
  const int remaining = std::max(0, bar->maximum() - bar->value());
  if (remaining < kLoadAheadPx) container().notifier(data::eventListProvider(kind_)).loadMore(true);
}

QCoro::Task<void> EventListScreen::refresh() {
  try {
    const auto provider = data::eventListProvider(kind_);
    auto load = container().refresh(provider);
    co_await std::move(load);
  } catch (...) {
    // Shown as the error state.
  }
}

void EventListScreen::rebuild() {
  const l10n::L& l = l10n::L::of();
  state::Container* c = &container();
  const auto provider = data::eventListProvider(kind_);
  const auto value = watch(provider);
  QList<QWidget*> items;
  const bool firstLoad = value.isLoading() && !value.isRefreshing();
  const data::EventPage* page = value.valueOrNull();
  // Past this test and the next, page is not null: a missing page without an error stops here, one
  // with an error stops there. An error beside an older page counts only once loading has ended,
  // so cards can show while a new attempt runs.
  if (firstLoad || (!page && !value.hasError())) {
    // Emptying both lists forgets the cards without deleting them, and makes the next loaded page
    // build all of its cards.
    cards_.clear();
    cardIds_.clear();
    items << widgets::centredSpinner(kFirstSpinnerPaddingTop, kFirstSpinnerPaddingBottom,
                                     kFirstSpinnerSize);
  } else if (value.hasError() && (!page || !value.isLoading())) {
    // A failed refresh shows the failure too, not the cards it could not renew.
    cards_.clear();
    cardIds_.clear();
    items << browse::fixedHeight(
        new widgets::ErrorRetry([c, provider] { c->invalidate(provider); }), kErrorHeight);
  } else if (page->loaded.isEmpty()) {
    cards_.clear();
    cardIds_.clear();
    items << noEventsNote();
  } else {
    const QHash<QString, data::Photo> photos = browse::assignPhotos(page->loaded, kPhotoLimit);
    // Cards are kept only if the ids they were built from begin the new list. With a, b shown,
    // loading a, b, c builds just c; loading b, c or only a differs and starts over.
    QStringList ids;
    for (const data::EventItem& e : page->loaded) ids << e.id;
    // Cards already shown stay when the new page only adds to the end.
    if (ids.mid(0, cardIds_.size()) != cardIds_) {
      cards_.clear();
      cardIds_.clear();
    }
    const bool ending = kind_ == QLatin1String("concluded");
    const bool pill = !kind_.startsWith(QLatin1String("cat:"));
    const widgets::ReaderPlace place = widgets::readerPlaceIn(container());
    // Starts at the first event without a card, which is 0 after a clear.
    for (qsizetype i = cards_.size(); i < page->loaded.size(); ++i) {
      const data::EventItem& e = page->loaded[i];
      widgets::EventCardArgs a{
          .item = e, .ending = ending, .showCategory = pill, .margin = kCardMargin};
      if (auto p = photos.constFind(e.id); p != photos.cend()) a.photo = *p;
      auto* card = new widgets::EventCard(std::move(a), place);
      // The returned box is not kept; the loop below finds it again as the card's parent.
      boxWithSpace(card);
      cards_ << card;
      cardIds_ << e.id;
    }
    QList<QWidget*> boxes;
    QList<bool> quiet;
    // By now there is one card per loaded event, so the same index serves both lists.
    for (qsizetype i = 0; i < cards_.size(); ++i) {
      boxes << cards_[i]->parentWidget();
      quiet << (page->loaded[i].memorial || page->loaded[i].sensitive);
    }
    items = ads::withNativeAds(container(), boxes, std::nullopt, &quiet);
    state::Container* cc = c;
    const QString kind = kind_;
    // Captures the container pointer and a copy of the kind, as it runs after this call has ended.
    auto more = [cc, kind] { cc->notifier(data::eventListProvider(kind)).loadMore(); };
    // At most one of the three shows, loading before failed before more; with none set, the
    // credits line comes next.
    if (page->loadingMore) {
      items << widgets::centredSpinner(kMoreSpinnerPadding, kMoreSpinnerPadding, kMoreSpinnerSize);
    } else if (page->failed) {
      auto* b = new widgets::Button(l.retry(), widgets::ButtonKind::text, more);
      b->setObjectName(QStringLiteral("list-retry"));
      items << centred(b);
    } else if (page->hasMore) {
      auto* b = new widgets::Button(l.loadMore(), widgets::ButtonKind::outlined, more);
      b->setObjectName(QStringLiteral("list-load-more"));
      items << centred(b);
    }
    items << browse::padded(
        new widgets::PhotoCreditsLine(browse::photosInOrder(page->loaded, photos)), kSidePadding);
  }
  list_->setBody(items);
}

QWidget* buildEventListScreen(state::Container& container, const router::RouteState& state) {
  return new EventListScreen(state.param(QStringLiteral("kind")), nullptr, &container);
}

// Category "economy" becomes "cat:economy", the form listTitle() and hasSiblingLink() test for.
QWidget* buildCategoryListScreen(state::Container& container, const router::RouteState& state) {
  return new EventListScreen(QStringLiteral("cat:") + state.param(QStringLiteral("category")),
                             nullptr, &container);
}

}  // namespace lists
