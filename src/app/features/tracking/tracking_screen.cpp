/*
 * Builds the page of tracked events and carries its widgets over from one state of the data to the
 * next. The rebuild method watches sign-in, rows, series and record days, and returns early when
 * the new snapshot equals the one shown. Otherwise it gives the list a spinner, an error, an empty
 * state, or up to three sections of cards with a footer. Cards are reused by event, heads by
 * section and the footer by sign-in state. Pulling to refresh and marking all as seen run as
 * coroutines that change data and leave the display to the next rebuild.
 */
#include "app/features/tracking/tracking_screen.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"

#include <QScopeGuard>
#include <algorithm>

#include <QPointer>
#include <QVBoxLayout>

#include "app/browse/browse_list.h"
#include "app/core/navigation.h"
#include "app/data/auth/auth.h"
#include "app/data/flow.h"
#include "app/data/local_time.h"
#include "app/data/providers.h"
#include "app/data/repo.h"
#include "app/features/tracking/track_row_view.h"
#include "app/features/tracking/tracking_style.h"
#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/panel.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/sec_head.h"
#include "app/widgets/spinner.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_link.h"
#include "app/widgets/toast.h"
#include "platform/ui/accessibility.h"

namespace tracking {
using namespace metrics;
namespace {

// Takes the style as a function, not a value, so that its colours are worked out from the `q` of
// each build.
widgets::StyledText* text(const QString& value, const QString& name,
                          std::function<ui::TextStyle(const core::Ql&)> style) {
  auto* t = new widgets::StyledText;
  t->setObjectName(name);
  t->setBuild([value, style = std::move(style)](const core::Ql& q) {
    return QList<widgets::Span>{{value, style(q)}};
  });
  return t;
}

QWidget* header(const l10n::L& l) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(kSidePadding, kHeaderPaddingTop, kSidePadding, kHeaderPaddingBottom);
  col->setSpacing(kHeaderGap);
  auto* title = text(l.trackingTitle(), QStringLiteral("track-heading"), [](const core::Ql& q) {
    return core::headStyle(kHeadingSize).withColor(q.ink);
  });
  ui::setAccessibleRole(title, QAccessible::Heading);
  col->addWidget(title);
  col->addWidget(text(l.trackingSub(), QStringLiteral("track-sub"), [](const core::Ql& q) {
    return ui::TextStyle{.pixelSize = kSubSize, .lineHeight = 1.5, .color = q.muted};
  }));
  return box;
}

// The button's handler holds a share of the navigator, which therefore lives at least as long as
// the button.
QWidget* emptyState(const l10n::L& l, std::shared_ptr<core::Navigator> nav) {
  auto* inner = new QWidget;
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* note = text(l.trackEmpty(), QStringLiteral("track-empty"), [](const core::Ql& q) {
    return ui::TextStyle{.pixelSize = kEmptyTextSize, .lineHeight = 1.6, .color = q.body};
  });
  col->addWidget(note);
  col->addSpacing(kEmptyToButtonGap);
  auto* trending = new widgets::Button(l.rankingTitle(), widgets::ButtonKind::outlined,
                                       [nav] { nav->go(QStringLiteral("/ranking")); });
  trending->setObjectName(QStringLiteral("track-trending"));
  col->addWidget(trending, 0, Qt::AlignLeading);
  return new widgets::Panel(inner);
}

// The settings link takes its colour from `q` once, when it is made, so a footer is tied to one
// look. The rebuild drops the kept footer when the muted colour changes.
QWidget* footer(const l10n::L& l, const core::Ql& q, bool signedIn,
                std::shared_ptr<core::Navigator> nav) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("track-footer"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(kSidePadding, kFooterPaddingTop, kSidePadding, 0);
  col->setSpacing(kFooterGap);
  if (signedIn) {
    auto* link = new widgets::TextLink(l.notifySettings(),
                                       [nav] { nav->push(QStringLiteral("/settings/notify")); },
                                       {.size = kLinkSize, .bold = false, .color = q.muted});
    link->setObjectName(QStringLiteral("track-notify-settings"));
    col->addWidget(link, 0, Qt::AlignLeading);
  } else {
    col->addWidget(
        text(l.trackGuestNote(), QStringLiteral("track-guest-note"), [](const core::Ql& q) {
          return ui::TextStyle{.pixelSize = kGuestNoteSize, .lineHeight = 1.5, .color = q.muted};
        }));
    auto* login = new widgets::TextLink(l.goLogin(), [nav] { nav->push(QStringLiteral("/login")); },
                                        {.size = kGuestNoteSize, .bold = true});
    login->setObjectName(QStringLiteral("track-login"));
    col->addWidget(login, 0, Qt::AlignLeading);
  }
  return box;
}

// The first record day of the event, else its start date.
std::optional<QDate> sinceOf(const data::TrackRow& row, const data::FlowDates& dates, QDate today) {
  // `dates` is empty until the record days have loaded; the start date stands in until then.
  const auto it = dates.constFind(row.eventId);
  if (it != dates.constEnd() && !it->isEmpty()) {
    // flowOf can come back empty even for a list with days in it, and then the start date is used
    // as well.
    if (const auto flow = data::flowOf(*it, row.status, today)) return flow->firstDay;
  }
  if (row.startedOn) return data::toLocal(*row.startedOn).date();
  // With neither date known, the card leaves the since entry out of its meta line.
  return std::nullopt;
}

}  // namespace

TrackingScreen::TrackingScreen(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("tracking-screen"));
  const l10n::L& l = l10n::L::of();
  list_ = new browse::BrowseList(kListEndSpace);
  list_->setObjectName(QStringLiteral("track-list"));
  list_->addHead(header(l));
  list_->setOnRefresh([this] { return refresh(); }, *read(data::clockProvider));
  auto* scaffold = new widgets::QlScaffold(list_, nullptr, nullptr, kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);
  // Comes last because the rebuild puts its items into list_.
  rebuildNow();
}

QCoro::Task<void> TrackingScreen::refresh() {
  try {
    // The load is awaited so that the returned task ends with it. A failure is caught here and
    // does not reach whoever awaits the refresh.
    auto load = container().refresh(data::trackingProvider);
    co_await std::move(load);
  } catch (...) {
    // The list shows the failure.
  }
}

QCoro::Task<void> TrackingScreen::markAllSeen() {
  // The screen can be closed while the call runs. The repository is held by a shared pointer and
  // the screen by a guarded one, which is tested before the toast.
  QPointer<TrackingScreen> self(this);
  const std::shared_ptr<data::TrackRepo> repo = container().read(data::trackRepoProvider);
  try {
    co_await repo->markAllSeen();
  } catch (...) {
    if (self) widgets::toast(self, l10n::L::of().errNetwork());
  }
}

void TrackingScreen::rebuild() {
  const l10n::L& l = l10n::L::of();
  const core::Ql q = core::Ql::of(this);
  // Only whether there is a user is watched, not the rest of the sign-in state.
  const bool signedIn =
      watch(data::authProvider, [](const data::AuthState& s) { return s.user.has_value(); });
  const auto tracking = watch(data::trackingProvider);
  const auto seriesValue = watch(data::trackSeriesProvider);
  state::Container* c = &container();

  const std::vector<data::TrackRow> none;
  // Refers either into `tracking` or to `none`; both are locals, so the reference holds until the
  // end of the method.
  const std::vector<data::TrackRow>& rows = tracking.hasValue() ? tracking.value() : none;
  // The same events in the same order (any card action but stopping) keep their key: sorting
  // hundreds of ids again would cost the action more than the card.
  const bool sameIds =
      qsizetype(rows.size()) == flowIds_.size() &&
      std::equal(rows.cbegin(), rows.cend(), flowIds_.cbegin(),
                 [](const data::TrackRow& r, const QString& id) { return r.eventId == id; });
  // The sizes were compared first because std::equal reads one id for each row. A mere change of
  // order, A, B to B, A, also comes in here, so flowIds_ always mirrors the rows position by
  // position.
  if (!sameIds) {
    QStringList ids;
    ids.reserve(qsizetype(rows.size()));
    for (const auto& r : rows) ids << r.eventId;
    flowKey_ = data::flowKey(ids);
    flowIds_ = std::move(ids);
  }
  const auto datesValue = watch(data::flowDatesProvider(flowKey_));
  const data::FlowDates noDates;
  const data::FlowDates& dates = datesValue.hasValue() ? datesValue.value() : noDates;
  const QHash<QString, data::TrackSeries> noSeries;
  const auto& series = seriesValue.hasValue() ? seriesValue.value() : noSeries;

  // A new answer equal to the one shown (a reload that found no change, the loading state of
  // a reload) leaves the page as it is.
  const int kind = tracking.hasValue() ? 0 : tracking.isLoading() ? 1 : tracking.hasError() ? 2 : 3;
  // A value outranks the other states: with rows at hand the kind is 0 even while loading or after
  // an error. The catalog is compared by address, and it and the muted colour are included because
  // heads and footer are made from them.
  Shown now{kind, tracking, dates, series, signedIn, &l, q.muted};
  if (shown_ && *shown_ == now) return;
  // Empty on the first pass; later it tells which of the shared inputs changed.
  const std::optional<Shown> before = std::exchange(shown_, std::move(now));

  QList<QWidget*> items;
  // Cards are kept in place and dropped after the pass when their event is no longer listed;
  // a page without the list drops them all.
  bool listed = false;
  // Heads and footer not shown again are deleted with the old body: they are not kept.
  QHash<int, Head> heads;
  std::optional<Footer> footer;
  // Runs on every way out below, after setBody. It keeps only the heads and footer used in this
  // pass, since the others go with the old body and must not be handed out again.
  const auto keep = qScopeGuard([&] {
    if (!listed) cards_.clear();
    heads_ = std::move(heads);
    footer_ = footer.value_or(Footer{});
  });
  if (keptCatalog_ != &l || keptMuted_ != q.muted) {
    // Heads and footer carry texts of the catalog and the look's colours.
    keptCatalog_ = &l;
    keptMuted_ = q.muted;
    heads_.clear();
    footer_ = {};
  }
  if (!tracking.hasValue() && tracking.isLoading()) {
    items << widgets::centredSpinner(kSpinnerPaddingTop, kSpinnerPaddingBottom);
    list_->setBody(items);
    return;
  }
  if (!tracking.hasValue() && tracking.hasError()) {
    // The retry handler holds the container pointer, not the screen.
    items << browse::fixedHeight(
        new widgets::ErrorRetry([c] { c->invalidate(data::trackingProvider); }), kErrorHeight);
    list_->setBody(items);
    return;
  }
  // Also reached when there is neither a value, a load nor an error, since `rows` is then `none`.
  if (rows.empty()) {
    items << emptyState(l, read(core::navigatorProvider));
    list_->setBody(items);
    return;
  }

  // The order matters: the values serve as indexes into `counts`, as keys of the heads and as the
  // section number in headFor.
  enum class Section { fresh, watching, archive };
  auto sectionOf = [](const data::TrackRow& r) {
    // Tested before the news count, so an archived row with 5 new entries stays in the archive.
    if (r.archived) return Section::archive;
    return r.newCount > 0 ? Section::fresh : Section::watching;
  };
  const QDate today = data::todayKst(data::nowOf(*read(data::clockProvider)));
  const std::pair<Section, QString> sections[] = {{Section::fresh, l.trackSecNew()},
                                                  {Section::watching, l.trackSecWatching()},
                                                  {Section::archive, l.trackSecArchive()}};
  // Each row's section, found once for the three passes below.
  std::vector<Section> sectionAt(rows.size());
  int counts[3] = {};
  // One pass fills both: rows with 2 new, 0 new and an archived one give the sections fresh,
  // watching, archive and the counts 1, 1, 1.
  for (size_t i = 0; i < rows.size(); ++i) ++counts[int(sectionAt[i] = sectionOf(rows[i]))];
  // From here on the guard leaves cards_ alone.
  listed = true;
  // The cards of the rows now listed, in their order: taken by position while the events stay
  // as they were, else found by event; cards of events no longer listed go with `old`.
  std::vector<Card> old = std::exchange(cards_, {});
  if (sameIds && old.size() == rows.size()) {
    cards_ = std::move(old);
  } else {
    // When A, B, C becomes A, C, D, the cards of A and C move to positions 0 and 1, B stays behind
    // in `old`, and D gets an empty card whose view is made below. `old` lives until the method
    // ends, so B is let go only after setBody.
    QHash<QString, size_t> oldAt;
    oldAt.reserve(qsizetype(old.size()));
    for (size_t i = 0; i < old.size(); ++i) oldAt.insert(old[i].row.eventId, i);
    cards_.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto at = oldAt.constFind(rows[i].eventId);
      if (at != oldAt.constEnd()) cards_[i] = std::move(old[*at]);
    }
  }
  // Nothing shared by every row changed: an unchanged row keeps its card as it is.
  const bool sameDates = before && before->dates == dates;
  const bool sameShared = sameDates && before->series == series && before->signedIn == signedIn;
  // Room for the cards, up to three heads and the footer: 20 rows need at most 24 items.
  items.reserve(qsizetype(rows.size()) + 4);
  auto seriesOf = [&series](const data::TrackRow& r) -> std::optional<data::TrackSeries> {
    const auto s = series.constFind(r.eventId);
    return s == series.constEnd() ? std::nullopt : std::optional(*s);
  };
  for (const auto& [section, title] : sections) {
    const int count = counts[int(section)];
    if (count == 0) continue;
    // The reference must be used up before the next section is inserted, as a growing QHash may
    // move its entries. A section without a kept head starts from an empty one, which headFor
    // fills.
    Head& head = heads[int(section)];
    head = heads_.value(int(section));
    items << headFor(head, int(section), title, count);
    // Walking all rows for each section keeps their given order within it.
    for (size_t i = 0; i < rows.size(); ++i) {
      if (sectionAt[i] != section) continue;
      const data::TrackRow& r = rows[i];
      Card& card = cards_[i];
      if (card.view) {
        // The same card shows the event's new inputs: the list keeps its place and focus.
        const bool same = card.row == r;
        if (!(same && sameShared)) {
          const std::optional<data::TrackSeries> rowSeries = seriesOf(r);
          // An unchanged row with the same record days keeps its date: reading the local zone
          // for every row would make one card's change cost the page.
          const bool sameDays =
              sameDates || (before && before->dates.value(r.eventId) == dates.value(r.eventId));
          const std::optional<QDate> since =
              same && sameDays ? card.since : sinceOf(r, dates, today);
          // Shared data may have changed for other events only. If the dates of event A change, B
          // still compares equal in row, date, sign-in and series and is not touched.
          if (!(same && card.since == since && card.signedIn == signedIn &&
                card.series == rowSeries)) {
            card.view->setInputs(r, since, signedIn, rowSeries);
            if (!same) card.row = r;
            card.since = since;
            card.signedIn = signedIn;
            card.series = rowSeries;
          }
        }
      } else {
        const std::optional<data::TrackSeries> rowSeries = seriesOf(r);
        const std::optional<QDate> since = sinceOf(r, dates, today);
        auto* view = new TrackRowView(r, since, signedIn, rowSeries, c);
        // The card acted on stays where the reader saw it, also when it moves to another
        // section.
        view->setOnAction([list = list_, view] { list->holdInView(view); });
        // Records the inputs the view was made from, for the next pass to compare with.
        card = Card{r, since, signedIn, rowSeries, view};
      }
      items << card.view;
    }
  }
  footer = footerFor(signedIn);
  items << footer->box;
  list_->setBody(items);
}

// Fills `kept` when it is empty, else renews only its count. The title needs no comparison: it
// depends on section and catalog, and the rebuild forgets all heads when the catalog changes.
QWidget* TrackingScreen::headFor(Head& kept, int section, const QString& title, int count) {
  const QString note = QString::number(count);
  if (kept.box) {
    if (kept.note != note) {
      kept.head->setHeading(title, note);
      kept.note = note;
    }
    return kept.box;
  }
  const l10n::L& l = l10n::L::of();
  QWidget* trailing = nullptr;
  // Only the section of rows with news gets the link. keptMuted_ is current by now, as the rebuild
  // sets it before any head is made.
  if (section == 0) {
    auto* markAll = new widgets::TextLink(l.trackMarkAll(), [this] { markAllSeen(); },
                                          {.size = kLinkSize, .bold = false, .color = keptMuted_});
    markAll->setObjectName(QStringLiteral("track-mark-all"));
    trailing = markAll;
  }
  auto* head = new widgets::SecHead(title, note, trailing, true);
  head->setObjectName(section == 0   ? QStringLiteral("track-sec-new")
                      : section == 1 ? QStringLiteral("track-sec-watching")
                                     : QStringLiteral("track-sec-archive"));
  // The rule spans the cards below it.
  kept = {browse::padded(head, QMargins(kCardMargin, kSectionHeadPaddingTop, kCardMargin,
                                        kSectionHeadPaddingBottom)),
          head, note};
  return kept.box;
}

// Stores nothing itself; the guard in the rebuild keeps the result. After a sign-in the guest
// footer no longer matches, so a new one is made and the old one goes with the old body.
TrackingScreen::Footer TrackingScreen::footerFor(bool signedIn) const {
  if (footer_.box && footer_.signedIn == signedIn) return footer_;
  return {footer(l10n::L::of(), core::Ql::of(this), signedIn,
                 container().read(core::navigatorProvider)),
          signedIn};
}

// The screen is returned without a parent, so the caller has to take ownership. The container must
// outlive it, as the screen and its cards keep using it.
QWidget* buildTrackingScreen(state::Container& container, const router::RouteState&) {
  return new TrackingScreen(nullptr, &container);
}

}  // namespace tracking
