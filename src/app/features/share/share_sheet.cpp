#include "app/features/share/share_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QStandardPaths>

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

void savePng(QWidget* parent, const QByteArray& bytes) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  const QString path = QFileDialog::getSaveFileName(
      parent, QString(), folder + QStringLiteral("/quillet-share.png"),
      QStringLiteral("PNG (*.png)"));
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw services::ServiceError(QStringLiteral("save"), file.errorString());
}

}  // namespace

QCoro::Task<void> ShareSheet::share(services::ShareItem item) {
  QPointer<QWidget> window = windowAt(item.anchor);
  if (!window) throw services::ServiceError(QStringLiteral("unavailable"));
  QClipboard* clipboard = QApplication::clipboard();
  if (item.bytes.isEmpty()) {
    clipboard->setText(item.text);
    co_return;
  }
  // The picture and the text go to the clipboard together (an editor takes the picture, a
  // text field the text); then the picture can be saved as a PNG file.
  auto* mime = new QMimeData;
  mime->setImageData(QImage::fromData(item.bytes, "PNG"));
  mime->setText(item.text);
  clipboard->setMimeData(mime);
  savePng(window.data(), item.bytes);
  co_return;
}

}  // namespace share
