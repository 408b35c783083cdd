#include "app/data/inputs.h"

namespace data {

backend::Client& backendClient() { return *state::Container::defaultContainer().read(dbProvider); }
prefs::Store& prefStore() { return *state::Container::defaultContainer().read(prefsProvider); }
services::Clock& appClock() { return *state::Container::defaultContainer().read(clockProvider); }
services::Registry& platformServices() {
  return *state::Container::defaultContainer().read(servicesProvider);
}

}  // namespace data
