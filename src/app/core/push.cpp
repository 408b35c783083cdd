/*
 * Keeps the user's push choice in the preferences while the reported state stays "blocked".
 * Switching on therefore leads to the request for the settings page, and switching off only stores
 * the choice.
 */
#include "app/core/push.h"

#include "platform/prefs/store.h"
#include "platform/services/method_channel.h"

namespace core {

QCoro::Task<QString> Push::state() { co_return QStringLiteral("blocked"); }

QCoro::Task<QString> Push::setEnabled(bool on, prefs::Store& prefs,
                                      services::ChannelRegistry& channels) {
  const QString key = QStringLiteral("push_off");
  // Stored inverted: on = true writes false. The write comes first, so the choice is kept even if
  // the channel call below fails.
  co_await prefs.setBool(key, !on);
  if (on) {
    const QString now = co_await state();
    if (now == u"blocked") {
      try {
        const services::MethodChannel channel(QString::fromLatin1(kPermissionChannel), &channels);
        const QString method = QStringLiteral("openAppSettings");
        co_await channel.invokeMethod(method);
      } catch (const std::exception&) {
      }
    } else if (now == u"ask") {
      // No platform here ever asks; the preference would be written before asking.
      const QString asked = QStringLiteral("push_asked");
      co_await prefs.setBool(asked, true);
    }
  }
  co_return co_await state();
}

QCoro::Task<void> Push::unregister() { co_return; }

}  // namespace core
