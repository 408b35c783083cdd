#pragma once
// The one way to show a short message: the message area of the window holding `context`
// replaces the shown message at once. Code without a widget uses the root messenger.
#include "platform/ui/message_area.h"

namespace widgets {

using ui::rootMessenger;
using ui::rootToast;
using ui::setRootMessenger;
using ui::toast;

}  // namespace widgets
