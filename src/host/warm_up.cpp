#include "host/warm_up.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <QDBusConnection>

namespace host {

std::jthread warmUpFontconfig() {
  // Qt's font database otherwise reads the configuration and maps every font directory's
  // cache on the UI thread, at the first face it registers. fontconfig makes the current
  // configuration once, whichever thread asks first.
  return std::jthread([] { FcInit(); });
}

std::jthread warmUpLibrary(const QString& path) {
  // QLibrary's flags, so its load shares this one; never closed, as the app's code runs until
  // the process ends.
  return std::jthread(
      [file = path.toLocal8Bit()] { dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL); });
}

std::jthread warmUpSessionBus() {
  // The keyring read connects to the session bus (or tries to start one) and waits for it;
  // the connection is shared, so it is ready or under way when the read asks for it.
  return std::jthread([] { QDBusConnection::sessionBus(); });
}

}  // namespace host
