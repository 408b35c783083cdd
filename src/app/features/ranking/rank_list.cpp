/*
 * Shows the ranking as a column of tappable rows. RankList::rebuild() watches the flow dates of
 * the listed events and hands each RankRow its item and, where dates exist, a flow. Until the
 * dates have loaded the rows stand without a date line and sparkline; they are deleted and made
 * again when the set of events with dates changes. A row gets its data through its constructor,
 * and so does the RankMove it may hold at its end.
 */
#include "app/features/ranking/rank_list.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/data/providers.h"
#include "app/features/ranking/ranking_style.h"
#include "app/l10n/l.h"
#include "app/widgets/date_line.h"
#include "app/widgets/flow_graph.h"
#include "app/widgets/icon.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/labels.h"
#include "app/widgets/meta_line.h"
#include "app/widgets/routes.h"
#include "app/widgets/styled_text.h"
#include "platform/ui/accessibility.h"

namespace ranking {
using namespace metrics;
namespace {

// The text column hides the sparkline when it is narrower than the row's minimum.
class TextColumn : public QWidget {
 public:
  using QWidget::QWidget;
  // Stays null in a row without a flow, so it has to be tested before use.
  widgets::FlowGraph* sparkline = nullptr;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (sparkline) sparkline->setVisible(width() >= RankRow::kSparklineMinWidth);
  }
};

}  // namespace

// The change is the previous rank minus the present one, because a smaller rank is better: from 5
// to 2 gives 3 and counts as up, from 2 to 5 gives -3 and counts as down. An item without a
// previous rank is fresh, and an equal rank sets neither field.
RankMove::RankMove(const data::RankItem& row, QWidget* parent) : Themed(parent) {
  setObjectName(QStringLiteral("rank-move"));
  if (!row.prev_rank) {
    kind_ = Kind::fresh;
  } else if (*row.prev_rank != row.rank) {
    change_ = *row.prev_rank - row.rank;
    kind_ = change_ > 0 ? Kind::up : Kind::down;
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  const l10n::L& l = l10n::L::of();
  // The accessible number keeps its sign, since the direction is otherwise shown only by the
  // painted triangle.
  if (kind_ == Kind::fresh)
    setAccessibleName(l.miniNewTag());
  else if (kind_ != Kind::none)
    setAccessibleName(QString::number(change_));
}

// The size policy is fixed, so this hint decides the room paintEvent() gets. Font size, weight and
// text must match what is drawn there, or the text could be cut; an unchanged rank takes no room.
QSize RankMove::sizeHint() const {
  if (kind_ == Kind::none) return {0, 0};
  QFont f = font();
  f.setPixelSize(kMoveTextSize);
  f.setBold(true);
  const QFontMetrics fm(f);
  const QString text =
      kind_ == Kind::fresh ? l10n::L::of().miniNewTag() : QString::number(std::abs(change_));
  const int triangle = kind_ == Kind::fresh ? 0 : kMoveTriangleRoom;
  return {triangle + fm.horizontalAdvance(text) + kMoveTextSlack, fm.height()};
}

void RankMove::paintEvent(QPaintEvent*) {
  if (kind_ == Kind::none) return;
  const core::Ql q = ql();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f = font();
  f.setPixelSize(kMoveTextSize);
  f.setBold(true);
  p.setFont(f);
  const QColor c = kind_ == Kind::down ? q.muted : q.ink;
  p.setPen(c);
  if (kind_ == Kind::fresh) {
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading, l10n::L::of().miniNewTag());
    return;
  }
  const qreal cy = height() / 2.0;
  // The triangle is 8 pixels high and centred on the line, and the number starts after the room
  // that sizeHint() reserved for it.
  widgets::paintIcon(p, QRectF(0, cy - 4, 8, 8),
                     kind_ == Kind::up ? QStringLiteral("rank-up") : QStringLiteral("rank-down"),
                     {c});
  p.drawText(QRect(kMoveTriangleRoom, 0, width() - kMoveTriangleRoom, height()),
             Qt::AlignVCenter | Qt::AlignLeft, QString::number(std::abs(change_)));
}

RankRow::RankRow(const data::RankItem& row, std::optional<data::EventFlow> flow, QDate today,
                 QWidget* parent)
    : Themed(ui::TapTarget::Feedback::ring, parent), row_(row), flow_(std::move(flow)) {
  setObjectName(QStringLiteral("rank-row"));
  ui::setAccessibleRole(this, QAccessible::Link);
  setOnTap([this, id = row_.event_id] { core::navigatorOf(this).push(widgets::eventRoute(id)); });
  const l10n::L& l = l10n::L::of();

  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, kRowPaddingTop, 0, kRowPaddingBottom);
  line->setSpacing(kRowGap);

  auto* rank = new widgets::StyledText(this);
  rank->setObjectName(QStringLiteral("rank-number"));
  rank->setFixedWidth(kRankWidth);
  // A rank too wide for the fixed column is made smaller rather than cut, so the titles of all
  // rows still start at the same place.
  rank->setOptions({.maxLines = 1, .overflow = widgets::Overflow::scaleDown});
  rank->setBuild([n = row_.rank](const core::Ql& ql) {
    return QList<widgets::Span>{{QString::number(n), core::headStyle(kRankSize).withColor(ql.ink)}};
  });
  line->addWidget(rank, 0, Qt::AlignTop);

  auto* text = new TextColumn(this);
  text_ = text;
  auto* col = new QVBoxLayout(text);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(kRowTextsGap);
  auto* title = new widgets::StyledText(text);
  title->setObjectName(QStringLiteral("rank-title"));
  title->setOptions({.maxLines = 2});
  title->setBuild([t = widgets::keepAll(row_.title)](const core::Ql& ql) {
    return QList<widgets::Span>{
        {t, core::headStyle(kRowTitleSize, {.weight = 700}).withColor(ql.ink)}};
  });
  col->addWidget(title);
  QStringList meta{widgets::categoryLabel(l, row_.category)};
  if (row_.trends) meta << l.rankTrending();
  meta << l.entriesCount(row_.new_entries);
  col->addWidget(new widgets::MetaLine(meta, std::nullopt, 1, false, text));
  // Without a flow neither the date line nor the sparkline is made, and the row ends at the meta
  // line.
  if (flow_) {
    auto* flowRow = new QHBoxLayout;
    flowRow->setSpacing(kRowFlowGap);
    dateLine_ = new widgets::DateLine(flow_, {.status = row_.status, .today = today}, text);
    sparkline_ = new widgets::FlowGraph(flow_, true, widgets::FlowGraph::kCompactHeight, text);
    flowRow->addWidget(dateLine_, 1);
    flowRow->addWidget(sparkline_, 0, Qt::AlignVCenter);
    // From here on each resize of the column decides whether the sparkline shows.
    text->sparkline = sparkline_;
    col->addLayout(flowRow);
  }
  line->addWidget(text, 1);

  // The mark needs an earlier snapshot to compare with: without this test, a missing prev_rank
  // would show the row as new even when there was nothing to be new against.
  if (row_.prev_snapshot) {
    move_ = new RankMove(row_, this);
    line->addWidget(move_, 0, Qt::AlignVCenter);
  }
}

// isHidden() asks for the sparkline's own state, so a row whose window is not on screen yet can
// still answer true.
bool RankRow::sparklineShown() const { return sparkline_ && !sparkline_->isHidden(); }

void RankRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (isPressed()) p.fillRect(rect(), ql().press());
  // Drawn after the press tint, so the rule at the bottom stays visible while the row is pressed.
  p.fillRect(QRect(0, height() - kRowRuleThickness, width(), kRowRuleThickness), ql().line);
}

RankList::RankList(QList<data::RankItem> rows, QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container), rows_(std::move(rows)) {
  setObjectName(QStringLiteral("rank-list"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  rebuildNow();
}

void RankList::rebuild() {
  QStringList ids;
  for (const data::RankItem& r : rows_) ids << r.event_id;
  data::FlowDates dates;
  const auto value = watch(data::flowDatesProvider(data::flowKey(ids)));
  // While the dates are loading, or when there is no value, `dates` stays empty and the rows are
  // built without flows.
  if (!value.isLoading() && value.hasValue()) dates = value.value();
  QStringList withFlow;
  for (const QString& id : ids)
    if (dates.contains(id)) withFlow << id;
  // built_ is needed besides the comparison: on a first run without dates both lists are empty and
  // equal, and no row would be made.
  if (built_ && withFlow == withFlow_) return;
  built_ = true;
  withFlow_ = withFlow;
  // A deleted widget leaves its layout by itself, so column_ needs no clearing, but rowWidgets_
  // would keep dangling pointers.
  for (RankRow* r : rowWidgets_) delete r;
  rowWidgets_.clear();
  // Read once for the whole list, so the rows agree on the day even if midnight passes during the
  // loop.
  const QDate today = data::todayKst(data::nowOf(*read(data::clockProvider)));
  for (const data::RankItem& r : rows_) {
    std::optional<data::EventFlow> flow;
    if (auto it = dates.constFind(r.event_id); it != dates.cend())
      flow = data::flowOf(*it, r.status, today);
    auto* row = new RankRow(r, flow, today, this);
    column_->addWidget(row);
    rowWidgets_.append(row);
  }
}

}  // namespace ranking
