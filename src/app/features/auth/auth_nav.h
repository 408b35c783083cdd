#pragma once
// How the sign-in screens move: the router's go, push and pop, replaceable in tests.
#include <QString>
#include <functional>

namespace router {
class Router;
}

namespace auth {

struct AuthNav {
  std::function<void(const QString&)> go;
  std::function<void(const QString&)> push;
  std::function<void()> pop;
  std::function<bool()> canPop;

  static AuthNav of(router::Router& router);
};

}  // namespace auth
