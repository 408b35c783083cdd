#pragma once
#include <QByteArray>
#include <QString>

namespace prefs {

// Replaces the file at `path` with `bytes` so that a crash at any moment leaves either the
// old or the new content: a private temporary file in the same folder, fsync, rename, fsync
// of the folder. The file is readable by the user only. Returns an error text, empty on success.
QString writeFileAtomically(const QString& path, const QByteArray& bytes);

// Makes the folder (and its parents) and restricts the folder itself to the user (0700).
QString makePrivateDir(const QString& dir);

// Removes temporary files a killed writer left next to `path`.
void removeStaleTemporaries(const QString& path);

}  // namespace prefs
