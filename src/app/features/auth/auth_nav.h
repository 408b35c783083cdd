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
  // After a sign-in: back to the page that asked for it, else home (none: go home).
  std::function<void()> leave;

  void leaveSignIn() const {
    if (leave) {
      leave();
    } else {
      go(QStringLiteral("/"));
    }
  }

  static AuthNav of(router::Router& router);
};

}  // namespace auth
