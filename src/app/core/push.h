#pragma once
// Push notifications: no push service is connected on the desktop, so the permission is
// always "blocked" and there is nothing to unregister. The user's choice is still kept.
#include <qcoro/qcorotask.h>
#include <QString>

namespace prefs {
class Store;
}
namespace services {
class ChannelRegistry;
}

namespace core {

// Asked to open the application's page of the system's notification settings; nothing
// answers it on Linux.
inline constexpr const char* kPermissionChannel = "quillet/permission";

class Push {
 public:
  Push() = delete;
  // "on", "ask" or "blocked"; always "blocked" here.
  static QCoro::Task<QString> state();
  // Stores "push_off" and, when switching on while blocked, asks for the system's settings
  // page (its failure is ignored); answers the state afterwards.
  static QCoro::Task<QString> setEnabled(bool on, prefs::Store& prefs,
                                         services::ChannelRegistry& channels);
  // Completes at once: no device token was ever registered here. Called at sign-out.
  static QCoro::Task<void> unregister();
};

}  // namespace core
