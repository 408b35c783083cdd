/*
 * Draws a flow's bars through FlowPainter and, in the full form, one line of three labels under
 * them. The constructor settles the form: compact or empty graphs get a fixed size and are hidden
 * from accessibility, the others stretch and take their height from heightForWidth. The labels
 * carry their colour with them, so a theme change builds them again, while their widths are set at
 * each paint. Code that reads flow_ must first rule out isEmpty(), which also covers a missing
 * flow.
 */
#include "app/widgets/flow_graph.h"

#include <QPainter>
#include <cmath>

#include "app/l10n/l.h"
#include "platform/ui/accessibility.h"

namespace widgets {
namespace {
constexpr qreal kLabelGap = 6;

QColor inkAt(const core::Ql& ql, qreal alpha) {
  QColor c = ql.ink;
  c.setAlphaF(alpha);
  return c;
}
}  // namespace

QString unitLabel(data::FlowUnit unit) {
  const l10n::L& l = l10n::L::of();
  switch (unit) {
    case data::FlowUnit::day:
      return l.graphByDay();
    case data::FlowUnit::week:
      return l.graphByWeek();
    case data::FlowUnit::month:
      return l.graphByMonth();
    case data::FlowUnit::year:
      return l.graphByYear();
  }
  // Reached only by a value outside the enumeration.
  return {};
}

FlowGraph::FlowGraph(std::optional<data::EventFlow> flow, bool compact, int height, QWidget* parent)
    : Themed(parent), flow_(std::move(flow)), compact_(compact), graphHeight_(height) {
  setLayoutDirection(Qt::LeftToRight);  // a time axis reads left to right in every language
  if (compact_ || isEmpty()) {
    setFixedSize(isEmpty() ? QSize(0, 0) : QSize(kCompactWidth, kCompactHeight));
    ui::setAccessibleHidden(this);
  } else {
    QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    ui::setAccessibleRole(this, QAccessible::StaticText);
    const l10n::L& l = l10n::L::of();
    setAccessibleName(unitLabel(flow_->unit) + QStringLiteral(", ") + l.graphPeak(flow_->peak));
    buildLabels();
  }
}

QString FlowGraph::centreLabel() const {
  if (isEmpty()) return {};
  return unitLabel(flow_->unit) + QStringLiteral(" \u00B7 ") + l10n::L::of().graphPeak(flow_->peak);
}

// Bars are the theme's ink at 22 and 42 percent opacity, the last one solid, so they follow the
// theme without colours of their own.
FlowColors FlowGraph::colors() const {
  const core::Ql q = ql();
  return {inkAt(q, 0.22), inkAt(q, 0.42), q.ink};
}

void FlowGraph::buildLabels() {
  if (compact_ || isEmpty()) return;
  ui::TextStyle s;
  s.pixelSize = 11.5;
  s.lineHeight = 1.3;
  s.tabular = true;
  s.color = ql().muted;
  leading_ =
      TextLayout({{data::dot(flow_->firstDay), s}}, {.maxLines = 1, .overflow = Overflow::fade});
  centre_ = TextLayout({{centreLabel(), s}}, {.maxLines = 1, .align = Qt::AlignHCenter});
  trailing_ = TextLayout({{data::dot(flow_->endDay), s}},
                         {.maxLines = 1, .overflow = Overflow::fade, .align = Qt::AlignTrailing});
}

void FlowGraph::themeChanged() {
  buildLabels();
  Themed::themeChanged();
}

// Repeats the pixel size and line height set in buildLabels, 11.5 x 1.3 = 14.95; change them
// together, or the height reserved no longer matches the labels.
qreal FlowGraph::labelsHeight() const { return 11.5 * 1.3; }

QRectF FlowGraph::graphRect() const {
  if (isEmpty()) return {};
  if (compact_) return QRectF(0, 0, kCompactWidth, kCompactHeight);
  return QRectF(0, 0, width(), graphHeight_);
}

// The width plays no part, as the labels keep to one line. A graph height of 72 gives 72 + 6 +
// 14.95 = 92.95, rounded up to 93 so that the labels aren't cut off.
int FlowGraph::heightForWidth(int) const {
  if (isEmpty()) return 0;
  if (compact_) return kCompactHeight;
  return int(std::ceil(graphHeight_ + kLabelGap + labelsHeight()));
}

QSize FlowGraph::sizeHint() const {
  if (isEmpty()) return {0, 0};
  if (compact_) return {kCompactWidth, kCompactHeight};
  return {320, heightForWidth(320)};
}

void FlowGraph::paintEvent(QPaintEvent*) {
  if (isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF g = graphRect();
  FlowPainter(*flow_, colors()).paint(p, g.size());
  if (compact_) return;
  // The labels get a quarter, a half and a quarter of the width: at 320 they start at 0, 80 and
  // 240. Each must be laid out for its share before it is painted.
  const qreal share = width() / 4.0, y = g.bottom() + kLabelGap;
  leading_.layout(share, Qt::LeftToRight);
  centre_.layout(2 * share, Qt::LeftToRight);
  trailing_.layout(share, Qt::LeftToRight);
  leading_.paint(p, QPointF(0, y));
  centre_.paint(p, QPointF(share, y));
  trailing_.paint(p, QPointF(3 * share, y));
}

}  // namespace widgets
