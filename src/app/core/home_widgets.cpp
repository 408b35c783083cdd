/*
 * Forgets the widget key in order: the stored copy, the account's side, then the platform's side
 * over a channel.
 */
#include "app/core/home_widgets.h"

#include "app/data/account.h"
#include "platform/prefs/store.h"
#include "platform/services/method_channel.h"

namespace core {

QCoro::Task<void> HomeWidgets::forgetKey(prefs::Store& prefs, data::AccountRepo account,
                                         services::ChannelRegistry& channels) {
  const QString keyName = QStringLiteral("widget_key");
  // Read before the removal, because the revocation needs the value.
  const std::optional<QString> key = prefs.getString(keyName);
  // A failed removal is swallowed so that the later steps still run.
  try {
    co_await prefs.remove(keyName);
  } catch (const std::exception&) {
  }
  // Without a stored key only the revocation is skipped.
  if (key) {
    auto revoked = account.revokeWidgetKey(*key);
    co_await std::move(revoked);
  }
  try {
    const services::MethodChannel channel(QStringLiteral("quillet/widget"), &channels);
    const QString method = QStringLiteral("forgetKey");
    co_await channel.invokeMethod(method);
  } catch (const std::exception&) {
  }
}

}  // namespace core
