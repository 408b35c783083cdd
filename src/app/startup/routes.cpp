/*
 * Builds the app's router: the route table, the redirect that decides which page a visitor may
 * see, and the trigger that runs it again. On each run the language choice, the sign-in state, the
 * tour marker and the page to return to are gathered into RedirectInputs, and redirectFor decides
 * from the path and these alone. AuthListenable turns changes of the sign-in state into a signal
 * that refreshes the router. Builders and redirects keep a plain pointer to the container, which
 * therefore has to outlive the router.
 */
#include "app/startup/routes.h"

#include "app/core/navigation.h"
#include "app/core/settings.h"
#include "app/data/auth/auth.h"
#include "app/data/whats_new.h"
#include "app/features/about/about_screen.h"
#include "app/features/auth/auth_nav.h"
#include "app/features/auth/email_auth_screen.h"
#include "app/features/auth/login_screen.h"
#include "app/features/auth/new_password_screen.h"
#include "app/features/auth/reset_password_screen.h"
#include "app/features/comments/comments_screen.h"
#include "app/features/community/talk_post_screen.h"
#include "app/features/community/talk_rules_screen.h"
#include "app/features/event/event_screen.h"
#include "app/features/feed/feed_screen.h"
#include "app/features/home/home_screen.h"
#include "app/features/lists/collection_screen.h"
#include "app/features/lists/event_list_screen.h"
#include "app/features/map_section/causal_screen.h"
#include "app/features/onboarding/language_screen.h"
#include "app/features/ranking/ranking_screen.h"
#include "app/features/recall/recall_screen.h"
#include "app/features/settings/country_screen.h"
#include "app/features/settings/notify_settings_screen.h"
#include "app/features/settings/settings_screen.h"
#include "app/features/settings/theme_screen.h"
#include "app/features/shell/home_shell.h"
#include "app/features/tracking/tracking_screen.h"
#include "app/features/whats_new/tour_gate_screen.h"
#include "app/features/whats_new/whats_new_latest_screen.h"
#include "app/features/whats_new/whats_new_screen.h"
#include "app/widgets/routes.h"
#include "platform/prefs/store.h"
#include "platform/router/router.h"

namespace startup {
namespace {

using router::Route;
using router::RouteState;

// The prefix test takes in the pages below the login page too, such as "/login/email"; "/tour" and
// "/new-password" do not count.
bool isSignInPage(const QString& path) {
  return path.startsWith(QLatin1String("/login")) || path == QLatin1String("/language");
}

// The target is captured by value because the route outlives this call.
Route redirectRoute(const QString& path, const QString& to) {
  return Route{.path = path, .redirect = [to](const RouteState&) { return to; }};
}

// A screen's builder, in the world of `c`.
using Build = QWidget* (*)(state::Container&, const RouteState&);
router::PageBuilder in(state::Container* c, Build build) {
  return [c, build](const RouteState& s) { return build(*c, s); };
}

// The screens of the shell's branches, in the order of their paths.
Route branchRoute(int index, state::Container* c) {
  static constexpr Build kBuilders[] = {
      home::buildHomeScreen,         mapsection::buildCausalScreen, ranking::buildRankingScreen,
      tracking::buildTrackingScreen, feed::buildFeedScreen,         comments::buildCommentsScreen,
      about::buildAboutScreen,       settings::buildSettingsScreen,
  };
  // The assertion catches a missing builder but not two swapped ones, which would show the wrong
  // screen under a path.
  static_assert(std::size(kBuilders) == core::kBranchCount);
  return Route{.path = QString::fromLatin1(core::kBranchPaths[index]),
               .builder = in(c, kBuilders[index])};
}

// The sign-in screens navigate through the app's navigator, looked up when they act: the
// first pages are built while the router itself is still being made.
auth::AuthNav appAuthNav(state::Container* c) {
  auto nav = [c]() -> core::Navigator& { return *c->read(core::navigatorProvider); };
  // Leaving after a sign-in runs the redirects: they return to the page that asked.
  return {[nav](const QString& to) { nav().go(to); }, [nav](const QString& to) { nav().push(to); },
          [nav] { nav().pop(); }, [nav] { return nav().canPop(); },
          [c] { c->read(core::routerProvider)->refresh(); }};
}

template <class Screen>
router::PageBuilder authScreen(state::Container* c) {
  return [c](const RouteState&) -> QWidget* { return new Screen(*c, appAuthNav(c)); };
}

}  // namespace

const state::Provider<RouteAuth> routeAuthProvider([](state::Ref& ref) {
  const data::AuthState state = ref.watch(data::authProvider);
  RouteAuth auth;
  auth.signedIn = state.user.has_value();
  auth.guest = state.guest;
  auth.recovery = state.recovery;
  return auth;
});

// The first check that applies wins: language, password recovery, tour, then sign-in. A new
// visitor thus goes to "/language", then "/tour", then "/login" as each condition is met. Null
// means the page may stay.
std::optional<QString> redirectFor(const QString& path, const RedirectInputs& in) {
  // Answers null when the path is the target already; otherwise the page would keep redirecting to
  // itself.
  auto to = [&path](const char* target) -> std::optional<QString> {
    if (path == QLatin1String(target)) return std::nullopt;
    return QString::fromLatin1(target);
  };
  if (!in.languageChosen) return to("/language");
  if (in.auth.recovery) return to("/new-password");
  if (in.tourPending && !in.auth.signedIn && !in.auth.guest) return to("/tour");
  // The tour is seen or not needed at this point, so its page gives way to the sign-in page. A
  // signed-in visitor is moved on from there when the redirect runs for "/login".
  if (path == QLatin1String("/tour")) return QStringLiteral("/login");
  const bool signInPage = isSignInPage(path);
  if (in.auth.canBrowse()) {
    // Someone who may browse without being signed in can stay on a sign-in page. A signed-in
    // visitor leaves it for the page underneath, or for "/" when there is none.
    if (in.auth.signedIn && signInPage)
      return in.returnTo.isEmpty() ? QStringLiteral("/") : in.returnTo;
    return std::nullopt;
  }
  // The sign-in pages have to be let through here, or "/login" would redirect to itself.
  if (!signInPage) return QStringLiteral("/login");
  return std::nullopt;
}

// The new value is dropped on the way to the signal, since the redirect reads the state afresh.
AuthListenable::AuthListenable(state::Container& container, QObject* parent)
    : QObject(parent),
      subscription_(
          container.listen(routeAuthProvider, [this](const RouteAuth&) { emit changed(); })) {}

router::Config routeConfig(state::Container& container) {
  router::Config config;
  state::Container* c = &container;
  config.hostParent = container.read(core::routerHostProvider);
  config.redirect = [c](const RouteState& state) {
    RedirectInputs in;
    in.languageChosen = c->notifier(core::settingsProvider).languageChosen();
    in.auth = c->read(routeAuthProvider);
    in.tourPending = data::WhatsNew::tourPending(*c->read(data::prefsProvider));
    // Walks down from the top to the first page that is no sign-in page. With "/", "/event/7",
    // "/login" and "/login/email" shown, returnTo becomes "/event/7"; with "/event/7" on top it
    // stays empty, as it does when nothing is shown.
    for (qsizetype i = state.shown.size() - 1; i >= 0; --i) {
      const QString path = router::Location::parse(state.shown[i]).path();
      if (isSignInPage(path)) continue;
      // Only pages under the sign-in pages count; the top itself is no place to return to.
      if (i < state.shown.size() - 1) in.returnTo = state.shown[i];
      break;
    }
    return redirectFor(state.location.path(), in);
  };
  // Screens join this table as they are built; a route without its screen stays out.
  Route login{.path = "/login", .builder = authScreen<auth::LoginScreen>(c)};
  // The children are set before login is copied into the list below; a later change to it would
  // not reach the table.
  login.children = {Route{.path = "email", .builder = authScreen<auth::EmailAuthScreen>(c)},
                    Route{.path = "reset", .builder = authScreen<auth::ResetPasswordScreen>(c)}};
  config.routes = {
      Route{.path = "/language", .builder = in(c, onboarding::buildLanguageScreen)},
      Route{.path = "/tour", .builder = in(c, whatsnew::buildTourScreen)},
      login,
      Route{.path = "/new-password", .builder = authScreen<auth::NewPasswordScreen>(c)},
      Route{.path = "/event/:id", .builder = in(c, eventpage::buildEventScreen)},
      redirectRoute("/calendar", "/"),
      redirectRoute("/company", "/"),
      redirectRoute("/company/:stock", "/"),
      redirectRoute("/following", "/tracking"),
      Route{.path = "/list/cat/:category", .builder = in(c, lists::buildCategoryListScreen)},
      Route{.path = "/list/:kind", .builder = in(c, lists::buildEventListScreen)},
      Route{.path = "/tag/:name", .builder = in(c, lists::buildTagScreen)},
      Route{.path = "/person/:name", .builder = in(c, lists::buildPersonScreen)},
      Route{.path = "/settings/language",
            .builder = in(c, onboarding::buildSettingsLanguageScreen)},
      Route{.path = "/settings/theme", .builder = in(c, settings::buildThemeScreen)},
      Route{.path = "/settings/country", .builder = in(c, settings::buildCountryScreen)},
      Route{.path = "/settings/notify", .builder = in(c, settings::buildNotifySettingsScreen)},
      Route{.path = "/settings/whats-new", .builder = in(c, whatsnew::buildSettingsWhatsNewScreen)},
      Route{.path = "/settings/tour", .builder = in(c, whatsnew::buildSettingsTourScreen)},
      Route{.path = "/recall", .builder = in(c, recall::buildRecallScreen)},
      redirectRoute("/talk", "/comments"),
      redirectRoute("/talk/write", "/comments"),
      Route{.path = "/talk/event/:id",
            .redirect =
                [](const RouteState& s) {
                  return widgets::eventRoute(s.param("id"), QStringLiteral("all"));
                }},
      redirectRoute("/community", "/comments"),
      Route{.path = "/talk/rules", .builder = in(c, community::buildTalkRulesScreen)},
      Route{.path = "/talk/post/:id", .builder = in(c, community::buildTalkPostScreen)},
  };
  router::ShellRoute shellRoute;
  shellRoute.builder = [c](router::ShellNavigator& nav, QWidget* content) -> QWidget* {
    return new shell::HomeShell(nav, content, c);
  };
  // Branches are added in the order of core::kBranchPaths, so a branch's place in the shell equals
  // its index there.
  for (int i = 0; i < core::kBranchCount; ++i) shellRoute.branches.push_back(branchRoute(i, c));
  config.routes.push_back(std::move(shellRoute));
  return config;
}

std::shared_ptr<router::Router> makeRouter(state::Container& container) {
  // The navigator can be attached only once the router exists, so pages built during this
  // construction must not look it up until they act.
  auto router = std::make_shared<router::Router>(routeConfig(container));
  const auto navigator = container.read(core::navigatorProvider);
  // For any other kind of navigator the cast gives null and nothing is attached.
  if (auto* attached = dynamic_cast<core::RouterNavigator*>(navigator.get())) {
    attached->attach(router);
  }
  // The router is the parent, so the listener is deleted with it and cannot signal a router that
  // is gone.
  auto* listenable = new AuthListenable(container, router.get());
  router->refreshOn(listenable, &AuthListenable::changed);
  return router;
}

}  // namespace startup

#include "moc_routes.cpp"
