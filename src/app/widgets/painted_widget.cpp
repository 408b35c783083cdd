#include "app/widgets/painted_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "app/widgets/accessible_role.h"

namespace widgets {

PaintedWidget::PaintedWidget(QWidget* parent) : QWidget(parent) {
  connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, this,
          [this] { themeChanged(); });
}

void PaintedWidget::themeChanged() {
  updateGeometry();
  update();
}

void PaintedWidget::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setFocusPolicy(onTap_ ? Qt::TabFocus : Qt::NoFocus);
}

void PaintedWidget::tap() {
  if (onTap_) {
    auto call = onTap_;  // the call may replace or delete this widget's handler
    call();
  }
}

void PaintedWidget::setAccessibleRole(QAccessible::Role role) { setRole(this, role); }

void PaintedWidget::mousePressEvent(QMouseEvent* e) {
  if (onTap_ && e->button() == Qt::LeftButton) {
    pressed_ = true;
    update();
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

void PaintedWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (onTap_ && e->button() == Qt::LeftButton && pressed_) {
    pressed_ = false;
    update();
    e->accept();
    if (rect().contains(e->position().toPoint())) tap();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void PaintedWidget::keyPressEvent(QKeyEvent* e) {
  if (onTap_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ||
                 e->key() == Qt::Key_Space)) {
    e->accept();
    tap();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace widgets
