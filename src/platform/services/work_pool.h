#pragma once
// The pool our own background work runs in (decoding large answers, building and laying out
// the cause map, its link plans and tiles), apart from Qt's global pool. The raster engine
// splits a large fill on the user-interface thread into jobs on Qt's global pool and waits for
// them: were our long jobs in that pool, a paint would wait for them to end.
#include <QThreadPool>

namespace services {

QThreadPool* workPool();

}  // namespace services
