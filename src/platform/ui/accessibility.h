#pragma once
// Accessibility of the toolkit's widgets: TextBlock as static text or heading, TapTarget as
// button, link or heading with a press action.
namespace ui {

// Installs the accessibility factory once; the widgets call it when constructed.
void installAccessibility();

}  // namespace ui
