#include "app/widgets/flow_box.h"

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
  updateGeometry();
}

void FlowBox::setMargins(QMargins m) {
  margins_ = m;
  updateGeometry();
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

int FlowBox::heightForWidth(int width) const { return arrange(width, false); }

QSize FlowBox::sizeHint() const {
  int w = margins_.left() + margins_.right();
  for (QWidget* item : items_)
    if (!item->isHidden()) w += item->sizeHint().width() + spacing_;
  return {w, heightForWidth(w)};
}

QSize FlowBox::minimumSizeHint() const { return {0, 0}; }

void FlowBox::resizeEvent(QResizeEvent*) { arrange(width(), true); }

bool FlowBox::event(QEvent* e) {
  if (e->type() == QEvent::LayoutDirectionChange || e->type() == QEvent::LayoutRequest)
    arrange(width(), true);
  return QWidget::event(e);
}

}  // namespace widgets
