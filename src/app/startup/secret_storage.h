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
#include <memory>
#include <optional>

#include "platform/backend/session.h"

namespace prefs {
class Store;
}

namespace startup {

class SecretStorage final : public backend::SessionStorage {
 public:
  enum class Mode { Auto, FileOnly };
  static constexpr int kKeyringWaitMs = 3000;

  explicit SecretStorage(prefs::Store& fallback, Mode mode = Mode::Auto,
                         QString service = QStringLiteral("quillet"));

  // Reads the keyring's entries of the keys, each within kKeyringWaitMs, and moves a key
  // kept in the file while no keyring ran into the keyring. Without a keyring, or once it
  // failed, nothing to do: the file answers.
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

  prefs::Store& file_;
  QString service_;
  bool keyring_;
  QHash<QString, std::optional<QString>> cache_;           // what the keyring holds, as last seen
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for jobs that end after us
};

}  // namespace startup
