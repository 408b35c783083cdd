#include "host/warm_up.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <QDBusConnection>
#include <QFile>

#include "platform/services/debug_log.h"
#include "platform/ui/bundled_faces.h"

namespace host {

std::jthread warmUpFontconfig(const QString& facesFolder, bool& facesListed) {
  // Qt's font database otherwise reads the configuration and maps every font directory's
  // cache on the UI thread, at the first face it registers. fontconfig makes the current
  // configuration once, whichever thread asks first.
  facesListed = false;
  return std::jthread([folder = facesFolder, &facesListed] {
    FcInit();
    if (!ui::bundledFacesComplete(folder)) return;
    // Only from the cache: reading the faces themselves here would cost this start more than
    // registering them does.
    const QByteArray path = QFile::encodeName(folder);
    const auto* dir = reinterpret_cast<const FcChar8*>(path.constData());
    if (FcCache* cache = FcDirCacheLoad(dir, nullptr, nullptr)) {
      FcDirCacheUnload(cache);
      facesListed = FcConfigAppFontAddDir(nullptr, dir);
    }
  });
}

std::jthread cacheFaces(const QString& facesFolder) {
  return std::jthread([folder = facesFolder] {
    if (!ui::bundledFacesComplete(folder)) return;
    const QByteArray path = QFile::encodeName(folder);
    // Reads the faces and writes fontconfig's cache of the folder.
    if (FcCache* cache =
            FcDirCacheRead(reinterpret_cast<const FcChar8*>(path.constData()), FcFalse, nullptr)) {
      FcDirCacheUnload(cache);
      services::debugLog(QStringLiteral("faces: read for fontconfig's cache"));
    }
  });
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
