/*
 * Shows the live feed as one refreshable list whose head is built once and whose body is made anew
 * on each rebuild. The constructor creates the list and the header first, because rebuild fills
 * both. A rebuild watches the tab preferences and five data providers, passes the provider values
 * through feedBlocks and turns the result into an error, an empty note or a run of sections.
 * Photos are shared out over the page before any section is built, so the sections and the credits
 * line at the bottom work from the same map.
 */
#include "app/features/feed/feed_screen.h"
#include "app/data/inputs.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/browse/browse_list.h"
#include "app/browse/country_confirm.h"
#include "app/browse/photo_pick.h"
#include "app/browse/scope_selector.h"
#include "app/browse/tab_settings_sheet.h"
#include "app/core/navigation.h"
#include "app/features/ads/ad_slots.h"
#include "app/features/feed/feed_style.h"
#include "app/l10n/l.h"
#include "app/widgets/chip_tab.h"
#include "app/widgets/empty_note.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/event_rows.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/labels.h"
#include "app/widgets/meta_line.h"
#include "app/widgets/panel.h"
#include "app/widgets/photo_credits_line.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/routes.h"
#include "app/widgets/sec_head.h"
#include "app/widgets/spinner.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_link.h"
#include "platform/ui/accessibility.h"

namespace feed {
using namespace metrics;
namespace {

// Builds one titled block of event rows with a see-all link. The caller has already cut rows to
// length, and photos is the map for the whole page, not just for these rows. The key goes into the
// object name alone, so the "cat-" prefix that rebuild adds keeps a category block from sharing a
// name with a fixed block such as "live".
QWidget* eventSection(const QString& key, const QString& title, const QString& link,
                      const QList<data::EventItem>& rows, bool ending, bool pill,
                      const QHash<QString, data::Photo>& photos, state::Container* c) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("feed-section-") + key);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, kSectionBottom);
  col->setSpacing(0);
  const l10n::L& l = l10n::L::of();
  // The tap handler holds a copy of the link but a bare pointer to the container, so the container
  // has to outlive this widget.
  auto* seeAll =
      new widgets::TextLink(l.seeAll(), [c, link] { c->read(core::navigatorProvider)->push(link); },
                            {.size = kSeeAllSize});
  col->addWidget(new widgets::SecHead(title, std::nullopt, seeAll, true));
  col->addWidget(new widgets::EventRows(
      {.events = rows, .ending = ending, .photos = photos, .flows = false, .showCategory = pill},
      nullptr, c));
  return box;
}

// Unlike eventSection this block has no see-all link, and it cuts its rows itself, so the caller
// can pass the full list.
QWidget* onThisDaySection(const QList<data::OnThisDay>& rows) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("feed-section-on-this-day"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(new widgets::SecHead(l10n::L::of().onThisDayTitle(), std::nullopt, nullptr, true));
  auto* inner = new QWidget;
  auto* list = new QVBoxLayout(inner);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  // The last row is found from the cut count, not from rows.size(): with 8 rows n is 5, so index 4
  // is built as the last one and draws no rule against the panel's edge. An empty list gives 0 and
  // an empty panel, which rebuild avoids by skipping the section.
  const qsizetype n = std::min<qsizetype>(5, rows.size());
  for (qsizetype i = 0; i < n; ++i) list->addWidget(new OnThisDayRow(rows[i], i == n - 1));
  col->addWidget(new widgets::Panel(inner, QMargins(kOnThisDayPaddingX, kOnThisDayPaddingY,
                                                    kOnThisDayPaddingX, kOnThisDayPaddingY)));
  return box;
}

}  // namespace

// The whole row is one tap target, announced as a link under the event's title. Its texts are set
// here once; a changed row needs a new widget.
OnThisDayRow::OnThisDayRow(const data::OnThisDay& row, bool last, QWidget* parent)
    : Themed(ui::TapTarget::Feedback::ring, parent), last_(last) {
  setObjectName(QStringLiteral("on-this-day-row"));
  ui::setAccessibleRole(this, QAccessible::Link);
  setAccessibleName(row.title);
  // The id is copied into the handler because row is a reference into the caller's list, which may
  // be gone by the time of a tap.
  setOnTap([this, id = row.event_id] { core::navigatorOf(this).push(widgets::eventRoute(id)); });
  const l10n::L& l = l10n::L::of();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, kOnThisDayRowPaddingY, 0, kOnThisDayRowPaddingY);
  col->setSpacing(kOnThisDayRowGap);
  // An exact anniversary and a nearby date get different wording for the same number of years.
  QStringList meta{row.exact ? l.yearsAgoToday(row.years_ago) : l.yearsAgoAround(row.years_ago)};
  if (row.memorial) meta << l.remember();
  col->addWidget(new widgets::MetaLine(meta, std::nullopt, 1, false, this));
  auto* title = new widgets::StyledText(this);
  title->setOptions({.maxLines = 2});
  // The text is captured here, while the colour is taken from the palette handed in at each build,
  // so it is not frozen at construction.
  title->setBuild([t = widgets::keepAll(row.title)](const core::Ql& ql) {
    return QList<widgets::Span>{
        {t, core::headStyle(kOnThisDayTitleSize, {.weight = 700}).withColor(ql.ink)}};
  });
  col->addWidget(title);
  if (!row.entry_title.isEmpty()) {
    auto* entry = new widgets::StyledText(this);
    entry->setOptions({.maxLines = 1});
    entry->setBuild([t = row.entry_title](const core::Ql& ql) {
      return QList<widgets::Span>{
          {t, ui::TextStyle{.pixelSize = kOnThisDayEntrySize, .color = ql.body}}};
    });
    col->addWidget(entry);
  }
}

// The pressed fill goes first so that the rule stays visible on top of it. The rule lies inside
// the row's own bottom edge: with a height of 60 and a thickness of 1 it covers y = 59.
void OnThisDayRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (isPressed()) p.fillRect(rect(), ql().press());
  if (!last_)
    p.fillRect(QRect(0, height() - kOnThisDayRuleThickness, width(), kOnThisDayRuleThickness),
               ql().line);
}

FeedScreen::FeedScreen(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("feed-screen"));
  list_ = new browse::BrowseList(kListEndSpace);
  list_->setOnRefresh([this] { return refresh(); }, *read(data::clockProvider));
  list_->addHead(new browse::CountryConfirm(this->container()));
  list_->addHead(buildHeader());
  auto* scaffold = new widgets::QlScaffold(list_, nullptr, nullptr, kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);
  // Has to come last: rebuild puts chips into chipsHost_, made by buildHeader, and sends its
  // widgets to list_.
  rebuildNow();
}

// Runs once, from the constructor. The chip area is left empty here and is filled by rebuildChips.
QWidget* FeedScreen::buildHeader() {
  const l10n::L& l = l10n::L::of();
  auto* inner = new QWidget;
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(kHeaderGap);
  auto* title = new widgets::StyledText;
  title->setObjectName(QStringLiteral("feed-title"));
  ui::setAccessibleRole(title, QAccessible::Heading);
  title->setBuild([t = l.tabLive()](const core::Ql& ql) {
    return QList<widgets::Span>{{t, core::headStyle(kTitleSize).withColor(ql.ink)}};
  });
  col->addWidget(title);
  col->addWidget(new browse::ScopeSelector(nullptr, &container()));
  // The chips get a host of their own so that they can be replaced without touching the title or
  // the scope selector above them.
  chipsHost_ = new QWidget;
  auto* host = new QVBoxLayout(chipsHost_);
  host->setContentsMargins(0, 0, 0, 0);
  col->addWidget(chipsHost_);
  auto* panel = new widgets::Panel(inner);
  panel->setObjectName(QStringLiteral("feed-header"));
  return browse::padded(panel, QMargins(0, kHeaderTopGap, 0, 0));
}

// Replaces the chip row when the visible categories or their order have changed. Rebuilds caused
// by feed data find the same keys and leave the existing chips alone. The test on chips_ matters
// for the first run: with no visible category the new and the stored list are both empty, yet the
// edit chip still has to be made.
void FeedScreen::rebuildChips(const core::TabPrefs& prefs) {
  const QStringList keys = prefs.visible();
  if (chips_ && keys == chipKeys_) return;
  chipKeys_ = keys;
  // Deleting the old box also takes it out of the host's layout, so the host holds one box at a
  // time. On the first run the pointer is null and the delete does nothing.
  delete chips_;
  const l10n::L& l = l10n::L::of();
  chips_ = new widgets::FlowBox(kChipGapX, kChipGapY);
  chips_->setObjectName(QStringLiteral("feed-chips"));
  // The edit chip comes before the categories and does not depend on them, so the settings stay
  // within reach when no category is visible.
  auto* edit = new widgets::ChipTab(
      l.editTabs(), [this] { browse::showTabSettings(this); }, QStringLiteral("⚙"));
  edit->setObjectName(QStringLiteral("chip-edit-tabs"));
  chips_->addWidget(edit);
  for (const QString& key : keys) {
    auto* chip = new widgets::ChipTab(widgets::categoryLabel(l, key), [this, key] {
      read(core::navigatorProvider)->push(widgets::categoryRoute(key));
    });
    chip->setObjectName(QStringLiteral("chip-") + key);
    chips_->addWidget(chip);
  }
  chipsHost_->layout()->addWidget(chips_);
}

// Serves the pull to refresh and finishes when the joint reload does. It also reloads
// siteStatsProvider, which this page does not watch but the home screen does.
QCoro::Task<void> FeedScreen::refresh() {
  auto all = container().refreshEach(data::homeLiveProvider, data::concludedProvider,
                                     data::onThisDayProvider, data::homeCategoriesProvider,
                                     data::classicsProvider, data::siteStatsProvider);
  co_await std::move(all);
}

// Runs on each change of a watched provider and replaces the whole body. Chips are brought up to
// date first, so they are right in the error and empty cases too, which return early.
void FeedScreen::rebuild() {
  const l10n::L& l = l10n::L::of();
  state::Container* c = &container();
  const core::TabPrefs prefs = watch(core::tabPrefsProvider);
  rebuildChips(prefs);
  // The five providers are watched before any branch, so the page stays subscribed to them even
  // while it shows an error or the empty note.
  const FeedBlocks b = feedBlocks({.live = watch(data::homeLiveProvider),
                                   .concluded = watch(data::concludedProvider),
                                   .classics = watch(data::classicsProvider),
                                   .onThisDay = watch(data::onThisDayProvider),
                                   .categories = watch(data::homeCategoriesProvider)});
  QList<QWidget*> items;
  // Cleared ahead of the early returns, so sectionKeys() reports nothing while no sections are
  // shown.
  sectionKeys_.clear();
  if (b.body == FeedBody::error) {
    // Retry invalidates the same five providers that are watched above; one added there belongs
    // here as well. The handler captures the container and not the screen.
    items << browse::fixedHeight(new widgets::ErrorRetry([c] {
                                   c->invalidate(data::homeLiveProvider);
                                   c->invalidate(data::concludedProvider);
                                   c->invalidate(data::onThisDayProvider);
                                   c->invalidate(data::homeCategoriesProvider);
                                   c->invalidate(data::classicsProvider);
                                 }),
                                 kErrorHeight);
    list_->setBody(items);
    return;
  }
  if (b.body == FeedBody::empty) {
    items << new widgets::EmptyNote(l.feedEmpty());
    list_->setBody(items);
    return;
  }
  // Lists the events that compete for photos, in page order. The cuts of 6, 4 and 4 have to match
  // the ones passed to eventSection below, or a photo could go to an event that is not shown. At
  // most 14 events compete for kPhotoLimit photos. Category rows receive the map too but take no
  // part in the choice.
  const QList<data::EventItem> photoOrder =
      b.live.mid(0, 6) + b.concluded.mid(0, 4) + b.classics.mid(0, 4);
  const QHash<QString, data::Photo> photos = browse::assignPhotos(photoOrder, kPhotoLimit);
  QList<QWidget*> sections;
  // A block without events is left out together with its heading, so the page has no empty
  // sections.
  if (!b.live.isEmpty())
    sections << eventSection(QStringLiteral("live"), l.liveNow(), QStringLiteral("/list/live"),
                             b.live.mid(0, 6), false, true, photos, c);
  if (!b.concluded.isEmpty())
    sections << eventSection(QStringLiteral("concluded"), l.justConcluded(),
                             QStringLiteral("/list/concluded"), b.concluded.mid(0, 4), true, true,
                             photos, c);
  if (!b.onThisDay.isEmpty()) sections << onThisDaySection(b.onThisDay);
  // The events arrive already limited by categorySections. The category label on the rows is
  // switched off here because the section title names the category.
  for (const auto& [key, events] : categorySections(b.categories, sectionOrder(prefs))) {
    sectionKeys_ << key;
    sections << eventSection(QStringLiteral("cat-") + key, widgets::categoryLabel(l, key),
                             widgets::categoryRoute(key), events, false, false, photos, c);
  }
  if (!b.classics.isEmpty())
    sections << eventSection(QStringLiteral("classic"), l.classicTitle(),
                             QStringLiteral("/list/classic"), b.classics.mid(0, 4), false, true,
                             photos, c);
  // Ads are mixed in while the list holds nothing but sections; the credits and the spinner are
  // appended afterwards and so do not count as sections.
  items = ads::withNativeAds(container(), sections);
  const QList<data::Photo> credits = browse::photosInOrder(photoOrder, photos);
  if (!credits.isEmpty())
    items << browse::padded(new widgets::PhotoCreditsLine(credits), kSidePadding);
  // Some block is still loading while others are ready, so the spinner goes under what can already
  // be read.
  if (b.pending)
    items << widgets::centredSpinner(kMoreSpinnerPaddingTop, kMoreSpinnerPaddingBottom,
                                     kMoreSpinnerSize);
  list_->setBody(items);
}

// The screen is created without a parent, so the caller has to take it over.
QWidget* buildFeedScreen(state::Container& container, const router::RouteState&) {
  return new FeedScreen(nullptr, &container);
}

}  // namespace feed
