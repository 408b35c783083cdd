#pragma once
// Tab and Shift+Tab in the order a page is read rather than the order its widgets were made:
// line by line from the top, and along each line in the page's direction (right to left in
// Arabic, Hebrew, Persian). Places are taken with every scroll area at its start, so the order
// stays while Tab scrolls the page; what a scroll area holds is read, in its own order, where
// the area stands (before what stands below the area, however long its content).
#include <QList>
#include <QWidget>

namespace ui {

// The widgets under `scope` that Tab reaches (shown, enabled, taking Tab focus), in reading
// order.
QList<QWidget*> readingOrder(QWidget* scope);

// Moves the focus to the next (or previous) widget of readingOrder(scope) from the focused
// one, wrapping around; false when the focus is not inside `scope` or nothing takes it.
bool focusInReadingOrder(QWidget* scope, bool next);

}  // namespace ui
