#include "app/startup/secret_storage.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include "platform/prefs/store.h"

namespace startup {

namespace {

void secretLog(const QString& line) {
  if (qEnvironmentVariableIntValue("QUILLET_DEBUG_AUTH") > 0) {
    qDebug().noquote() << "secrets:" << line;
  }
}

// Runs a keyring job to its end, at most `ms`; false when it did not finish in time.
bool finish(QKeychain::Job* job, int ms) {
  QEventLoop loop;
  bool done = false;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
    done = true;
    loop.quit();
  });
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  job->start();
  if (!done) loop.exec();
  return done;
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
  secretLog("no keyring service; keeping secrets in the private preference file");
  for (auto it = cache_.cbegin(); it != cache_.cend(); ++it) {
    if (it.value()) file_.setString(it.key(), *it.value());
  }
  cache_.clear();
}

std::optional<QString> SecretStorage::readKeyring(const QString& key) {
  auto* job = new QKeychain::ReadPasswordJob(service_);
  job->setAutoDelete(false);
  job->setKey(key);
  if (!finish(job, kKeyringWaitMs)) {
    job->setAutoDelete(true);  // it goes away once it ends
    useFile();
    return std::nullopt;
  }
  const QKeychain::Error error = job->error();
  const QString value = job->textData();
  delete job;
  if (keyringMissing(error)) {
    useFile();
    return std::nullopt;
  }
  if (error == QKeychain::EntryNotFound) return std::nullopt;
  return value;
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

std::optional<QString> SecretStorage::get(const QString& key) {
  if (keyring_) {
    const auto cached = cache_.find(key);
    if (cached != cache_.end()) return *cached;
    std::optional<QString> value = readKeyring(key);
    if (keyring_) {
      // A secret kept in the file while no keyring ran moves into the keyring.
      if (!value && file_.contains(key)) {
        value = file_.getString(key);
        if (value) writeKeyring(key, *value);
        file_.remove(key);
      }
      cache_.insert(key, value);
      return value;
    }
  }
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
