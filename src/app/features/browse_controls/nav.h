#pragma once
// Navigation and outside links of the browsing screens.
#include <QString>
#include <functional>

namespace router {
class Router;
}

namespace browse {

// Puts a page on top of the current one.
void push(const QString& location);
// Replaces the stack (switches shell branch); the app registers its router for this.
void go(const QString& location);
void setRouter(router::Router* router);
router::Router* currentRouter();
// Every go also reaches this hook when set (tests).
void setGoHook(std::function<void(const QString&)> hook);

// The sibling service's web page in the external browser (a build setting).
void openSibling();

}  // namespace browse
