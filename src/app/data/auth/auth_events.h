#pragma once
// Replays the latest auth event to a new listener, so a notifier made after start-up still
// learns of the session found at start.
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "app/data/inputs.h"
#include "platform/backend/auth.h"

namespace data {

class AuthEvents : public QObject {
  Q_OBJECT
 public:
  using QObject::event;  // the signal below is another overload, not an override
  using QObject::QObject;
  void attach(backend::Auth& auth);
  void publish(backend::AuthChangeEvent event);
  std::optional<backend::AuthChangeEvent> last() const { return last_; }
  // Calls fn with the latest event (when there was one), then with every later one, for as
  // long as `context` lives.
  QMetaObject::Connection subscribe(QObject* context,
                                    std::function<void(backend::AuthChangeEvent)> fn);

 signals:
  void event(backend::AuthChangeEvent event);

 private:
  std::optional<backend::AuthChangeEvent> last_;
};

// Start-up attaches one before the kept session is restored and overrides this with it;
// without that, one attached to the auth client when first read.
inline const auto authEventsProvider = state::provider([](state::Ref& ref) {
  auto events = std::make_shared<AuthEvents>();
  events->attach(*ref.read(authClientProvider));
  return events;
});

}  // namespace data
