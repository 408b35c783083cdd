#pragma once
// The plumbing screen tests share: the in-process backend with empty event tables and a
// translate function that knows nothing, a client for it, a fresh preference store, a
// provider container using both, and the app context pointing at them.
#include <QTemporaryDir>

#include <memory>

#include "app/core/app_context.h"
#include "app/core/theme.h"
#include "app/data/providers.h"
#include "app/l10n/lookup.h"
#include "fake_backend.h"
#include "platform/backend/client.h"
#include "platform/intl/locale.h"
#include "platform/prefs/store.h"

namespace testsupport {

struct AppHarness {
  // English texts, the light look, content settings "ko" / "KR".
  void startHarness(services::Clock* clock = nullptr) {
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("en")));
    core::Ql::setCurrent(core::Ql::build(core::AppTheme::light));
    fake = std::make_unique<fakebackend::FakeBackend>();
    fake->listen();
    fake->addEventTables();
    fake->onFunction("translate", [](const fakebackend::Request&) {
      return std::pair<int, nlohmann::ordered_json>{200, nlohmann::ordered_json::object()};
    });
    backend::Config config;
    config.url = fake->url();
    config.anonKey = "anon";
    client = std::make_unique<backend::Client>(config);
    store = std::make_unique<prefs::Store>(dir.filePath("prefs.json"));
    store->load();
    container = std::make_unique<state::Container>(std::vector<state::Override>{
        data::dbProvider.overrideWithValue(client.get()),
        data::prefsProvider.overrideWithValue(store.get())});
    container->makeDefault();
    core::AppContext ctx;
    ctx.prefs = store.get();
    ctx.db = client.get();
    ctx.container = container.get();
    if (clock) ctx.clock = clock;
    core::setAppContext(ctx);
    container->set(data::contentSettingsProvider, data::ContentSettings{"ko", "KR"});
  }

  QTemporaryDir dir;
  std::unique_ptr<fakebackend::FakeBackend> fake;
  std::unique_ptr<backend::Client> client;
  std::unique_ptr<prefs::Store> store;
  std::unique_ptr<state::Container> container;
};

}  // namespace testsupport
