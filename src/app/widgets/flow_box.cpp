/*
 * Places child widgets in wrapping lines by itself, without a QLayout. The two arrange methods
 * serve for measuring as well as placing: with `apply` false they only return the height for a
 * width, with true they also set the geometries. Height and size hint are cached, so whatever can
 * alter an item's size or visibility has to clear the caches before the next measurement. As no
 * layout does the listening, event() watches for removed children and changed items.
 */
#include "app/widgets/flow_box.h"

#include <QChildEvent>
#include <QEvent>
#include <cmath>
#include <vector>

namespace widgets {

FlowBox::FlowBox(int spacing, int lineSpacing, QWidget* parent)
    : QWidget(parent), spacing_(spacing), lineSpacing_(lineSpacing) {
  QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
  p.setHeightForWidth(true);
  setSizePolicy(p);
}

// The box becomes the widget's parent and so its owner; when the widget is deleted or moved
// elsewhere, ChildRemoved takes it out of items_.
void FlowBox::addWidget(QWidget* w) {
  w->setParent(this);
  items_.append(w);
  hint_.reset();
  hfwWidth_ = -1;
  updateGeometry();
}

void FlowBox::setMargins(QMargins m) {
  margins_ = m;
  hint_.reset();
  hfwWidth_ = -1;
  updateGeometry();
}

// Both modes break lines at the same places and give the same height, so the cached size hint can
// stay.
void FlowBox::setSpread(bool spread) {
  spread_ = spread;
  hfwWidth_ = -1;
  if (isVisible()) arrange(width(), true);
}

void FlowBox::itemsChanged() {
  const std::optional<QSize> before = hint_;
  hint_.reset();
  hfwWidth_ = -1;
  if (before && *before != sizeHint()) updateGeometry();
}

// Fills each line until the next item no longer fits. With 100 pixels inside, a spacing of 6 and
// items 40, 40 and 30 wide, they would start at 0, 46 and 92; 92 + 30 exceeds 100, so the third
// opens a new line. Returns the height with margins, or 0 when no item is shown.
int FlowBox::arrange(int width, bool apply) const {
  if (spread_) return arrangeSpread(width, apply);
  const int inner = std::max(1, width - margins_.left() - margins_.right());
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  int x = 0, y = margins_.top(), lineH = 0;
  bool first = true;
  for (QWidget* w : items_) {
    if (w->isHidden()) continue;
    const QSize hint = w->sizeHint();
    // No item is wider than the line, so one that starts a line always fits.
    const int iw = std::min(hint.width(), inner);
    const int ih = w->hasHeightForWidth() ? w->heightForWidth(iw) : hint.height();
    if (!first && x + iw > inner) {
      x = 0;
      y += lineH + lineSpacing_;
      lineH = 0;
    }
    if (apply) {
      // Right to left counts from the far edge: without margins, x = 46 and a width of 40 in 100
      // give left = 14.
      const int left = rtl ? margins_.left() + inner - x - iw : margins_.left() + x;
      w->setGeometry(left, y, iw, ih);
    }
    x += iw + spacing_;
    lineH = std::max(lineH, ih);
    first = false;
  }
  return first ? 0 : y + lineH + margins_.bottom();
}

// Needs two passes, as the gap depends on the whole line: the first collects the lines, the second
// places them.
int FlowBox::arrangeSpread(int width, bool apply) const {
  const int inner = std::max(1, width - margins_.left() - margins_.right());
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  struct Item {
    QWidget* w;
    QSize size;
  };
  std::vector<std::vector<Item>> lines(1);
  int x = 0;
  for (QWidget* w : items_) {
    if (w->isHidden()) continue;
    const QSize hint = w->sizeHint();
    const int iw = std::min(hint.width(), inner);
    const int ih = w->hasHeightForWidth() ? w->heightForWidth(iw) : hint.height();
    if (!lines.back().empty() && x + iw > inner) {
      lines.emplace_back();
      x = 0;
    }
    lines.back().push_back({w, QSize(iw, ih)});
    x += iw + spacing_;
  }
  if (lines.front().empty()) return 0;
  int y = margins_.top();
  for (const auto& line : lines) {
    int used = 0, lineH = 0;
    for (const Item& it : line) {
      used += it.size.width();
      lineH = std::max(lineH, it.size.height());
    }
    const int gaps = int(line.size()) - 1;
    // Items 30, 30 and 20 wide in 101 pixels leave 21, so each gap is 10.5 and the offsets are 0,
    // 41 (from 40.5) and 81. Only the placed offset is rounded, so errors don't add up and the
    // last item ends at the edge. A single item stays at the start.
    const double gap = gaps > 0 ? double(inner - used) / gaps : 0;
    double at = 0;
    for (const Item& it : line) {
      if (apply) {
        const int offset = int(std::lround(at));
        const int left =
            rtl ? margins_.left() + inner - offset - it.size.width() : margins_.left() + offset;
        it.w->setGeometry(left, y + lineH - it.size.height(), it.size.width(), it.size.height());
      }
      at += it.size.width() + gap;
    }
    y += lineH + lineSpacing_;
  }
  return y - lineSpacing_ + margins_.bottom();
}

// Remembers the last width asked for; -1 in hfwWidth_ marks the answer as stale.
int FlowBox::heightForWidth(int width) const {
  if (width != hfwWidth_) {
    hfwHeight_ = arrange(width, false);
    hfwWidth_ = width;
  }
  return hfwHeight_;
}

QSize FlowBox::sizeHint() const {
  if (hint_) return *hint_;
  int w = margins_.left() + margins_.right();
  for (QWidget* item : items_)
    if (!item->isHidden()) w += item->sizeHint().width() + spacing_;
  hint_ = QSize(w, heightForWidth(w));
  return *hint_;
}

// Lets a parent make the box as narrow as it likes; the items wrap instead.
QSize FlowBox::minimumSizeHint() const { return {0, 0}; }

void FlowBox::resizeEvent(QResizeEvent*) { arrange(width(), true); }

bool FlowBox::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ChildRemoved:
      // The child may be half destroyed by now, so it is only compared by address, as a QObject.
      items_.removeIf([c = static_cast<QChildEvent*>(e)->child()](QWidget* w) {
        return static_cast<QObject*>(w) == c;
      });
      itemsChanged();
      break;
    case QEvent::LayoutRequest:
      // An item's size changed (posted only while this box is visible).
      itemsChanged();
      // The box may keep its size, and then no resize event would place the items anew.
      arrange(width(), true);
      break;
    case QEvent::Show:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LanguageChange:
      // Items may have changed unseen while this box was hidden.
      itemsChanged();
      break;
    case QEvent::LayoutDirectionChange:
      // Mirroring moves items sideways only, so the cached heights still hold.
      arrange(width(), true);
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

}  // namespace widgets
