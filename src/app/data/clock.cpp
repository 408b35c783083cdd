#include "app/data/clock.h"

#include <QDateTime>

#include "platform/services/registry.h"

namespace data {
namespace {
std::function<Instant()>& clockFn() {
  static std::function<Instant()> fn;
  return fn;
}
}  // namespace

Instant nowUtc() {
  if (auto& fn = clockFn()) return fn();
  if (const services::Clock* c = services::Registry::instance().clock())
    return Instant::fromMicros(c->nowMicros());
  return Instant::fromDateTime(QDateTime::currentDateTimeUtc());
}

void setClock(std::function<Instant()> clock) { clockFn() = std::move(clock); }

}  // namespace data
