#pragma once
// The one debug log: lines "prefix: text". Written to stderr unless QUILLET_LOG=0; a sink
// can take the lines instead (tests read them there).
#include <QString>
#include <functional>

namespace services {

using LogSink = std::function<void(const QString& line)>;

void debugLog(const QString& line);
// Returns the previous sink; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

}  // namespace services
