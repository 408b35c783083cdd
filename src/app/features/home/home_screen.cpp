/*
 * Runs the home page: a head with the date, counters and search, and below it blocks for the lead,
 * live events, ranking and endings. The constructor builds the head once and starts the reads
 * through a first rebuild; the blocks are held back by blocksShown_ until the window has been
 * exposed. From then on a rebuild derives the view with deriveHome and replaces the whole body.
 * The width is taken from the window, and crossing the wide limit schedules a rebuild. Failed
 * reads show an offline line and start a repeating retry.
 */
#include "app/features/home/home_screen.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "app/browse/browse_list.h"
#include "app/browse/country_confirm.h"
#include "app/browse/nav.h"
#include "app/core/navigation.h"
#include "app/core/settings.h"
#include "app/data/local_time.h"
#include "app/data/providers.h"
#include "app/features/ads/ad_slots.h"
#include "app/features/home/home_lead.h"
#include "app/features/home/home_style.h"
#include "app/features/ranking/rank_list.h"
#include "app/l10n/l.h"
#include "app/widgets/app_mark.h"
#include "app/widgets/button.h"
#include "app/widgets/empty_note.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/event_rows.h"
#include "app/widgets/panel.h"
#include "app/widgets/photo_credits_line.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/search_field.h"
#include "app/widgets/sec_head.h"
#include "app/widgets/spinner.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_link.h"
#include "platform/intl/date_format.h"
#include "platform/router/location.h"
#include "platform/router/navigation_keys.h"
#include "platform/services/debug_log.h"
#include "platform/services/work_pool.h"
#include "platform/ui/reading_order.h"
#include "platform/ui/text_direction.h"

namespace home {
using namespace metrics;
namespace {

// Used both by the warm-up in the constructor and by the date text in applyHeadTexts; the two have
// to agree for the prepared formatter to be the one that is needed.
constexpr char kDateSkeleton[] = "yMMMMEEEEd";  // the head's date line

// The first load still runs: nothing to show yet, not even an error.
template <class T>
bool pending(const state::AsyncValue<T>& v) {
  // A load that runs while an error is held does not count, so a retry after a failure brings back
  // no placeholder.
  return v.isLoading() && !v.hasValue() && !v.hasError();
}

// Keeps a loading block's place: an empty card of about the block's height.
QWidget* placeholder(const QString& name, int height) {
  auto* card = new widgets::Panel(new QWidget, QMargins());
  card->setObjectName(name);
  card->setFixedHeight(height);
  return card;
}

// Turns a missing value into an empty list for deriveHome, which therefore cannot tell loading
// from empty. Rebuild makes that distinction itself with pending.
template <class T>
QList<T> listOr(const state::AsyncValue<QList<T>>& v) {
  const QList<T>* value = v.valueOrNull();
  return value ? *value : QList<T>{};
}

// The style is fixed when this is called. A caller that wants a colour from the palette sets its
// own build function afterwards, as the rule note in rebuild does.
widgets::StyledText* text(const QString& t, ui::TextStyle style, int maxLines = 0) {
  auto* w = new widgets::StyledText;
  w->setOptions({.maxLines = maxLines});
  w->setBuild([t, style](const core::Ql&) { return QList<widgets::Span>{{t, style}}; });
  return w;
}

// The home screen's columns of event rows: two side by side when wide with 2 or more.
QWidget* columns(const QList<data::EventItem>& events, bool wide, bool ending,
                 const QHash<QString, data::Photo>& photos, state::Container* c) {
  // Both halves get the complete photo map, so splitting the events does not change which of them
  // have a photo.
  auto rows = [&](const QList<data::EventItem>& part) {
    return new widgets::EventRows(
        {.events = part, .ending = ending, .photos = photos, .flows = true, .showCategory = true},
        nullptr, c);
  };
  auto* box = new QWidget;
  box->setObjectName(ending ? QStringLiteral("home-endings") : QStringLiteral("home-live"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, kColumnsPaddingBottom);
  row->setSpacing(0);
  if (wide && events.size() >= 2) {
    // The left column takes the extra event: 5 events give 3 on the left and 2 on the right. The
    // order runs down the left column first and then down the right one.
    const qsizetype left = (events.size() + 1) / 2;
    row->addWidget(rows(events.mid(0, left)), 1, Qt::AlignTop);
    row->addWidget(rows(events.mid(left)), 1, Qt::AlignTop);
  } else {
    row->addWidget(rows(events), 1);
  }
  return box;
}

}  // namespace

HomeScreen::HomeScreen(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("home-screen"));
  // The date line's formatter is made on a worker while the head's widgets are built: only
  // ICU runs there, on two copied strings, and its cache is locked per use.
  services::workPool()->start([lang = l10n::L::of().localeName().toStdString()] {
    // The job holds no pointer to the screen, so it does not matter if the screen is gone before
    // it has run.
    intl::prepareDateFormat(kDateSkeleton, lang);
  });
  list_ = new browse::BrowseList(kListEndSpace);
  list_->setOnRefresh([this] { return refresh(); }, *read(data::clockProvider));
  // Added as the first head, so the line stands above everything else on the page.
  offline_ = buildOfflineLine();
  list_->addHead(offline_);
  list_->addHead(new browse::CountryConfirm(this->container()));
  list_->addHead(buildHead());
  auto* scaffold = new widgets::QlScaffold(list_, nullptr, nullptr, kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);
  // Needs markRow_ from buildHead, and has to come before the first rebuild so that wide_ already
  // fits the window.
  updateWidth();
  rebuildNow();  // the head, and the reads that fill the blocks start now
}

// One line over the page while a block could not be read: the blocks that leave themselves
// out on failure would otherwise fail in silence.
QWidget* HomeScreen::buildOfflineLine() {
  const l10n::L& l = l10n::L::of();
  auto* line = new QWidget;
  line->setObjectName(QStringLiteral("home-offline"));
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(kOfflinePaddingStart, kOfflinePaddingTop, kOfflinePaddingEnd, 0);
  row->setSpacing(kOfflineGap);
  auto* note = new widgets::StyledText(line);
  note->setObjectName(QStringLiteral("home-offline-text"));
  note->setBuild([t = l.errNetwork()](const core::Ql& ql) {
    return QList<widgets::Span>{
        {t, ui::TextStyle{.pixelSize = kOfflineTextSize, .weight = 600, .color = ql.ink}}};
  });
  row->addWidget(note, 1);
  auto* retry =
      new widgets::Button(l.retry(), widgets::ButtonKind::outlined, [this] { retryFailed(); });
  retry->setObjectName(QStringLiteral("home-offline-retry"));
  row->addWidget(retry);
  // Stays hidden until rebuild finds a failed read.
  line->hide();
  return line;
}

// Shared by the Retry button and the repeating timer. The four event providers are asked again
// just where they hold an error, so blocks that loaded well are left alone; the counters are asked
// again in either case.
void HomeScreen::retryFailed() {
  state::Container& c = container();
  // The lead waits on the ranking, so reading the ranking again reads the lead again.
  if (c.read(data::homeRankingProvider).hasError()) c.invalidate(data::homeRankingProvider);
  // Checked separately because the lead can fail while the ranking is fine.
  if (c.read(data::homeLeadProvider).hasError()) c.invalidate(data::homeLeadProvider);
  if (c.read(data::homeLiveProvider).hasError()) c.invalidate(data::homeLiveProvider);
  if (c.read(data::concludedProvider).hasError()) c.invalidate(data::concludedProvider);
  c.invalidate(data::siteStatsProvider);
}

// Rebuild calls this at its end each time, so a line equal to the last one is dropped and the log
// grows when the set of shown blocks changes.
void HomeScreen::logShown(const QStringList& shown) {
  const QString line = QStringLiteral("home: shows ") + shown.join(QStringLiteral(", "));
  if (line == shownLog_) return;
  shownLog_ = line;
  services::debugLog(line);
}

// Builds the widgets of the head once. The name, the date, the search hint and the button's label
// are set in applyHeadTexts, so that a change of language can renew them without rebuilding the
// head and losing what was typed.
QWidget* HomeScreen::buildHead() {
  const l10n::L& l = l10n::L::of();
  auto* head = new QWidget;
  head->setObjectName(QStringLiteral("home-head"));
  auto* col = new QVBoxLayout(head);
  col->setContentsMargins(kHeadPadding, kHeadPadding, kHeadPadding, kHeadPadding);
  col->setSpacing(kHeadGap);

  markRow_ = new QWidget(head);
  markRow_->setObjectName(QStringLiteral("home-mark"));
  auto* markLine = new QHBoxLayout(markRow_);
  markLine->setContentsMargins(0, 0, 0, kMarkRowPaddingBottom);
  markLine->setSpacing(kMarkGap);
  markLine->addWidget(new widgets::AppMark(kMarkSize));
  name_ = new widgets::StyledText;
  markLine->addWidget(name_, 1);
  col->addWidget(markRow_);

  date_ = new widgets::StyledText(head);
  date_->setObjectName(QStringLiteral("home-date"));
  col->addWidget(date_);
  // Reserves the place of the counters under the date; rebuild puts a new label in here each time.
  statsBox_ = new QVBoxLayout;
  col->addLayout(statsBox_);

  auto* search = new QWidget(head);
  search->setMaximumWidth(kSearchMaxWidth);
  auto* searchLine = new QHBoxLayout(search);
  searchLine->setContentsMargins(0, kSearchPaddingTop, 0, 0);
  searchLine->setSpacing(kSearchGap);
  field_ = new widgets::SearchField({}, search);
  field_->setObjectName(QStringLiteral("home-search"));
  connect(field_, &QLineEdit::returnPressed, this, [this] { go(); });
  auto* button = new widgets::Button(l.search(), widgets::ButtonKind::filled, [this] { go(); });
  button->setObjectName(QStringLiteral("home-search-button"));
  searchButton_ = button;
  button->setMaximumWidth(kSearchButtonMaxWidth);
  searchLine->addWidget(field_, 1);
  searchLine->addWidget(button);
  col->addWidget(search);
  return head;
}

// Called by both the Return key and the search button. The text is trimmed before its length is
// checked, so " a " counts as 1 and nothing happens, while the field keeps what was typed.
void HomeScreen::go() {
  const QString t = field_->text().trimmed();
  if (t.size() < 2) return;
  // The text has already been copied into t, so the field can be emptied before leaving; coming
  // back to the page finds it clear.
  field_->clearFocus();
  field_->clear();
  // The text is encoded because a character such as & or # would otherwise end the query early.
  read(core::navigatorProvider)
      ->push(QStringLiteral("/recall?q=") + router::encodeQueryComponent(t));
}

// The lead is not named here because it waits on the ranking and is read again with it.
QCoro::Task<void> HomeScreen::refresh() {
  auto all = container().refreshEach(data::homeRankingProvider, data::homeLiveProvider,
                                     data::concludedProvider, data::siteStatsProvider);
  co_await std::move(all);
}

int HomeScreen::windowWidth() const { return window() ? window()->width() : width(); }

// Applies the two width limits, which are independent of each other. At 700 the mark row shows and
// the blocks are stacked; at 800 the mark row is hidden and the blocks are still stacked; from 900
// they stand side by side. Showing or hiding the mark row is immediate, but a change of wide_
// needs new blocks, so a rebuild is scheduled just when that limit is crossed and not on each step
// of a resize.
void HomeScreen::updateWidth() {
  const int w = windowWidth();
  const bool wide = w >= kWideFrom;
  const bool narrow = w < kTopMenuFrom;
  markRow_->setVisible(narrow);
  if (wide != wide_) {
    wide_ = wide;
    scheduleRebuild();
  }
  narrowHead_ = narrow;
}

void HomeScreen::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  updateWidth();
}

// The top-level window is known for certain once the screen is shown, so the filter is installed
// here and not in the constructor. It reports window resizes that leave this widget's own size
// unchanged. If the screen is itself the window, resizeEvent covers that. Showing the screen again
// does no harm, since Qt does not install the same filter twice.
void HomeScreen::showEvent(QShowEvent* e) {
  ConsumerWidget::showEvent(e);
  if (window() != this) window()->installEventFilter(this);
  buildBlocksAfterExposure();
  updateWidth();
}

// The blocks are built in the turn after the window is first exposed: the exposure paints the
// window at once, so its first frame, with the head, reaches the screen before them. A window
// already on the screen, or one without an area (never exposed), has them in the next turn.
void HomeScreen::buildBlocksAfterExposure() {
  if (blocksShown_) return;
  QWindow* handle = window()->windowHandle();
  // A window with an area that is not yet exposed makes the method wait; eventFilter then picks up
  // the expose event and finishes the job. Without a native handle there is nothing to wait for.
  if (handle && !handle->isExposed() && !window()->size().isEmpty()) {
    handle->installEventFilter(this);
    return;
  }
  // Set before the rebuild is scheduled, because rebuild stops after the head while this is false.
  blocksShown_ = true;
  scheduleRebuild();
}

// Tab follows the page as it is read: rows that come in later turns (ranking rows, cards) would
// otherwise join the end of the focus chain. From the page's ends the shell moves on.
bool HomeScreen::focusNextPrevChild(bool next) {
  // The order is worked out afresh on each key press, so blocks replaced since the last one are
  // included. With 5 entries and the focus on index 4, the next index is 5, which is out of range,
  // and the base class takes over. The same happens going back from index 0, or when the focused
  // widget is not in the list.
  const QList<QWidget*> order = ui::readingOrder(this);
  const qsizetype at = order.indexOf(QApplication::focusWidget());
  const qsizetype to = at + (next ? 1 : -1);
  if (at >= 0 && to >= 0 && to < order.size()) {
    order[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return ConsumerWidget::focusNextPrevChild(next);
}

// Watches two objects: the top-level widget for its resizes, and its native window for the first
// exposure. Neither event is swallowed; both go on to the base class.
bool HomeScreen::eventFilter(QObject* watched, QEvent* e) {
  if (watched == window() && e->type() == QEvent::Resize) updateWidth();
  // Qt also sends an expose event when a window stops being exposed, hence the extra check of
  // isExposed.
  if (e->type() == QEvent::Expose && !blocksShown_ && watched == window()->windowHandle() &&
      window()->windowHandle()->isExposed()) {
    // One exposure is enough, so the filter on the native window goes; the one on the top-level
    // widget stays for resizes.
    watched->removeEventFilter(this);
    blocksShown_ = true;
    scheduleRebuild();  // queued: runs once this exposure has painted
  }
  return ConsumerWidget::eventFilter(watched, e);
}

// Builds the ranking panel with its heading and one of three contents: the list or an empty note,
// an error with its own retry, or a spinner. The heading and its link are there in each case. It
// is called from rebuild, so its watch belongs to the same pass as the others. The zeros returned
// by the branches are not used.
QWidget* HomeScreen::rankBlock() {
  const l10n::L& l = l10n::L::of();
  state::Container* c = &container();
  const auto ranking = watch(data::homeRankingProvider);
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("home-rank"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(kRankGap);
  auto* seeAll = new widgets::TextLink(
      l.seeAll(), [this] { read(core::navigatorProvider)->go(QStringLiteral("/ranking")); },
      {.size = kSeeAllSize});
  seeAll->setObjectName(QStringLiteral("home-rank-see-all"));
  col->addWidget(new widgets::SecHead(l.tabRank(), std::nullopt, seeAll, false));
  ranking.when(
      [&](const QList<data::RankItem>& rows) {
        if (rows.isEmpty())
          col->addWidget(new widgets::EmptyNote(l.rankingEmpty()));
        else
          col->addWidget(new ranking::RankList(rows, nullptr, c));
        return 0;
      },
      [&](std::exception_ptr) {
        col->addWidget(browse::fixedHeight(
            new widgets::ErrorRetry([c] { c->invalidate(data::homeRankingProvider); }),
            kRankErrorHeight));
        return 0;
      },
      [&] {
        // The spinner is given the height planned for the list, so that the blocks below it move
        // little when the rows arrive.
        col->addWidget(browse::fixedHeight(
            widgets::centredSpinner(kRankSpinnerPadding, kRankSpinnerPadding, kRankSpinnerSize),
            kRankPlaceholderHeight));
        return 0;
      });
  return new widgets::Panel(box);
}

// Sets the texts of the head that depend on the language. headLang_ is stored first because the
// date text below takes its language from it.
void HomeScreen::applyHeadTexts(const l10n::L& l) {
  headLang_ = l.localeName();
  name_->setBuild([t = l.appName()](const core::Ql& ql) {
    return QList<widgets::Span>{{t, core::headStyle(kNameSize).withColor(ql.ink)}};
  });
  // The day is read from the clock inside the build function, so building the text again gives the
  // current date and not the one at the time of this call.
  date_->setBuild([lang = headLang_.toStdString(),
                   clock = read(data::clockProvider)](const core::Ql& ql) {
    const QString t = intl::formatDate(data::localNow(*clock).date(), kDateSkeleton, lang);
    return QList<widgets::Span>{{t, core::headStyle(kDateSize, {.weight = 700}).withColor(ql.ink)}};
  });
  field_->setPlaceholderText(l.searchEvents());
  searchButton_->setLabel(l.search());
}

// Runs on changes of the watched providers and when a rebuild is scheduled. The first part, head
// texts, offline line and counters, is done on each run; the second part needs blocksShown_ and
// replaces the body.
void HomeScreen::rebuild() {
  const l10n::L& l = l10n::L::of();
  // The result is not used. Watching it makes a change of the content language cause a rebuild,
  // and the selector keeps other settings from doing so.
  watch(core::settingsProvider, [](const core::AppSettings& s) { return s.contentLang(); });
  if (l.localeName() != headLang_) applyHeadTexts(l);
  state::Container* c = &container();
  // These are watched before the early return below, so their loads start while the window is
  // still waiting for its first frame.
  const auto rankingValue = watch(data::homeRankingProvider);
  const auto leadValue = watch(data::homeLeadProvider);
  const auto liveValue = watch(data::homeLiveProvider);
  const auto concludedValue = watch(data::concludedProvider);
  const auto statsValue = watch(data::siteStatsProvider);
  // Failed and loading lists go in as empty, so the parts that did load still produce a view.
  view_ = deriveHome(listOr(rankingValue), listOr(leadValue), listOr(liveValue),
                     listOr(concludedValue), wide_);

  const bool failed = rankingValue.hasError() || leadValue.hasError() || liveValue.hasError() ||
                      concludedValue.hasError() || statsValue.hasError();
  offline_->setVisible(failed);
  // Nobody has to press Retry to see the service come back.
  if (!failed) {
    // Dropped once no read holds an error, so the retries end with the failure.
    offlineRetry_.reset();
  } else if (!offlineRetry_) {
    // Created once per failure. The check above keeps rebuilds during an outage from replacing the
    // timer and so putting off its next run.
    offlineRetry_ =
        read(data::clockProvider)->repeating(kOfflineRetryMs, [this] { retryFailed(); });
  }

  // Counters in the head block; until they come (or when they fail) a blank line keeps
  // their place.
  delete stats_;
  // A new label is made on each rebuild. The old one has just been deleted, which also removes it
  // from statsBox_, so the box holds a single label.
  auto* stats = new widgets::StyledText;
  // A no-break space is laid out as text, so the label has the height of a line before there are
  // numbers to show.
  QString counters = QStringLiteral("\u00A0");
  if (const data::SiteStats* s = statsValue.valueOrNull()) {
    stats->setObjectName(QStringLiteral("home-stats"));
    counters = l.recordsOngoing(s->tracking) + QStringLiteral(" · ") +
               l.statNewEntries(s->new_entries_today);
  } else {
    stats->setObjectName(QStringLiteral("home-stats-placeholder"));
  }
  stats->setBuild([counters](const core::Ql& ql) {
    return QList<widgets::Span>{{counters, core::metaStyle(ql)}};
  });
  stats_ = stats;
  statsBox_->addWidget(stats_);
  // The head is complete at this point. The rebuild that builds the blocks is scheduled by whoever
  // sets blocksShown_.
  if (!blocksShown_) return;

  QList<QWidget*> items;
  // Lead block and rank block.
  auto* leadBlock = new QWidget;
  leadBlock->setObjectName(QStringLiteral("home-lead-block"));
  auto* leadCol = new QVBoxLayout(leadBlock);
  leadCol->setContentsMargins(0, 0, 0, 0);
  leadCol->setSpacing(0);
  // The lead depends on the ranking, so a first load of either one keeps its place open.
  const bool leadPending = pending(rankingValue) || pending(leadValue);
  // There are three outcomes: the card, a placeholder while loading, or nothing once the load has
  // ended without a lead.
  if (view_.lead) {
    leadCol->addWidget(new widgets::Panel(
        new HomeLead(*view_.lead, view_.leadRank, wide_, nullptr, c), QMargins()));
  } else if (leadPending) {
    leadCol->addWidget(placeholder(QStringLiteral("home-lead-placeholder"),
                                   wide_ ? kWideLeadPlaceholderHeight : kLeadPlaceholderHeight));
  }
  // The live list is also filled from the lead candidates, so its placeholder stays while the lead
  // is pending, even if the live events have already come back empty.
  if (!view_.live.isEmpty()) {
    leadCol->addWidget(columns(view_.live, wide_, false, view_.photos, c));
  } else if (pending(liveValue) || leadPending) {
    leadCol->addWidget(
        placeholder(QStringLiteral("home-live-placeholder"), kLivePlaceholderHeight));
  }
  // Built before the layout is chosen, because both arrangements take the same two blocks.
  QWidget* rank = rankBlock();
  auto* blocks = new QWidget;
  // Side by side, the lead block gets two shares of the width and the ranking one. Aligning both
  // to the top lets the shorter one keep its own height instead of being stretched.
  if (wide_) {
    auto* row = new QHBoxLayout(blocks);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBlocksGap);
    row->addWidget(leadBlock, 2, Qt::AlignTop);
    row->addWidget(rank, 1, Qt::AlignTop);
  } else {
    auto* col = new QVBoxLayout(blocks);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(leadBlock);
    col->addWidget(rank);
  }
  items << blocks;
  items << new ads::NativeAdSlot(container());
  // Without concluded events the heading goes as well, so no title stands over an empty space.
  if (!view_.endings.isEmpty()) {
    auto* more = new widgets::TextLink(
        l.moreLabel(),
        [this] { read(core::navigatorProvider)->push(QStringLiteral("/list/concluded")); },
        {.size = kSeeAllSize});
    items << new widgets::SecHead(l.homeEndings(), std::nullopt, more, true);
    items << columns(view_.endings, wide_, true, view_.photos, c);
  }
  items << browse::padded(new widgets::PhotoCreditsLine(view_.photoList), kSidePadding);
  auto* note =
      text(l.homeRecordRule(), ui::TextStyle{.pixelSize = kRuleNoteSize, .lineHeight = 1.5});
  // Replaces the build function set by text(), because the muted colour has to come from the
  // palette at build time.
  note->setBuild([t = l.homeRecordRule()](const core::Ql& ql) {
    return QList<widgets::Span>{
        {t, ui::TextStyle{.pixelSize = kRuleNoteSize, .lineHeight = 1.5, .color = ql.muted}}};
  });
  items << browse::padded(
      note, QMargins(kSidePadding, kRuleNotePaddingTop, kSidePadding, kRuleNotePaddingBottom));
  auto* fin = new widgets::TextLink(l.finMoved(), [this] { browse::openSibling(this); },
                                    {.size = kSiblingLinkSize, .icon = QStringLiteral("↗")});
  fin->setObjectName(QStringLiteral("home-sibling"));
  items << browse::padded(fin, kSidePadding);
  // The body is handed over in one call after everything is built, so the list goes from the old
  // page to the complete new one.
  list_->setBody(items);

  // Collects the names of what is on the page for the log. The ranking is named when it has a
  // value and no error, so rows left over from before a failed reload are not reported as shown.
  QStringList shown;
  if (statsValue.hasValue()) shown << QStringLiteral("counters");
  if (view_.lead) shown << QStringLiteral("lead");
  if (!view_.live.isEmpty()) shown << QStringLiteral("live");
  if (rankingValue.hasValue() && !rankingValue.hasError()) shown << QStringLiteral("ranking");
  if (!view_.endings.isEmpty()) shown << QStringLiteral("endings");
  if (failed) shown << QStringLiteral("the offline line");
  logShown(shown);
}

// The screen is created without a parent, so the caller has to take it over.
QWidget* buildHomeScreen(state::Container& container, const router::RouteState&) {
  return new HomeScreen(nullptr, &container);
}

}  // namespace home
