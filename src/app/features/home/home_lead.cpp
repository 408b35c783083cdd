/*
 * Draws the lead card, an event's title, status and facts, and opens the event on a click or a key
 * press. The constructor lays out what the event itself holds and leaves an empty slot for the
 * date flow, which is loaded separately. When the flow dates arrive, rebuild fills that slot once
 * and then leaves the card as it is. A different event therefore needs a new card, which the home
 * screen makes on each rebuild of its blocks.
 */
#include "app/features/home/home_lead.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/data/flow.h"
#include "app/data/providers.h"
#include "app/features/home/home_style.h"
#include "app/l10n/l.h"
#include "app/widgets/date_line.h"
#include "app/widgets/dates.h"
#include "app/widgets/flow_graph.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/labels.h"
#include "app/widgets/meta_line.h"
#include "app/widgets/routes.h"
#include "app/widgets/styled_text.h"
#include "platform/ui/accessibility.h"

namespace home {
using namespace metrics;

// The event is moved into event_, so everything after that has to read the member and not the
// parameter. quiet_ depends on event_ being declared, and so initialised, before it.
HomeLead::HomeLead(data::EventItem event, int rank, bool wide, QWidget* parent,
                   state::Container* container)
    : state::ConsumerWidget(parent, container),
      event_(std::move(event)),
      wide_(wide),
      quiet_(event_.memorial || event_.sensitive) {
  setObjectName(QStringLiteral("home-lead"));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(event_.title);
  const l10n::L& l = l10n::L::of();
  topLine_ = l.leadTop();
  // The place is named from second on. Rank 1 and rank 0, which stands for no rank, both leave the
  // plain heading, while rank 3 appends a separator and the label for third.
  if (rank >= 2) topLine_ += QStringLiteral(" · ") + l.rankNth(rank);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(kLeadPaddingX, kLeadPaddingY, kLeadPaddingX, kLeadPaddingY);
  col->setSpacing(kLeadGap);
  const bool quiet = quiet_;
  auto* top = new widgets::StyledText(this);
  top->setObjectName(QStringLiteral("home-lead-top"));
  top->setOptions({.maxLines = 1});
  top->setBuild([t = topLine_, quiet](const core::Ql& ql) {
    return QList<widgets::Span>{
        {t, ui::TextStyle{
                .pixelSize = kLeadTopSize, .weight = 700, .color = quiet ? ql.muted : ql.ink}}};
  });
  col->addWidget(top);
  auto* title = new widgets::StyledText(this);
  title->setObjectName(QStringLiteral("home-lead-title"));
  ui::setAccessibleRole(title, QAccessible::Heading);
  title->setOptions({.maxLines = 4});
  title->setBuild([t = widgets::keepAll(event_.title),
                   size = wide ? kLeadTitleSizeWide : kLeadTitleSizeNarrow](const core::Ql& ql) {
    return QList<widgets::Span>{{t, core::headStyle(size).withColor(ql.ink)}};
  });
  col->addWidget(title);
  // This layout stays empty for now. It is placed between title and status so that what rebuild
  // adds later appears there and not at the end of the card.
  flowBox_ = new QVBoxLayout;
  flowBox_->setSpacing(kLeadFlowGap);
  col->addLayout(flowBox_);
  if (!event_.current_status.isEmpty()) {
    auto* status = new widgets::StyledText(this);
    status->setOptions({.maxLines = 2});
    status->setBuild([t = event_.current_status](const core::Ql& ql) {
      return QList<widgets::Span>{
          {t, ui::TextStyle{.pixelSize = kLeadStatusSize, .lineHeight = 1.55, .color = ql.body}}};
    });
    col->addWidget(status);
  }
  QStringList meta{widgets::categoryLabel(l, event_.category),
                   widgets::statusLabel(l, event_.status)};
  if (event_.memorial) meta << l.remember();
  meta << l.entriesCount(event_.entry_count)
       << l.updatedAgo(
              widgets::timeAgo(l, event_.last_update_at, data::nowOf(*read(data::clockProvider))));
  col->addWidget(new widgets::MetaLine(meta, std::nullopt, 1, true, this));
  // Comes last because rebuild adds to flowBox_ and may already find the dates loaded.
  rebuildNow();
}

// Adds the date line and the graph as soon as there is something to show. The provider is watched
// before any return, so the card hears about dates that arrive later.
void HomeLead::rebuild() {
  const auto value = watch(data::flowDatesProvider(data::flowKey({event_.id})));
  // A value still marked as loading is treated as absent, even if it carries older dates. The
  // pointer refers into value, which has to stay in scope while it is used.
  const data::FlowDates* dates = value.isLoading() ? nullptr : value.valueOrNull();
  // flowShown_ keeps a second run from adding the same widgets again.
  if (flowShown_ || !dates || !dates->contains(event_.id)) return;
  const QDate today = data::todayKst(data::nowOf(*read(data::clockProvider)));
  const auto flow = data::flowOf(dates->value(event_.id), event_.status, today, event_.started_on);
  // No flow leaves flowShown_ false, so a later rebuild can try again.
  if (!flow) return;
  flowShown_ = true;
  flowBox_->addWidget(new widgets::DateLine(
      flow,
      {.status = event_.status, .large = true, .quiet = quiet_, .showSpan = true, .today = today},
      this));
  // A single bin gets the date line without a graph.
  if (flow->bins.size() >= 2)
    flowBox_->addWidget(new widgets::FlowGraph(
        flow, false, wide_ ? kLeadGraphHeightWide : kLeadGraphHeightNarrow, this));
}

void HomeLead::mousePressEvent(QMouseEvent* e) { pressed_ = e->button() == Qt::LeftButton; }

// A click counts if the left button went down on the card and the release lies inside it; dragging
// off the card before letting go cancels it.
void HomeLead::mouseReleaseEvent(QMouseEvent* e) {
  if (pressed_ && rect().contains(e->position().toPoint()))
    read(core::navigatorProvider)->push(widgets::eventRoute(event_.id));
  pressed_ = false;
}

// The card takes focus, so Return, Enter and Space do what a click does. Other keys go on to the
// base class.
void HomeLead::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
    read(core::navigatorProvider)->push(widgets::eventRoute(event_.id));
    return;
  }
  ConsumerWidget::keyPressEvent(e);
}

}  // namespace home
