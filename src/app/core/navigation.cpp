/*
 * Forwards navigation to the router through a weak pointer, locked for each call, so this
 * navigator never keeps the router alive.
 */
#include "app/core/navigation.h"

#include "platform/router/router.h"

namespace core {
void RouterNavigator::go(const QString& location) {
  if (auto r = router_.lock()) r->go(location);
}

QCoro::Task<QVariant> RouterNavigator::push(const QString& location) {
  if (auto r = router_.lock()) return r->push(location);
  // Without a router the caller still gets a task that completes, with an invalid QVariant, so
  // awaiting it cannot hang.
  return []() -> QCoro::Task<QVariant> { co_return QVariant(); }();
}

void RouterNavigator::replace(const QString& location) {
  if (auto r = router_.lock()) r->replace(location);
}

void RouterNavigator::pop(QVariant result) {
  if (auto r = router_.lock()) r->pop(std::move(result));
}

bool RouterNavigator::canPop() const {
  const auto r = router_.lock();
  return r && r->canPop();
}

Navigator& navigatorOf(const QObject* inView) {
  return *state::containerOf(inView).read(navigatorProvider);
}

}  // namespace core
