#pragma once
// Opening the program again brings its windows forward, hidden or not: the main window
// first, then the other windows that are up (a dialog stays above it and keeps the focus).
// The main window comes through its window service, which knows where it was last put.
class QWidget;

namespace services {
class WindowControl;
}

namespace host {

void reopenWindows(services::WindowControl& main, QWidget* mainWindow);

}  // namespace host
