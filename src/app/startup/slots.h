#pragma once
// The slots each subsystem fills, as overrides of the container the composition root makes.
// A new subsystem joins the app here: it exposes what fills a slot (a builder, an action)
// from its own module, and one line below puts it in the slot. A slot that several
// subsystems feed (the refresh on return to the foreground, the sign-out hooks) is a list:
// add the contribution to the list, in the order given there.
#include <vector>

#include "platform/state/state.h"

namespace startup {

std::vector<state::Override> slotOverrides();

}  // namespace startup
