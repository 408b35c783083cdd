#pragma once
// Loads libquillet_app.so from the host's own folder and starts it after the ABI check.
#include <QString>

#include "platform/services/app_entry.h"

namespace host {

// Empty on success, else why the app could not be started.
QString loadAndStartApp(const QString& libraryPath, const services::HostContext& context);

}  // namespace host
