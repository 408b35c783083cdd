#pragma once
// The one way a test waits: settled() until nothing is pending, or waitUntil() a condition.
// A timeout fails the test at the caller's line, naming what was still pending or awaited.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quiet.h"
#include "spin.h"

namespace testsupport {

inline constexpr int kSettleMs = 20000;  // a busy machine's worst case; quiet returns at once

// Where a wait was called from, as a default argument. Not std::source_location: clang 14,
// which CI builds with, cannot compile libstdc++ 12's.
struct CallSite {
  const char* file = __builtin_FILE();
  int line = __builtin_LINE();
};

// Returns once no event is pending, no backend request is open, no preference write runs and
// no animation runs.
inline void settled(int ms = kSettleMs, CallSite where = {}) {
  if (const std::optional<QString> pending = settleWithin(ms)) {
    ADD_FAILURE_AT(where.file, where.line)
        << "not settled after " << ms << " ms: " << pending->toStdString();
  }
}

// settled(), but a request the test holds open (FakeBackend::hold) does not count.
inline void settledWhileHeld(int ms = kSettleMs, CallSite where = {}) {
  if (const std::optional<QString> pending = settleWithin(ms, false)) {
    ADD_FAILURE_AT(where.file, where.line)
        << "not settled after " << ms << " ms: " << pending->toStdString();
  }
}

// Runs the event loop until done(); false (and a failure naming `what`) after `ms`.
inline bool waitUntil(const std::function<bool()>& done, const std::string& what,
                      int ms = kSettleMs, CallSite where = {}) {
  if (spinUntil(done, ms)) return true;
  ADD_FAILURE_AT(where.file, where.line) << "timed out after " << ms << " ms waiting for " << what;
  return false;
}

}  // namespace testsupport
