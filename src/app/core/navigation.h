#pragma once
// How every screen moves: the navigator reached through the provider container. The
// composition root gives the router (built from its route table); the navigator acts on
// it. A test overrides either: a real router for screens it builds, or a navigator that
// records where the app asked to go.
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/state/state.h"

class QWidget;

namespace router {
class Router;
}

namespace core {

class Navigator {
 public:
  virtual ~Navigator() = default;
  // Replaces the stack (into a shell branch: switches to it).
  virtual void go(const QString& location) = 0;
  // Puts a page on top; completes with the value it is popped with.
  virtual QCoro::Task<QVariant> push(const QString& location) = 0;
  virtual void replace(const QString& location) = 0;
  virtual void pop(QVariant result = {}) = 0;
  virtual bool canPop() const = 0;
};

// The navigator over the app's router. It exists before the router, since the router builds
// its first pages while it is being made and they may ask whether they can pop; until the
// router is attached nothing can pop and navigation is dropped.
class RouterNavigator final : public Navigator {
 public:
  void attach(std::shared_ptr<router::Router> router) { router_ = std::move(router); }
  void go(const QString& location) override;
  QCoro::Task<QVariant> push(const QString& location) override;
  void replace(const QString& location) override;
  void pop(QVariant result = {}) override;
  bool canPop() const override;

 private:
  std::weak_ptr<router::Router> router_;
};

// The app's one router; the composition root overrides this with its route table, and
// attaches it to the navigator below when that is a RouterNavigator.
inline const auto routerProvider =
    state::provider([](state::Ref&) -> std::shared_ptr<router::Router> {
      throw state::StateError("no router: the composition root overrides routerProvider");
    });

// Where the router's host goes, set by the widget that holds it before it first reads the
// router, so the first pages are built in place (see router::Config::hostParent).
inline const auto routerHostProvider = state::stateProvider<QWidget*>(nullptr);

inline const auto navigatorProvider = state::provider(
    [](state::Ref&) -> std::shared_ptr<Navigator> { return std::make_shared<RouterNavigator>(); });

// The navigator of the world a view, or a widget inside one, is in (see state::containerOf):
// for a widget's taps. A view reads navigatorProvider itself; other code is handed it.
Navigator& navigatorOf(const QObject* inView);

// The shell's branch paths, by tab index.
inline constexpr const char* kBranchPaths[] = {"/",     "/map",      "/ranking", "/tracking",
                                               "/live", "/comments", "/about",   "/settings"};
inline constexpr int kBranchCount = 8;

}  // namespace core
