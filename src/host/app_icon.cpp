#include "host/app_icon.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>
#include <array>

#include "platform/services/errors.h"

// The resource lives in a static library: naming it keeps the linker from dropping it.
static void initHostResources() { Q_INIT_RESOURCE(host); }

namespace host {

namespace {
const QString kSource = QStringLiteral(":/host/quillet.png");
// Panels and notice daemons pick the size nearest theirs; one large image scales badly down.
constexpr std::array kSizes = {32, 48, 64, 128, 256};

QByteArray pngAt(const QImage& source, int side) {
  const QImage image = source.width() == side ? source
                                              : source.scaled(side, side, Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}
}  // namespace

QIcon appIcon() {
  initHostResources();
  return QIcon(kSource);
}

QString userIconTheme() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/icons/hicolor");
}

void installAppIcon(const QString& themeDir) {
  initHostResources();
  QImage source;
  for (const int side : kSizes) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(themeDir).arg(side);
    const QString path =
        folder + QLatin1Char('/') + QLatin1String(kAppIconName) + QStringLiteral(".png");
    if (QFileInfo(path).size() > 0) continue;  // a later start: only a stat per size
    if (source.isNull() && !source.load(kSource)) {
      throw services::ServiceError(QStringLiteral("io"), QStringLiteral("no icon"));
    }
    const QByteArray png = pngAt(source, side);
    if (!QDir().mkpath(folder)) {
      throw services::ServiceError(QStringLiteral("io"), QStringLiteral("cannot create ") + folder);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
      throw services::ServiceError(QStringLiteral("io"), file.errorString());
    }
  }
}

}  // namespace host
