#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ui/bundled_faces.h"

namespace {

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(BundledFaces, FolderFollowsTheCacheHomeOrHome) {
  const QByteArray cache = qgetenv("XDG_CACHE_HOME"), home = qgetenv("HOME");
  struct Case {
    const char* cacheHome;
    const char* home;
    QString startsWith;  // empty: no folder
  };
  for (const Case& c :
       {Case{"/c", "/h", QStringLiteral("/c/quillet/faces-")},
        Case{"relative", "/h", QStringLiteral("/h/.cache/quillet/faces-")},
        Case{"", "/h", QStringLiteral("/h/.cache/quillet/faces-")}, Case{"", "", QString()}}) {
    qputenv("XDG_CACHE_HOME", c.cacheHome);
    qputenv("HOME", c.home);
    const QString folder = ui::bundledFacesFolder();
    if (c.startsWith.isEmpty()) {
      EXPECT_TRUE(folder.isEmpty()) << folder.toStdString();
    } else {
      EXPECT_TRUE(folder.startsWith(c.startsWith)) << folder.toStdString();
      EXPECT_GT(folder.size(), c.startsWith.size());  // named after the faces
    }
  }
  qputenv("XDG_CACHE_HOME", cache);
  qputenv("HOME", home);
}

// Written whole once, left alone while it holds the faces, written again when a face is damaged,
// and the folders of other faces removed.
TEST(BundledFaces, StoredOnceAndMendedWhenDamaged) {
  QTemporaryDir cache;
  const QString folder = cache.filePath(QStringLiteral("quillet/faces-new"));
  const QString older = cache.filePath(QStringLiteral("quillet/faces-old"));
  ASSERT_TRUE(QDir().mkpath(older));
  // Left by a start that ended while writing.
  ASSERT_TRUE(QDir().mkpath(cache.filePath(QStringLiteral("quillet/.faces-abc123"))));
  const QByteArray regular(5000, 'r'), bold(7000, 'b');
  const std::vector<std::pair<QString, QByteArrayView>> faces = {
      {QStringLiteral("A-Regular.otf"), regular}, {QStringLiteral("A-Bold.otf"), bold}};

  ASSERT_TRUE(ui::storeBundledFaces(faces, folder));
  EXPECT_EQ(readAll(folder + "/A-Regular.otf"), regular);
  EXPECT_EQ(readAll(folder + "/A-Bold.otf"), bold);
  EXPECT_FALSE(QFileInfo::exists(older));
  // Nothing left of the staging folder beside it.
  EXPECT_EQ(QDir(cache.filePath(QStringLiteral("quillet")))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("faces-new")});

  // Left alone while it holds them: a marker file stays.
  QFile marker(folder + "/marker");
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  ASSERT_TRUE(ui::storeBundledFaces(faces, folder));
  EXPECT_TRUE(QFileInfo::exists(folder + "/marker"));

  // A face cut short (a full disk, a crash before this version's rename) is written again.
  QFile cut(folder + "/A-Bold.otf");
  ASSERT_TRUE(cut.resize(100));
  ASSERT_TRUE(ui::storeBundledFaces(faces, folder));
  EXPECT_EQ(readAll(folder + "/A-Bold.otf"), bold);
  EXPECT_FALSE(QFileInfo::exists(folder + "/marker"));

  EXPECT_FALSE(ui::storeBundledFaces(faces, QString()));
}

// What a start lists: every face of the build at its size, none cut short or missing.
TEST(BundledFaces, CompleteOnlyWithEveryFaceAtItsSize) {
  QTemporaryDir cache;
  const QString folder = cache.filePath(QStringLiteral("faces"));
  EXPECT_FALSE(ui::bundledFacesComplete(folder));
  std::vector<QByteArray> bytes;
  std::vector<std::pair<QString, QByteArrayView>> faces;
  for (const auto& [name, size] : ui::bundledFaceFiles()) bytes.emplace_back(size, 'f');
  size_t i = 0;
  for (const auto& [name, size] : ui::bundledFaceFiles()) faces.emplace_back(name, bytes[i++]);
  ASSERT_EQ(faces.size(), 5u);
  ASSERT_TRUE(ui::storeBundledFaces(faces, folder));
  EXPECT_TRUE(ui::bundledFacesComplete(folder));
  QFile cut(folder + '/' + faces.back().first);
  ASSERT_TRUE(cut.resize(faces.back().second.size() - 1));
  EXPECT_FALSE(ui::bundledFacesComplete(folder));
  ASSERT_TRUE(QFile::remove(cut.fileName()));
  EXPECT_FALSE(ui::bundledFacesComplete(folder));
  EXPECT_FALSE(ui::bundledFacesComplete(QString()));
}
