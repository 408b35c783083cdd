#pragma once
// Build settings of the event page. The archive hosts move to the generated build settings
// once they are cache variables; until then they live here.
#include "build_settings.h"

namespace eventpage {

// A source on one of these hosts is a web-archive copy.
inline constexpr const char* kWaybackHost = "web.archive.org";
inline constexpr const char* kArchiveTodayHost = "archive.ph";

inline constexpr const char* kSupportEmail = buildsettings::kSupportEmail;

}  // namespace eventpage
