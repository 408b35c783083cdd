// The app library's one entry point: the host calls it after checking the ABI version.
#include "app/startup/startup.h"
#include "platform/services/app_entry.h"

extern "C" int quillet_app_abi_version() { return services::kAppAbiVersion; }

extern "C" int quillet_app_start(const services::HostContext* host) {
  if (!host || host->abiVersion != services::kAppAbiVersion || !host->window || !host->registry)
    return 1;
  startup::launchApp(*host);  // start-up goes on in the event loop
  return 0;
}
