#pragma once
// The one debug log of the program: lines "prefix: text" ("backend: GET /rest/v1/events").
// One switch, QUILLET_LOG: "0" keeps it quiet (the tests set that), a value with a '/' is a
// file the lines are appended to, anything else (or nothing) writes them to stderr. A sink
// can take the lines instead (tests read them there). Never pass a secret here: no tokens,
// codes, passwords or headers.
#include <QString>
#include <functional>

namespace services {

using LogSink = std::function<void(const QString& line)>;

void debugLog(const QString& line);
// Returns the previous sink; an empty sink gives the lines back to QUILLET_LOG.
LogSink setLogSink(LogSink sink);

// With QUILLET_STARTUP_PROBE=1, prints "startup: <name> <µs since 1970>" on stdout: the steps of
// a start, for the start-up benchmark. `name` is one word.
void startupMark(const char* name);

}  // namespace services
