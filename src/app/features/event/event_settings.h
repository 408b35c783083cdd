#pragma once
// Build settings of the event page.
#include "build_settings.h"

namespace eventpage {

// A source on one of these hosts is a web-archive copy.
inline constexpr const char* kWaybackHost = buildsettings::kArchiveHost1;
inline constexpr const char* kArchiveTodayHost = buildsettings::kArchiveHost2;

inline constexpr const char* kSupportEmail = buildsettings::kSupportEmail;

}  // namespace eventpage
