#pragma once
// Accessibility of the toolkit pieces: TextBlock as static text or heading, TapTarget as
// button, link or heading with a press action.
namespace ui {

// Installs the accessibility factory once; the pieces call it when constructed.
void installAccessibility();

}  // namespace ui
