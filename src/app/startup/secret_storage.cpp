#include "app/startup/secret_storage.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <chrono>

#include "platform/prefs/store.h"
#include "platform/services/debug_log.h"

namespace startup {

namespace {

// Starts a keyring job and waits for its end at most `ms`, letting the event loop run;
// false when it did not finish in time.
QCoro::Task<bool> finish(QKeychain::Job* job, int ms) {
  bool done = false;
  {
    QObject watch;  // the connection ends with this block
    QObject::connect(job, &QKeychain::Job::finished, &watch, [&done] { done = true; });
    job->start();
  }
  if (done) co_return true;
  co_return (co_await qCoro(job, &QKeychain::Job::finished, std::chrono::milliseconds(ms)))
      .has_value();
}

bool keyringMissing(QKeychain::Error e) {
  return e != QKeychain::NoError && e != QKeychain::EntryNotFound;
}

}  // namespace

SecretStorage::SecretStorage(prefs::Store& fallback, Mode mode, QString service)
    : file_(fallback), service_(std::move(service)), keyring_(mode == Mode::Auto) {}

void SecretStorage::useFile() {
  if (!keyring_) return;
  keyring_ = false;
  services::debugLog("secrets: no keyring service; keeping secrets in the private preference file");
  for (auto it = cache_.cbegin(); it != cache_.cend(); ++it) {
    if (it.value()) file_.setString(it.key(), *it.value());
  }
  cache_.clear();
}

QCoro::Task<std::optional<QString>> SecretStorage::readKeyring(QString key) {
  auto* job = new QKeychain::ReadPasswordJob(service_);
  job->setAutoDelete(false);
  job->setKey(key);
  if (!co_await finish(job, kKeyringWaitMs)) {
    job->setAutoDelete(true);  // it goes away once it ends
    useFile();
    co_return std::nullopt;
  }
  const QKeychain::Error error = job->error();
  const QString value = job->textData();
  delete job;
  if (keyringMissing(error)) {
    useFile();
    co_return std::nullopt;
  }
  if (error == QKeychain::EntryNotFound) co_return std::nullopt;
  co_return value;
}

void SecretStorage::writeKeyring(const QString& key, const QString& value) {
  auto* job = new QKeychain::WritePasswordJob(service_);
  job->setKey(key);
  job->setTextData(value);
  std::weak_ptr<int> alive = alive_;
  QObject::connect(job, &QKeychain::Job::finished, [=, this](QKeychain::Job* j) {
    if (j->error() == QKeychain::NoError || alive.expired()) return;
    // The keyring went away: keep the latest value where it can still be read.
    if (cache_.value(key) == std::optional<QString>(value)) file_.setString(key, value);
    useFile();
  });
  job->start();
}

QCoro::Task<void> SecretStorage::load(QStringList keys) {
  for (const QString& key : keys) {
    if (!keyring_) co_return;
    std::optional<QString> value = co_await readKeyring(key);
    if (!keyring_) co_return;
    if (cache_.contains(key)) continue;  // written while the read ran: the newer value
    // A secret kept in the file while no keyring ran moves into the keyring.
    if (!value && file_.contains(key)) {
      value = file_.getString(key);
      if (value) writeKeyring(key, *value);
      file_.remove(key);
    }
    cache_.insert(key, value);
  }
}

std::optional<QString> SecretStorage::get(const QString& key) {
  if (keyring_) return cache_.value(key);
  return file_.getString(key);
}

void SecretStorage::set(const QString& key, const QString& value) {
  if (keyring_) {
    cache_.insert(key, value);
    writeKeyring(key, value);
    return;
  }
  file_.setString(key, value);
}

void SecretStorage::remove(const QString& key) {
  if (keyring_) {
    cache_.insert(key, std::nullopt);
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    job->start();
  }
  if (file_.contains(key)) file_.remove(key);
}

}  // namespace startup
