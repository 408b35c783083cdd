#include "platform/ui/tap_target.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "platform/ui/accessibility.h"
#include "platform/ui/ui_style.h"

namespace ui {

TapTarget::TapTarget(QWidget* parent, Role role) : QWidget(parent), role_(role) {
  installAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  connect(uiStyleNotifier(), &UiStyleNotifier::changed, this, [this] { update(); });
}

void TapTarget::setRole(Role role) { role_ = role; }
void TapTarget::setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
void TapTarget::setPressColor(std::optional<QColor> color) {
  pressColor_ = color;
  update();
}
QColor TapTarget::pressColor() const { return pressColor_.value_or(uiStyle().press); }
void TapTarget::setOverlayRadius(qreal radius) {
  overlayRadius_ = radius;
  update();
}
void TapTarget::setOverlayEnabled(bool on) {
  overlay_ = on;
  update();
}

void TapTarget::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  QAccessible::State changed;
  changed.selected = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

bool TapTarget::showsOverlay() const {
  return overlay_ && isEnabled() && (pressed_ || hovered_ || (keyboardFocus_ && hasFocus()));
}

void TapTarget::activate() {
  if (!isEnabled()) return;
  // The callback may close the view that holds this target.
  QPointer<TapTarget> self(this);
  if (onTap_) onTap_();
  if (self) emit self->tapped();
}

void TapTarget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintOverlay(p);
}

void TapTarget::paintOverlay(QPainter& p) {
  if (!showsOverlay()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(pressColor());
  const QRectF r = rect();
  const qreal radius = overlayRadius_ < 0 ? r.height() / 2 : overlayRadius_;
  p.drawRoundedRect(r, radius, radius);
  p.restore();
}

void TapTarget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  pressed_ = true;
  update();
}

void TapTarget::mouseMoveEvent(QMouseEvent* e) {
  const bool inside = rect().contains(e->position().toPoint());
  if (pressed_ != inside && (e->buttons() & Qt::LeftButton)) {
    pressed_ = inside;
    update();
  }
}

void TapTarget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  const bool tap = pressed_ && rect().contains(e->position().toPoint());
  pressed_ = false;
  update();
  if (tap) activate();
}

void TapTarget::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) &&
      !(e->modifiers() & ~Qt::KeypadModifier) && !e->isAutoRepeat()) {
    activate();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TapTarget::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void TapTarget::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void TapTarget::focusInEvent(QFocusEvent* e) {
  const auto r = e->reason();
  keyboardFocus_ = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason ||
                   r == Qt::ShortcutFocusReason;
  update();
  QWidget::focusInEvent(e);
}

void TapTarget::focusOutEvent(QFocusEvent* e) {
  keyboardFocus_ = false;
  pressed_ = false;
  update();
  QWidget::focusOutEvent(e);
}

}  // namespace ui
