/*
 * Turns a build function into styled spans, lays them out for the widget's width and paints them.
 * refresh() runs the build function with the current tokens, and layoutFor() is the one place that
 * lays the text out, for measuring and painting alike. The last width and direction are cached,
 * and a change of spans, options or padding clears that cache.
 */
#include "app/widgets/styled_text.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace widgets {

StyledText::StyledText(QWidget* parent) : Themed(ui::TapTarget::Feedback::ring, parent) {
  QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
  p.setHeightForWidth(true);
  setSizePolicy(p);
}

void StyledText::setBuild(Build build) {
  build_ = std::move(build);
  refresh();
}

void StyledText::setOptions(TextOptions options) {
  block_.setOptions(options);
  laidWidth_ = -1;
  updateGeometry();
  update();
}

void StyledText::setPadding(QMarginsF padding) {
  padding_ = padding;
  laidWidth_ = -1;
  updateGeometry();
  update();
}

void StyledText::refresh() {
  // Kept so that event() can tell, after a change of parent, whether the spans still match the
  // tokens in force.
  builtWith_ = ql();
  block_.setSpans(build_ ? build_(builtWith_) : QList<Span>{});
  laidWidth_ = -1;
  setAccessibleName(block_.plainText());
  updateGeometry();
  update();
}

void StyledText::themeChanged() { refresh(); }

void StyledText::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LayoutDirectionChange) {
    laidWidth_ = -1;
    update();
  }
  Themed::changeEvent(e);
}

bool StyledText::event(QEvent* e) {
  // Built before it was put into a subtree with its own tokens: build again from those.
  if (e->type() == QEvent::ParentChange && ql() != builtWith_) refresh();
  return Themed::event(e);
}

QSizeF StyledText::layoutFor(qreal width) const {
  // Clamped to zero or more, so the inner width can never equal -1, the value that marks the
  // layout as stale.
  const qreal inner = std::max<qreal>(0, width - padding_.left() - padding_.right());
  if (inner != laidWidth_ || layoutDirection() != laidDirection_) {
    block_.layout(inner, layoutDirection());
    laidWidth_ = inner;
    laidDirection_ = layoutDirection();
  }
  return block_.size();
}

const TextLayout& StyledText::block() const {
  layoutFor(width());
  return block_;
}

void StyledText::releaseLayout() {
  block_.release();
  // Without this the next layoutFor() at the same width would take the released lines as still
  // laid out.
  laidWidth_ = -1;
}

QString StyledText::text() const { return block_.plainText(); }

QSize StyledText::sizeHint() const {
  // Rounded up so that a fraction of a pixel does not force a wrap: 80.3 px of text with 8 px on
  // each side asks for 97.
  const qreal w = std::ceil(block_.naturalWidth() + padding_.left() + padding_.right());
  return QSize(int(w), heightForWidth(int(w)));
}

// One line high and only as wide as the padding, so a layout may squeeze the text down to nothing.
QSize StyledText::minimumSizeHint() const {
  const int h = int(std::ceil(block_.lineAdvance() + padding_.top() + padding_.bottom()));
  return QSize(int(std::ceil(padding_.left() + padding_.right())), h);
}

int StyledText::heightForWidth(int width) const {
  // Nothing fits in no width: one line, without laying the text out for it.
  if (width - padding_.left() - padding_.right() <= 0) return minimumSizeHint().height();
  const QSizeF s = layoutFor(width);
  return int(std::ceil(s.height() + padding_.top() + padding_.bottom()));
}

void StyledText::paintEvent(QPaintEvent*) {
  layoutFor(width());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  paintBackground(p);
  // Padding mirrors in right-to-left; a box taller than the text centres it.
  const qreal x = layoutDirection() == Qt::RightToLeft ? padding_.right() : padding_.left();
  // In a 40 px box with 4 px padding above and below, 18 px of text leaves 14 spare and starts at
  // 4 + 7 = 11. Negative spare counts as zero, which keeps the first line at the top padding.
  const qreal spare = height() - block_.size().height() - padding_.top() - padding_.bottom();
  block_.paint(p, QPointF(x, padding_.top() + std::max<qreal>(0, spare / 2)));
}

}  // namespace widgets
