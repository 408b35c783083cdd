#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <ostream>

#include "platform/services/debug_log.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

namespace prefs_test {

// Collects the debug log's lines while it lives, and keeps them off the output.
class LogCapture {
 public:
  LogCapture() {
    lines() = {};
    previous_ = services::setLogSink([](const QString& line) { lines() << line; });
  }
  ~LogCapture() { services::setLogSink(std::move(previous_)); }
  static QStringList& lines() {
    static QStringList all;
    return all;
  }

 private:
  services::LogSink previous_;
};

// Runs the event loop until the task ends; rethrows its failure. (QCoro::waitFor would
// spin forever on a task that throws.)
inline void run(QCoro::Task<void> task) {
  bool done = false;
  std::exception_ptr failure;
  auto wrapper = [&]() -> QCoro::Task<void> {
    try {
      co_await task;
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
  };
  auto running = wrapper();
  QElapsedTimer timer;
  timer.start();
  while (!done && timer.elapsed() < 10'000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  if (!done) throw std::runtime_error("task did not finish");
  if (failure) std::rethrow_exception(failure);
}

}  // namespace prefs_test
