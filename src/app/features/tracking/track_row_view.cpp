/*
 * Shows one tracked event as a card and updates that card in place. The constructor and setInputs
 * both store the row and go through fill, which works out a text key for each body part and lets
 * refit rebuild the parts whose key differs; the column is put together again only after such a
 * change. A tap on the card opens the event page, while the menu button leads through openMenu and
 * choose to run, which awaits the repository call and reports the outcome. The coroutines copy or
 * guard what they need before they wait, since the card may be deleted meanwhile.
 */
#include "app/features/tracking/track_row_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/data/flow.h"
#include "app/data/local_time.h"
#include "app/features/tracking/tracking_style.h"
#include "app/l10n/l.h"
#include "app/widgets/card_surface.h"
#include "app/widgets/domain_pill.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/labels.h"
#include "app/widgets/lead_sentence.h"
#include "app/widgets/meta_line.h"
#include "app/widgets/more_button.h"
#include "app/widgets/popup_menu.h"
#include "app/widgets/routes.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/tagline.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/message_area.h"

namespace tracking {
using namespace metrics;
namespace {

// The card's more-options button: three dots in the muted colour.

QString dotOf(data::Instant t) { return data::dot(data::toLocal(t).date()); }

}  // namespace

// The container is kept as a bare pointer and is not owned, so it has to outlive the card.
TrackRowView::TrackRowView(data::TrackRow row, std::optional<QDate> since, bool signedIn,
                           std::optional<data::TrackSeries> series, state::Container* container,
                           QWidget* parent)
    : Themed(ui::TapTarget::Feedback::ring, parent),
      row_(std::move(row)),
      signedIn_(signedIn),
      container_(container) {
  setObjectName(QStringLiteral("track-") + row_.eventId);
  ui::setAccessibleRole(this, QAccessible::Button);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The texts wrap, so a narrower card needs more height.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setOnTap([this] { open(); });

  line_ = new QHBoxLayout(this);
  // The surface is painted kCardMargin in from the left, right and bottom edges, so the margin is
  // added to the padding on those sides and not at the top. This has to agree with cardRect.
  line_->setContentsMargins(kCardMargin + kCardPaddingX, kCardPaddingY,
                            kCardMargin + kCardPaddingX - kCardPaddingEndCut,
                            kCardPaddingY + kCardMargin);
  line_->setSpacing(kCardGap);
  more_ = new widgets::MoreButton(kMoreButtonSize, l10n::L::of().moreLabel(), this);
  more_->setObjectName(QStringLiteral("track-more-") + row_.eventId);
  more_->setOnTap([this] { openMenu(); });
  line_->addWidget(more_, 0, Qt::AlignTop);
  // Runs last because fill inserts the column at index 0, in front of the button, and ends the tab
  // chain at more_.
  fill(since, series);
}

// Meant for a new state of the same event: the object names of the card and its menu button were
// made from the first eventId and are not renewed here.
void TrackRowView::setInputs(data::TrackRow row, std::optional<QDate> since, bool signedIn,
                             std::optional<data::TrackSeries> series) {
  row_ = std::move(row);
  signedIn_ = signedIn;
  fill(since, series);
  // Settled now, so the list that holds the card lays it out at its new height at once.
  line_->activate();
}

void TrackRowView::fill(std::optional<QDate> since,
                        const std::optional<data::TrackSeries>& series) {
  // The card itself and its menu button stay (and with them the focus and the card's place);
  // of what the row shows, only the parts whose texts changed are built anew.
  if (!column_) {
    column_ = new QWidget(this);
    column_->setObjectName(QStringLiteral("track-body"));
    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    line_->insertWidget(0, column_, 1);
  }
  // Set on every call, outside the keys, because it belongs to the card and not to a part.
  setAccessibleName(row_.title);

  const l10n::L& l = l10n::L::of();
  // Memorial and sensitive rows share one subdued look. It reaches the pill, the tagline and the
  // colour of the thread count, so the keys of the tagline and thread parts carry it through
  // `flags`.
  const bool quiet = row_.memorial || row_.sensitive;
  const std::optional<data::Instant> latest = row_.latestOn ? row_.latestOn : row_.latestAt;
  // Only an archived row with a non-empty summary has a closing text, which then takes the place
  // of the latest title.
  const std::optional<QString> closing =
      row_.archived && row_.closingSummary && !row_.closingSummary->isEmpty() ? row_.closingSummary
                                                                              : std::nullopt;
  const QString latestText = closing ? *closing : row_.latestTitle.value_or(QString());
  // A count above 0 implies that `series` has a value; the dereferences for the thread part rely
  // on that.
  const int threadCount = row_.archived || !series ? 0 : series->seriesNewCount;
  const QChar sep(0x1f);  // joins a part's inputs into its key; in none of the texts
  const QString flags = quiet ? QStringLiteral("q") : QString();

  QStringList parts;
  // An active row with newCount 0 gets the no-change text; with newCount 2 it gets the highlight
  // for 2 instead, so the two never appear together.
  if (row_.newCount == 0 && !row_.archived) parts << l.trackNoChange();
  if (row_.memorial) parts << l.remember();
  const QString categoryLabel = widgets::categoryLabel(l, row_.category);
  const QString statusLabel = widgets::statusLabel(l, row_.status);
  const std::optional<QString> highlight =
      row_.newCount > 0 ? std::optional(l.trackNewN(row_.newCount)) : std::nullopt;
  // Codes and labels are both in the key because the widgets are given both. Seven joined fields
  // always leave separators behind, so this key is never empty and the tagline is always shown.
  refit(Part::tagline,
        QStringList{row_.category, categoryLabel, row_.status, statusLabel,
                    highlight.value_or(QString()), parts.join(sep), flags}
            .join(sep),
        [&]() -> QWidget* {
          auto* tagline =
              new widgets::Tagline(new widgets::DomainPill(row_.category, quiet, categoryLabel),
                                   {.status = row_.status,
                                    .statusLabel = statusLabel,
                                    .highlight = highlight,
                                    .parts = parts,
                                    .quiet = quiet});
          tagline->setObjectName(QStringLiteral("track-tagline"));
          return tagline;
        });

  // The prefix keeps the key non-empty for an empty title, so the part is still made.
  refit(Part::title, QStringLiteral("t") + row_.title, [&]() -> QWidget* {
    auto* title = new widgets::StyledText;
    title->setObjectName(QStringLiteral("track-title"));
    title->setOptions({.maxLines = 3});
    title->setBuild([t = widgets::keepAll(row_.title)](const core::Ql& q) {
      return QList<widgets::Span>{
          {t, core::headStyle(kTitleSize, {.height = 1.4, .weight = 700}).withColor(q.ink)}};
    });
    return title;
  });

  // An empty key leaves the part out. The prefixes "c" and "l" keep a closing text and a plain
  // latest title apart even when their words are the same, as they are built from different
  // widgets.
  refit(Part::latest,
        latestText.isEmpty() ? QString()
        : closing            ? QStringList{QStringLiteral("c"), l.trackEnding(), *closing}.join(sep)
                             : QStringLiteral("l") + latestText,
        [&]() -> QWidget* {
          widgets::StyledText* latestView = nullptr;
          if (closing) {
            latestView = new widgets::LeadSentence(l.trackEnding(), *closing, 2, kLatestSize);
          } else {
            latestView = new widgets::StyledText;
            latestView->setOptions({.maxLines = 2});
            // The text is captured by value because the function belongs to the widget and can run
            // after fill has returned. The colour comes from `q` and so needs no place in the key.
            latestView->setBuild([latestText](const core::Ql& q) {
              return QList<widgets::Span>{
                  {latestText,
                   ui::TextStyle{.pixelSize = kLatestSize, .lineHeight = 1.6, .color = q.body}}};
            });
          }
          latestView->setObjectName(QStringLiteral("track-latest"));
          return latestView;
        });

  const QString count = threadCount > 0 ? l.trackSeriesNewN(threadCount) : QString();
  const QString seriesTitle =
      threadCount > 0 ? series->latestEventTitle.value_or(QString()) : QString();
  // Whether the line has an event of its own to open is part of what it shows.
  const QString seriesEvent = threadCount > 0 && series->latestEventId
                                  ? QStringLiteral("e") + *series->latestEventId
                                  : QString();
  // The row's own eventId is in the key because the object name is made from it. The "e" in
  // seriesEvent tells an empty event id from none at all, which decides whether the line gets its
  // own tap.
  refit(Part::thread,
        threadCount > 0
            ? QStringList{count, seriesTitle, seriesEvent, row_.eventId, flags}.join(sep)
            : QString(),
        [&]() -> QWidget* {
          auto* thread = new widgets::StyledText;
          thread->setObjectName(QStringLiteral("track-series-") + row_.eventId);
          thread->setOptions({.maxLines = 2});
          thread->setBuild([count, latestTitle = seriesTitle, quiet](const core::Ql& q) {
            const ui::TextStyle base{.pixelSize = kSeriesSize, .lineHeight = 1.45, .color = q.body};
            QList<widgets::Span> spans{
                {count, base.withWeight(800).withColor(quiet ? q.ink : q.gold)}};
            if (!latestTitle.isEmpty()) spans.append({QStringLiteral("  ") + latestTitle, base});
            return spans;
          });
          ui::setAccessibleRole(thread, QAccessible::Link);
          // Without a latest event the line is part of the card: a tap opens the card's event.
          if (series->latestEventId) {
            // Holds the container and a finished route, not the card or the series, which is only
            // a reference here.
            thread->setOnTap([c = container_, route = widgets::eventRoute(*series->latestEventId)] {
              c->read(core::navigatorProvider)->push(route);
            });
          }
          return thread;
        });

  QStringList meta;
  if (since) meta << l.trackSince(data::dot(*since));
  if (latest) meta << l.trackLatestOn(dotOf(*latest));
  meta << l.entriesCount(row_.entryCount);
  // The key is made of the texts as shown: a latest instant that moves from 09:00 to 15:00 on the
  // same local day gives the same date and rebuilds nothing.
  refit(Part::meta, meta.join(sep), [&]() -> QWidget* {
    auto* metaLine = new widgets::MetaLine(meta, std::nullopt, 2);
    metaLine->setObjectName(QStringLiteral("track-meta"));
    return metaLine;
  });

  // No part was made or dropped, so the column and the tab order still hold.
  if (!refitted_) return;
  refitted_ = false;
  // The parts in their order, with the space above each one that is shown.
  auto* column = static_cast<QVBoxLayout*>(column_->layout());
  while (QLayoutItem* item = column->takeAt(0)) delete item;  // the parts themselves stay
  // Indexed by Part. Each gap belongs to the part below it, so a missing part takes its gap along:
  // without a latest text, the thread line sits kSeriesGap below the title.
  static constexpr int spaceAbove[kParts] = {0, kTaglineToTitleGap, kTitleToLatestGap, kSeriesGap,
                                             kMetaGap};
  for (int i = 0; i < kParts; ++i) {
    QWidget* w = parts_[i].view;
    if (!w) continue;
    if (spaceAbove[i] > 0) column->addSpacing(spaceAbove[i]);
    column->addWidget(w);
    // Shown now with the card: a part added to a shown card would show a turn later,
    // leaving a gap for a frame.
    w->show();
  }
  // Tab reaches what the card shows before its menu button, also when built anew.
  QWidget* previous = this;
  for (QWidget* w : column_->findChildren<QWidget*>()) {
    // Widgets that Tab does not reach are passed over, so the chain may run straight from the card
    // to its button.
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    QWidget::setTabOrder(previous, w);
    previous = w;
  }
  QWidget::setTabOrder(previous, more_);
  column_->show();
}

// Keeps, drops or replaces one part, and sets refitted_ when the column has to be put together
// again. `make` hands over a new widget, which column_ then owns.
void TrackRowView::refit(Part part, const QString& key, const std::function<QWidget*()>& make) {
  PartView& shown = parts_[int(part)];
  // The view is tested along with the key: it is a guarded pointer, so a widget deleted elsewhere
  // is made again even under an unchanged key.
  if (shown.view && shown.key == key) return;
  // Absent before and still absent: leaving refitted_ alone spares the column a new layout.
  if (!shown.view && key.isEmpty()) return;
  delete shown.view;
  shown.view = nullptr;
  shown.key = key;
  refitted_ = true;
  if (key.isEmpty()) return;  // the part is not shown
  shown.view = make();
  // setParent leaves the widget hidden; fill places it in the column and then shows it.
  shown.view->setParent(column_);
}

// Guests get only the stop entry. The notify label tells the present state, while the archive
// label names the move it would make. The values are the ones choose compares with.
std::vector<std::pair<QString, QString>> TrackRowView::menuItems() const {
  const l10n::L& l = l10n::L::of();
  std::vector<std::pair<QString, QString>> items;
  if (signedIn_) {
    items.emplace_back(QStringLiteral("notify"), l.trackNotifyThis() + QStringLiteral(" · ") +
                                                     (row_.notify ? l.notifyOn() : l.notifyOff()));
    items.emplace_back(QStringLiteral("archive"),
                       row_.archived ? l.trackArchiveOut() : l.trackArchiveMove());
  }
  items.emplace_back(QStringLiteral("stop"), l.trackStop());
  return items;
}

QCoro::Task<void> TrackRowView::openMenu() {
  std::vector<widgets::MenuItem> items;
  for (const auto& [value, label] : menuItems()) items.push_back({value, label});
  // The card can be deleted while the menu is open, so the guard is tested after the wait and
  // before any member is used.
  QPointer<TrackRowView> self(this);
  ui::TapTarget* anchor = more_;
  const std::optional<QString> chosen = co_await widgets::showPopupMenu(anchor, items);
  if (!self || !chosen) co_return;
  co_await choose(*chosen);
}

// An unknown value returns before onAction_ is called and before anything is changed.
QCoro::Task<void> TrackRowView::choose(QString value) {
  const l10n::L& l = l10n::L::of();
  const std::shared_ptr<data::TrackRepo> repo = container_->read(data::trackRepoProvider);
  const QString id = row_.eventId;
  std::function<QCoro::Task<void>()> action;
  // Stays empty for archiving, so a successful move shows no message.
  std::optional<QString> done;
  if (value == u"stop") {
    action = [repo, id] { return repo->remove(id); };
    done = l.trackStopped();
  } else if (value == u"archive") {
    // The target state is fixed here, before any wait, so new inputs for the card cannot turn it
    // round.
    action = [repo, id, on = !row_.archived] { return repo->setArchived(id, on); };
  } else if (value == u"notify") {
    action = [repo, id, on = !row_.notify] { return repo->setNotify(id, on); };
    // Names the state after the switch: a row with notify on is being turned off and reports
    // notifyOff.
    done = row_.notify ? l.notifyOff() : l.notifyOn();
  } else {
    co_return;
  }
  // Called before the first wait, while the card is still where it was.
  if (onAction_) onAction_();
  QWidget* context = this;
  co_await run(context, action, done);
}

// Static, so it touches no card after the wait. `action` is taken by value and lives in the
// coroutine's frame until its task has ended.
QCoro::Task<void> TrackRowView::run(QWidget* context, std::function<QCoro::Task<void>()> action,
                                    std::optional<QString> done) {
  // Looked up first: the card may leave the list once its own action succeeds.
  const QString failed = l10n::L::of().errNetwork();
  const QPointer<ui::MessageArea> area = ui::MessageArea::of(context);
  bool ok = true;
  try {
    co_await action();
  } catch (...) {
    // Any exception counts as a failure and leads to the same network message.
    ok = false;
  }
  if (!area) co_return;
  // A silent success returns before hideMessage, so a message already on show stays.
  if (ok && !done) co_return;
  area->hideMessage();
  area->show(ok ? *done : failed);
}

// Container and route are copied first; after the wait no member is used, as the card may be gone
// by then.
QCoro::Task<void> TrackRowView::open() {
  state::Container* c = container_;
  const QString route = widgets::eventRoute(row_.eventId);
  // Counts seen on the event page show once it is closed.
  const std::shared_ptr<core::Navigator> navigator = c->read(core::navigatorProvider);
  QCoro::Task<QVariant> pushed = navigator->push(route);
  co_await std::move(pushed);
  c->invalidate(data::trackingProvider);
}

QRectF TrackRowView::cardRect() const {
  // The top edge is not moved: with a margin of 10, a widget of 300 by 100 gives a card of 280 by
  // 90 that starts at (10, 0).
  return QRectF(rect()).adjusted(kCardMargin, 0, -kCardMargin, -kCardMargin);
}

void TrackRowView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  widgets::paintCardSurface(p, ql(), cardRect(), isPressed());
}

}  // namespace tracking
