#pragma once
// Opening the program again brings its windows forward, hidden or not: the main window
// first, then the other windows that are up (a dialog stays above it and keeps the focus).
class QWidget;

namespace host {

void reopenWindows(QWidget* mainWindow);

}  // namespace host
