#pragma once
// The home-screen key of the device: revoked and forgotten at sign-out.
#include <qcoro/qcorotask.h>

namespace data {
class AccountRepo;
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
  // channel; never fails.
  static QCoro::Task<void> forgetKey(prefs::Store& prefs, data::AccountRepo account,
                                     services::ChannelRegistry& channels);
};

}  // namespace core
