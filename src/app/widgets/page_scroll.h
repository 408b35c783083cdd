#pragma once
// The vertical scroll area of a full page: no frame, no sideways scrolling, and transparent
// so the page frame's background shows through.
#include <QString>

class QScrollArea;
class QWidget;

namespace widgets {

QScrollArea* pageScroll(QWidget* content, const QString& objectName);

// Keyboard focus (Tab, Shift+Tab, a shortcut) that lands on a control scrolled out of view
// brings it into view, in every scroll area around it. Installed once for the application.
void installFocusScrolling();

}  // namespace widgets
