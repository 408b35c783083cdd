#include "app/features/share/share_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QStandardPaths>

#include "app/l10n/l.h"
#include "app/widgets/popup_menu.h"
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
      parent, l10n::L::of().shareSaveImage(), folder + QStringLiteral("/quillet-share.png"),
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
  // The menu opens by the anchor: a stand-in of its size over the window.
  QPointer<QWidget> spot = new QWidget(window);
  spot->setAttribute(Qt::WA_TransparentForMouseEvents);
  const QRect at = item.anchor.isEmpty()
                       ? QRect(window->width() - 48, 0, 40, 40)
                       : QRect(window->mapFromGlobal(item.anchor.topLeft()), item.anchor.size());
  spot->setGeometry(at);
  spot->show();

  const l10n::L& l = l10n::L::of();
  const bool image = !item.bytes.isEmpty();
  std::vector<widgets::MenuItem> items;
  if (image) items.push_back({QStringLiteral("copy-image"), l.shareCopyImage()});
  items.push_back({QStringLiteral("copy-text"), l.shareCopyText()});
  if (image) items.push_back({QStringLiteral("save-image"), l.shareSaveImage()});
  QCoro::Task<std::optional<QString>> menu = widgets::showPopupMenu(spot, std::move(items));
  const std::optional<QString> chosen = co_await std::move(menu);
  delete spot.data();
  if (!chosen) co_return;
  if (*chosen == QLatin1String("copy-text")) {
    QApplication::clipboard()->setText(item.text);
  } else if (*chosen == QLatin1String("copy-image")) {
    auto* mime = new QMimeData;
    mime->setImageData(QImage::fromData(item.bytes, "PNG"));
    mime->setText(item.text);
    QApplication::clipboard()->setMimeData(mime);
  } else if (*chosen == QLatin1String("save-image")) {
    savePng(window.data(), item.bytes);
  }
}

}  // namespace share
