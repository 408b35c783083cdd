#pragma once
// Push notifications: no push service is connected on the desktop, so the permission is
// always "blocked" and there is nothing to unregister.
#include <qcoro/qcorotask.h>
#include <QString>

namespace core {

class Push {
 public:
  Push() = delete;
  // Completes at once: no device token was ever registered here. Called at sign-out.
  static QCoro::Task<void> unregister();
};

}  // namespace core
