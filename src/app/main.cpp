// Start-up of the application logic.
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/services/app_entry.h"

extern "C" int quillet_app_abi_version() { return services::kAppAbiVersion; }

extern "C" int quillet_app_start(const services::HostContext* host) {
  if (!host || host->abiVersion != services::kAppAbiVersion || !host->window ||
      !host->registry) {
    return 1;
  }
  auto* layout = new QVBoxLayout(host->window);
  layout->addWidget(new QLabel(QStringLiteral("Quillet"), host->window));
  host->window->show();
  return 0;
}
