#pragma once
// Gives a plain QWidget the accessibility role of what it draws (a heading, a link, a
// button), which QAccessibleWidget cannot learn from a custom-painted widget by itself.
#include <QAccessible>

class QWidget;

namespace widgets {

void setRole(QWidget* widget, QAccessible::Role role);
// The role set with setRole, or QAccessible::NoRole.
QAccessible::Role roleOf(const QWidget* widget);
// Selected/checked state for segments and tabs.
void setSelectedState(QWidget* widget, bool selected);

}  // namespace widgets

namespace widgets {
// Hidden from accessibility tools (decorative graphs and images).
void setAccessibleHidden(QWidget* widget);
}  // namespace widgets
