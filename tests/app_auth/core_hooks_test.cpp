// The sign-out hooks of the core and the secret storage's file fallback.
#include <QFileInfo>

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
  startup::SecretStorage automatic(*store);
  wait(automatic.load({key}));
  EXPECT_EQ(automatic.get(key), store->getString(key));
  EXPECT_FALSE(automatic.usesKeyring());
}

}  // namespace
}  // namespace authapp
