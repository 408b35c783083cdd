#pragma once
// How many requests the backend clients have sent whose answer is not yet read and decoded.
// Tests wait until there are none before they look.

namespace backend {

int openRequests();

}  // namespace backend
