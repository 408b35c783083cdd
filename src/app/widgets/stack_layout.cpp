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

void StackLayout::measure() const {
  if (measuredValid_) return;
  measured_.assign(size_t(items_.size()), Measure{});
  int hintW = 0, hintH = 0, minW = 0, minH = 0;
  for (qsizetype i = 0; i < items_.size(); ++i) {
    const QLayoutItem* item = items_[i].item;
    Measure& m = measured_[size_t(i)];
    m.empty = item->isEmpty();
    if (m.empty) continue;
    m.hfw = item->hasHeightForWidth();
    m.hint = item->sizeHint();
    m.min = item->minimumSize();
    m.maxHeight = item->maximumSize().height();
    hintW = std::max(hintW, m.hint.width());
    hintH += m.hint.height();
    minW = std::max(minW, m.min.width());
    minH += m.min.height();
  }
  const QMargins margins = contentsMargins();
  const QSize edges(margins.left() + margins.right(), margins.top() + margins.bottom());
  hint_ = QSize(hintW, hintH) + edges;
  minimum_ = QSize(minW, minH) + edges;
  measuredValid_ = true;
}

const std::vector<int>& StackLayout::heightsAt(int inner) const {
  if (inner == heightsWidth_[1]) {
    std::swap(heightsWidth_[0], heightsWidth_[1]);
    std::swap(heights_[0], heights_[1]);
    std::swap(heightsSum_[0], heightsSum_[1]);
  }
  if (inner != heightsWidth_[0]) {
    measure();
    std::swap(heightsWidth_[0], heightsWidth_[1]);
    std::swap(heights_[0], heights_[1]);
    std::swap(heightsSum_[0], heightsSum_[1]);
    std::vector<int>& heights = heights_[0];
    heights.assign(measured_.size(), -1);  // -1: the item takes no space
    int sum = 0;
    for (size_t i = 0; i < measured_.size(); ++i) {
      const Measure& m = measured_[i];
      if (m.empty) continue;
      const int h = m.hfw ? items_[qsizetype(i)].item->heightForWidth(inner) : m.hint.height();
      heights[i] = std::clamp(h, m.min.height(), std::max(m.min.height(), m.maxHeight));
      sum += heights[i];
    }
    heightsWidth_[0] = inner;
    heightsSum_[0] = sum;
  }
  return heights_[0];
}

QSize StackLayout::sizeHint() const {
  measure();
  return hint_;
}

QSize StackLayout::minimumSize() const {
  measure();
  return minimum_;
}

int StackLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  heightsAt(width - m.left() - m.right());
  return heightsSum_[0] + m.top() + m.bottom();
}

void StackLayout::invalidate() {
  heightsWidth_[0] = heightsWidth_[1] = -1;
  measuredValid_ = false;
  QLayout::invalidate();
}

void StackLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect r = contentsRect();
  // A copy: placing an item may lay out its insides, which may ask the stack again.
  const std::vector<int> heights = heightsAt(r.width());
  int y = r.y();
  lastMoved_ = 0;
  for (qsizetype i = 0; i < items_.size(); ++i) {
    Item& it = items_[i];
    // A hidden item keeps its place and takes none.
    if (heights[size_t(i)] < 0) continue;
    const QRect target(r.x(), y, r.width(), heights[size_t(i)]);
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
