#pragma once
// The one entry point between the host program and the app library. The host checks the
// library's ABI version before it calls in, so a stale library is refused, not crashed into.

class QWidget;

namespace services {

class Registry;

inline constexpr int kAppAbiVersion = 2;

struct HostContext {
  int abiVersion = kAppAbiVersion;
  QWidget* window = nullptr;     // the one native window, hidden until the app shows it
  Registry* registry = nullptr;  // the host's filled registry (Registry::instance())
};

}  // namespace services

extern "C" {
// Returns kAppAbiVersion of the library; the host compares it before calling quillet_app_start.
int quillet_app_abi_version();
// Starts the application logic inside the host's running QApplication. Returns 0 on success.
int quillet_app_start(const services::HostContext* host);
}
