#include "platform/ui/reading_order.h"

#include <QApplication>
#include <algorithm>

namespace ui {

QList<QWidget*> readingOrder(QWidget* scope) {
  struct Placed {
    QWidget* widget;
    QRect box;  // in the scope's coordinates
  };
  std::vector<Placed> placed;
  for (QWidget* w : scope->findChildren<QWidget*>()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || w->focusProxy() ||
        !w->isVisibleTo(scope) || w->isWindow())
      continue;
    placed.push_back({w, QRect(w->mapTo(scope, QPoint(0, 0)), w->size())});
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.box.top() < b.box.top();
  });
  const bool rtl = scope->layoutDirection() == Qt::RightToLeft;
  QList<QWidget*> order;
  for (size_t start = 0; start < placed.size();) {
    // One line: every widget that starts above the bottom of the line's first one.
    size_t end = start + 1;
    while (end < placed.size() && placed[end].box.top() < placed[start].box.bottom()) ++end;
    std::stable_sort(placed.begin() + qsizetype(start), placed.begin() + qsizetype(end),
                     [rtl](const Placed& a, const Placed& b) {
                       return rtl ? a.box.right() > b.box.right() : a.box.left() < b.box.left();
                     });
    for (size_t i = start; i < end; ++i) order << placed[i].widget;
    start = end;
  }
  return order;
}

bool focusInReadingOrder(QWidget* scope, bool next) {
  QWidget* focused = QApplication::focusWidget();
  if (!focused || !scope->isAncestorOf(focused)) return false;
  const QList<QWidget*> order = readingOrder(scope);
  if (order.isEmpty()) return false;
  qsizetype at = order.indexOf(focused);
  // Focus on something Tab does not reach (a text field's inner part): start from its
  // nearest reached ancestor, else from the ends.
  for (QWidget* w = focused; at < 0 && w && w != scope; w = w->parentWidget())
    at = order.indexOf(w);
  const qsizetype n = order.size();
  const qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
  order[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace ui
