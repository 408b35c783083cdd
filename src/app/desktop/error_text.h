#pragma once
// The text of a caught error, for the debug log.
#include "platform/services/error_text.h"

namespace desktop {

using services::errorText;

}  // namespace desktop
