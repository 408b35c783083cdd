#pragma once
// The tracking and notification-preference procedures of the sample backend: per-user
// tracked events and preferences kept in memory, seeded from rpc/tracking.json for the
// sample accounts. The auth service tells whose request it is.
#include <QString>

namespace fakebackend {
class FakeBackend;
class FakeAuth;
}  // namespace fakebackend

// Register after the sample tables are loaded and the sample accounts exist. With a rise
// period, every tracked event gains one new record per period (counted, not listed), so
// desktop notices can be tried by hand; 0 keeps the data fixed.
void registerTrackingProcedures(fakebackend::FakeBackend& backend, fakebackend::FakeAuth& auth,
                                const QString& dataDir, int riseEverySeconds = 0);
