#pragma once
#include <stdexcept>

namespace state {

// Misuse of the provider layer: a provider that depends on itself, a provider or container
// used after it was disposed, no default container.
class StateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace state
