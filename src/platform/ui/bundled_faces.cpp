/*
 * Finds the cache folder that holds the bundled faces, checks it against the compiled-in table of
 * names and sizes, and fills it when it does not match. Checking looks only at file sizes, so it
 * stays cheap enough for start-up. Writing goes through a staging folder beside the target: old
 * leftovers are cleared, the faces written, the old target removed, the staging folder renamed,
 * and only then are the folders of other digests deleted.
 */
#include "platform/ui/bundled_faces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <iterator>

#include "bundled_face_files.h"
#include "platform/services/debug_log.h"

namespace ui {

namespace {

constexpr char kPrefix[] = "faces-";

// The size is the only test of the contents: a file of the right length with other bytes in it
// passes.
bool hasFile(const QString& folder, const QString& name, qint64 size) {
  const QFileInfo file(folder + QLatin1Char('/') + name);
  return file.isFile() && file.size() == size;
}

}  // namespace

std::vector<std::pair<QString, qint64>> bundledFaceFiles() {
  std::vector<std::pair<QString, qint64>> out;
  for (const faces::File& file : faces::kFiles) {
    out.emplace_back(QString::fromLatin1(file.name), qint64(file.size));
  }
  return out;
}

bool bundledFacesComplete(const QString& folder) {
  if (folder.isEmpty()) return false;
  return std::all_of(std::begin(faces::kFiles), std::end(faces::kFiles), [&](const faces::File& f) {
    return hasFile(folder, QLatin1String(f.name), f.size);
  });
}

// A relative or unset XDG_CACHE_HOME is ignored and HOME is used instead; when that is not
// absolute either, the empty string tells the callers that there is no folder. The digest in the
// name gives other faces another path.
QString bundledFacesFolder() {
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (!QDir::isAbsolutePath(cache)) {
    const QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home)) return {};
    cache = home + QStringLiteral("/.cache");
  }
  return cache + QStringLiteral("/quillet/") + QLatin1String(kPrefix) +
         QLatin1String(faces::kDigest);
}

bool storeBundledFaces(const std::vector<std::pair<QString, QByteArrayView>>& faces,
                       const QString& folder) {
  if (folder.isEmpty() || faces.empty()) return false;
  // With the files already in place nothing on disk is touched, not even the permissions or the
  // folders of other faces.
  if (std::all_of(faces.begin(), faces.end(), [&](const auto& face) {
        return hasFile(folder, face.first, face.second.size());
      })) {
    return true;
  }
  const QFileInfo target(folder);
  QDir parent = target.dir();
  if (!parent.mkpath(QStringLiteral("."))) return false;
  QFile::setPermissions(parent.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Made whole beside the folder, then renamed into place. One left by a start that ended while
  // writing goes first (one program per user writes here).
  for (const QString& left : parent.entryList({QStringLiteral(".faces-*")},
                                              QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    QDir(parent.filePath(left)).removeRecursively();
  }
  // It shares the target's parent, so the later rename stays within one folder. The leading dot
  // keeps a half-written folder from matching the final name, and lets the clean-up above find it
  // on the next write. On an early return its destructor removes it.
  QTemporaryDir staging(parent.filePath(QStringLiteral(".faces-XXXXXX")));
  if (!staging.isValid()) return false;
  for (const auto& [name, bytes] : faces) {
    QFile file(staging.filePath(name));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), bytes.size()) != bytes.size()) {
      services::debugLog(QStringLiteral("faces: cannot write ") + file.fileName());
      return false;
    }
  }
  // The old folder has to go first, since a rename does not replace a folder that has files in it.
  if (target.exists() && !QDir(folder).removeRecursively()) return false;
  if (!parent.rename(QFileInfo(staging.path()).fileName(), target.fileName())) return false;
  // The folder now lives under its final name, so there is nothing left at the staging path to
  // remove.
  staging.setAutoRemove(false);
  for (const QString& other : parent.entryList({QLatin1String(kPrefix) + QLatin1Char('*')},
                                               QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (other != target.fileName()) QDir(parent.filePath(other)).removeRecursively();
  }
  return true;
}

}  // namespace ui
