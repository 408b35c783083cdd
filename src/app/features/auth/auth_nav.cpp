#include "app/features/auth/auth_nav.h"

#include "platform/router/router.h"

namespace auth {

AuthNav AuthNav::of(router::Router& r) {
  return {[&r](const QString& to) { r.go(to); },
          [&r](const QString& to) { r.push(to); },  // nothing waits for the page's result
          [&r] { r.pop(); }, [&r] { return r.canPop(); },
          // The redirects send a signed-in reader from the sign-in pages to the page under them.
          [&r] { r.refresh(); }};
}

}  // namespace auth
