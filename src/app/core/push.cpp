#include "app/core/push.h"

namespace core {

QCoro::Task<void> Push::unregister() { co_return; }

}  // namespace core
