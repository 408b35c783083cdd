#pragma once
// How many preference stores have a file write running on their worker. Tests wait until
// there are none before they look or tear down.

namespace prefs {

int writesInFlight();

}  // namespace prefs
