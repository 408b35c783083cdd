/*
 * Wraps one child in a column without margins or spacing; a null child leaves it empty.
 */
#include "app/widgets/pill.h"

#include <QVBoxLayout>

namespace widgets {

Pill::Pill(QWidget* child, bool, QWidget* parent) : QWidget(parent), child_(child) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child_) layout->addWidget(child_);
}

}  // namespace widgets
