#pragma once
// Channel name -> handler. The host installs handlers; the app calls through MethodChannel.
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/services/method_result.h"

namespace services {

using MethodHandler = std::function<MethodResult(const QString& method, const QVariant& args)>;

class ChannelRegistry {
 public:
  // An empty handler removes the channel's handler.
  void setHandler(const QString& channel, MethodHandler handler);
  bool hasHandler(const QString& channel) const;

  // Runs the channel's handler and turns its answer into a value or a thrown error:
  // MissingPluginError without a handler, MethodError for an error or "not implemented".
  // A handler that throws std::exception answers as the error "error".
  QVariant call(const QString& channel, const QString& method, const QVariant& args) const;

 private:
  QHash<QString, MethodHandler> handlers_;
};

}  // namespace services
