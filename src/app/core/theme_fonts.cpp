#include "app/core/theme_fonts.h"

#include <QFontDatabase>
#include <QResource>

#include "platform/services/debug_log.h"

// The resource lives in a static library: naming its initializer keeps it linked in.
static void initFontResource() { Q_INIT_RESOURCE(fonts); }

namespace core {

QStringList loadAppFonts() {
  static const QStringList families = [] {
    initFontResource();
    QStringList out;
    for (const char* face : {"Regular", "Medium", "SemiBold", "Bold", "ExtraBold"}) {
      const QString path = QStringLiteral(":/fonts/Pretendard-%1.otf").arg(face);
      // The faces are stored uncompressed in the library: hand the font database the mapped
      // bytes instead of a heap copy of each file (8 MB).
      const QResource resource(path);
      const int id =
          resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
              ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                    reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())))
              : QFontDatabase::addApplicationFont(path);
      if (id < 0) {
        services::debugLog(QStringLiteral("theme: cannot load %1").arg(path));
        continue;
      }
      for (const QString& f : QFontDatabase::applicationFontFamilies(id)) {
        if (!out.contains(f)) out << f;
      }
    }
    return out;
  }();
  return families;
}

}  // namespace core
