#pragma once
// The "refresh-event" function as a signed-in reader meets it: 401 for a guest, a skip
// during the cooldown after a refresh of the same event, otherwise an empty answer and,
// `delayMs` later, a moved refresh time and, for ongoing sample events, one new record.
namespace fakebackend {
class FakeBackend;
class FakeAuth;
}  // namespace fakebackend

namespace devdata {

inline constexpr int kRefreshCooldownMs = 60'000;
inline constexpr int kDefaultRefreshDelayMs = 6'000;

// Replaces the plain "refresh-event" of the content functions; register after them.
void registerRefreshEvent(fakebackend::FakeBackend& backend, fakebackend::FakeAuth& auth,
                          int delayMs);

}  // namespace devdata
