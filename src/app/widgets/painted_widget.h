#pragma once
// The base of the custom-painted components: repaints on a change of look or accent, can
// be one tap target (mouse, Enter or Space) and reports an accessibility role.
#include <QAccessible>
#include <QWidget>
#include <functional>

#include "app/core/theme.h"

namespace widgets {

class PaintedWidget : public QWidget {
 public:
  explicit PaintedWidget(QWidget* parent = nullptr);

  core::Ql ql() const { return core::Ql::of(this); }

  // Makes the whole widget one tap target calling `onTap`.
  void setOnTap(std::function<void()> onTap);
  bool isTappable() const { return bool(onTap_); }
  // Simulated tap (keyboard, tests).
  void tap();

  // The role accessibility tools see (button, link, heading, static text ...).
  void setAccessibleRole(QAccessible::Role role);

 protected:
  // Called after a change of look or accent; the default re-measures and repaints.
  virtual void themeChanged();

  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // A tap target reached with the keyboard shows a ring, so the reader sees where they are.
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

  bool pressed_ = false;

 private:
  std::function<void()> onTap_;
  QWidget* focusRing_ = nullptr;
};

}  // namespace widgets
