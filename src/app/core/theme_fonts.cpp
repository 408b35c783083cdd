#include "app/core/theme_fonts.h"

#include <QFontDatabase>
#include <QResource>
#include <QSet>

#include "app/core/theme.h"
#include "platform/services/debug_log.h"
#include "platform/services/work_pool.h"
#include "platform/ui/bundled_faces.h"

// The resource lives in a static library: naming its initializer keeps it linked in.
static void initFontResource() { Q_INIT_RESOURCE(fonts); }

namespace core {

namespace {

constexpr int kWeights[] = {400, 500, 600, 700, 800};

QString resourcePath(const QString& file) { return QStringLiteral(":/fonts/") + file; }

// The host hands fontconfig the faces' cache folder when it can list them from its cache; then
// every weight is there already.
bool listedAlready() {
  const QString family = QString::fromLatin1(kFontFamily);
  QSet<int> weights;
  for (const QString& style : QFontDatabase::styles(family)) {
    weights.insert(QFontDatabase::weight(family, style));
  }
  for (const int weight : kWeights) {
    if (!weights.contains(weight)) return false;
  }
  return true;
}

}  // namespace

QStringList loadAppFonts() {
  static const QStringList families = [] {
    initFontResource();
    if (listedAlready()) {
      services::debugLog(QStringLiteral("theme: faces listed from their cache folder"));
      return QStringList{QString::fromLatin1(kFontFamily)};
    }
    QStringList out;
    for (const auto& [file, size] : ui::bundledFaceFiles()) {
      const QString path = resourcePath(file);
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

void storeAppFontsForNextStart() {
  initFontResource();
  std::vector<std::pair<QString, QByteArrayView>> faces;
  for (const auto& [file, size] : ui::bundledFaceFiles()) {
    const QResource resource(resourcePath(file));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) return;
    faces.emplace_back(file, QByteArrayView(resource.data(), resource.size()));
  }
  // What crosses: file names and views of the library's resource bytes, which are read-only and
  // mapped until the process ends.
  services::workPool()->start([faces = std::move(faces)] { ui::storeBundledFaces(faces); });
}

}  // namespace core
