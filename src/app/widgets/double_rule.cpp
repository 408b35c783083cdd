/*
 * Fills its whole area with the theme's ink; the fixed height of 4 makes it a bar.
 */
#include "app/widgets/double_rule.h"

#include <QPainter>

namespace widgets {

DoubleRule::DoubleRule(QWidget* parent) : Themed(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(4);
}

void DoubleRule::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ql().ink); }

}  // namespace widgets
