#pragma once
// One click and keyboard (Enter, Space) target: focusable, with a press overlay in the
// theme's press colour while pressed, hovered or focused from the keyboard, and exposed to
// accessibility as a button, a link or a heading. Children (texts, icons) may sit inside;
// subclasses that paint call paintOverlay() last.
#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace ui {

class TapTarget : public QWidget {
  Q_OBJECT
 public:
  enum class Role { button, link, heading };

  explicit TapTarget(QWidget* parent = nullptr, Role role = Role::button);

  void setRole(Role role);
  Role role() const { return role_; }
  void setOnTap(std::function<void()> onTap);
  void setPressColor(std::optional<QColor> color);  // none: uiStyle().press
  QColor pressColor() const;
  // Corner radius of the overlay; < 0 makes it fully rounded (half the height).
  void setOverlayRadius(qreal radius);
  void setOverlayEnabled(bool on);
  // Selected state for accessibility (segments, current tabs).
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  bool isPressed() const { return pressed_; }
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
  Role role_;
  std::function<void()> onTap_;
  std::optional<QColor> pressColor_;
  qreal overlayRadius_ = 8;
  bool overlay_ = true;
  bool selected_ = false;
  bool pressed_ = false;
  bool hovered_ = false;
  bool keyboardFocus_ = false;
};

}  // namespace ui
