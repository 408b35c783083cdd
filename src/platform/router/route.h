#pragma once
#include "platform/router/location.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QWidget;

namespace router {

class ShellNavigator;

// What a builder or a redirect learns about a navigation.
struct RouteState {
  Location location = {};
  QMap<QString, QString> pathParams = {};   // decoded ":name" segments
  QMap<QString, QString> queryParams = {};  // first value of each query key
  // For a redirect: the locations shown when it runs, bottom to top (the shell's current
  // branch, then the root pages over it). A redirect to one of those under the top returns
  // to that page as it stands.
  QStringList shown = {};

  QString param(const QString& name) const { return pathParams.value(name); }
  std::optional<QString> query(const QString& name) const { return location.queryValue(name); }
};

using PageBuilder = std::function<QWidget*(const RouteState&)>;
// Returns the location to go to instead, or none to stay.
using Redirect = std::function<std::optional<QString>(const RouteState&)>;

// A path pattern ("/event/:id"; a child's pattern is relative: "email") that builds a page,
// redirects, or both (the redirect runs first). Children match below their parent, and going
// to a child stacks the parent's page under the child's.
// Members left out of a brace initializer are empty (the defaults keep -Wextra quiet).
struct Route {
  QString path = {};
  PageBuilder builder = {};
  Redirect redirect = {};
  std::vector<Route> children = {};
};

// Builds the frame around the branches; `content` shows the current branch and belongs in
// the frame's layout.
using ShellBuilder = std::function<QWidget*(ShellNavigator& shell, QWidget* content)>;

// N branches, each with exactly one root route and its own page stack.
struct ShellRoute {
  ShellBuilder builder = {};
  std::vector<Route> branches = {};
};

using RouteEntry = std::variant<Route, ShellRoute>;

struct Config {
  std::vector<RouteEntry> routes;  // first match wins, in this order; at most one shell
  Redirect redirect;               // runs before the matched routes' own redirects
  QString initialLocation = QStringLiteral("/");
  int redirectLimit = 5;
  // The widget the router's host goes into, when known before the first page is built: a
  // built page tree moved into a parent later is styled again, every widget of it.
  QWidget* hostParent = nullptr;
};

}  // namespace router
