/*
 * Keeps preferences as one JSON object in memory and saves it whole on a single worker thread. A
 * setter changes the object, signals a difference and joins the pending batch. That batch becomes
 * the inflight one when the worker is free, and the end of its write settles its promise and
 * starts the next batch. The worker gets copies, so the object and the batches stay on the store's
 * thread and need no lock. Loading replaces the object without signalling.
 */
#include "platform/prefs/store.h"
#include "platform/prefs/writes_in_flight.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <sys/stat.h>
#include <limits>

#include "platform/json/json.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/salvage.h"
#include "platform/services/debug_log.h"

namespace prefs {
namespace {

using Json = nlohmann::ordered_json;

std::string keyOf(const QString& key) { return key.toStdString(); }

QByteArray serialize(const Json& data) {
  // Text that is not valid UTF-8 gets replacement characters; the default handler would throw
  // instead.
  const std::string text = data.dump(2, ' ', false, Json::error_handler_t::replace);
  return QByteArray(text.data(), qsizetype(text.size()));
}

// Keeps a broken file for inspection instead of overwriting it with the next write.
void moveAside(const QString& path) {
  const QString base = path + QStringLiteral(".corrupt-") +
                       QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = base;
  // Files set aside within the same second would share a name, so the second gets "-2" and the
  // next "-3".
  for (int n = 2; QFileInfo::exists(target); ++n) {
    target = base + QLatin1Char('-') + QString::number(n);
  }
  if (QFile::rename(path, target)) {
    services::debugLog(QStringLiteral("prefs: corrupt store moved to %1").arg(target));
  } else {
    services::debugLog(QStringLiteral("prefs: corrupt store %1 could not be moved").arg(path));
  }
}

int writing = 0;  // stores with a write on their worker; read and changed on the UI thread

}  // namespace

int writesInFlight() { return writing; }

QString Store::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/quillet/prefs.json");
}

Store::Store(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {
  pool_.setMaxThreadCount(1);
  connect(&watcher_, &QFutureWatcher<QString>::finished, this, &Store::onWriteFinished);
}

Store::~Store() {
  // Disconnected first, because the finished signal may still be queued and the batch is settled
  // here by hand. The inflight write must end before the pending one is written, since the later
  // rename decides what the file holds.
  watcher_.disconnect(this);
  if (inflight_) {
    watcher_.waitForFinished();
    settle(*inflight_, watcher_.result());
    inflight_.reset();
    --writing;
  }
  if (pending_) {
    settle(*pending_, writeFileAtomically(path_, serialize(data_)));
    pending_.reset();
  }
}

void Store::load() {
  if (const QString error = makePrivateDir(QFileInfo(path_).absolutePath()); !error.isEmpty()) {
    throw StoreError(error.toStdString());
  }
  removeStaleTemporaries(path_);
  data_ = Json::object();
  QFile file(path_);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    throw StoreError(("cannot read " + path_ + ": " + file.errorString()).toStdString());
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    throw StoreError(("cannot read " + path_ + ": " + file.errorString()).toStdString());
  }
  file.close();
  Json parsed;
  try {
    parsed = json::parse(bytes);
  } catch (const json::ParseError&) {
    // Null is not an object, so unparsable text and valid JSON of another kind, such as a list,
    // take the same path below.
    parsed = nullptr;
  }
  if (!parsed.is_object()) {
    // One malformed value must not cost the language, the theme or the session: keep
    // every member that reads, with the whole file set aside for inspection.
    Json kept = salvageObject(bytes);
    moveAside(path_);
    if (kept.empty()) return;
    data_ = std::move(kept);
    const QString error = writeFileAtomically(path_, serialize(data_));
    services::debugLog(QStringLiteral("prefs: kept %1 readable keys%2")
                           .arg(data_.size())
                           .arg(error.isEmpty() ? QString() : QStringLiteral(" (") + error + ')'));
    return;
  }
  data_ = std::move(parsed);
  ::chmod(QFile::encodeName(path_).constData(), S_IRUSR | S_IWUSR);
}

std::optional<QString> Store::getString(const QString& key) const {
  const auto it = data_.find(keyOf(key));
  if (it == data_.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get_ref<const std::string&>());
}

std::optional<qint64> Store::getInt(const QString& key) const {
  const auto it = data_.find(keyOf(key));
  if (it == data_.end()) return std::nullopt;
  // is_number_integer() is also true for unsigned values, so this test comes first. An unsigned
  // 9223372036854775808, one past the qint64 maximum, yields nothing instead of wrapping to a
  // negative number.
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    if (value > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
    return qint64(value);
  }
  if (it->is_number_integer()) return it->get<qint64>();
  return std::nullopt;
}

std::optional<bool> Store::getBool(const QString& key) const {
  const auto it = data_.find(keyOf(key));
  if (it == data_.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

bool Store::contains(const QString& key) const { return data_.contains(keyOf(key)); }

QStringList Store::keys() const {
  QStringList out;
  for (const auto& item : data_.items()) out << QString::fromStdString(item.key());
  return out;
}

// Key and value are taken by copy because the coroutine may outlive the caller's arguments. The
// change in memory happens before the first suspension; co_await then rethrows the batch's
// StoreError if the write failed.
QCoro::Task<void> Store::setString(QString key, QString value) {
  const QFuture<void> done = put(key, Json(value.toStdString()));
  co_await done;
}

QCoro::Task<void> Store::setInt(QString key, qint64 value) {
  const QFuture<void> done = put(key, Json(std::int64_t(value)));
  co_await done;
}

QCoro::Task<void> Store::setBool(QString key, bool value) {
  const QFuture<void> done = put(key, Json(value));
  co_await done;
}

QCoro::Task<void> Store::remove(QString key) {
  const QFuture<void> done = erase(key);
  co_await done;
}

QFuture<void> Store::put(const QString& key, Json value) {
  // A missing key is inserted as null here, which none of the setters stores, so a first set
  // counts as a change.
  Json& slot = data_[keyOf(key)];
  // 1 and 1.0 compare equal in JSON; for the store they are different values.
  const bool differs = slot != value || slot.is_number_float() != value.is_number_float();
  slot = std::move(value);
  if (differs) emit changed(key);
  // An unchanged value is scheduled too: the returned future must also cover earlier changes that
  // are not yet on disk.
  return scheduleWrite();
}

QFuture<void> Store::erase(const QString& key) {
  if (data_.erase(keyOf(key)) > 0) emit changed(key);
  return scheduleWrite();
}

QFuture<void> Store::scheduleWrite() {
  // Changes made while a write runs share one batch and one future: setting A starts a write at
  // once, while B and C, set during it, both wait for the second write.
  if (!pending_) {
    pending_.emplace();
    pending_->promise.start();
    pendingFuture_ = pending_->promise.future();
  }
  const QFuture<void> done = pendingFuture_;
  startNextWrite();
  return done;
}

// One file write at a time, in order; everything changed meanwhile goes into the next one.
void Store::startNextWrite() {
  if (inflight_ || !pending_) return;
  // Futures already handed out stay tied to the promise as it moves. The bytes are serialized
  // below, at the start of the write, so they hold each change made up to then.
  inflight_.emplace(std::move(*pending_));
  pending_.reset();
  ++writing;
  // Crosses: copies of the path and of the serialized bytes in, an error text out; the
  // store's own data stays here. One write at a time, on the store's own pool.
  watcher_.setFuture(QtConcurrent::run(&pool_, [path = path_, bytes = serialize(data_)] {
    return writeFileAtomically(path, bytes);
  }));
}

void Store::onWriteFinished() {
  if (!inflight_) return;
  const QString error = watcher_.result();
  if (!error.isEmpty()) services::debugLog(QStringLiteral("prefs: write failed: ") + error);
  settle(*inflight_, error);
  // Cleared before startNextWrite(), which does nothing while a batch is inflight.
  inflight_.reset();
  --writing;
  startNextWrite();
}

void Store::settle(Batch& batch, const QString& error) {
  // The exception has to be set before finish(), since a finished promise takes no further result.
  if (!error.isEmpty()) {
    batch.promise.setException(std::make_exception_ptr(StoreError(error.toStdString())));
  }
  batch.promise.finish();
}

}  // namespace prefs

#include "moc_store.cpp"
