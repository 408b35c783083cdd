#pragma once
// The pool our own background work runs in (decoding large answers, building and laying out
// the cause map and its link plans, reading the logo), apart from Qt's global pool. The raster
// engine splits a large fill on the user-interface thread into jobs on Qt's global pool and
// waits for them: were our long jobs in that pool, a paint would wait for them to end. (The
// map's tiles are drawn there on purpose, a few at a time: see EdgePainter::startTiles.)
#include <QThreadPool>

namespace services {

QThreadPool* workPool();

}  // namespace services
