#pragma once
#include <QString>

namespace backend {

// Debug lines of the backend client, prefixed "backend: ". Quiet unless enabled (or the
// environment sets QUILLET_DEBUG_BACKEND=1). Never pass tokens or headers here.
void setLogging(bool enabled);
void log(const QString& line);

}  // namespace backend
