#include "app/widgets/stack_layout.h"

#include <QWidget>
#include <algorithm>

namespace widgets {

StackLayout::~StackLayout() {
  while (!items_.isEmpty()) delete items_.takeLast().item;
}

void StackLayout::insertWidget(int index, QWidget* w) {
  addChildWidget(w);
  // The item keeps the widget's size hints until the widget says they changed, so asking
  // an unchanged item again costs a lookup.
  auto* item = new QWidgetItemV2(w);
  if (index < 0 || index > items_.size()) index = int(items_.size());
  items_.insert(index, {item, QRect()});
  invalidate();
}

void StackLayout::addItem(QLayoutItem* item) {
  items_.append({item, QRect()});
  invalidate();
}

QLayoutItem* StackLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_[index].item : nullptr;
}

QLayoutItem* StackLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index).item;
  invalidate();
  return item;
}

int StackLayout::heightOf(const QLayoutItem* item, int width) {
  if (item->isEmpty()) return 0;
  const int h = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
  return std::clamp(h, item->minimumSize().height(),
                    std::max(item->minimumSize().height(), item->maximumSize().height()));
}

void StackLayout::measureHints() const {
  if (hintsValid_) return;
  int hintW = 0, hintH = 0, minW = 0, minH = 0;
  for (const Item& it : items_) {
    if (it.item->isEmpty()) continue;
    const QSize hint = it.item->sizeHint();
    const QSize min = it.item->minimumSize();
    hintW = std::max(hintW, hint.width());
    hintH += hint.height();
    minW = std::max(minW, min.width());
    minH += min.height();
  }
  const QMargins m = contentsMargins();
  const QSize edges(m.left() + m.right(), m.top() + m.bottom());
  hint_ = QSize(hintW, hintH) + edges;
  minimum_ = QSize(minW, minH) + edges;
  hintsValid_ = true;
}

QSize StackLayout::sizeHint() const {
  measureHints();
  return hint_;
}

QSize StackLayout::minimumSize() const {
  measureHints();
  return minimum_;
}

int StackLayout::heightForWidth(int width) const {
  if (width == sumWidth_[1]) {
    std::swap(sumWidth_[0], sumWidth_[1]);
    std::swap(sumHeight_[0], sumHeight_[1]);
  }
  if (width != sumWidth_[0]) {
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    int sum = m.top() + m.bottom();
    for (const Item& it : items_) sum += heightOf(it.item, inner);
    sumWidth_[1] = sumWidth_[0];
    sumHeight_[1] = sumHeight_[0];
    sumWidth_[0] = width;
    sumHeight_[0] = sum;
  }
  return sumHeight_[0];
}

void StackLayout::invalidate() {
  sumWidth_[0] = sumWidth_[1] = -1;
  hintsValid_ = false;
  QLayout::invalidate();
}

void StackLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect r = contentsRect();
  int y = r.y();
  lastMoved_ = 0;
  for (Item& it : items_) {
    // A hidden item keeps its place and takes none.
    if (it.item->isEmpty()) continue;
    const QRect target(r.x(), y, r.width(), heightOf(it.item, r.width()));
    // An item where it already stands is left alone: even the same geometry set again marks
    // the widget for Qt's next look at what covers what.
    if (it.placed != target) {
      it.item->setGeometry(target);
      it.placed = target;
      ++lastMoved_;
    }
    y += target.height();
  }
}

}  // namespace widgets
