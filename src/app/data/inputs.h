#pragma once
// The shared objects every part of the app reaches through the provider container: the
// backend client and its auth client, the preference store, the clock and the platform
// services the host registered. The composition root overrides each once at start-up, the
// test harness once per test; a read before that throws.
#include <QString>

#include "platform/backend/auth.h"
#include "platform/backend/client.h"
#include "platform/prefs/store.h"
#include "platform/services/clock.h"
#include "platform/state/state.h"

namespace services {
class Registry;
}

namespace data {

// What the repository reads from the settings at each call.
struct ContentSettings {
  QString lang;     // localeKey: "ko", "en", "zh_Hant", ...
  QString country;  // two letters
  friend bool operator==(const ContentSettings&, const ContentSettings&) = default;
};

inline const auto dbProvider = state::provider([](state::Ref&) -> backend::Client* {
  throw state::StateError("no backend client: override dbProvider at start-up");
});

inline const auto authClientProvider = state::provider([](state::Ref&) -> backend::Auth* {
  throw state::StateError("no auth client: override authClientProvider at start-up");
});

inline const auto prefsProvider = state::provider([](state::Ref&) -> prefs::Store* {
  throw state::StateError("no preference store: override prefsProvider at start-up");
});

inline const auto clockProvider = state::provider([](state::Ref&) -> services::Clock* {
  throw state::StateError("no clock: override clockProvider at start-up");
});

// The host's plugin registry: URL launcher, package info, tray, notifications, ...
inline const auto servicesProvider = state::provider([](state::Ref&) -> services::Registry* {
  throw state::StateError("no platform services: override servicesProvider at start-up");
});

inline const auto contentSettingsProvider = state::stateProvider<ContentSettings>(
    ContentSettings{QStringLiteral("ko"), QStringLiteral("KR")});

// The clock and the host's services of the world a view, or a widget inside one, is in (see
// state::containerOf). Code outside views is handed what it needs instead.
services::Clock& clockOf(const QObject* inView);
services::Registry& servicesOf(const QObject* inView);

}  // namespace data
