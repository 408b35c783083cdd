#pragma once
// The main of the app's benchmarks: offscreen, English texts, the light look, and the data
// clock pinned to `today` when one is given.
#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>

#include <optional>

#include "app/core/theme.h"
#include "app/data/clock.h"
#include "app/l10n/lookup.h"
#include "platform/intl/locale.h"

inline int runAppBenchmarks(int argc, char** argv, std::optional<QDate> today = std::nullopt) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (today) data::setClock([d = *today] { return data::instantOf(d); });
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("en")));
  core::Ql::setCurrent(core::Ql::build(core::AppTheme::light));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
