#pragma once
// One click and keyboard (Enter, Space) target, the base of every tappable component. It
// takes taps, the focus and the pointing cursor only while it has a tap handler, and shows
// a press in one of two ways:
//  - overlay: a fill in the theme's press colour while pressed or hovered (subclasses that
//    paint call paintOverlay() last);
//  - ring: the subclass paints its own pressed look (isPressed()).
// Either way the focus from the keyboard shows the app's one focus ring (focus_ring.h).
// Accessibility sees a button, a link or a heading; children (texts, icons) may sit inside.
#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace ui {

class TapTarget : public QWidget {
  Q_OBJECT
 public:
  enum class Role { button, link, heading };
  enum class Feedback { overlay, ring };

  // An overlay target with the given accessibility role.
  explicit TapTarget(QWidget* parent = nullptr, Role role = Role::button);
  // A target that shows `feedback`; its role is set with setRole or ui::setAccessibleRole.
  TapTarget(Feedback feedback, QWidget* parent);

  void setRole(Role role);
  Role role() const { return role_; }
  // No handler: the widget takes no taps, no focus and passes clicks to its parent.
  void setOnTap(std::function<void()> onTap);
  bool isTappable() const { return bool(onTap_); }
  Feedback feedback() const { return feedback_; }
  void setPressColor(std::optional<QColor> color);  // none: uiStyle().press
  QColor pressColor() const;
  // Corner radius of the overlay; < 0 makes it fully rounded (half the height).
  void setOverlayRadius(qreal radius);
  void setOverlayEnabled(bool on);
  // Selected state for accessibility (segments, current tabs).
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }
  bool showsOverlay() const;

  // What a click or key does; also the accessibility press action.
  void activate();

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent*) override;
  void paintOverlay(QPainter& p);
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;

 private:
  Feedback feedback_;
  Role role_ = Role::button;
  std::function<void()> onTap_;
  std::optional<QColor> pressColor_;
  qreal overlayRadius_;
  bool overlay_;
  bool selected_ = false;
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace ui
