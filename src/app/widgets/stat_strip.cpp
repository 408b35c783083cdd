/*
 * Shows labelled figures in equal cells between two thin rules. rebuildBlocks makes the text
 * blocks from the palette, layoutFor fits them to a width and records the tallest cell, and
 * painting places them. The blocks are shared by measuring and painting, so whoever reads them
 * calls layoutFor with its own width first.
 */
#include "app/widgets/stat_strip.h"

#include <QPainter>
#include <cmath>

namespace widgets {
namespace {
constexpr qreal kVertical = 12, kTrailing = 6, kLeading = 10, kGap = 2;
}

StatStrip::StatStrip(QList<StatItem> items, QWidget* parent)
    : Themed(parent), items_(std::move(items)) {
  QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Fixed);
  p.setHeightForWidth(true);
  setSizePolicy(p);
  rebuildBlocks();
  QStringList names;
  for (const StatItem& it : items_) names << it.label + QLatin1Char(' ') + it.value;
  setAccessibleName(names.join(QStringLiteral(", ")));
}

void StatStrip::rebuildBlocks() {
  const core::Ql q = ql();
  labels_.clear();
  values_.clear();
  const qreal size = valueSize();
  ui::TextStyle value;
  value.family = QString::fromLatin1(core::kFontFamily);
  value.pixelSize = size;
  value.weight = 800;
  // Tightens in proportion to the size: at 20 pixels the spacing is -0.8.
  value.letterSpacing = -0.04 * size;
  value.lineHeight = 1.15;
  value.tabular = true;
  value.color = q.ink;
  for (const StatItem& it : items_) {
    labels_.append(TextLayout({{it.label, core::metaStyle(q)}}, {.maxLines = 1}));
    values_.append(
        TextLayout({{it.value, value}}, {.maxLines = 1, .overflow = Overflow::scaleDown}));
  }
  // The new blocks have not been laid out, so the next layoutFor must not take its early return.
  laidWidth_ = -1;
}

void StatStrip::themeChanged() {
  rebuildBlocks();
  Themed::themeChanged();
}

// Leaves out the top and bottom pixel, where the rules are drawn.
QRectF StatStrip::cellRect(int i) const {
  const qreal w = items_.isEmpty() ? 0 : qreal(width()) / items_.size();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const qreal x = rtl ? width() - (i + 1) * w : i * w;
  return QRectF(x, 1, w, height() - 2);
}

const TextLayout& StatStrip::valueBlock(int i) const {
  layoutFor(width());
  return values_[i];
}

// Does nothing when the width is the one last laid; a size query at another width replaces the
// layout, and painting then lays it again.
void StatStrip::layoutFor(qreal width) const {
  if (width == laidWidth_) return;
  laidWidth_ = width;
  const qreal cell = items_.isEmpty() ? 0 : width / items_.size();
  qreal tallest = 0;
  for (int i = 0; i < items_.size(); ++i) {
    // The first cell has no leading gap, so its text starts at the strip's edge. At width 320 with
    // four items, cells are 80 wide and the text gets 74 in the first and 64 in the others. The
    // floor of 0 covers cells narrower than their gaps.
    const qreal inner = std::max<qreal>(0, cell - kTrailing - (i > 0 ? kLeading : 0));
    const qreal h = labels_[i].layout(inner, layoutDirection()).height() + kGap +
                    values_[i].layout(inner, layoutDirection()).height();
    tallest = std::max(tallest, h);
  }
  contentHeight_ = tallest;
}

int StatStrip::heightForWidth(int width) const {
  layoutFor(width);
  // Adds 24 for the padding and 2 for the rules: a tallest cell of 40 gives 66.
  return int(std::ceil(contentHeight_ + 2 * kVertical + 2));
}

QSize StatStrip::sizeHint() const { return {320, heightForWidth(320)}; }

void StatStrip::paintEvent(QPaintEvent*) {
  layoutFor(width());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const core::Ql q = ql();
  p.fillRect(QRectF(0, 0, width(), 1), q.line);
  p.fillRect(QRectF(0, height() - 1, width(), 1), q.line);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (int i = 0; i < items_.size(); ++i) {
    const QRectF cell = cellRect(i);
    const qreal lead = i > 0 ? kLeading : 0;
    if (hasSeparator(i))
      p.fillRect(QRectF(rtl ? cell.right() - 1 : cell.left(), cell.top(), 1, cell.height()),
                 q.line);
    // Right-to-left, the trailing gap is on the left: in an 80-pixel cell the text spans 6 to 70,
    // leaving the leading 10 beside the separator.
    const qreal x = rtl ? cell.left() + kTrailing : cell.left() + lead;
    const qreal y = cell.top() + kVertical;
    labels_[i].paint(p, QPointF(x, y));
    values_[i].paint(p, QPointF(x, y + labels_[i].size().height() + kGap));
  }
}

}  // namespace widgets
