/*
 * Keeps one handler per channel name and runs it for a call, turning its MethodResult into a
 * returned value or a thrown error.
 */
#include "platform/services/channel_registry.h"

#include "platform/services/errors.h"

namespace services {

// handlers_ never holds an empty function, so call() can run what it finds unchecked.
void ChannelRegistry::setHandler(const QString& channel, MethodHandler handler) {
  if (handler) {
    handlers_.insert(channel, std::move(handler));
  } else {
    handlers_.remove(channel);
  }
}

bool ChannelRegistry::hasHandler(const QString& channel) const {
  return handlers_.contains(channel);
}

QVariant ChannelRegistry::call(const QString& channel, const QString& method,
                               const QVariant& args) const {
  const auto it = handlers_.constFind(channel);
  if (it == handlers_.constEnd()) throw MissingPluginError(channel, method);
  // A copy, so a handler that replaces itself does not run on a destroyed function.
  const MethodHandler handler = it.value();
  MethodResult result = MethodResult::notImplemented();
  try {
    result = handler(method, args);
  } catch (const MethodError&) {
    // Caught ahead of std::exception, its base, whose branch would replace the code and details
    // with a plain "error".
    throw;
  } catch (const std::exception& e) {
    throw MethodError(MethodError::Kind::Error, QStringLiteral("error"),
                      QString::fromUtf8(e.what()));
  }
  switch (result.kind()) {
    case MethodResult::Kind::Success:
      return result.value();
    case MethodResult::Kind::Error:
      throw MethodError(MethodError::Kind::Error, result.code(), result.message(),
                        result.details());
    case MethodResult::Kind::NotImplemented:
      break;
  }
  // Reached for a NotImplemented answer: the channel has a handler, but not for this method.
  throw MethodError::notImplemented(channel, method);
}

}  // namespace services
