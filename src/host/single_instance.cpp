/*
 * Decides by a file lock whether this process is the running instance, and carries one-line
 * messages between starts over a local socket. The holder of the lock listens, and its event loop
 * answers: accept checks the sender, reads a line, acknowledges it and gives it to handleLine,
 * which emits the signals. A start without the lock uses blocking waits instead, as it has no
 * event loop yet. Connect the signals before the event loop runs, or early messages reach nobody.
 */
#include "host/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include "host/app_link.h"
#include "platform/services/debug_log.h"

namespace host {

namespace {

constexpr int kMaxLine = 8192 + 16;
constexpr int kConnectWaitMs = 3000;
constexpr int kIdleLimitMs = 5000;
const QByteArray kReopen = "reopen";
// Answered like any line, and otherwise ignored: a watcher's check that the UI thread,
// which answers, still runs its event loop.
const QByteArray kPing = "ping";
const QByteArray kLinkPrefix = "link ";
const QByteArray kAck = "ok\n";

// The kernel records the peer's user id, so it does not depend on what the peer sends. A failed
// lookup counts as another user.
bool sameUser(const QLocalSocket* socket) {
  struct ucred cred {};
  socklen_t len = sizeof(cred);
  const int fd = int(socket->socketDescriptor());
  return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
         cred.uid == getuid();
}

}  // namespace

// Owns the descriptor that carries the lock, or -1 when another process has the lock or the file
// cannot be opened. O_CLOEXEC keeps programs started from here from inheriting the descriptor,
// which would hold the lock after this process ended.
class SingleInstance::ProcessLock {
 public:
  explicit ProcessLock(const QString& path)
      : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                   0600)) {
    // LOCK_NB answers at once instead of waiting for the running instance to end.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~ProcessLock() {
    // Closing releases the lock. The file stays: were it deleted, two processes could each lock a
    // different file of the same name.
    if (fd_ >= 0) ::close(fd_);
  }
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

QString SingleInstance::defaultServerName() {
  const QString name = QStringLiteral("quillet-%1").arg(getuid());
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // Otherwise the bare name is used, which QLocalServer places in the temporary directory; start
  // puts the lock file there too.
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime + '/' + name;
  return name;
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

// Defined here, where ProcessLock is a complete type, as the unique_ptr needs to delete it.
SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::start(const std::optional<QUrl>& link) {
  const QString lockPath = QFileInfo(serverName_).isAbsolute()
                               ? serverName_ + QStringLiteral(".lock")
                               : QDir::temp().filePath(serverName_ + QStringLiteral(".lock"));
  lock_ = std::make_unique<ProcessLock>(lockPath);
  if (lock_->held()) {
    // We hold the lock, so a socket left behind belongs to a crashed instance.
    QLocalServer::removeServer(serverName_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(serverName_)) return Role::Primary;
    services::debugLog(QStringLiteral("instance: cannot listen: ") + server_.errorString());
    return Role::Failed;
  }
  lock_.reset();
  // The running instance may still be starting; give it a moment to listen.
  QElapsedTimer waited;
  waited.start();
  // The limit is checked between tries only: one begun just before it may still spend its own
  // waits in forward, about 4.5 s at most.
  while (waited.elapsed() < kConnectWaitMs) {
    if (forward(link)) return Role::Forwarded;
    QThread::msleep(50);
  }
  services::debugLog(QStringLiteral("instance: the running instance does not answer"));
  return Role::Failed;
}

bool SingleInstance::forward(const std::optional<QUrl>& link) {
  QLocalSocket socket;
  socket.connectToServer(serverName_);
  if (!socket.waitForConnected(500)) return false;
  const QByteArray line = link ? kLinkPrefix + link->toEncoded() : kReopen;
  socket.write(line + '\n');
  if (!socket.waitForBytesWritten(1000)) return false;
  QByteArray answer;
  QElapsedTimer waited;
  waited.start();
  while (!answer.contains('\n') && waited.elapsed() < kConnectWaitMs) {
    // A wait that merely times out goes round again; only a closed connection ends the loop early.
    if (!socket.waitForReadyRead(100) && socket.state() != QLocalSocket::ConnectedState) break;
    answer += socket.readAll();
  }
  return answer == kAck;
}

void SingleInstance::accept() {
  // One signal may stand for several waiting connections, so all are taken.
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    if (!sameUser(socket)) {
      services::debugLog(QStringLiteral("instance: refused a connection of another user"));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Counted from the connection, whatever arrives meanwhile. The socket is the timer's context,
    // so nothing fires once it is deleted.
    QTimer::singleShot(kIdleLimitMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // Peeking leaves an unfinished line in the buffer for the next readyRead. For "reopen" and
      // its newline, end is 6: seven bytes are read and the newline is cut off.
      const int end = socket->peek(kMaxLine).indexOf('\n');
      if (end < 0) {
        if (socket->bytesAvailable() >= kMaxLine) socket->abort();  // no line this long
        return;
      }
      const QByteArray line = socket->read(end + 1).chopped(1);
      // Acknowledged before it is handled, so the other start can end without waiting for the
      // work. The answer means received, not understood: an unknown line gets it too.
      socket->write(kAck);
      socket->flush();
      socket->disconnectFromServer();
      handleLine(line);
    });
  }
}

void SingleInstance::handleLine(const QByteArray& line) {
  if (line == kPing) return;
  if (line == kReopen) {
    services::debugLog(QStringLiteral("instance: reopen"));
    emit reopenRequested();
    return;
  }
  if (line.startsWith(kLinkPrefix)) {
    if (auto link = parseAppLink(QString::fromUtf8(line.mid(kLinkPrefix.size())))) {
      services::debugLog(QStringLiteral("link: ") + describeLink(*link));
      emit linkReceived(*link);
      return;
    }
  }
  // A "link " line whose address does not parse ends here as well; its text is not logged.
  services::debugLog(QStringLiteral("instance: ignored a message that is not an app link"));
}

}  // namespace host

#include "moc_single_instance.cpp"
