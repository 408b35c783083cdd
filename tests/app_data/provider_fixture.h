/*
 * Builds a container whose database, preference and clock providers are overridden with the fake
 * client and the objects held here, loads the preferences, then makes the container the default.
 */
#pragma once
// A provider container wired to the fake backend and a fresh preference store.
#include <QTemporaryDir>

#include "app/data/providers.h"
#include "app_harness.h"
#include "repo_fixture.h"

namespace testdata {

class ProviderFixture : public RepoFixture {
 public:
  ProviderFixture()
      : store(dir.filePath("prefs.json")),
        container({data::dbProvider.overrideWithValue(client.get()),
                   data::prefsProvider.overrideWithValue(&store),
                   data::clockProvider.overrideWithValue(&clock)}) {
    store.load();
    container.makeDefault();
  }

  void setContent(const QString& lang, const QString& country) {
    container.set(data::contentSettingsProvider, data::ContentSettings{lang, country});
  }

  // The order of these members matters: the store's path needs `dir`, and the container holds
  // pointers to `store` and `clock`. Being declared last, it is built last and destroyed first.
  QTemporaryDir dir;
  prefs::Store store;
  testsupport::PinnedClock clock;
  state::Container container;
};

}  // namespace testdata
