#include "app/core/home_widgets.h"

#include "platform/backend/client.h"
#include "platform/prefs/store.h"
#include "platform/services/method_channel.h"

namespace core {

QCoro::Task<void> HomeWidgets::forgetKey(prefs::Store& prefs, backend::Client& db,
                                         services::ChannelRegistry* channels) {
  const QString keyName = QStringLiteral("widget_key");
  const std::optional<QString> key = prefs.getString(keyName);
  try {
    co_await prefs.remove(keyName);
  } catch (const std::exception&) {
  }
  if (key) {
    try {
      const QString procedure = QStringLiteral("widget_key_revoke");
      nlohmann::ordered_json params{{"p_key", key->toStdString()}};
      co_await db.rpc(procedure, std::move(params));
    } catch (const std::exception&) {
    }
  }
  try {
    const services::MethodChannel channel(QStringLiteral("quillet/widget"), channels);
    const QString method = QStringLiteral("forgetKey");
    co_await channel.invokeMethod(method);
  } catch (const std::exception&) {
  }
}

}  // namespace core
