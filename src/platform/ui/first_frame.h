#pragma once
// Work that start-up leaves until the window is on the screen.
#include <functional>

class QWidget;

namespace ui {

// Runs `work` once, in the event loop's turn after `window` first paints, or after `latestMs`
// when it has not painted by then (a start that shows no window). The wait ends with the
// window.
void afterFirstFrame(QWidget* window, int latestMs, std::function<void()> work);

}  // namespace ui
