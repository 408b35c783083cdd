#pragma once
// The first-run screens over a real router, provider container, preference store and
// backend client talking to the in-process fake backend.
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "app/core/theme.h"
#include "app/core/theme_fonts.h"
#include "app/data/inputs.h"
#include "app/l10n/lookup.h"
#include "app_harness.h"
#include "fake_backend.h"
#include "grab.h"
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
using testsupport::spinUntil;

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

class Firstrun : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override {
    testsupport::HarnessOptions options;
    options.content = data::ContentSettings{"en", "US"};
    options.eventTables = false;
    startHarness(std::move(options));
    fake->setRows("whats_new", Json::array());
  }

  void TearDown() override {
    stopHarness();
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
    window = useRouter(std::move(config)).widget();
    window->resize(480, 800);
    window->show();
    router->go(start);
  }

  QString location() const { return router ? router->currentLocation() : QString(); }

  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  }

  QStringList& pushes() { return pushed(); }

  // Paints something with the app's fonts in the light look; with QUILLET_SHOT_DIR set the
  // grab is kept for a look by eye. Call before building the widget.
  static void useAppLook() {
    core::loadAppFonts();
    core::Ql::setCurrent(core::Ql::build(core::AppTheme::light));
  }
  static void expectPaints(QWidget* w, const QString& name) {
    EXPECT_TRUE(testsupport::grabShowsSomething(w, name));
  }

  QWidget* window = nullptr;
};

}  // namespace firstruntest
