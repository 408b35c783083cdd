#pragma once
#include "platform/router/route.h"
#include "platform/router/shell_navigator.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedWidget;
class QWidget;

namespace router {

// A pushed page that decides the result of its own pop, whoever asks for it: the app bar's
// back, the back keys and button, or a pop with a value. What popResult returns is what the
// pusher's push() completes with.
class PopInterceptor {
 public:
  virtual ~PopInterceptor() = default;
  virtual QVariant popResult(const QVariant& asked) = 0;
};

namespace detail {
class PageResult;
struct Match;
struct MatchedRoute;
}  // namespace detail

// Owns every page. The root stack holds the shell (at its bottom, when shown) and root-route
// pages above it; each shell branch has a stack of its own, built on first show and kept
// while other branches or root routes show. Every navigation passes the global redirect,
// then the matched routes' redirects, again after each redirect, at most `redirectLimit`
// times; an unknown location, or one more redirect, shows the error page ("router-error").
// Builders and redirects may ask for a navigation: it runs after the current one.
class Router final : public QObject {
  Q_OBJECT

 public:
  explicit Router(Config config, QObject* parent = nullptr);
  ~Router() override;

  // The root navigator: put it in the window. It goes with the router unless a parent
  // deletes it first.
  QWidget* widget() const;
  // The shell's navigator, or null when the table has no shell route.
  ShellNavigator* shell() const { return shell_; }

  // Replaces the whole stack to reach `location`; into a shell branch, switches to it and
  // keeps the other branches' stacks.
  void go(const QString& location);
  // Puts the page of `location` on top: over the shell for a root route; for a location
  // inside a branch, on that branch's stack, switching to it (root pages over the shell are
  // removed). Completes with the value given to pop(), or an
  // empty value when the page goes otherwise. A branch's own root location switches to the
  // branch instead and completes at once.
  QCoro::Task<QVariant> push(const QString& location);
  // Pops the top page when there is one to pop (result empty), then pushes `location`;
  // otherwise acts as go().
  void replace(const QString& location);
  // Pops the top page; a page that is a PopInterceptor gives the result instead.
  void pop(QVariant result = {});
  bool canPop() const;
  // The way back of the desktop's back keys and button: pops when there is a page to pop;
  // on the error page with nothing under it, goes home. False when there is no way back
  // (a branch root, a root page alone).
  bool back();
  QString currentLocation() const;
  // The page on top: what the reader sees and the page keys act on; null before any shows.
  QWidget* currentPage() const;

  // Runs the redirects again for the current location, now.
  void refresh();
  // Builds every page again from its location, in place: the stacks, what shows, the pushed
  // pages' results and the keyboard focus stay (after a change of language, so that no page
  // keeps a text built before it). The page in view is built at once, the others one per
  // turn of the event loop, or before they show, whichever comes first.
  void rebuildPages();
  // Any signal of `sender` runs refresh() on the next event-loop turn (several coalesce).
  template <typename Sender, typename Signal>
  void refreshOn(const Sender* sender, Signal signal) {
    connect(sender, signal, this, &Router::scheduleRefresh);
  }
  // `subscribe` registers a listener and returns what cancels it (run when the router goes).
  using Subscribe = std::function<std::function<void()>(std::function<void()> listener)>;
  void refreshOn(const Subscribe& subscribe);

 signals:
  void locationChanged(const QString& location);

 private:
  friend class ShellNavigator;
  struct Page {
    QPointer<QWidget> widget;
    const Route* route = nullptr;  // null for the error page
    QString location;
    std::shared_ptr<detail::PageResult> result;  // for pushed pages
    bool stale = false;                          // built before the last rebuildPages()
  };
  struct Branch {
    QPointer<QStackedWidget> host;
    std::vector<Page> pages;
  };
  struct Target;

  void goBranch(int index, bool initialLocation);
  void scheduleRefresh();

  Target resolve(const Location& location) const;
  QStringList shownLocations() const;
  // Drops the pages over a shown `location` under the top; false when none is shown there.
  bool backTo(const Location& location);
  void apply(const Target& target);
  void pushTarget(const Target& target, const std::shared_ptr<detail::PageResult>& result);
  void popTop(const QVariant& result);
  void showError(const Target& target, std::shared_ptr<detail::PageResult> result);
  std::vector<Page>* poppable();

  Page build(const detail::MatchedRoute& matched, QStackedWidget* host);
  void drop(Page& page);
  void dropAll(std::vector<Page>& pages, size_t from = 0);
  void buildChain(std::vector<Page>& pages, const detail::Match& match, QStackedWidget* host);
  QStackedWidget* openBranch(int index);
  void showBranch(int index);
  void showTop();
  void navigate(std::function<void()> step);
  Page* shownPage();
  void renew(Page& page);
  void renewNextStale();
  Page* firstStale();

  Config config_;
  const ShellRoute* shellRoute_ = nullptr;
  QPointer<QStackedWidget> host_;
  ShellNavigator* shell_ = nullptr;
  QPointer<QWidget> shellWidget_;
  QPointer<QStackedWidget> branchHost_;
  std::vector<Branch> branches_;
  std::vector<Page> rootPages_;
  bool shellShown_ = false;
  bool navigating_ = false;
  bool renewScheduled_ = false;
  bool refreshPending_ = false;
  QString shownLocation_;
  std::vector<std::function<void()>> cancels_;
};

}  // namespace router
