/*
 * Hands a log line to the sink if one is set, else writes it where QUILLET_LOG points. One mutex
 * guards the sink and also covers the file and stderr writes, so lines from several threads don't
 * mix.
 */
#include "platform/services/debug_log.h"

#include <QFile>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace services {

namespace {

// Built on first use, so logging works even during static initialization.
std::mutex& logMutex() {
  static std::mutex mutex;
  return mutex;
}

LogSink& sink() {
  static LogSink current;
  return current;
}

}  // namespace

void debugLog(const QString& line) {
  // Lines come from any thread (the preference store writes on a worker).
  std::unique_lock lock(logMutex());
  if (const LogSink current = sink()) {
    lock.unlock();  // a sink may log again
    current(line);
    return;
  }
  const QString where = qEnvironmentVariable("QUILLET_LOG");
  if (where == QLatin1String("0")) return;
  // "./app.log" is a file, while "app.log" has no slash and goes to stderr.
  if (where.contains(QLatin1Char('/'))) {
    QFile file(where);
    if (file.open(QIODevice::Append | QIODevice::Text)) file.write(line.toUtf8() + '\n');
    return;
  }
  std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

void startupMark(const char* name) {
  static const bool on = qEnvironmentVariable("QUILLET_STARTUP_PROBE") == QLatin1String("1");
  if (!on) return;
  using namespace std::chrono;
  const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  std::printf("startup: %s %lld\n", name, static_cast<long long>(now));
  std::fflush(stdout);
}

// A debugLog() call that already copied the old sink may still run it after this returns.
LogSink setLogSink(LogSink next) {
  std::lock_guard lock(logMutex());
  LogSink previous = std::move(sink());
  sink() = std::move(next);
  return previous;
}

}  // namespace services
