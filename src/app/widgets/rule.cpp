/*
 * Fixes its height to the thickness, stretches across the width, and looks its colour up again at
 * each paint.
 */
#include "app/widgets/rule.h"

#include <QPainter>

namespace widgets {

Rule::Rule(int thickness, QWidget* parent) : Themed(parent), thickness_(thickness) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(thickness_);
}

QColor Rule::color() const { return thickness_ > 1 ? ql().ink : ql().line; }

void Rule::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), color()); }

}  // namespace widgets
