#include "app/widgets/flow_box.h"

#include <QChildEvent>
#include <QEvent>

namespace widgets {

FlowBox::FlowBox(int spacing, int lineSpacing, QWidget* parent)
    : QWidget(parent), spacing_(spacing), lineSpacing_(lineSpacing) {
  QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
  p.setHeightForWidth(true);
  setSizePolicy(p);
}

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

void FlowBox::itemsChanged() {
  const std::optional<QSize> before = hint_;
  hint_.reset();
  hfwWidth_ = -1;
  if (before && *before != sizeHint()) updateGeometry();
}

int FlowBox::arrange(int width, bool apply) const {
  const int inner = std::max(1, width - margins_.left() - margins_.right());
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  int x = 0, y = margins_.top(), lineH = 0;
  bool first = true;
  for (QWidget* w : items_) {
    if (w->isHidden()) continue;
    const QSize hint = w->sizeHint();
    const int iw = std::min(hint.width(), inner);
    const int ih = w->hasHeightForWidth() ? w->heightForWidth(iw) : hint.height();
    if (!first && x + iw > inner) {
      x = 0;
      y += lineH + lineSpacing_;
      lineH = 0;
    }
    if (apply) {
      const int left = rtl ? margins_.left() + inner - x - iw : margins_.left() + x;
      w->setGeometry(left, y, iw, ih);
    }
    x += iw + spacing_;
    lineH = std::max(lineH, ih);
    first = false;
  }
  return first ? 0 : y + lineH + margins_.bottom();
}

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

QSize FlowBox::minimumSizeHint() const { return {0, 0}; }

void FlowBox::resizeEvent(QResizeEvent*) { arrange(width(), true); }

bool FlowBox::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ChildRemoved:
      items_.removeIf([c = static_cast<QChildEvent*>(e)->child()](QWidget* w) {
        return static_cast<QObject*>(w) == c;
      });
      itemsChanged();
      break;
    case QEvent::LayoutRequest:
      // An item's size changed (posted only while this box is visible).
      itemsChanged();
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
      arrange(width(), true);
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

}  // namespace widgets
