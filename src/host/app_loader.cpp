/*
 * Loads the app library, checks its ABI number and only then calls its start function; a step that
 * fails ends the sequence with a text for the caller.
 */
#include "host/app_loader.h"

#include <QLibrary>

#include "platform/services/debug_log.h"

namespace host {

QString loadAndStartApp(const QString& libraryPath, const services::HostContext& context) {
  // Never unloaded: the app's code runs until the process ends.
  QLibrary library(libraryPath);
  if (!library.load()) return library.errorString();
  services::startupMark("library");
  using AbiFn = int (*)();
  using StartFn = int (*)(const services::HostContext*);
  const auto abi = reinterpret_cast<AbiFn>(library.resolve("quillet_app_abi_version"));
  const auto start = reinterpret_cast<StartFn>(library.resolve("quillet_app_start"));
  if (!abi || !start) return QStringLiteral("entry points missing: ") + library.errorString();
  // Compared before start is called, because the context crosses as a plain pointer and both sides
  // must agree on the layout behind it.
  if (const int version = abi(); version != services::kAppAbiVersion) {
    return QStringLiteral("ABI version %1, the host needs %2")
        .arg(version)
        .arg(services::kAppAbiVersion);
  }
  if (const int rc = start(&context); rc != 0) {
    return QStringLiteral("the app did not start (%1)").arg(rc);
  }
  return {};
}

}  // namespace host
