#include "platform/services/method_channel.h"

#include "platform/services/registry.h"

namespace services {

MethodChannel::MethodChannel(QString name, ChannelRegistry* channels)
    : name_(std::move(name)), channels_(channels ? channels : &Registry::instance().channels()) {}

void MethodChannel::setMethodCallHandler(MethodHandler handler) {
  channels_->setHandler(name_, std::move(handler));
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant args) const {
  // Handlers answer within the call, so this never suspends; the task form keeps callers
  // ready for handlers that will not.
  co_return channels_->call(name_, method, args);
}

}  // namespace services
