#pragma once
#include "platform/router/route.h"

#include <optional>
#include <vector>

namespace router::detail {

// One route of a match, with the part of the location it covers.
struct MatchedRoute {
  const Route* route = nullptr;
  RouteState state;
};

// The routes from the outermost to the one that covers the whole location.
struct Match {
  std::vector<MatchedRoute> chain;
  int branch = -1;  // the shell branch the match lies in, or -1 for the root stack

  const RouteState& leaf() const { return chain.back().state; }
};

std::optional<Match> match(const Config& config, const Location& location);

// The state of a location that matched no route (redirects still see it).
RouteState unmatchedState(const Location& location);

}  // namespace router::detail
