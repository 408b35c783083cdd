/*
 * Builds a router over a fixed route table and records what it does: builders count pages in
 * built, redirects append to trace, and the blocked and leaveLogin flags steer the global redirect
 * while a test runs. A test calls make(), navigates, then compares shown() or shownName() with the
 * counts and the trace. The table's callbacks capture the fixture, so the router must not outlive
 * it.
 */
#pragma once
// A route table shaped like the app's: root routes with children and redirects, and a shell
// of three branches. Pages are labels that remember their name and route state.
#include "platform/router/router.h"
#include "qstring_print.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace router::testing {

class TestPage final : public QLabel {
 public:
  TestPage(QString name, RouteState state) : name(std::move(name)), state(std::move(state)) {
    // The parameter of the same name has been moved from by now, hence this->.
    setObjectName(this->name);
  }
  const QString name;
  const RouteState state;
};

class RouterTest : public ::testing::Test {
 protected:
  PageBuilder page(const QString& name) {
    return [this, name](const RouteState& state) {
      ++built[name];
      return new TestPage(name, state);
    };
  }
  static Redirect to(const QString& location) {
    return [location](const RouteState&) { return std::optional<QString>(location); };
  }

  Config table() {
    Config config;
    config.redirect = [this](const RouteState& state) -> std::optional<QString> {
      trace << "global:" + state.location.toString();
      // /login itself is let through, otherwise the redirect would repeat without end.
      if (blocked && state.location.path() != "/login") return QStringLiteral("/login");
      // Leaving the sign-in pages: to the shown page under them.
      if (leaveLogin && state.location.path().startsWith("/login")) {
        // Searches from the end of the list: with /event/x, /login, /login/email shown, it skips
        // two and returns /event/x.
        for (qsizetype i = state.shown.size() - 1; i >= 0; --i)
          if (!state.shown[i].startsWith("/login")) return state.shown[i];
        return QStringLiteral("/");
      }
      return std::nullopt;
    };
    auto routed = [this](const QString& name, const QString& location) -> Redirect {
      return [this, name, location](const RouteState&) {
        trace << "route:" + name;
        return std::optional<QString>(location);
      };
    };
    // Keep the shell route last: a test reaches it through routes.back().
    config.routes = {
        Route{"/login",
              page("login"),
              {},
              {Route{"email", page("email")}, Route{"reset", page("reset")}}},
        Route{"/event/:id", page("event")},
        Route{"/list/cat/:category", page("category")},
        Route{"/list/:kind", page("list")},
        Route{"/recall", page("recall")},
        Route{"/calendar", {}, routed("calendar", "/")},
        Route{"/talk/event/:id",
              {},
              [](const RouteState& state) {
                // The parameter arrives decoded, so it is encoded again: a/b gives
                // /event/a%2Fb?c=all, where a bare slash would add a segment and match no route.
                return std::optional<QString>("/event/" + encodeSegment(state.param("id")) +
                                              "?c=all");
              }},
        Route{"/hop/:n", page("hop"),
              [](const RouteState& state) -> std::optional<QString> {
                // Counts down one redirect at a time. /hop/5 reaches /hop/0 after five, while
                // /hop/6 needs a sixth and ends on the error page.
                const int n = state.param("n").toInt();
                if (n == 0) return std::nullopt;
                return QStringLiteral("/hop/%1").arg(n - 1);
              }},
        ShellRoute{
            [this](ShellNavigator& shell, QWidget* content) {
              ++built["shell"];
              // Kept so that a test can check that the index is already set when the frame is
              // built.
              shellIndexAtBuild = shell.currentIndex();
              auto* frame = new QWidget;
              frame->setObjectName("shell");
              (new QVBoxLayout(frame))->addWidget(content);
              return frame;
            },
            {Route{"/", page("home")}, Route{"/live", page("live")},
             Route{"/settings", page("settings"), {}, {Route{"detail/:n", page("detail")}}}}},
    };
    return config;
  }

  Router& make(Config config) {
    // The new router is complete before the member is assigned, so a builder run during
    // construction still sees the old pointer, or null.
    router = std::make_unique<Router>(std::move(config));
    return *router;
  }
  Router& make() { return make(table()); }

  // The page the user sees: through the root host, the shell frame and the branch stacks.
  TestPage* shown() const {
    QWidget* widget = static_cast<QStackedWidget*>(router->widget())->currentWidget();
    // Goes down one level per turn: a stack leads to its current widget, and the shell frame, not
    // being a stack, leads to its "router-branches" child. A page has neither and ends the loop.
    while (widget) {
      if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
        widget = stack->currentWidget();
      } else if (auto* content = widget->findChild<QStackedWidget*>("router-branches")) {
        widget = content;
      } else {
        break;
      }
    }
    // Null when the widget is not a TestPage, as with the router's error page.
    return dynamic_cast<TestPage*>(widget);
  }
  QString shownName() const {
    if (TestPage* page = shown()) return page->name;
    // Falls back to the object name, which is how tests recognise "router-error".
    QWidget* widget = static_cast<QStackedWidget*>(router->widget())->currentWidget();
    return widget ? widget->objectName() : QString();
  }

  std::map<QString, int> built;
  QStringList trace;
  bool blocked = false;
  bool leaveLogin = false;
  // Stays -1 until the shell has been built.
  int shellIndexAtBuild = -1;
  // Declared last so that it is destroyed first, while the counters and flags its callbacks use
  // still exist.
  std::unique_ptr<Router> router;
};

}  // namespace router::testing
