/*
 * Opens and closes the file for each line, so a line is written out before the call returns; a
 * file that cannot be opened is skipped silently.
 */
#include "host/host_log.h"

#include <QFile>

#include "platform/services/debug_log.h"

namespace host {

void hostLog(const QString& line) {
  services::debugLog(line);
  const QString path = qEnvironmentVariable("QUILLET_HOST_LOG");
  if (path.isEmpty()) return;
  QFile file(path);
  if (file.open(QIODevice::Append | QIODevice::Text)) file.write(line.toUtf8() + '\n');
}

}  // namespace host
