/*
 * Holds the program's one set of hooks, created on first use.
 */
#include "app/features/event/event_hooks.h"

namespace eventpage {

EventHooks& eventHooks() {
  static EventHooks hooks;
  return hooks;
}

}  // namespace eventpage
