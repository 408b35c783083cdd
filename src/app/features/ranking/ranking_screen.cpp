/*
 * Shows the ranking of the chosen period, drawn from the period and ranking providers and not from
 * rows kept in the widget. The constructor lays out the fixed controls and the list, then
 * rebuildNow() fills the list for the first time. rebuild() watches both providers, makes a new
 * set of widgets and hands them to the list as its body. Picking a period only writes the period
 * provider, and the list's refresh and the retry box act on the ranking provider, so the outcome
 * comes back through rebuild().
 */
#include "app/features/ranking/ranking_screen.h"
#include "app/data/inputs.h"
#include "app/data/local_time.h"

#include <QVBoxLayout>

#include "app/browse/browse_list.h"
#include "app/browse/scope_selector.h"
#include "app/data/clock.h"
#include "app/data/providers.h"
#include "app/features/ads/ad_slots.h"
#include "app/features/ranking/rank_labels.h"
#include "app/features/ranking/rank_list.h"
#include "app/features/ranking/ranking_style.h"
#include "app/l10n/l.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/empty_note.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/rule.h"
#include "app/widgets/seg_choice.h"
#include "app/widgets/spinner.h"
#include "app/widgets/styled_text.h"

namespace ranking {
using namespace metrics;
namespace {

// The text is copied into the build callback because that callback outlives this call; the colour
// comes from the Ql it is given, not from one read here.
widgets::StyledText* smallMuted(const QString& text, const QString& name) {
  auto* t = new widgets::StyledText;
  t->setObjectName(name);
  t->setPadding(QMarginsF(kSidePadding, kNotePaddingTop, kSidePadding, 0));
  t->setBuild([text](const core::Ql& ql) {
    return QList<widgets::Span>{
        {text, ui::TextStyle{.pixelSize = kNoteSize, .lineHeight = 1.5, .color = ql.muted}}};
  });
  return t;
}

}  // namespace

RankingScreen::RankingScreen(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("ranking-screen"));
  const l10n::L& l = l10n::L::of();
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(kColumnGap);
  auto* controls = new QVBoxLayout;
  controls->setContentsMargins(kSidePadding, kControlsPaddingTop, kSidePadding, 0);
  controls->setSpacing(kControlsGap);
  controls->addWidget(new browse::ScopeSelector(nullptr, &this->container()));
  // The member function is meant here: the constructor parameter of the same name may be null. The
  // plain pointer is what the period callback captures.
  state::Container* c = &this->container();
  // The choice starts from the provider's current value, so a period picked earlier is still
  // selected when the screen is opened again.
  period_ = new widgets::SegChoice<data::RankPeriod>(
      {{data::RankPeriod::live, l.rankLive()},
       {data::RankPeriod::week, l.rankWeek()},
       {data::RankPeriod::month, l.rankMonth()},
       {data::RankPeriod::year, l.rankYear()}},
      c->read(data::rankPeriodProvider),
      [c](const data::RankPeriod& p) { c->notifier(data::rankPeriodProvider).set(p); },
      kPeriodChoiceHeight, kPeriodChoiceTextSize);
  period_->setObjectName(QStringLiteral("rank-period"));
  controls->addWidget(period_);
  col->addLayout(controls);
  list_ = new browse::BrowseList(kListEndSpace);
  list_->setOnRefresh([this] { return refresh(); }, *read(data::clockProvider));
  col->addWidget(list_, 1);

  auto* scaffold = new widgets::QlScaffold(body, new widgets::AppBar(l.rankingTitle(), {}), nullptr,
                                           kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);
  // Must come last, since rebuild() uses period_ and list_ without a null check.
  rebuildNow();
}

// Completes normally even when the load fails: an exception from starting the load or from
// awaiting it ends here and does not reach the list that asked for the refresh.
QCoro::Task<void> RankingScreen::refresh() {
  try {
    auto load = container().refresh(data::rankingProvider);
    co_await std::move(load);
  } catch (...) {
    // The body shows the retry box.
  }
}

void RankingScreen::rebuild() {
  const l10n::L& l = l10n::L::of();
  const data::RankPeriod period = watch(data::rankPeriodProvider);
  // Keeps the control in step when the period is changed from somewhere other than the control
  // itself.
  period_->setSelected(period);
  const auto ranking = watch(data::rankingProvider);
  state::Container* c = &container();
  const services::Clock& clock = *read(data::clockProvider);
  QList<QWidget*> items;
  // Appends to items and returns 0 just to match the other two handlers given to when(). It
  // captures locals by reference, so it must run before rebuild() returns.
  auto showRows = [&](const QList<data::RankItem>& rows) {
    if (rows.isEmpty()) {
      items << new widgets::EmptyNote(l.rankingEmpty());
      return 0;
    }
    // The first row's time stands for the whole list; the empty case has returned above, so
    // first() is valid.
    const data::Instant computed = rows.first().computed_at;
    const qint64 minutes = freshnessMinutes(computed, data::nowOf(clock));
    auto* range = new widgets::StyledText;
    range->setObjectName(QStringLiteral("rank-range"));
    range->setPadding(QMarginsF(kSidePadding, kRangePaddingTop, kSidePadding, kRangePaddingBottom));
    range->setOptions({.align = Qt::AlignTrailing});
    // The range text is worked out now and stored in the callback, so its dates and staleness stay
    // as they are until the next rebuild().
    range->setBuild([t = rankRange(l, period, computed, isStale(minutes), data::localNow(clock))](
                        const core::Ql& ql) {
      return QList<widgets::Span>{{t, core::metaStyle(ql)}};
    });
    items << range;
    items << browse::padded(new widgets::Rule(kTopRuleThickness), kSidePadding);
    items << browse::padded(new RankList(rows, nullptr, c), kSidePadding);
    items << new ads::NativeAdSlot(container());
    items << smallMuted(
        basisText(l, period, rows) + QStringLiteral(" · ") + l.updatedAgo(ageText(l, minutes)),
        QStringLiteral("rank-basis"));
    items << smallMuted(l.rankingNote(), QStringLiteral("rank-note"));
    return 0;
  };
  // Captures the container pointer by value, because the error box calls this after rebuild() has
  // returned and its locals are gone.
  const auto retry = [c] { c->invalidate(data::rankingProvider); };
  // Tested ahead of when(), whose error handler would put the tall error box in place of the rows.
  if (ranking.hasError() && ranking.hasValue()) {
    // A failed reload keeps the rows already read, under the connection note.
    items << new widgets::ErrorRetry(retry, nullptr, widgets::ErrorRetry::Shape::line);
    showRows(*ranking.valueOrNull());
    list_->setBody(items);
    return;
  }
  ranking.when(
      showRows,
      [&](std::exception_ptr) {
        items << browse::fixedHeight(new widgets::ErrorRetry(retry), kErrorHeight);
        return 0;
      },
      [&] {
        items << widgets::centredSpinner(kSpinnerPaddingTop, kSpinnerPaddingBottom, kSpinnerSize);
        return 0;
      });
  list_->setBody(items);
}

QWidget* buildRankingScreen(state::Container& container, const router::RouteState&) {
  return new RankingScreen(nullptr, &container);
}

}  // namespace ranking
