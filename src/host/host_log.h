#pragma once
// Host log lines ("prefix: text") go to the debug log and, when QUILLET_HOST_LOG names a
// file, are appended there too (tests and benchmarks read it).
#include <QString>

namespace host {

void hostLog(const QString& line);

}  // namespace host
