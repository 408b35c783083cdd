#include "platform/services/work_pool.h"

namespace services {

QThreadPool* workPool() {
  // Waits for its jobs when the program ends, as Qt's global pool does.
  static QThreadPool pool;
  return &pool;
}

}  // namespace services
