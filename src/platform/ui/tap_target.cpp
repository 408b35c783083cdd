/*
 * Turns mouse and key events into one activation and keeps the flags the overlay is painted from.
 * A left press arms the target, dragging out and back disarms and rearms it, and a release inside
 * while armed calls activate(), which Enter and Space reach directly. Without a handler from
 * setOnTap(), mouse and key events go on to QWidget instead. Handlers only change flags and
 * schedule a repaint; paintOverlay() later reads the flags through showsOverlay().
 */
#include "platform/ui/tap_target.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "platform/ui/accessibility.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/ui_style.h"

namespace ui {
namespace {

constexpr qreal kOverlayRadius = 8;

QAccessible::Role accessibleRoleOf(TapTarget::Role role) {
  switch (role) {
    case TapTarget::Role::link:
      return QAccessible::Link;
    case TapTarget::Role::heading:
      return QAccessible::Heading;
    case TapTarget::Role::button:
      break;
  }
  return QAccessible::Button;
}

}  // namespace

TapTarget::TapTarget(QWidget* parent, Role role) : TapTarget(Feedback::overlay, parent) {
  setRole(role);
}

TapTarget::TapTarget(Feedback feedback, QWidget* parent)
    : QWidget(parent),
      feedback_(feedback),
      overlayRadius_(kOverlayRadius),
      overlay_(feedback == Feedback::overlay) {
  installAccessibility();
  installFocusRings();
  setFocusPolicy(Qt::NoFocus);
  if (overlay_) setAttribute(Qt::WA_Hover);
  connect(uiStyleNotifier(), &UiStyleNotifier::changed, this, [this] { update(); });
}

void TapTarget::setRole(Role role) {
  role_ = role;
  setAccessibleRole(this, accessibleRoleOf(role));
}

void TapTarget::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  // An overlay target keeps the focus a click gives it; a ring target is reached with Tab,
  // so a click never leaves it looking focused.
  if (!onTap_) {
    setFocusPolicy(Qt::NoFocus);
    unsetCursor();
  } else {
    setFocusPolicy(feedback_ == Feedback::overlay ? Qt::StrongFocus : Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
  }
}

void TapTarget::setPressColor(std::optional<QColor> color) {
  pressColor_ = color;
  update();
}
QColor TapTarget::pressColor() const { return pressColor_.value_or(uiStyle().press); }
void TapTarget::setOverlayRadius(qreal radius) {
  overlayRadius_ = radius;
  setFocusRingRadius(this, radius);
  update();
}
void TapTarget::setOverlayEnabled(bool on) {
  overlay_ = on;
  update();
}

void TapTarget::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  // These flags name which state changed, not its new value, so selected is true here even when
  // the target is being deselected.
  QAccessible::State changed;
  changed.selected = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

bool TapTarget::showsOverlay() const {
  return overlay_ && isTappable() && isEnabled() && (pressed_ || hovered_);
}

void TapTarget::activate() {
  if (!isEnabled()) return;
  // The callback may replace this handler or close the view that holds this target.
  QPointer<TapTarget> self(this);
  // Runs a copy, so a callback that calls setOnTap() does not destroy the function it is running
  // in. The signal follows the callback, and only if the target outlived it.
  if (auto call = onTap_) call();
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
  // At a height of 40, a radius of -1 gives 20 and so round ends, while 0 keeps square corners.
  const qreal radius = overlayRadius_ < 0 ? r.height() / 2 : overlayRadius_;
  p.drawRoundedRect(r, radius, radius);
  p.restore();
}

void TapTarget::mousePressEvent(QMouseEvent* e) {
  if (!isTappable() || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  pressed_ = true;
  update();
}

void TapTarget::mouseMoveEvent(QMouseEvent* e) {
  if (!isTappable()) return QWidget::mouseMoveEvent(e);
  const bool inside = rect().contains(e->position().toPoint());
  // Qt keeps sending moves to the pressed widget while the button is held, even from outside it.
  // Comparing with the old flag limits repaints to the moments the pointer crosses the edge.
  if (pressed_ != inside && (e->buttons() & Qt::LeftButton)) {
    pressed_ = inside;
    update();
  }
}

void TapTarget::mouseReleaseEvent(QMouseEvent* e) {
  if (!isTappable() || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  // Decided before the flag is cleared; activate() comes last because its callback may delete this
  // widget.
  const bool tap = pressed_ && rect().contains(e->position().toPoint());
  pressed_ = false;
  update();
  if (tap) activate();
}

void TapTarget::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  // Enter on the number pad carries KeypadModifier, so that one modifier is let through.
  // Ctrl+Enter and the repeats of a held key go to the base class, so holding Enter activates
  // once.
  if (isTappable() && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) &&
      !(e->modifiers() & ~Qt::KeypadModifier) && !e->isAutoRepeat()) {
    activate();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TapTarget::enterEvent(QEnterEvent* e) {
  hovered_ = true;
  if (overlay_) update();
  QWidget::enterEvent(e);
}

void TapTarget::leaveEvent(QEvent* e) {
  hovered_ = false;
  if (overlay_) update();
  QWidget::leaveEvent(e);
}

void TapTarget::focusInEvent(QFocusEvent* e) {
  update();
  QWidget::focusInEvent(e);
}

void TapTarget::focusOutEvent(QFocusEvent* e) {
  // A press under way is dropped with the focus: a release with no further move inside finds the
  // flag cleared and does not tap.
  pressed_ = false;
  update();
  QWidget::focusOutEvent(e);
}

}  // namespace ui

#include "moc_tap_target.cpp"
