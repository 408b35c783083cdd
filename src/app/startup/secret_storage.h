#pragma once
// Where the session and the PKCE verifiers are kept: the system keyring (Secret Service
// through QtKeychain), under the same key names the client uses; the preference store's
// private file (0600) when no keyring service runs.
#include <QHash>
#include <QString>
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

  std::optional<QString> get(const QString& key) override;
  void set(const QString& key, const QString& value) override;
  void remove(const QString& key) override;

  // False once the keyring failed (or in FileOnly mode): secrets then go to the file.
  bool usesKeyring() const { return keyring_; }

 private:
  std::optional<QString> readKeyring(const QString& key);
  void writeKeyring(const QString& key, const QString& value);
  void useFile();

  prefs::Store& file_;
  QString service_;
  bool keyring_;
  QHash<QString, std::optional<QString>> cache_;  // what the keyring holds, as last seen
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for jobs that end after us
};

}  // namespace startup
