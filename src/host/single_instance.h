#pragma once
// One running program per user. The first start listens on a per-user local socket; a later
// start hands its app link (or a reopen request) to it and ends. A "ping" line is only
// acknowledged, so a watcher can tell that the UI thread still answers.
#include <QLocalServer>
#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>

namespace host {

class SingleInstance final : public QObject {
  Q_OBJECT
 public:
  enum class Role { Primary, Forwarded, Failed };

  // In XDG_RUNTIME_DIR when there is one (private to the user), named with the user id.
  static QString defaultServerName();

  explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);
  ~SingleInstance() override;

  // Listens when no other instance runs; otherwise forwards the link (none: reopen) and
  // answers Forwarded once the running instance has acknowledged it.
  Role start(const std::optional<QUrl>& link);

 signals:
  void linkReceived(const QUrl& link);
  void reopenRequested();

 private:
  bool forward(const std::optional<QUrl>& link);
  void accept();
  void handleLine(const QByteArray& line);

  // The kernel's lock on a file beside the socket (flock): it goes with the process however that
  // ends, and taking it writes nothing (a lock file naming its owner is synced to disk first).
  class ProcessLock;
  QString serverName_;
  std::unique_ptr<ProcessLock> lock_;
  QLocalServer server_;
};

}  // namespace host
