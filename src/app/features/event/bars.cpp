/*
 * Draws event counts as a strip of bars with two end dates and a caption below, and shows a
 * delayed tooltip for the bar under the pointer. barsGeometry() picks which bins fit the width;
 * shown bin i is always bin start + i of the flow, and drawing, hit testing and labels share that
 * mapping. The texts are laid out by layoutTexts(), which remembers the last width and serves both
 * measuring and painting. A theme change clears that width, so colours and heights are worked out
 * again.
 */
#include "app/features/event/bars.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/data/inputs.h"
#include "app/l10n/l.h"
#include "app/widgets/delayed_tip.h"

namespace eventpage {
namespace {

using namespace metrics;

ui::TextStyle smallStyle(const QColor& color) {
  return ui::TextStyle{
      .pixelSize = kBarLabelSize, .lineHeight = 1.4, .color = color, .tabular = true};
}

}  // namespace

Bars::Bars(data::EventFlow flow, QWidget* parent)
    : Themed(parent), flow_(std::move(flow)), locale_(l10n::L::of().localeName()) {
  setObjectName(QStringLiteral("glance-bars"));
  // Time runs left to right whatever the reading direction.
  setLayoutDirection(Qt::LeftToRight);
  // Without tracking, move events arrive only while a button is held, and hovering would show no
  // tip.
  setMouseTracking(true);
  tip_ = new widgets::DelayedTip(this, kHoverDelayMs);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  themeChanged();
}

Bars::~Bars() = default;

BarsGeometry Bars::geometryFor(qreal width) const { return barsGeometry(binCount(), width); }

// Hidden bins do not count, so the scale fits what is on screen. Shown bins 2, 7, 3 give 7; all
// zeros give 1, which keeps the scale above zero.
int Bars::peak() const {
  const BarsGeometry g = currentGeometry();
  int p = 1;
  for (int i = 0; i < g.shown; ++i) p = std::max(p, flow_.bins[size_t(g.start + i)]);
  return p;
}

bool Bars::readsRightToLeft() { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }

// With a widget 400 wide and a strip 300 wide, this is 100 in a right-to-left language and 0
// otherwise.
qreal Bars::originX() const {
  // The chart sits at the start of the reading direction; inside, time runs to the right.
  return readsRightToLeft() ? width() - currentGeometry().stripWidth : 0;
}

// Bars stand on y = kStripHeight and grow upwards, so the top is the strip height less the bar's
// height. paintEvent() works out the same rectangle but takes the peak once for all bars.
QRectF Bars::barRect(int i) const {
  const BarsGeometry g = currentGeometry();
  const qreal h = barHeight(flow_.bins[size_t(g.start + i)], peak());
  return QRectF(originX() + g.barX(i), kStripHeight - h, g.barWidth, h);
}

// The order of the tests matters: the flow's last bin is ink even when its count is zero. Other
// empty bins take the line colour, and the rest are muted at 55 percent of that colour's own
// alpha.
QColor Bars::barColor(int i) const {
  const core::Ql q = ql();
  const int index = currentGeometry().start + i;
  if (index == flow_.lastIndex) return q.ink;
  if (flow_.bins[size_t(index)] == 0) return q.line;
  QColor c = q.muted;
  c.setAlphaF(c.alphaF() * 0.55f);
  return c;
}

bool Bars::hasNumber(int i) const { return flow_.bins[size_t(currentGeometry().start + i)] > 0; }

QString Bars::tooltipText(int i) const {
  const int index = currentGeometry().start + i;
  const l10n::L& l = l10n::L::of();
  return binLabel(locale_, flow_.unit, binDate(flow_, index)) + QStringLiteral(" \u00B7 ") +
         l.entriesCount(flow_.bins[size_t(index)]);
}

QString Bars::firstLabel() const {
  const BarsGeometry g = currentGeometry();
  return binLabel(locale_, flow_.unit, binDate(flow_, g.start));
}

// With start 10 and 5 bins shown, the last one is bin 14.
QString Bars::lastLabel() const {
  const BarsGeometry g = currentGeometry();
  return binLabel(locale_, flow_.unit, binDate(flow_, g.start + g.shown - 1));
}

int Bars::columnAt(QPointF p) const {
  const BarsGeometry g = currentGeometry();
  if (p.y() < 0 || p.y() > kStripHeight || g.shown == 0) return -1;
  // Each column owns its bar and half of the gaps beside it.
  const int i = int(std::floor((p.x() - originX() + g.gap / 2) / (g.barWidth + g.gap)));
  return i >= 0 && i < g.shown ? i : -1;
}

void Bars::themeChanged() {
  laidWidth_ = -1;
  updateGeometry();
  update();
}

// The width is the only key of this cache, so whatever else alters the texts has to reset
// laidWidth_ first. It is const because heightForWidth() calls it, possibly for a width the widget
// never gets.
void Bars::layoutTexts(qreal width) const {
  if (laidWidth_ == width) return;
  laidWidth_ = width;
  const core::Ql q = ql();
  const BarsGeometry g = geometryFor(width);
  const bool two = g.shown > 1;
  // The texts read in the language's direction; the first date stays at the left.
  const Qt::LayoutDirection dir = readsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  // Leading means the right side in right-to-left text, so the two alignments swap to keep the
  // first date physically at the left.
  const Qt::Alignment left = dir == Qt::RightToLeft ? Qt::AlignTrailing : Qt::AlignLeading;
  const Qt::Alignment right = dir == Qt::RightToLeft ? Qt::AlignLeading : Qt::AlignTrailing;
  first_.setOptions({.maxLines = 2, .align = left});
  last_.setOptions({.maxLines = 2, .align = right});
  // A strip of 300 with a label gap of 20 leaves 140 for each date. A single bin gives its one
  // date the whole strip, and the last label stays empty so the date is not written twice.
  const qreal each = two ? std::max(qreal(1), (g.stripWidth - kBarLabelGap) / 2) : g.stripWidth;
  first_.setSpans({{binLabel(locale_, flow_.unit, binDate(flow_, g.start)), smallStyle(q.muted)}});
  first_.layout(each, dir);
  last_.setSpans(
      {{two ? binLabel(locale_, flow_.unit, binDate(flow_, g.start + g.shown - 1)) : QString(),
        smallStyle(q.muted)}});
  last_.layout(each, dir);
  lastBox_ = each;
  caption_.setSpans({{unitCaption(l10n::L::of(), flow_.unit), smallStyle(q.muted)}});
  caption_.layout(std::max(qreal(1), g.stripWidth), dir);
}

// Either date may wrap to a second line, so the taller one sets the room. Rounding up keeps the
// caption from being cut.
int Bars::heightForWidth(int width) const {
  layoutTexts(width);
  const qreal labels = std::max(first_.size().height(), last_.size().height());
  return int(std::ceil(kStripHeight + kBarsToLabelsGap + labels + kLabelsToCaptionGap +
                       caption_.size().height()));
}

QSize Bars::sizeHint() const {
  const int w = std::max(kBarsMinWidth, width() > 0 ? width() : kBarsHintWidth);
  return {w, heightForWidth(w)};
}

void Bars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const core::Ql q = ql();
  const BarsGeometry g = currentGeometry();
  const int top = peak();
  const qreal x0 = originX();
  QFont numberFont = ui::TextStyle{.pixelSize = kBarNumberSize, .weight = 700}.font();
  const QFontMetricsF fm(numberFont);
  p.setFont(numberFont);
  for (int i = 0; i < g.shown; ++i) {
    const int v = flow_.bins[size_t(g.start + i)];
    const qreal h = barHeight(v, top);
    const QRectF bar(x0 + g.barX(i), kStripHeight - h, g.barWidth, h);
    QPainterPath path;
    // Half the shorter side is the limit, so the two corners cannot cross: with a corner radius of
    // 3, a bar 12 wide and 2 high gets 1.
    const qreal r = std::min<qreal>(kBarCornerRadius, std::min(bar.width(), bar.height()) / 2);
    path.moveTo(bar.bottomLeft());
    path.lineTo(bar.left(), bar.top() + r);
    path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
    path.lineTo(bar.right() - r, bar.top());
    path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
    path.lineTo(bar.bottomRight());
    path.closeSubpath();
    p.fillPath(path, barColor(i));
    if (v <= 0) continue;
    const QString text = QString::number(v);
    const qreal tw = fm.horizontalAdvance(text);
    // A number wider than its bar shrinks to fit: 20 over a bar of 10 is drawn at half size.
    // Scaling happens around the point above the bar's middle, so the number stays centred there.
    const qreal scale = tw > g.barWidth ? g.barWidth / tw : 1.0;
    p.save();
    p.translate(bar.center().x(), bar.top() - kBarNumberGap);
    p.scale(scale, scale);
    p.setPen(q.muted);
    p.drawText(QPointF(-tw / 2, -fm.descent()), text);
    p.restore();
  }
  // A height query may have laid the texts out for another width since the last paint.
  layoutTexts(width());
  const qreal labelsTop = kStripHeight + kBarsToLabelsGap;
  first_.paint(p, QPointF(x0, labelsTop));
  // The last label's box ends with the strip; its text sits at the box's right end.
  if (g.shown > 1) last_.paint(p, QPointF(x0 + g.stripWidth - lastBox_, labelsTop));
  const qreal labels = std::max(first_.size().height(), last_.size().height());
  caption_.paint(p, QPointF(x0, labelsTop + labels + kLabelsToCaptionGap));
}

void Bars::mouseMoveEvent(QMouseEvent* e) {
  const int column = columnAt(e->position());
  hovered_ = column;
  if (column < 0) {
    tip_->leave();
    return;
  }
  tip_->hover(tooltipText(column), e->globalPosition().toPoint());
}

void Bars::leaveEvent(QEvent*) {
  hovered_ = -1;
  tip_->leave();
}

QString Bars::shownTip() const { return tip_->shown(); }

}  // namespace eventpage
