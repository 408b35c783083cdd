/*
 * Sends messages as warnings through one Qt logging category, without quotes.
 */
#include "platform/prefs/log.h"

#include <QLoggingCategory>

namespace prefs {

Q_LOGGING_CATEGORY(prefsLog, "prefs")

void log(const QString& message) { qCWarning(prefsLog).noquote() << message; }

}  // namespace prefs
