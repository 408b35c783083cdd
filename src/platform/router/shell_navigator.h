#pragma once
#include <QObject>

namespace router {

class Router;

// Handed to the shell builder: which branch shows, and switching between branches.
class ShellNavigator final : public QObject {
  Q_OBJECT

 public:
  int currentIndex() const { return current_; }
  int branchCount() const { return count_; }

  // Shows branch `index` with its page stack as it was left, or back at its first page when
  // `initialLocation` is true. The redirects run for the branch's location first.
  void goBranch(int index, bool initialLocation = false);

 signals:
  void currentIndexChanged(int index);

 private:
  friend class Router;
  ShellNavigator(Router* router, int count);
  void setCurrentIndex(int index);

  Router* router_;
  int count_;
  int current_ = 0;
};

}  // namespace router
