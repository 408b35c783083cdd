#pragma once
// The first-run screens over a real router, provider container, preference store and
// backend client talking to the in-process fake backend.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/core/app_context.h"
#include "app/data/inputs.h"
#include "app/features/browse_controls/nav.h"
#include "app/l10n/lookup.h"
#include "app/widgets/routes.h"
#include "fake_backend.h"
#include "platform/backend/client.h"
#include "platform/intl/locale.h"
#include "platform/prefs/store.h"
#include "platform/router/router.h"
#include "platform/state/state.h"

namespace firstruntest {

using Json = nlohmann::ordered_json;

// One turn of the event loop, deferred deletes included (processEvents alone skips them
// outside exec()).
inline void turn() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
// Runs the event loop until the condition holds or 5 s pass.
inline bool spinUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 5000) turn();
  return done();
}
// A few event-loop turns with nothing expected (to show that something did not happen).
inline void settle(int turns = 20) {
  for (int i = 0; i < turns; ++i) turn();
}

inline void setCatalog(const char* language) {
  l10n::L::setCurrent(l10n::lookupL(intl::Locale{.language = language}));
}

// Our widgets carry no Q_OBJECT, so findChild<T> would match any widget: cast each one.
template <class W>
W* find(QWidget* root, const QString& name = {}) {
  if (!root) return nullptr;
  for (QWidget* w : root->findChildren<QWidget*>(name)) {
    if (auto* hit = dynamic_cast<W*>(w)) return hit;
  }
  return nullptr;
}

class Firstrun : public ::testing::Test {
 protected:
  void SetUp() override {
    setCatalog("en");
    fake.listen();
    fake.setRows("whats_new", Json::array());
    backend::Config config;
    config.url = fake.url();
    config.anonKey = "anon";
    client = std::make_unique<backend::Client>(config);
    store = std::make_unique<prefs::Store>(dir.filePath("prefs.json"));
    store->load();
    previous = core::setAppContext({.prefs = store.get(), .db = client.get()});
    container = std::make_unique<state::Container>(std::vector<state::Override>{
        data::dbProvider.overrideWithValue(client.get()),
        data::prefsProvider.overrideWithValue(store.get())});
    container->set(data::contentSettingsProvider, data::ContentSettings{"en", "US"});
    container->makeDefault();
    widgets::setPushHook(&Firstrun::recordPush);
    pushes().clear();
    gone().clear();
    browse::setGoHook([](const QString& l) { gone().append(l); });
  }

  void TearDown() override {
    widgets::setPushHook(nullptr);
    browse::setGoHook({});
    browse::setRouter(nullptr);
    widgets::setRouter(nullptr);
    router.reset();
    container.reset();
    core::setAppContext(previous);
    intl::setPlatformLocaleOverride(std::nullopt);
  }

  // A router with `routes` plus a stand-in "/login" and "/settings" page.
  void makeRouter(std::vector<router::Route> routes, const QString& start) {
    auto plain = [](const char* name) {
      return [name](const router::RouteState&) -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        return w;
      };
    };
    routes.push_back({.path = "/login", .builder = plain("login-page")});
    routes.push_back({.path = "/settings", .builder = plain("settings-page")});
    router::Config config;
    for (auto& r : routes) config.routes.push_back(std::move(r));
    config.initialLocation = start;
    router = std::make_unique<router::Router>(std::move(config));
    browse::setRouter(router.get());
    widgets::setRouter(router.get());
    window = router->widget();
    window->resize(480, 800);
    window->show();
    router->go(start);
  }

  QString location() const { return router ? router->currentLocation() : QString(); }

  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  }

  static QStringList& pushes() {
    static QStringList p;
    return p;
  }
  static QStringList& gone() {
    static QStringList g;
    return g;
  }
  static void recordPush(const QString& l) { pushes().append(l); }

  QTemporaryDir dir;
  fakebackend::FakeBackend fake;
  std::unique_ptr<backend::Client> client;
  std::unique_ptr<prefs::Store> store;
  core::AppContext previous;
  std::unique_ptr<state::Container> container;
  std::unique_ptr<router::Router> router;
  QWidget* window = nullptr;
};

}  // namespace firstruntest
