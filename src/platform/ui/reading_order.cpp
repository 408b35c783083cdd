#include "platform/ui/reading_order.h"

#include <QApplication>
#include <QScrollArea>
#include <algorithm>

namespace ui {
namespace {

// Where `w` stands in `scope` with every scroll area between them scrolled to its start: a
// page's order does not change as Tab scrolls it.
QPoint unscrolledPos(QWidget* w, QWidget* scope) {
  QPoint at;
  for (QWidget* child = w; child && child != scope; child = child->parentWidget()) {
    QWidget* viewport = child->parentWidget();
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    if (area && area->viewport() == viewport && area->widget() == child) {
      // At its start a scrolled content is at the top and on the side its lines start.
      const bool rtl = area->layoutDirection() == Qt::RightToLeft;
      at.rx() += rtl ? std::min(0, viewport->width() - child->width()) : 0;
    } else {
      at += child->pos();
    }
  }
  return at;
}

}  // namespace

QList<QWidget*> readingOrder(QWidget* scope) {
  struct Placed {
    QWidget* widget;
    QRect box;                    // in the scope's coordinates, unscrolled
    QScrollArea* area = nullptr;  // set: stands for everything the area scrolls
  };
  std::vector<Placed> placed;
  QList<QScrollArea*> areas;
  for (QWidget* w : scope->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(scope) || w->isWindow() || w->size().isEmpty()) continue;
    // What a scroll area holds is read where the area stands on the page, in its own order:
    // a long list ends where its area ends, before what stands below the area.
    QScrollArea* inside = nullptr;
    for (QWidget* up = w->parentWidget(); up && up != scope; up = up->parentWidget()) {
      if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget()) inside = area;
    }
    if (inside) {
      if (!areas.contains(inside)) {
        areas << inside;
        placed.push_back({inside, QRect(unscrolledPos(inside, scope), inside->size()), inside});
      }
      continue;
    }
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || w->focusProxy()) continue;
    placed.push_back({w, QRect(unscrolledPos(w, scope), w->size())});
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.box.top() < b.box.top(); });
  const bool rtl = scope->layoutDirection() == Qt::RightToLeft;
  // Two boxes share a line when each one's middle is within the other's height: a tall box
  // (a scrolled area, a card) does not pull in what stands beside part of it.
  auto oneLine = [](const QRect& a, const QRect& b) {
    const int am = a.center().y(), bm = b.center().y();
    return am >= b.top() && am <= b.bottom() && bm >= a.top() && bm <= a.bottom();
  };
  QList<QWidget*> order;
  std::vector<bool> taken(placed.size(), false);
  std::vector<Placed> line;
  for (size_t first = 0; first < placed.size(); ++first) {
    if (taken[first]) continue;
    const QRect& head = placed[first].box;
    line.clear();
    for (size_t i = first; i < placed.size() && placed[i].box.top() <= head.bottom(); ++i) {
      if (taken[i] || !oneLine(head, placed[i].box)) continue;
      taken[i] = true;
      line.push_back(placed[i]);
    }
    std::stable_sort(line.begin(), line.end(), [rtl](const Placed& a, const Placed& b) {
      return rtl ? a.box.right() > b.box.right() : a.box.left() < b.box.left();
    });
    for (const Placed& p : line) {
      if (p.area)
        order << readingOrder(p.area->widget());
      else
        order << p.widget;
    }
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
