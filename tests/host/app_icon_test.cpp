#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "host/app_icon.h"
#include "platform/services/errors.h"

namespace host {
namespace {

TEST(AppIconTest, InstallsEverySizeOnceAndKeepsWhatIsThere) {
  QTemporaryDir dir;
  const QString theme = dir.path() + "/icons/hicolor";
  installAppIcon(theme);
  for (const int side : {32, 48, 64, 128, 256}) {
    const QString path = QStringLiteral("%1/%2x%2/apps/quillet.png").arg(theme).arg(side);
    EXPECT_EQ(QImage(path).size(), QSize(side, side)) << path.toStdString();
  }
  // A later start leaves an icon that is there alone, and puts back one that went missing.
  const QString kept = theme + "/48x48/apps/quillet.png";
  const QString lost = theme + "/256x256/apps/quillet.png";
  QFile file(kept);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("mine");
  file.close();
  ASSERT_TRUE(QFile::remove(lost));
  installAppIcon(theme);
  EXPECT_EQ(QFileInfo(kept).size(), 4);
  EXPECT_EQ(QImage(lost).size(), QSize(256, 256));
  EXPECT_FALSE(appIcon().isNull());
}

TEST(AppIconTest, AnUnwritableThemeThrows) {
  QTemporaryDir dir;
  QFile blocker(dir.path() + "/hicolor");  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_THROW(installAppIcon(blocker.fileName()), services::ServiceError);
}

}  // namespace
}  // namespace host
