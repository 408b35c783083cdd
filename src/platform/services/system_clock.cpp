#include "platform/services/system_clock.h"

#include <QObject>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace services {

// One QObject owns every Qt timer id, so a callback may cancel or destroy its own handle
// (or others) while it runs.
class ClockHost final : public QObject {
 public:
  struct Entry {
    std::function<void()> fn;
    bool repeat;
  };

  int start(int ms, std::function<void()> fn, bool repeat) {
    const int id = startTimer(std::max(ms, 0), Qt::PreciseTimer);
    if (id != 0) entries_[id] = Entry{std::move(fn), repeat};
    return id;
  }
  void stop(int id) {
    if (entries_.erase(id) > 0) killTimer(id);
  }
  bool active(int id) const { return entries_.count(id) > 0; }

 protected:
  void timerEvent(QTimerEvent* event) override {
    const auto it = entries_.find(event->timerId());
    if (it == entries_.end()) return;
    std::function<void()> fn = it->second.fn;
    if (!it->second.repeat) stop(event->timerId());
    fn();
  }

 private:
  std::unordered_map<int, Entry> entries_;
};

namespace {

class QtTimer final : public Timer {
 public:
  QtTimer(std::weak_ptr<ClockHost> host, int id) : host_(std::move(host)), id_(id) {}
  ~QtTimer() override { cancel(); }
  void cancel() override {
    if (auto host = host_.lock()) host->stop(id_);
  }
  bool isActive() const override {
    auto host = host_.lock();
    return host && host->active(id_);
  }

 private:
  std::weak_ptr<ClockHost> host_;
  int id_;
};

}  // namespace

SystemClock::SystemClock() : host_(std::make_shared<ClockHost>()) {}
SystemClock::~SystemClock() = default;

qint64 SystemClock::nowMicros() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<Timer> SystemClock::singleShot(int ms, std::function<void()> fn) {
  return std::make_unique<QtTimer>(host_, host_->start(ms, std::move(fn), false));
}

std::unique_ptr<Timer> SystemClock::repeating(int ms, std::function<void()> fn) {
  return std::make_unique<QtTimer>(host_, host_->start(ms, std::move(fn), true));
}

}  // namespace services
