#include "platform/services/debug_log.h"

#include <cstdio>

namespace services {

namespace {
LogSink& sink() {
  static LogSink current;
  return current;
}
}  // namespace

void debugLog(const QString& line) {
  if (const LogSink& s = sink()) {
    s(line);
    return;
  }
  if (qEnvironmentVariable("QUILLET_LOG") == QLatin1String("0")) return;
  std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

LogSink setLogSink(LogSink next) {
  LogSink previous = std::move(sink());
  sink() = std::move(next);
  return previous;
}

}  // namespace services
