#pragma once
#include <QtGlobal>
#include <memory>

namespace state {

namespace detail {
struct Listener;
class ElementBase;
}  // namespace detail

// A live `listen`/`watch` on a provider; closing it (or destroying it) stops the callbacks.
// Outliving the provider or its container is fine: it then does nothing.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::weak_ptr<detail::Listener> node) : node_(std::move(node)) {}
  Subscription(Subscription&& o) noexcept = default;
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      close();
      node_ = std::move(o.node_);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { close(); }

  void close();
  bool isActive() const;

 private:
  friend class detail::ElementBase;
  std::weak_ptr<detail::Listener> node_;
};

// Keeps an auto-dispose provider alive without a listener (a cache), until closed or until
// the provider rebuilds. Dropping the handle without `close()` keeps the provider alive.
class KeepAliveLink {
 public:
  KeepAliveLink() = default;
  KeepAliveLink(std::weak_ptr<detail::ElementBase> element, quint64 generation)
      : element_(std::move(element)), generation_(generation) {}
  void close();

 private:
  std::weak_ptr<detail::ElementBase> element_;
  quint64 generation_ = 0;
};

}  // namespace state
