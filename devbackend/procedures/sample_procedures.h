#pragma once
// Remote procedures and functions of the sample backend, evaluated in memory over the
// tables already loaded from `dataDir`. Also resolves the relative times of those tables
// ("now-90m", "today-3d") and reads the side data under rpc/ and translations/.
#include <QString>

namespace fakebackend {
class FakeBackend;
}

// causalLinks > 0 serves generated cause-and-effect maps of about that many links;
// movingRankingSec > 0 moves the live ranking on every that many seconds (moving_ranking.h).
void registerSampleProcedures(fakebackend::FakeBackend& backend, const QString& dataDir,
                              int causalLinks = 0, int movingRankingSec = 0);
