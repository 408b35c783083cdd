#include "platform/backend/log.h"

#include <QDebug>
#include <atomic>

namespace backend {

namespace {
std::atomic<int> enabledState{-1};  // -1: not decided yet, read from the environment
}

void setLogging(bool enabled) { enabledState = enabled ? 1 : 0; }

void log(const QString& line) {
  if (enabledState < 0) enabledState = qEnvironmentVariableIntValue("QUILLET_DEBUG_BACKEND");
  if (enabledState > 0) qDebug().noquote() << "backend:" << line;
}

}  // namespace backend
