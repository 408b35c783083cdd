// The sign-out hooks of the core and the secret storage's file fallback.
#include <QFileInfo>
#include <QTimer>

#include "app/core/home_widgets.h"
#include "app/core/push.h"
#include "app/data/account.h"
#include "auth_app_fixture.h"
#include "platform/services/channel_registry.h"

namespace authapp {
namespace {

TEST_F(AuthAppTest, ForgetKeyRevokesAStoredKeyAndTellsTheWidgetChannel) {
  QStringList calls;
  fake->onRpc("widget_key_revoke", [&](const Json& params, const fakebackend::Request&) {
    calls << "revoke " + QString::fromStdString(params.value("p_key", ""));
    return Json();
  });
  services::ChannelRegistry channels;
  channels.setHandler("quillet/widget", [&](const QString& method, const QVariant&) {
    calls << method;
    return services::MethodResult::success({});
  });
  wait(store->setString("widget_key", "wk-1"));
  wait(core::HomeWidgets::forgetKey(*store, data::AccountRepo(*client), channels));
  EXPECT_EQ(calls, (QStringList{"revoke wk-1", "forgetKey"}));
  EXPECT_FALSE(store->contains("widget_key"));

  // No key, offline, no host side: nothing to revoke, and it still completes.
  calls.clear();
  fake->dropNext(2);
  services::ChannelRegistry empty;
  wait(core::HomeWidgets::forgetKey(*store, data::AccountRepo(*client), empty));
  EXPECT_TRUE(calls.isEmpty());
  wait(core::Push::unregister());
}

TEST_F(AuthAppTest, PushSwitchStoresTheChoiceAndStaysBlocked) {
  QStringList calls;
  services::ChannelRegistry channels;
  channels.setHandler(core::kPermissionChannel, [&](const QString& method, const QVariant&) {
    calls << method;
    return services::MethodResult::success({});
  });
  const struct {
    bool on;
    QStringList calls;
  } cases[] = {{false, {}}, {true, {"openAppSettings"}}};
  for (const auto& c : cases) {
    calls.clear();
    EXPECT_EQ(wait(core::Push::setEnabled(c.on, *store, channels)), "blocked");
    EXPECT_EQ(store->getBool("push_off"), !c.on);
    EXPECT_EQ(calls, c.calls);
  }
  // Nothing answers on Linux: the choice is stored all the same.
  services::ChannelRegistry none;
  EXPECT_EQ(wait(core::Push::setEnabled(true, *store, none)), "blocked");
  EXPECT_EQ(store->getBool("push_off"), false);
  EXPECT_FALSE(store->contains("push_asked"));
  EXPECT_EQ(wait(core::Push::state()), "blocked");
}

TEST_F(AuthAppTest, SecretsFallBackToThePrivatePreferenceFile) {
  signIn();
  wait(notifier().resetPassword("ann@example.org"));
  const QString key = client->config().sessionKey;
  EXPECT_TRUE(store->contains(key));
  EXPECT_TRUE(store->contains(key + "-code-verifier-recovery"));
  wait(store->setBool("flush", true));
  const auto perms = QFileInfo(store->path()).permissions();
  EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner));
  EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther));

  // Without a keyring service (as in this test run) the automatic mode uses the file too.
  secrets::SecretStorage automatic(*store);
  wait(automatic.load({key}));
  EXPECT_EQ(automatic.get(key), store->getString(key));
  EXPECT_FALSE(automatic.usesKeyring());
}

// Holds entries in memory and answers writes later, as the Secret Service does.
class MemoryKeyring final : public secrets::Keyring {
 public:
  explicit MemoryKeyring(QHash<QString, QString>* held, QStringList* asked = nullptr)
      : held_(held), asked_(asked) {}
  QCoro::Task<Entry> read(QString key, int) override {
    if (asked_) *asked_ << key;
    Entry entry{Status::missing, {}};
    if (held_->contains(key)) entry = Entry{Status::found, held_->value(key)};
    co_return entry;
  }
  void write(const QString& key, const QString& value, std::function<void(bool)> done) override {
    QTimer::singleShot(0, [held = held_, key, value, done] {
      held->insert(key, value);
      done(true);
    });
  }
  void remove(const QString& key) override { held_->remove(key); }

 private:
  QHash<QString, QString>* held_;
  QStringList* asked_;
};

// A start asks the keyring only for the keys this storage put there: a guest's start asks
// nothing once the first has found nothing, and a key written or removed later is noted. Data
// from before the note (none in the file) is read in full.
TEST_F(AuthAppTest, KeyringIsAskedOnlyForTheKeysItWasGiven) {
  QHash<QString, QString> keyring{{"session", "from-before"}};
  QStringList asked;
  const QStringList keys{"session", "verifier"};
  const auto start = [&] {
    asked.clear();
    auto secrets =
        std::make_unique<secrets::SecretStorage>(*store, secrets::SecretStorage::Mode::Auto,
                                                 std::make_unique<MemoryKeyring>(&keyring, &asked));
    wait(secrets->load(keys));
    return secrets;
  };
  auto secrets = start();
  EXPECT_EQ(asked, keys);
  EXPECT_EQ(secrets->get("session"), "from-before");

  secrets = start();
  EXPECT_EQ(asked, QStringList{"session"});
  EXPECT_EQ(secrets->get("session"), "from-before");

  secrets->remove("session");
  secrets->set("verifier", "v-1");
  ASSERT_TRUE(testsupport::spinUntil([&] { return keyring.contains("verifier"); }));
  secrets = start();
  EXPECT_EQ(asked, QStringList{"verifier"});
  EXPECT_EQ(secrets->get("session"), std::nullopt);
  EXPECT_EQ(secrets->get("verifier"), "v-1");

  secrets->remove("verifier");
  secrets = start();
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(secrets->get("verifier"), std::nullopt);
  // Only names are noted, never a secret.
  for (const QString& key : store->keys())
    EXPECT_FALSE(store->getString(key).value_or(QString()).contains("v-1")) << key.toStdString();
}

// The file holds a secret only when it was written while the keyring failed, so its copy
// is the newer one: it wins, moves into the keyring and then leaves the file.
TEST_F(AuthAppTest, NewerFileCopyWinsOverTheKeyringAndLeavesTheFile) {
  QHash<QString, QString> keyring{{"session", "stale"}, {"verifier", "v-1"}};
  wait(store->setString("session", "newer"));
  wait(store->setString("theme", "dark"));
  const auto open = [&] {
    return std::make_unique<secrets::SecretStorage>(*store, secrets::SecretStorage::Mode::Auto,
                                                    std::make_unique<MemoryKeyring>(&keyring));
  };
  auto secrets = open();
  wait(secrets->load({"session", "verifier"}));
  EXPECT_TRUE(secrets->usesKeyring());
  EXPECT_EQ(secrets->get("session"), "newer");
  EXPECT_EQ(secrets->get("verifier"), "v-1");
  ASSERT_TRUE(testsupport::spinUntil([&] { return !store->contains("session"); }));
  EXPECT_EQ(keyring.value("session"), "newer");
  EXPECT_EQ(store->getString("theme"), "dark");

  // The next start finds it in the keyring alone.
  secrets = open();
  wait(secrets->load({"session"}));
  EXPECT_EQ(secrets->get("session"), "newer");

  // A copy the file still holds goes as soon as the keyring takes a new value.
  wait(store->setString("verifier", "v-1"));
  secrets->set("verifier", "v-2");
  ASSERT_TRUE(testsupport::spinUntil([&] { return !store->contains("verifier"); }));
  EXPECT_EQ(keyring.value("verifier"), "v-2");
}

}  // namespace
}  // namespace authapp
