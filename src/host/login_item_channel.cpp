/*
 * Translates calls from the method channel into calls on the login item. The handler keeps only a
 * reference, so the item must outlive it.
 */
#include "host/login_item_channel.h"

#include <QVariantMap>

#include "platform/services/debug_log.h"
#include "platform/services/errors.h"

namespace host {

namespace {

// Nothing is converted: a map holding the number 1 or the text "true" gives false, as does a
// missing key, whose value is an invalid variant.
bool wantsEnabled(const QVariant& args) {
  if (args.typeId() != QMetaType::QVariantMap) return false;
  const QVariant value = args.toMap().value(QStringLiteral("setEnabledValue"));
  return value.typeId() == QMetaType::Bool && value.toBool();
}

}  // namespace

services::MethodHandler loginItemHandler(services::LoginItem& item) {
  return [&item](const QString& method, const QVariant& args) {
    using services::MethodResult;
    if (method == QLatin1String("launchAtStartupIsEnabled")) {
      return MethodResult::success(item.isEnabled());
    }
    if (method == QLatin1String("launchAtStartupSetEnabled")) {
      try {
        if (wantsEnabled(args)) {
          item.enable();
        } else {
          item.disable();
        }
      } catch (const services::ServiceError& e) {
        services::debugLog(QStringLiteral("login item: ") + e.message());
      }
      return MethodResult::success();
    }
    return MethodResult::notImplemented();
  };
}

}  // namespace host
