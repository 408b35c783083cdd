/*
 * Passes branch switches on to the router; current_ changes in setCurrentIndex(), not in
 * goBranch() itself.
 */
#include "platform/router/shell_navigator.h"

#include "platform/router/router.h"

namespace router {

ShellNavigator::ShellNavigator(Router* router, int count)
    : QObject(router), router_(router), count_(count) {}

void ShellNavigator::goBranch(int index, bool initialLocation) {
  router_->goBranch(index, initialLocation);
}

void ShellNavigator::setCurrentIndex(int index) {
  // A repeated index emits nothing, so listeners hear only real changes.
  if (index == current_) return;
  current_ = index;
  emit currentIndexChanged(index);
}

}  // namespace router

#include "moc_shell_navigator.cpp"
