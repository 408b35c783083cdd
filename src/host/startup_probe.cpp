/*
 * Filters the window's events and reacts once to the first show and once to the first paint. It is
 * the window's child and is deleted with it.
 */
#include "host/startup_probe.h"

#include <QEvent>
#include <QWidget>
#include <chrono>
#include <cstdio>

#include "platform/services/debug_log.h"

namespace host {

qint64 wallMicros() {
  using namespace std::chrono;
  // Wall time, not a steady clock, so another process can compare it with its own.
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

StartupProbe::StartupProbe(QWidget* window, qint64 mainMicros)
    : QObject(window), print_(qEnvironmentVariable("QUILLET_STARTUP_PROBE") == QLatin1String("1")) {
  window->installEventFilter(this);
  if (print_) std::printf("startup: main %lld\n", static_cast<long long>(mainMicros));
}

bool StartupProbe::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Show && !shown_) {
    shown_ = true;
    services::debugLog(QStringLiteral("window: shown"));
    services::startupMark("shown");
  } else if (event->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    if (print_) {
      // The filter runs before the widget handles the event, so this is when painting starts.
      std::printf("startup: first-frame %lld\n", static_cast<long long>(wallMicros()));
      // Into a pipe, stdout is buffered; without the flush both lines could wait until exit.
      std::fflush(stdout);
    }
  }
  return false;
}

}  // namespace host
