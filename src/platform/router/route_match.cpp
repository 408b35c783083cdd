/*
 * Matching walks the route table depth first and yields the chain of routes that leads to a
 * location, each with the state for the part it covers. matchRoute() adds a route to the chain
 * before trying its children and takes it off again when none fits, so match() can go on with the
 * next entry using the same chain.
 */
#include "platform/router/route_match.h"

namespace router::detail {
namespace {

QMap<QString, QString> queryParamsOf(const Location& location) {
  QMap<QString, QString> out;
  for (const auto& [key, value] : location.queryItems()) {
    if (!out.contains(key)) out.insert(key, value);
  }
  return out;
}

// Depth first, in table order: a route claims its segments, then its children the rest.
bool matchRoute(const Route& route, const Location& location, qsizetype offset,
                QMap<QString, QString> params, std::vector<MatchedRoute>& chain) {
  const QStringList& segments = location.segments();
  // A route at "/" has no segments: it covers "/" itself and lets its children claim from the same
  // offset.
  const QStringList pattern = route.path.split(u'/', Qt::SkipEmptyParts);
  if (offset + pattern.size() > segments.size()) return false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QString& part = pattern[i];
    const QString& segment = segments[offset + i];
    if (part.startsWith(u':')) {
      // params is this call's own copy, so names bound in a failed try do not reach a sibling.
      params.insert(part.mid(1), segment);
    } else if (part != segment) {
      return false;
    }
  }
  const qsizetype end = offset + pattern.size();
  const bool whole = end == segments.size();
  RouteState state;
  // For "/event/7/email" the route "/event/:id" ends at 2 of 3 segments and gets a location made
  // of "event" and "7" alone; its child "email" starts at offset 2.
  state.location = whole ? location : Location(segments.first(end));
  state.pathParams = params;
  state.queryParams = queryParamsOf(state.location);
  chain.push_back({&route, std::move(state)});
  if (whole) return true;
  for (const Route& child : route.children) {
    if (matchRoute(child, location, end, params, chain)) return true;
  }
  chain.pop_back();
  return false;
}

}  // namespace

std::optional<Match> match(const Config& config, const Location& location) {
  Match found;
  for (const RouteEntry& entry : config.routes) {
    if (const Route* route = std::get_if<Route>(&entry)) {
      if (matchRoute(*route, location, 0, {}, found.chain)) return found;
      continue;
    }
    const auto& shell = std::get<ShellRoute>(entry);
    for (size_t i = 0; i < shell.branches.size(); ++i) {
      if (matchRoute(shell.branches[i], location, 0, {}, found.chain)) {
        found.branch = static_cast<int>(i);
        return found;
      }
    }
  }
  return std::nullopt;
}

RouteState unmatchedState(const Location& location) {
  return RouteState{location, {}, queryParamsOf(location)};
}

}  // namespace router::detail
