#pragma once
// Accessibility of the custom-painted widgets, through one factory: a TextBlock reads as
// static text or a heading, a TapTarget as a button, link or heading with a press action,
// and any widget can be given the role of what it draws, which QAccessibleWidget cannot
// learn from the painting by itself.
#include <QAccessible>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace ui {

// A widget that paints several parts itself (texts, links) instead of holding a widget for
// each implements this next to QWidget: accessibility tools then see one child per part,
// read its text, press a link and follow the focus from part to part.
class AccessibleParts {
 public:
  struct Part {
    QAccessible::Role role = QAccessible::StaticText;
    QString text;
    QRect rect;  // in the widget
  };
  virtual ~AccessibleParts() = default;
  virtual int accessiblePartCount() const = 0;
  virtual Part accessiblePart(int index) const = 0;
  // The part that holds the keyboard focus while the widget has it; -1: none.
  virtual int accessibleFocusPart() const { return -1; }
  // What a click on a link or button part does.
  virtual void pressAccessiblePart(int) {}
};

// Tells running accessibility tools that the focus moved to part `index` of `widget`.
void notifyPartFocus(QWidget* widget, int index);

// Installs the factory once; the toolkit's widgets call it when constructed.
void installAccessibility();

// The role accessibility tools see for `widget` (heading, link, button, static text ...).
void setAccessibleRole(QWidget* widget, QAccessible::Role role);
// The role set with setAccessibleRole, or QAccessible::NoRole.
QAccessible::Role accessibleRole(const QWidget* widget);
// An expanded or collapsed state for accessibility tools; none: not expandable.
void setAccessibleExpanded(QWidget* widget, std::optional<bool> expanded);
// A toggle's checked state for accessibility tools; none: not a toggle.
void setAccessibleChecked(QWidget* widget, std::optional<bool> checked);
// Hidden from accessibility tools (decorative graphs and images).
void setAccessibleHidden(QWidget* widget);

}  // namespace ui
