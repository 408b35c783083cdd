/*
 * Finds the clock and the service registry in the provider container of a given view.
 */
#include "app/data/inputs.h"

namespace data {

services::Clock& clockOf(const QObject* inView) {
  return *state::containerOf(inView).read(clockProvider);
}
services::Registry& servicesOf(const QObject* inView) {
  return *state::containerOf(inView).read(servicesProvider);
}

}  // namespace data
