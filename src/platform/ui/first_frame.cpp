#include "platform/ui/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

// Lives on the window until the work ran once, from the paint or from the time limit.
class FirstFrameWatch final : public QObject {
 public:
  FirstFrameWatch(QWidget* window, int latestMs, std::function<void()> work)
      : QObject(window), work_(std::move(work)) {
    window->installEventFilter(this);
    QTimer::singleShot(latestMs, this, [this] { run(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The frame is still being drawn: the work waits for the next turn, after the flush.
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { run(); });
    return false;
  }

 private:
  void run() {
    if (!work_) return;
    const std::function<void()> work = std::move(work_);
    work_ = nullptr;
    deleteLater();
    work();
  }

  std::function<void()> work_;
};

}  // namespace

void afterFirstFrame(QWidget* window, int latestMs, std::function<void()> work) {
  new FirstFrameWatch(window, latestMs, std::move(work));
}

}  // namespace ui
