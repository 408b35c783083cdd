#pragma once
// Where the session and the PKCE verifiers are kept: the system keyring (Secret Service
// through QtKeychain), under the same key names the client uses; the preference store's
// private file (0600) when no keyring service runs. The keyring answers asynchronously, so
// its entries are read once by load() (start-up awaits it before the session is restored);
// get() then answers from memory and never waits.
#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/backend/session.h"

namespace prefs {
class Store;
}

namespace secrets {

// The keyring's operations, over the Secret Service unless a test brings its own.
class Keyring {
 public:
  enum class Status { found, missing, failed };  // failed: no keyring service answered
  struct Entry {
    Status status = Status::failed;
    QString value;
  };
  virtual ~Keyring() = default;
  virtual QCoro::Task<Entry> read(QString key, int waitMs) = 0;
  // `done(ok)` runs once the keyring took the value or failed to.
  virtual void write(const QString& key, const QString& value,
                     std::function<void(bool ok)> done) = 0;
  virtual void remove(const QString& key) = 0;
};

std::unique_ptr<Keyring> secretServiceKeyring(QString service);

class SecretStorage final : public backend::SessionStorage {
 public:
  enum class Mode { Auto, FileOnly };
  static constexpr int kKeyringWaitMs = 3000;

  explicit SecretStorage(prefs::Store& fallback, Mode mode = Mode::Auto,
                         std::unique_ptr<Keyring> keyring = nullptr);

  // Reads the keyring's entries of the keys, each within kKeyringWaitMs, and moves a key
  // kept in the file into the keyring. A key this storage never wrote to the keyring (as the
  // file's note of them says) is not asked for; without the note, every key is. The file holds a
  // key only when it was written while the keyring failed, after the keyring's copy: the file's is
  // the newer one and wins, and it is removed once the keyring holds it. Without a keyring, or once
  // it failed, nothing to do: the file answers.
  QCoro::Task<void> load(QStringList keys);

  // With a keyring: what load() read or this run wrote; nothing for a key load() was not
  // given.
  std::optional<QString> get(const QString& key) override;
  void set(const QString& key, const QString& value) override;
  void remove(const QString& key) override;

  // False once the keyring failed (or in FileOnly mode): secrets then go to the file.
  bool usesKeyring() const { return keyring_; }

 private:
  QCoro::Task<std::optional<QString>> readKeyring(QString key);
  void writeKeyring(const QString& key, const QString& value);
  void useFile();
  // The file's note of which keys the keyring may hold (names only), so a start reads just
  // those: each read is a round trip to the keyring service, and a guest keeps nothing there.
  QStringList& held();
  bool markHeld(const QString& key, bool isHeld);  // true when the note changed
  void saveHeld();

  prefs::Store& file_;
  std::unique_ptr<Keyring> keys_;
  bool keyring_;
  QHash<QString, std::optional<QString>> cache_;  // what the keyring holds, as last seen
  std::optional<QStringList> held_;               // the note, read from the file at its first use
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for jobs that end after us
};

}  // namespace secrets
