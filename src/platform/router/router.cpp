/*
 * Changes to the page stacks run as steps through navigate(). A step usually resolves a location
 * into a Target by following redirects, then apply() or pushTarget() fits the stacks to it, and
 * showTop() finally brings the top widgets into view and reports a changed location. Pages sit in
 * rootPages_ or in a branch's own list, while their widgets sit in a QStackedWidget for the root
 * and one for each opened branch, so both sides must change together. Dropping a page completes a
 * push() still waiting on it and leaves the widget's deletion to the event loop.
 */
#include "platform/router/router.h"

#include <QApplication>

#include "platform/router/error_page.h"
#include "platform/router/navigation_keys.h"
#include "platform/router/page_result.h"
#include "platform/router/route_match.h"
#include "platform/ui/focus_ring.h"

#include <QLoggingCategory>
#include <QStackedWidget>
#include <QTimer>

#include <stdexcept>

namespace router {
namespace {

// The category starts at warning level, so the debug lines of log() appear only when it is turned
// on.
Q_LOGGING_CATEGORY(lcRouter, "quillet.router", QtWarningMsg)

void log(const QString& text) { qCDebug(lcRouter).noquote() << "router:" << text; }

}  // namespace

struct Router::Target {
  enum class Error { None, NotFound, TooManyRedirects };
  Location location;  // where the redirects led; the asked location after too many
  // Set exactly when error is None, which lets apply() and pushTarget() read it after testing the
  // error alone.
  std::optional<detail::Match> match;
  Error error = Error::None;
  // Redirects followed; above zero, the result is not the location that was asked for.
  int redirects = 0;
};

Router::Router(Config config, QObject* parent)
    : QObject(parent), config_(std::move(config)), host_(new QStackedWidget(config_.hostParent)) {
  host_->setObjectName(QStringLiteral("router-host"));
  for (const RouteEntry& entry : config_.routes) {
    const auto* shell = std::get_if<ShellRoute>(&entry);
    if (!shell) continue;
    if (shellRoute_) throw std::invalid_argument("router: at most one shell route");
    // This points into config_.routes, as do the Route pointers kept in pages, so the table must
    // not change after construction.
    shellRoute_ = shell;
  }
  if (shellRoute_) {
    const int count = static_cast<int>(shellRoute_->branches.size());
    shell_ = new ShellNavigator(this, count);
    // Sized once, so a reference to a branch stays good through a step.
    branches_.resize(count);
  }
  new NavigationKeys(this);
  // Comes last because it navigates at once: the first page is built, and its locationChanged
  // emitted, before the constructor returns.
  go(config_.initialLocation);
}

Router::~Router() {
  // Subscriptions end before anything is torn down; an empty canceller is allowed.
  for (const auto& cancel : cancels_) {
    if (cancel) cancel();
  }
  // Waiting pushers learn their page is gone; they resume on the next turn.
  for (Page& page : rootPages_) {
    if (page.result) page.result->complete({});
  }
  for (Branch& branch : branches_) {
    for (Page& page : branch.pages) {
      if (page.result) page.result->complete({});
    }
  }
  // Null when a parent has already deleted the host, and deleting null does nothing.
  delete host_.data();
}

QWidget* Router::widget() const { return host_; }

void Router::go(const QString& location) {
  navigate([this, location] { apply(resolve(Location::parse(location))); });
}

QCoro::Task<QVariant> Router::push(const QString& location) {
  // Shared by the step and the waiting coroutine, since navigate() may put the step off to a later
  // turn. If the step has already completed it, wait() does not suspend.
  auto result = std::make_shared<detail::PageResult>();
  navigate([this, location, result] { pushTarget(resolve(Location::parse(location)), result); });
  return detail::PageResult::wait(result);
}

void Router::replace(const QString& location) {
  navigate([this, location] {
    // Resolved before the pop, so redirects still see the page being replaced among the shown
    // locations.
    const Target target = resolve(Location::parse(location));
    if (!poppable()) {
      apply(target);
      return;
    }
    popTop({});
    // Nobody waits on this result, but pushTarget() completes it for a branch's root and so needs
    // one.
    pushTarget(target, std::make_shared<detail::PageResult>());
  });
}

void Router::pop(QVariant result) {
  navigate([this, result] { popTop(result); });
}

// poppable() changes nothing; the cast is needed only because it hands out a mutable stack.
bool Router::canPop() const { return const_cast<Router*>(this)->poppable() != nullptr; }

bool Router::back() {
  if (canPop()) {
    pop();
    return true;
  }
  // A page without a route is the error page, and here nothing lies under it, or canPop() would
  // have been true.
  if (!rootPages_.empty() && !rootPages_.back().route) {
    go(QStringLiteral("/"));
    return true;
  }
  return false;
}

QWidget* Router::currentPage() const {
  if (!rootPages_.empty()) return rootPages_.back().widget;
  if (shellShown_) {
    const Branch& branch = branches_[shell_->currentIndex()];
    if (!branch.pages.empty()) return branch.pages.back().widget;
  }
  return nullptr;
}

QString Router::currentLocation() const {
  if (!rootPages_.empty()) return rootPages_.back().location;
  if (shellShown_) {
    const Branch& branch = branches_[shell_->currentIndex()];
    if (!branch.pages.empty()) return branch.pages.back().location;
  }
  return {};
}

void Router::refresh() {
  navigate([this] {
    const Target target = resolve(Location::parse(currentLocation()));
    const bool showsError = !rootPages_.empty() && !rootPages_.back().route;
    // With no redirect and the same kind of outcome as now, page or error, the stacks stay
    // untouched.
    if (target.redirects == 0 && (target.error != Target::Error::None) == showsError) return;
    // A redirect to a page still open underneath uncovers it with its state kept, where apply()
    // might build it anew.
    if (target.redirects > 0 && target.match && backTo(target.location)) return;
    apply(target);
  });
}

// Only the page in view is built again at once; the others are marked and built one per turn
// of the event loop (or when they come into view first), so that a window with many pages open
// keeps answering while the language changes.
void Router::rebuildPages() {
  navigate([this] {
    // The error page has no route to build from and is not marked.
    for (Branch& branch : branches_)
      for (Page& page : branch.pages) page.stale = page.route && page.widget;
    for (Page& page : rootPages_) page.stale = page.route && page.widget;
    Page* shown = shownPage();
    if (!shown || !shown->stale) return;
    // Focus and ring are read before renew() hides the old page, which takes the focus away.
    QWidget* focused = QApplication::focusWidget();
    const bool ring = focused && ui::focusRingOf(focused);
    const bool hadFocus = focused && shown->widget && shown->widget->isAncestorOf(focused);
    renew(*shown);
    if (hadFocus && shown->widget) {
      shown->widget->setFocus(Qt::OtherFocusReason);
      if (ring) ui::showFocusRing(QApplication::focusWidget());  // the keyboard's focus stays one
    }
  });
  renewNextStale();
}

// The pointer leads into a vector and holds only until that stack changes.
Router::Page* Router::shownPage() {
  if (!rootPages_.empty()) return &rootPages_.back();
  if (!shellShown_ || !shell_) return nullptr;
  std::vector<Page>& pages = branches_[shell_->currentIndex()].pages;
  return pages.empty() ? nullptr : &pages.back();
}

void Router::renew(Page& page) {
  // Cleared before the early returns, so a page that cannot be built again is not picked by
  // firstStale() over and over.
  page.stale = false;
  QWidget* old = page.widget;
  // The old widget's parent tells which stack holds the page, root or branch.
  auto* host = old ? qobject_cast<QStackedWidget*>(old->parentWidget()) : nullptr;
  if (!page.route || !host) return;
  const std::optional<detail::Match> found = detail::match(config_, Location::parse(page.location));
  if (!found) return;
  const detail::MatchedRoute* matched = nullptr;
  for (const detail::MatchedRoute& m : found->chain)
    if (m.route == page.route) matched = &m;
  // An earlier route in the table may match this location on its own; the page then keeps its old
  // widget.
  if (!matched) return;
  QWidget* fresh = page.route->builder(matched->state);
  const bool current = host->currentWidget() == old;
  // The new widget takes the old one's index and becomes current before the old one leaves.
  // Removing first would make the stack show a neighbour in between.
  host->insertWidget(host->indexOf(old), fresh);
  if (current) host->setCurrentWidget(fresh);
  host->removeWidget(old);
  old->hide();
  old->deleteLater();
  // Only the widget changes; result stays, so a push() waiting on this page still completes when
  // it is popped.
  page.widget = fresh;
}

// One timer is pending at a time, and each turn asks for the next while marked pages remain. Of
// five marked pages, the one in view is built at once and the other four take a turn each.
void Router::renewNextStale() {
  if (renewScheduled_) return;
  renewScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    renewScheduled_ = false;
    navigate([this] {
      if (Page* next = firstStale()) renew(*next);
    });
    if (firstStale()) renewNextStale();
  });
}

Router::Page* Router::firstStale() {
  for (Page& page : rootPages_)
    if (page.stale) return &page;
  for (Branch& branch : branches_)
    for (Page& page : branch.pages)
      if (page.stale) return &page;
  return nullptr;
}

QStringList Router::shownLocations() const {
  QStringList shown;
  if (shellShown_ && shell_) {
    for (const Page& page : branches_[shell_->currentIndex()].pages) shown << page.location;
  }
  for (const Page& page : rootPages_) shown << page.location;
  return shown;
}

bool Router::backTo(const Location& location) {
  // The top page is left out: with three pages i runs 2, then 1, testing pages 1 and 0 and keeping
  // 2 or 1 of them. An empty stack fails the first test before i is used.
  for (size_t i = rootPages_.size(); i-- > 1;) {
    if (Location::parse(rootPages_[i - 1].location) == location) {
      dropAll(rootPages_, i);
      return true;
    }
  }
  if (rootPages_.empty() || !shellShown_ || !shell_) return false;
  const Branch& branch = branches_[shell_->currentIndex()];
  // Below the root pages, only the top page of the current branch counts; for other locations the
  // caller falls back to apply().
  if (branch.pages.empty() || Location::parse(branch.pages.back().location) != location)
    return false;
  dropAll(rootPages_);
  return true;
}

void Router::refreshOn(const Subscribe& subscribe) {
  // The listener may outlive the router, and the guarded pointer makes such a late call do
  // nothing.
  QPointer<Router> self(this);
  cancels_.push_back(subscribe([self] {
    if (self) self->scheduleRefresh();
  }));
}

void Router::scheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the refresh, so a change reported while it runs schedules another one.
    refreshPending_ = false;
    refresh();
  });
}

void Router::goBranch(int index, bool initialLocation) {
  if (index < 0 || index >= static_cast<int>(branches_.size())) return;
  navigate([this, index, initialLocation] {
    Branch& branch = branches_[index];
    const bool fresh = initialLocation || branch.pages.empty();
    // A branch with pages resumes at its top location; an empty one, or a call for the initial
    // location, starts from its root path.
    const Location asked =
        Location::parse(fresh ? shellRoute_->branches[index].path : branch.pages.back().location);
    const Target target = resolve(asked);
    // If the location now leads elsewhere, the kept stack no longer stands for it and the result
    // is applied like go().
    if (target.redirects > 0 || !target.match || target.match->branch != index) {
      apply(target);
      return;
    }
    dropAll(rootPages_);
    shellShown_ = true;
    // A resumed stack is left as it is: building the chain of its top location could drop pushed
    // pages that are not part of that chain.
    if (fresh) buildChain(branch.pages, *target.match, openBranch(index));
    showBranch(index);
  });
}

// Global redirect first, then the matched routes' own from the outermost; a redirect to the
// location itself counts as staying.
Router::Target Router::resolve(const Location& asked) const {
  Target target;
  Location location = asked;
  auto moves = [&location](const std::optional<QString>& next) {
    return next && Location::parse(*next) != location;
  };
  for (;;) {
    std::optional<detail::Match> found = detail::match(config_, location);
    // Each redirect of the chain gets the leaf's state, so a parent's redirect sees the whole
    // location and its parameters.
    RouteState state = found ? found->leaf() : detail::unmatchedState(location);
    state.shown = shownLocations();
    std::optional<QString> next;
    if (config_.redirect) next = config_.redirect(state);
    if (!moves(next) && found) {
      for (const detail::MatchedRoute& matched : found->chain) {
        if (!matched.route->redirect) continue;
        next = matched.route->redirect(state);
        if (moves(next)) break;
      }
    }
    if (!moves(next)) {
      target.location = location;
      // A route with no builder whose redirect stays put has nothing to show and counts as not
      // found.
      if (found && found->chain.back().route->builder) {
        target.match = std::move(found);
      } else {
        target.error = Target::Error::NotFound;
      }
      return target;
    }
    // Tested before following, so with a limit of 5 five redirects are followed and a sixth ends
    // in the error. This also ends a loop between two locations.
    if (target.redirects == config_.redirectLimit) {
      log(QStringLiteral("too many redirects from ") + asked.toString());
      target.location = asked;
      target.error = Target::Error::TooManyRedirects;
      return target;
    }
    ++target.redirects;
    location = Location::parse(*next);
  }
}

// go(): the root stack becomes the target's; the shell is set aside, not destroyed, when a
// root route shows.
void Router::apply(const Target& target) {
  if (target.error != Target::Error::None) {
    // Only the root pages go; the branches keep their stacks for a later return.
    dropAll(rootPages_);
    shellShown_ = false;
    showError(target, nullptr);
    return;
  }
  const detail::Match& match = *target.match;
  if (match.branch < 0) {
    shellShown_ = false;
    buildChain(rootPages_, match, host_);
    return;
  }
  dropAll(rootPages_);
  shellShown_ = true;
  buildChain(branches_[match.branch].pages, match, openBranch(match.branch));
  showBranch(match.branch);
}

void Router::pushTarget(const Target& target, const std::shared_ptr<detail::PageResult>& result) {
  if (target.error != Target::Error::None) {
    showError(target, result);
    return;
  }
  const detail::Match& match = *target.match;
  if (match.branch < 0) {
    // Only the leaf is built, without its parents as go() would, because the page goes over
    // whatever shows now.
    rootPages_.push_back(build(match.chain.back(), host_));
    rootPages_.back().result = result;
    return;
  }
  dropAll(rootPages_);
  shellShown_ = true;
  Branch& branch = branches_[match.branch];
  QStackedWidget* host = openBranch(match.branch);
  // A chain of one is the branch's root: the stack is cut down to it, and the push completes at
  // once since no page was added that could be popped.
  if (match.chain.size() == 1) {
    buildChain(branch.pages, match, host);
    result->complete({});
  } else {
    // An empty branch gets its root page first, so there is something to go back to. Routes in
    // between are skipped: a chain of three leaves the first and the last.
    if (branch.pages.empty() && match.chain.front().route->builder) {
      branch.pages.push_back(build(match.chain.front(), host));
    }
    branch.pages.push_back(build(match.chain.back(), host));
    branch.pages.back().result = result;
  }
  showBranch(match.branch);
}

// A lone root page can go only when the shell lies under it, and a branch always keeps its last
// page.
std::vector<Router::Page>* Router::poppable() {
  if (!rootPages_.empty()) {
    return rootPages_.size() > 1 || shellShown_ ? &rootPages_ : nullptr;
  }
  if (!shellShown_) return nullptr;
  std::vector<Page>& pages = branches_[shell_->currentIndex()].pages;
  return pages.size() > 1 ? &pages : nullptr;
}

void Router::popTop(const QVariant& result) {
  std::vector<Page>* pages = poppable();
  if (!pages) {
    log(QStringLiteral("nothing to pop at ") + currentLocation());
    return;
  }
  // Taken off the stack first, so an interceptor that asks the router for its location sees the
  // page already gone.
  Page page = std::move(pages->back());
  pages->pop_back();
  QVariant value = result;
  if (auto* interceptor = dynamic_cast<PopInterceptor*>(page.widget.data()))
    value = interceptor->popResult(result);
  // This must come before drop(), which completes with an empty value; the first value given is
  // the one that counts.
  if (page.result) page.result->complete(value);
  drop(page);
}

void Router::showError(const Target& target, std::shared_ptr<detail::PageResult> result) {
  const QString location = target.location.toString();
  const bool tooMany = target.error == Target::Error::TooManyRedirects;
  // The way back: the page under it, else home.
  QPointer<Router> self(this);
  QWidget* widget = detail::buildErrorPage(location, tooMany, [self] {
    if (self) self->back();
  });
  host_->addWidget(widget);
  // The null route is how back(), refresh() and rebuildPages() recognise an error page.
  rootPages_.push_back(Page{widget, nullptr, location, std::move(result)});
}

Router::Page Router::build(const detail::MatchedRoute& matched, QStackedWidget* host) {
  QWidget* widget = matched.route->builder(matched.state);
  host->addWidget(widget);
  // The text is the part this route covers, "/event/7" for the parent of "/event/7/email";
  // buildChain() compares it later.
  return Page{widget, matched.route, matched.state.location.toString(), nullptr};
}

void Router::drop(Page& page) {
  if (page.result) page.result->complete({});
  if (QWidget* widget = page.widget) {
    if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget())) {
      stack->removeWidget(widget);
    }
    widget->hide();
    // Deletion waits for the event loop because the navigation may have started in a handler of
    // this very page.
    widget->deleteLater();
  }
}

void Router::dropAll(std::vector<Page>& pages, size_t from) {
  while (pages.size() > from) {
    Page page = std::move(pages.back());
    pages.pop_back();
    drop(page);
  }
}

// Keeps the pages the stack shares with the target from the bottom (their state survives),
// and builds the rest.
void Router::buildChain(std::vector<Page>& pages, const detail::Match& match,
                        QStackedWidget* host) {
  std::vector<const detail::MatchedRoute*> wanted;
  for (const detail::MatchedRoute& matched : match.chain) {
    if (matched.route->builder) wanted.push_back(&matched);
  }
  // With "/event/7" and "/event/7/email" open, going to another child of "/event/7" keeps the
  // first page and replaces the second; "/event/8" keeps neither. A page whose widget is gone also
  // ends the shared part.
  size_t keep = 0;
  while (keep < pages.size() && keep < wanted.size() && pages[keep].widget &&
         pages[keep].route == wanted[keep]->route &&
         pages[keep].location == wanted[keep]->state.location.toString()) {
    ++keep;
  }
  dropAll(pages, keep);
  for (size_t i = keep; i < wanted.size(); ++i) pages.push_back(build(*wanted[i], host));
}

// The shell frame is built before the first branch's pages, with that branch current, so
// every page is made into its final parent: with an application style sheet, each move of a
// built page into another parent restyles every widget in it.
QStackedWidget* Router::openBranch(int index) {
  if (!shellWidget_) {
    branchHost_ = new QStackedWidget;
    branchHost_->setObjectName(QStringLiteral("router-branches"));
    // Written before the builder runs, so the frame is built with the branch being opened as
    // current.
    shell_->current_ = index;
    shellWidget_ =
        shellRoute_->builder ? shellRoute_->builder(*shell_, branchHost_) : branchHost_.data();
    if (!branchHost_->parentWidget()) branchHost_->setParent(shellWidget_);
    host_->addWidget(shellWidget_);
  }
  Branch& branch = branches_[index];
  if (!branch.host) {
    branch.host = new QStackedWidget;
    branch.host->setObjectName(QStringLiteral("router-branch-%1").arg(index));
    branchHost_->addWidget(branch.host);
  }
  return branch.host;
}

// openBranch() must have run for this index, since it creates the host shown here.
void Router::showBranch(int index) {
  branchHost_->setCurrentWidget(branches_[index].host);
  shell_->setCurrentIndex(index);
}

void Router::showTop() {
  // Branches out of view are brought to their top page too, so switching to one later shows the
  // right page.
  for (Branch& branch : branches_) {
    if (branch.host && !branch.pages.empty() && branch.pages.back().widget) {
      branch.host->setCurrentWidget(branch.pages.back().widget);
    }
  }
  if (!rootPages_.empty()) {
    if (rootPages_.back().widget) host_->setCurrentWidget(rootPages_.back().widget);
  } else if (shellShown_ && shellWidget_) {
    host_->setCurrentWidget(shellWidget_);
  }
  const QString now = currentLocation();
  if (now == shownLocation_) return;
  // Stored before the signal, so a slot that navigates is compared with the new location.
  shownLocation_ = now;
  log(QStringLiteral("at ") + now);
  emit locationChanged(now);
}

void Router::navigate(std::function<void()> step) {
  if (!host_) return;  // the window took the host down with it
  if (navigating_) {
    // Asked from inside a builder or redirect: runs once this navigation is done.
    QTimer::singleShot(0, this, [this, step] { navigate(step); });
    return;
  }
  {
    // The destructor clears the flag even if a builder or redirect throws; otherwise each later
    // navigation would be put off again and again.
    struct Guard {
      bool& flag;
      explicit Guard(bool& f) : flag(f) { flag = true; }
      ~Guard() { flag = false; }
    } guard(navigating_);
    step();
    // A page marked by rebuildPages() that comes into view is built again before it shows.
    if (Page* shown = shownPage(); shown && shown->stale) renew(*shown);
  }
  // Runs after the guard is gone, so a slot on locationChanged can navigate at once.
  showTop();
}

}  // namespace router

#include "moc_router.cpp"
