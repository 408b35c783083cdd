#pragma once
// Running the event loop in tests: until a condition holds, or for a while.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace testsupport {

// Runs the event loop until done() or `ms` pass; returns done(). Deferred deletes run too,
// as they would under exec() (processEvents alone skips them). Between events it waits in
// the event loop, woken every millisecond: a condition no event announces (another
// process's window, a file) is still seen at once, and a waiting test leaves the processor
// to what it waits for (a window manager, the backend's thread, its own copies on a core).
inline bool spinUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(1);
  while (!done() && t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return done();
}

// Lets queued work run for `ms` (answers, zero timers), then deletes what waited for it.
// For benchmarks that show a screen for a picture; tests wait with settled() (settle.h).
inline void settleFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace testsupport
