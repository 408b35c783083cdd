/*
 * Keeps pending timers in a shared state that the clock owns and each timer handle watches through
 * a weak pointer, so a handle may outlive the clock. Scheduling adds an entry under a fresh id,
 * destroying or cancelling the handle erases it, and advance() runs what is due.
 */
#include "fake_clock.h"

#include <algorithm>

namespace services {

struct FakeClock::State {
  struct Entry {
    qint64 due;
    qint64 intervalMicros;
    bool repeat;
    std::function<void()> fn;
  };
  qint64 now = 0;
  quint64 nextId = 1;
  std::map<quint64, Entry> entries;  // by id: equal due times fire in creation order
};

namespace {

class FakeTimer final : public Timer {
 public:
  FakeTimer(std::weak_ptr<FakeClock::State> state, quint64 id)
      : state_(std::move(state)), id_(id) {}
  ~FakeTimer() override { cancel(); }
  void cancel() override {
    if (auto s = state_.lock()) s->entries.erase(id_);
  }
  bool isActive() const override {
    auto s = state_.lock();
    return s && s->entries.count(id_) > 0;
  }

 private:
  std::weak_ptr<FakeClock::State> state_;
  quint64 id_;
};

}  // namespace

FakeClock::FakeClock(qint64 startMicros) : state_(std::make_shared<State>()) {
  state_->now = startMicros;
}
FakeClock::~FakeClock() = default;

qint64 FakeClock::nowMicros() const { return state_->now; }
void FakeClock::setNowMicros(qint64 micros) { state_->now = micros; }
int FakeClock::activeTimers() const { return int(state_->entries.size()); }

std::unique_ptr<Timer> FakeClock::singleShot(int ms, std::function<void()> fn) {
  return add(ms, std::move(fn), false);
}

std::unique_ptr<Timer> FakeClock::repeating(int ms, std::function<void()> fn) {
  return add(ms, std::move(fn), true);
}

std::unique_ptr<Timer> FakeClock::add(int ms, std::function<void()> fn, bool repeat) {
  // A repeating timer gets at least 1 ms, since a zero interval would stay due and keep advance()
  // looping forever.
  const qint64 interval = qint64(std::max(ms, repeat ? 1 : 0)) * 1000;
  const quint64 id = state_->nextId++;
  state_->entries[id] = State::Entry{state_->now + interval, interval, repeat, std::move(fn)};
  return std::make_unique<FakeTimer>(state_, id);
}

void FakeClock::advance(qint64 ms) {
  const qint64 target = state_->now + ms * 1000;
  for (;;) {
    auto next = state_->entries.end();
    for (auto it = state_->entries.begin(); it != state_->entries.end(); ++it) {
      // The strict comparison keeps the lowest id when due times are equal.
      if (it->second.due <= target &&
          (next == state_->entries.end() || it->second.due < next->second.due)) {
        next = it;
      }
    }
    if (next == state_->entries.end()) break;
    // setNowMicros() may have jumped past this due time, and the clock must not step back.
    state_->now = std::max(state_->now, next->second.due);
    // Copied out, because the entry may be gone before or during the call.
    std::function<void()> fn = next->second.fn;
    // Rescheduled before the call so that a cancel inside it holds. A 100 ms repeat under
    // advance(250) runs at 100 and 200 and stays due at 300.
    if (next->second.repeat) {
      next->second.due += next->second.intervalMicros;
    } else {
      state_->entries.erase(next);
    }
    fn();  // may add, cancel or destroy timers, this one included
  }
  state_->now = std::max(state_->now, target);
}

}  // namespace services
