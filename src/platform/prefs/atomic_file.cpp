/*
 * Replaces files through a temporary sibling and reports failures as text, an empty string meaning
 * success. The steps of a write share one error string: the first failure fills it, the steps
 * after it are skipped, and the descriptor is still closed and the temporary removed. Cleanup
 * after a killed writer finds leftovers by the same infix that named them.
 */
#include "platform/prefs/atomic_file.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace prefs {
namespace {

const char kTempInfix[] = ".tmp-";

QString errnoText(const char* what, const QString& path) {
  return QStringLiteral("%1 %2: %3")
      .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// write() may take fewer bytes than asked: if 4 of 10 are taken, the loop goes on 4 bytes further
// with 6 left. EINTR means nothing was written, so the call is repeated.
bool writeAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

}  // namespace

QString writeFileAtomically(const QString& path, const QByteArray& bytes) {
  const QByteArray target = QFile::encodeName(path);
  // mkstemp() fills in the X characters in place, so temp then holds the real name.
  QByteArray temp = target + kTempInfix + "XXXXXX";
  const int fd = ::mkstemp(temp.data());  // mode 0600
  if (fd < 0) return errnoText("cannot create", QFile::decodeName(temp));
  QString error;
  if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) error = errnoText("cannot chmod", path);
  if (error.isEmpty() && !writeAll(fd, bytes.constData(), bytes.size())) {
    error = errnoText("cannot write", path);
  }
  // The bytes must be on disk before the rename, or a crash could leave the name on incomplete
  // content.
  if (error.isEmpty() && ::fsync(fd) != 0) error = errnoText("cannot sync", path);
  if (::close(fd) != 0 && error.isEmpty()) error = errnoText("cannot close", path);
  if (error.isEmpty() && ::rename(temp.constData(), target.constData()) != 0) {
    error = errnoText("cannot rename onto", path);
  }
  if (!error.isEmpty()) {
    ::unlink(temp.constData());
    return error;
  }
  // The rename itself is durable only once the folder is synced.
  const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
  const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new content is already in place here; an error now means that the rename may not survive a
  // crash.
  if (dirFd < 0) return errnoText("cannot open folder of", path);
  const bool synced = ::fsync(dirFd) == 0;
  ::close(dirFd);
  return synced ? QString() : errnoText("cannot sync folder of", path);
}

QString makePrivateDir(const QString& dir) {
  if (!QDir().mkpath(dir)) return QStringLiteral("cannot create folder ") + dir;
  if (::chmod(QFile::encodeName(dir).constData(), S_IRWXU) != 0) {
    return errnoText("cannot chmod", dir);
  }
  return {};
}

void removeStaleTemporaries(const QString& path) {
  const QFileInfo info(path);
  QDir dir = info.absoluteDir();
  // A prefix test rather than a name filter: a filter is compiled to a regular expression,
  // a cost on every start for a folder that rarely holds one.
  const QString prefix = info.fileName() + kTempInfix;
  for (const QString& name : dir.entryList(QDir::Files)) {
    if (name.startsWith(prefix)) dir.remove(name);
  }
}

}  // namespace prefs
