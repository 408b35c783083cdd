#pragma once
// Running coroutines from a test: start one and watch it end, or wait for it.
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <stdexcept>

#include "spin.h"

namespace testsupport {

struct TaskEnd {
  bool done = false;
  std::exception_ptr error;
};

// Starts the task; the returned state says when it ended and how.
inline std::shared_ptr<TaskEnd> startTask(QCoro::Task<void> task) {
  auto end = std::make_shared<TaskEnd>();
  [](QCoro::Task<void> t, std::shared_ptr<TaskEnd> e) -> QCoro::Task<void> {
    try {
      co_await std::move(t);
    } catch (...) {
      e->error = std::current_exception();
    }
    e->done = true;
  }(std::move(task), end);
  return end;
}

// Runs the event loop until the task ends (at most `ms`); rethrows its failure.
inline void runTask(QCoro::Task<void> task, int ms = 5000) {
  const std::shared_ptr<TaskEnd> end = startTask(std::move(task));
  if (!spinUntil([&] { return end->done; }, ms)) throw std::runtime_error("task did not end");
  if (end->error) std::rethrow_exception(end->error);
}

}  // namespace testsupport
