#include "platform/secrets/secret_storage.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <chrono>

#include "platform/prefs/store.h"
#include "platform/services/debug_log.h"

namespace secrets {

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

// The file's note of the keys written to the keyring: their names, one per line.
const QString kHeldKeys = QStringLiteral("secrets.keyring_keys");

bool keyringMissing(QKeychain::Error e) {
  return e != QKeychain::NoError && e != QKeychain::EntryNotFound;
}

class SecretServiceKeyring final : public Keyring {
 public:
  explicit SecretServiceKeyring(QString service) : service_(std::move(service)) {}

  QCoro::Task<Entry> read(QString key, int waitMs) override {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setAutoDelete(false);
    job->setKey(key);
    if (!co_await finish(job, waitMs)) {
      job->setAutoDelete(true);  // it goes away once it ends
      co_return Entry{};
    }
    const QKeychain::Error error = job->error();
    Entry entry{Status::found, job->textData()};
    delete job;
    if (keyringMissing(error)) co_return Entry{};
    if (error == QKeychain::EntryNotFound) entry = Entry{Status::missing, {}};
    co_return entry;
  }

  void write(const QString& key, const QString& value, std::function<void(bool)> done) override {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* j) {
      done(j->error() == QKeychain::NoError);
    });
    job->start();
  }

  void remove(const QString& key) override {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    job->start();
  }

 private:
  QString service_;
};

}  // namespace

std::unique_ptr<Keyring> secretServiceKeyring(QString service) {
  return std::make_unique<SecretServiceKeyring>(std::move(service));
}

SecretStorage::SecretStorage(prefs::Store& fallback, Mode mode, std::unique_ptr<Keyring> keyring)
    : file_(fallback),
      keys_(keyring ? std::move(keyring) : secretServiceKeyring(QStringLiteral("quillet"))),
      keyring_(mode == Mode::Auto) {}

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
  const Keyring::Entry entry = co_await keys_->read(key, kKeyringWaitMs);
  if (entry.status == Keyring::Status::failed) {
    useFile();
    co_return std::nullopt;
  }
  if (entry.status == Keyring::Status::missing) co_return std::nullopt;
  co_return entry.value;
}

void SecretStorage::writeKeyring(const QString& key, const QString& value) {
  std::weak_ptr<int> alive = alive_;
  keys_->write(key, value, [=, this](bool ok) {
    if (alive.expired()) return;
    if (ok) {
      // The keyring holds it now: no copy stays in the clear.
      if (keyring_ && cache_.value(key) == std::optional<QString>(value) && file_.contains(key))
        file_.remove(key);
      return;
    }
    // The keyring went away: keep the latest value where it can still be read.
    if (cache_.value(key) == std::optional<QString>(value)) file_.setString(key, value);
    useFile();
  });
}

QCoro::Task<void> SecretStorage::load(QStringList keys) {
  if (!keyring_) co_return;
  // Written before the first load by an earlier version, or lost: every key is read once and
  // the note made from what was found.
  const bool noted = file_.contains(kHeldKeys);
  bool changed = false;
  for (const QString& key : keys) {
    if (!keyring_) co_return;
    std::optional<QString> value;
    if (!noted || held().contains(key)) value = co_await readKeyring(key);
    if (!keyring_) co_return;
    if (cache_.contains(key)) continue;  // written while the read ran: the newer value
    if (const std::optional<QString> kept = file_.getString(key)) {
      value = kept;  // the newer copy (see load() in the header)
      writeKeyring(key, *kept);
    }
    cache_.insert(key, value);
    changed |= markHeld(key, value.has_value());
  }
  if (!noted || changed) saveHeld();
}

QStringList& SecretStorage::held() {
  if (!held_)
    held_ =
        file_.getString(kHeldKeys).value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return *held_;
}

bool SecretStorage::markHeld(const QString& key, bool isHeld) {
  QStringList& keys = held();
  if (keys.contains(key) == isHeld) return false;
  if (isHeld) {
    keys.append(key);
  } else {
    keys.removeAll(key);
  }
  return true;
}

void SecretStorage::saveHeld() { file_.setString(kHeldKeys, held().join(QLatin1Char('\n'))); }

std::optional<QString> SecretStorage::get(const QString& key) {
  if (keyring_) return cache_.value(key);
  return file_.getString(key);
}

void SecretStorage::set(const QString& key, const QString& value) {
  if (keyring_) {
    cache_.insert(key, value);
    // Noted before the keyring has it: a note of a key it lacks costs a read, a key missing
    // from the note would be lost.
    if (markHeld(key, true)) saveHeld();
    writeKeyring(key, value);
    return;
  }
  file_.setString(key, value);
}

void SecretStorage::remove(const QString& key) {
  if (keyring_) {
    cache_.insert(key, std::nullopt);
    keys_->remove(key);
    if (markHeld(key, false)) saveHeld();
  }
  if (file_.contains(key)) file_.remove(key);
}

}  // namespace secrets
