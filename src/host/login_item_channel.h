#pragma once
// The "login_item" method channel: the app reads and switches launch at login through it.
#include "platform/services/channel_registry.h"
#include "platform/services/login_item.h"

namespace host {

using services::kLoginItemChannel;

// "launchAtStartupIsEnabled" answers the state; "launchAtStartupSetEnabled" enables only for
// the map {"setEnabledValue": true} and disables for every other argument, answering null
// either way (a failure is logged "login item: ..."); other methods are not implemented.
services::MethodHandler loginItemHandler(services::LoginItem& item);

}  // namespace host
