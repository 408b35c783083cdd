#include "platform/services/system_clock.h"

#include <QObject>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace services {

// One QObject owns every Qt timer id, so a callback may cancel or destroy its own handle
// (or others) while it runs. Qt gives a finished timer's id to the next one: a handle names
// its timer by a number of the host's own, never reused, or replacing a fired handle with a
// new timer (`t = clock.singleShot(...)`) would cancel the new one as the old handle goes.
class ClockHost final : public QObject {
 public:
  struct Entry {
    std::function<void()> fn;
    bool repeat;
    quint64 serial;
  };
  struct Key {
    int id = 0;
    quint64 serial = 0;
  };

  Key start(int ms, std::function<void()> fn, bool repeat) {
    const int id = startTimer(std::max(ms, 0), Qt::PreciseTimer);
    if (id == 0) return {};
    const quint64 serial = ++lastSerial_;
    entries_[id] = Entry{std::move(fn), repeat, serial};
    return {id, serial};
  }
  void stop(Key key) {
    if (!active(key)) return;
    entries_.erase(key.id);
    killTimer(key.id);
  }
  bool active(Key key) const {
    const auto it = entries_.find(key.id);
    return it != entries_.end() && it->second.serial == key.serial;
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    const auto it = entries_.find(event->timerId());
    if (it == entries_.end()) return;
    std::function<void()> fn = it->second.fn;
    if (!it->second.repeat) stop({event->timerId(), it->second.serial});
    fn();
  }

 private:
  std::unordered_map<int, Entry> entries_;
  quint64 lastSerial_ = 0;
};

namespace {

class QtTimer final : public Timer {
 public:
  QtTimer(std::weak_ptr<ClockHost> host, ClockHost::Key key) : host_(std::move(host)), key_(key) {}
  ~QtTimer() override { cancel(); }
  void cancel() override {
    if (auto host = host_.lock()) host->stop(key_);
  }
  bool isActive() const override {
    auto host = host_.lock();
    return host && host->active(key_);
  }

 private:
  std::weak_ptr<ClockHost> host_;
  ClockHost::Key key_;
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
