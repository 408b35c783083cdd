#include "app/features/share/share_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/l10n/l.h"
#include "app/widgets/toast.h"
#include "platform/services/errors.h"

namespace share {
namespace {

QWidget* windowAt(const QRect& anchor) {
  if (!anchor.isEmpty())
    if (QWidget* w = QApplication::widgetAt(anchor.center())) return w->window();
  if (QWidget* w = QApplication::activeWindow()) return w;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) return w;
  return nullptr;
}

// The pictures folder, or the home folder where there is none.
QString picturesFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return folder;
}

// Writes the picture under a new name in the pictures folder (never over another file) and
// gives its path.
QString savePng(const QByteArray& bytes, const QDateTime& now) {
  const QDir folder(picturesFolder());
  if (!folder.mkpath(QStringLiteral(".")))
    throw services::ServiceError(QStringLiteral("save"), QStringLiteral("no pictures folder"));
  const QString stem = QStringLiteral("quillet-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString path = folder.filePath(stem + QStringLiteral(".png"));
  for (int n = 2; QFileInfo::exists(path); ++n)
    path = folder.filePath(stem + QStringLiteral("-%1.png").arg(n));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw services::ServiceError(QStringLiteral("save"), file.errorString());
  return path;
}

// The path as the reader knows it: the home folder as "~".
QString shownPath(const QString& path) {
  const QString home = QDir::homePath();
  if (path.startsWith(home + QLatin1Char('/'))) return QStringLiteral("~") + path.mid(home.size());
  return QDir::toNativeSeparators(path);
}

}  // namespace

QCoro::Task<void> ShareSheet::share(services::ShareItem item) {
  QPointer<QWidget> window = windowAt(item.anchor);
  if (!window) throw services::ServiceError(QStringLiteral("unavailable"));
  QClipboard* clipboard = QApplication::clipboard();
  const l10n::L& l = l10n::L::of();
  if (item.bytes.isEmpty()) {
    clipboard->setText(item.text);
    widgets::toast(window, l.shareCopied());
    co_return;
  }
  // The picture and the text go to the clipboard together (an editor takes the picture, a
  // text field the text), and the picture into the pictures folder.
  auto* mime = new QMimeData;
  mime->setImageData(QImage::fromData(item.bytes, "PNG"));
  mime->setText(item.text);
  clipboard->setMimeData(mime);
  const QString path = savePng(item.bytes, QDateTime::currentDateTime());
  widgets::toast(window, l.shareSaved(shownPath(path)));
  co_return;
}

}  // namespace share
