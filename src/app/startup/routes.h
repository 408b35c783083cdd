#pragma once
// The route table, the redirect that sends the user to the language, new-password, tour or
// sign-in page first, and the router made from them (the composition root's override of
// core::routerProvider).
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "platform/router/router.h"
#include "platform/state/state.h"

namespace startup {

// What the redirect needs of the auth state.
struct RouteAuth {
  bool signedIn = false;  // a user is present
  bool guest = false;
  bool recovery = false;  // a password-recovery session
  bool canBrowse() const { return signedIn || guest; }
  friend bool operator==(const RouteAuth&, const RouteAuth&) = default;
};

// The auth state as the router sees it. Until the accounts' auth state drives it, it
// follows the backend client's session and the "guest" preference.
extern const state::Provider<RouteAuth> routeAuthProvider;

struct RedirectInputs {
  bool languageChosen = false;
  RouteAuth auth;
  bool tourPending = false;
  // The shown page under the sign-in pages, where a sign-in returns; empty: home.
  QString returnTo;
};

// Where a navigation to `path` (without its query) must go instead, or none to stay.
std::optional<QString> redirectFor(const QString& path, const RedirectInputs& inputs);

// The router's refresh trigger: notifies on every new auth value while it lives.
class AuthListenable : public QObject {
  Q_OBJECT
 public:
  explicit AuthListenable(state::Container& container, QObject* parent = nullptr);

 signals:
  void changed();

 private:
  state::Subscription subscription_;
};

// The routes in matching order, the shell with its eight branches last.
router::Config routeConfig(state::Container& container);

// The router over the route table, refreshed on every auth change; built once per
// container (the override of core::routerProvider).
std::shared_ptr<router::Router> makeRouter(state::Container& container);

}  // namespace startup
