// The desktop's share sheet: the picture goes to the pictures folder and a message says
// where; a text alone is copied and the message says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QStandardPaths>

#include "app/features/share/share_sheet.h"
#include "app/l10n/lookup.h"
#include "platform/intl/locale.h"
#include "platform/ui/message_area.h"
#include "task_run.h"

namespace {

QByteArray pngBytes() {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST(ShareSheet, SavesThePictureInThePicturesFolderAndSaysWhere) {
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("en")));
  QWidget window;
  window.resize(400, 300);
  window.show();
  ui::setRootMessenger(&window);
  auto* area = ui::MessageArea::of(&window);
  const QDir pictures(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
  share::ShareSheet sheet;
  const QByteArray bytes = pngBytes();
  struct Case {
    const char* what;
    QByteArray bytes;
    int files;  // in the pictures folder after it
  };
  const Case cases[] = {
      {"picture", bytes, 1}, {"the same again: a new name", bytes, 2}, {"text alone", {}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::runTask(sheet.share(
        {c.bytes, QStringLiteral("image/png"), QStringLiteral("A line to share"), QRect()}));
    EXPECT_EQ(QApplication::clipboard()->text(), "A line to share");
    const QStringList files = pictures.entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(files.size(), c.files);
    ASSERT_TRUE(area->isShowing());
    if (c.bytes.isEmpty()) {
      EXPECT_EQ(area->currentText(), "Text copied to the clipboard.");
      continue;
    }
    // The newest file holds the picture, and the message names it.
    QString newest;
    for (const QString& f : files)
      if (area->currentText().endsWith(f)) newest = f;
    ASSERT_FALSE(newest.isEmpty()) << area->currentText().toStdString();
    EXPECT_TRUE(area->currentText().startsWith("Picture saved to ~/"));
    QFile file(pictures.filePath(newest));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
  }
}

}  // namespace
