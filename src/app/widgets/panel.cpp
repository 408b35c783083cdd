#include "app/widgets/panel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/widgets/round_clip.h"
#include "platform/ui/box_strip.h"

namespace widgets {
namespace {
constexpr int kPanelMargin = 12;
}

Panel::Panel(QWidget* child, QMargins padding, QWidget* parent) : Themed(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kPanelMargin + padding.left(), padding.top(),
                             kPanelMargin + padding.right(), kPanelMargin + padding.bottom());
  layout->setSpacing(0);
  if (child) layout->addWidget(child);
  clip_ = new RoundClip(this);
}

QRectF Panel::cardRect() const {
  return QRectF(rect()).adjusted(kPanelMargin, 0, -kPanelMargin, -kPanelMargin);
}

void Panel::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // A panel around a long list is tall: only the exposed strip is drawn, its middle rows
  // copied. It stands on the page colour, as its corner overlay takes too.
  const core::Ql q = ql();
  ui::paintStrip(core::cardDecoration(q, {.panel = true}), p, cardRect(), e->rect(), q.bg);
}

void Panel::resizeEvent(QResizeEvent*) {
  clip_->setBox(cardRect(), core::cardDecoration(ql(), {.panel = true}));
}

void Panel::themeChanged() {
  clip_->setBox(cardRect(), core::cardDecoration(ql(), {.panel = true}));
  Themed::themeChanged();
}

}  // namespace widgets
