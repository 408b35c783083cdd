#pragma once
// The composition root. Start-up of the application logic inside the host's running
// QApplication, in a fixed order: preference store, install marker, backend client with its
// kept session, window, provider container with every shared object and every slot a
// subsystem fills, then the root view; then, not awaited, the desktop set-up and two pings
// to the backend.
#include <QCoro/QCoroTask>

#include "platform/services/app_entry.h"

namespace state {
class Container;
}

namespace startup {

// The host context is taken by value: start-up outlives the caller's copy of it.
QCoro::Task<void> startApp(services::HostContext host);
// Runs startApp; a step that fails (store, client, window) logs "startup: " and ends the
// program with exit code 1.
void launchApp(const services::HostContext& host);
// The container start-up made, or null before it or after stopApp (tests).
state::Container* appContainer();
// Tears down what start-up made, in reverse order (tests).
void stopApp();

}  // namespace startup
