#pragma once
// A named channel between the app and the host: the host sets the handler, the app calls.
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include "platform/services/channel_registry.h"

namespace services {

class MethodChannel {
 public:
  // Without a registry the channel lives in the process-wide Registry's channels.
  explicit MethodChannel(QString name, ChannelRegistry* channels = nullptr);

  const QString& name() const { return name_; }
  void setMethodCallHandler(MethodHandler handler);

  // The handler's value; throws MethodError (error or not implemented) or
  // MissingPluginError when nobody answers the channel.
  QCoro::Task<QVariant> invokeMethod(QString method, QVariant args = {}) const;

 private:
  QString name_;
  ChannelRegistry* channels_;
};

}  // namespace services
