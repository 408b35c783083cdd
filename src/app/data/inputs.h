#pragma once
// What the data providers take from the rest of the app: the backend client, the preference
// store and the content settings. Start-up (and tests) override the first two; the content
// settings follow the user settings once those are wired in.
#include <QString>

#include "platform/backend/client.h"
#include "platform/prefs/store.h"
#include "platform/state/state.h"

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

inline const auto prefsProvider = state::provider([](state::Ref&) -> prefs::Store* {
  throw state::StateError("no preference store: override prefsProvider at start-up");
});

inline const auto contentSettingsProvider = state::stateProvider<ContentSettings>(
    ContentSettings{QStringLiteral("ko"), QStringLiteral("KR")});

}  // namespace data
