#pragma once
// The tracking and notification-preference procedures of the sample backend: per-user
// tracked events and preferences kept in memory, seeded from rpc/tracking.json for the
// sample accounts. The auth service tells whose request it is.
#include <QDateTime>
#include <QString>
#include <functional>

namespace fakebackend {
class FakeBackend;
class FakeAuth;
}  // namespace fakebackend

// Register after the sample tables are loaded and the sample accounts exist. With a rise
// period, every tracked event gains one new record per period (counted, not listed), so
// desktop notices can be tried by hand; 0 keeps the data fixed. `clock` (called on the
// backend's thread) tells the time for the rise and the visits; empty: the system time.
void registerTrackingProcedures(fakebackend::FakeBackend& backend, fakebackend::FakeAuth& auth,
                                const QString& dataDir, int riseEverySeconds = 0,
                                std::function<QDateTime()> clock = {});
