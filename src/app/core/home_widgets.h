#pragma once
// The home-screen key of the device: revoked and forgotten at sign-out.
#include <qcoro/qcorotask.h>

namespace backend {
class Client;
}
namespace prefs {
class Store;
}
namespace services {
class ChannelRegistry;
}

namespace core {

class HomeWidgets {
 public:
  HomeWidgets() = delete;
  // Removes "widget_key", revokes a stored key on the backend and tells the host's widget
  // channel; never fails. Without `channels` the process-wide registry's are used.
  static QCoro::Task<void> forgetKey(prefs::Store& prefs, backend::Client& db,
                                     services::ChannelRegistry* channels = nullptr);
};

}  // namespace core
