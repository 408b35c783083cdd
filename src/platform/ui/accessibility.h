#pragma once
// Accessibility of the custom-painted widgets, through one factory: a TextBlock reads as
// static text or a heading, a TapTarget as a button, link or heading with a press action,
// and any widget can be given the role of what it draws, which QAccessibleWidget cannot
// learn from the painting by itself.
#include <QAccessible>
#include <optional>

class QWidget;

namespace ui {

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
