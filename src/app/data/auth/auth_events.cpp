/*
 * Passes the auth client's events on and remembers the latest for listeners that subscribe later.
 */
#include "app/data/auth/auth_events.h"

namespace data {

void AuthEvents::attach(backend::Auth& auth) {
  connect(&auth, &backend::Auth::authStateChange, this,
          [this](backend::AuthChangeEvent e, const auto&) { publish(e); });
}

void AuthEvents::publish(backend::AuthChangeEvent e) {
  // Stored before emitting, so a listener that subscribes during the signal is replayed this
  // event, not the previous one.
  last_ = e;
  emit event(e);
}

QMetaObject::Connection AuthEvents::subscribe(QObject* context,
                                              std::function<void(backend::AuthChangeEvent)> fn) {
  if (last_) fn(*last_);
  return connect(this, qOverload<backend::AuthChangeEvent>(&AuthEvents::event), context,
                 std::move(fn));
}

}  // namespace data

#include "moc_auth_events.cpp"
