/*
 * Builds the what() text of the service errors from the same strings that callers can read as
 * separate fields.
 */
#include "platform/services/errors.h"

namespace services {

namespace {
// "CANCELED" with "sign-in ended" gives "CANCELED: sign-in ended"; without a message it is just
// "CANCELED".
std::string describe(const QString& code, const QString& message) {
  return (message.isEmpty() ? code : code + QStringLiteral(": ") + message).toStdString();
}
}  // namespace

// The base is built first, so describe() reads both strings before they are moved from.
ServiceError::ServiceError(QString code, QString message, QVariant details)
    : std::runtime_error(describe(code, message)),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)) {}

MethodError::MethodError(Kind kind, QString code, QString message, QVariant details)
    : ServiceError(std::move(code), std::move(message), std::move(details)), kind_(kind) {}

MethodError MethodError::notImplemented(const QString& channel, const QString& method) {
  return MethodError(Kind::NotImplemented, QStringLiteral("notImplemented"),
                     QStringLiteral("%1 on channel %2").arg(method, channel));
}

// Not a ServiceError, so a catch of that type lets it through.
MissingPluginError::MissingPluginError(QString channel, QString method)
    : std::runtime_error(QStringLiteral("No implementation found for method %1 on channel %2")
                             .arg(method, channel)
                             .toStdString()),
      channel_(std::move(channel)),
      method_(std::move(method)) {}

}  // namespace services
