#pragma once
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace prefs {

// A store file that could not be read, or a write that did not reach the disk.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The key-value preference store: texts, 64-bit integers and booleans kept apart, in one JSON
// file. Reads are synchronous from memory. A write changes memory at once and returns a task
// that completes only when that value, and every write before it, is on disk (written to a
// temporary file, synced, renamed over the old one); a failed write fails the task. Pending
// writes are coalesced into one file write, done on a worker thread. Use from one thread.
class Store final : public QObject {
  Q_OBJECT

 public:
  // $XDG_CONFIG_HOME/quillet/prefs.json
  static QString defaultPath();

  explicit Store(QString path = defaultPath(), QObject* parent = nullptr);
  // Finishes every pending write before it returns, so nothing set is dropped at exit.
  ~Store() override;

  // Reads the file. A missing file is an empty store; a corrupt one is renamed aside with a
  // ".corrupt-<time>" suffix and the store starts empty. Throws StoreError when the file
  // exists but cannot be read or its folder cannot be made private.
  void load();

  const QString& path() const { return path_; }

  std::optional<QString> getString(const QString& key) const;
  std::optional<qint64> getInt(const QString& key) const;
  std::optional<bool> getBool(const QString& key) const;
  bool contains(const QString& key) const;
  QStringList keys() const;  // in file order

  QCoro::Task<void> setString(QString key, QString value);
  QCoro::Task<void> setInt(QString key, qint64 value);
  QCoro::Task<void> setBool(QString key, bool value);
  QCoro::Task<void> remove(QString key);

 signals:
  void changed(const QString& key);

 private:
  struct Batch {
    QPromise<void> promise;
  };

  QFuture<void> put(const QString& key, nlohmann::ordered_json value);
  QFuture<void> erase(const QString& key);
  QFuture<void> scheduleWrite();
  void startNextWrite();
  void onWriteFinished();
  static void settle(Batch& batch, const QString& error);

  QString path_;
  nlohmann::ordered_json data_ = nlohmann::ordered_json::object();
  std::optional<Batch> pending_;  // changes not yet handed to the worker
  QFuture<void> pendingFuture_;
  std::optional<Batch> inflight_;  // the one write the worker is doing
  QThreadPool pool_;
  QFutureWatcher<QString> watcher_;
};

}  // namespace prefs
