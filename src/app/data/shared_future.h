/*
 * Copies share one state through a shared pointer, so a producer and its waiters can each hold
 * their own.
 */
#pragma once
// A result that many coroutines may await; the one producer completes it once.
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

namespace data {

template <class T>
class SharedFuture {
  struct State {
    std::optional<T> value;
    std::vector<std::coroutine_handle<>> waiters;
  };

 public:
  SharedFuture() : s_(std::make_shared<State>()) {}

  void complete(T value) {
    // The first value wins; withTimeLimit relies on this when task and timer both complete.
    if (s_->value) return;
    s_->value.emplace(std::move(value));
    // Moved to a local first, so resumed coroutines cannot disturb the loop.
    auto waiters = std::move(s_->waiters);
    for (auto h : waiters) h.resume();
  }
  bool isDone() const { return s_->value.has_value(); }
  bool sameAs(const SharedFuture& o) const { return s_ == o.s_; }

  struct Awaiter {
    std::shared_ptr<State> s;
    bool await_ready() const noexcept { return s->value.has_value(); }
    void await_suspend(std::coroutine_handle<> h) { s->waiters.push_back(h); }
    T await_resume() const { return *s->value; }
  };
  Awaiter operator co_await() const { return Awaiter{s_}; }

 private:
  std::shared_ptr<State> s_;
};

}  // namespace data
