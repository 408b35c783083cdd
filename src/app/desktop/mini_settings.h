#pragma once
// The mini window's settings panel: shown below its title bar in place of the sections while
// open. It keeps no state of its own; every tap goes to the popup preferences' notifier, whose
// new value rebuilds the panel.
#include <QWidget>
#include <functional>

namespace desktop {

class MiniSettings : public QWidget {
  Q_OBJECT
 public:
  explicit MiniSettings(std::function<void()> close, QWidget* parent = nullptr);

 private:
  std::function<void()> close_;
};

}  // namespace desktop
