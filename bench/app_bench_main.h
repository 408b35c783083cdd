#pragma once
// The main of the app's benchmarks and grab tools: offscreen, English texts, the light look,
// and the tests' world of shared objects, its clock pinned to `today` when one is given.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDate>

#include <memory>
#include <optional>

#include "app/core/theme.h"
#include "app/data/instant.h"
#include "app_harness.h"

// The world benchWorld made last, for benchmarks that build containers of their own over its
// shared objects.
inline testsupport::AppHarness* runningWorld = nullptr;

inline std::unique_ptr<testsupport::AppHarness> benchWorld(std::optional<QDate> today) {
  auto world = std::make_unique<testsupport::AppHarness>();
  world->startHarness();
  world->pinned.setNowMicros(today ? data::instantOf(*today).micros()
                                   : QDateTime::currentMSecsSinceEpoch() * 1000);
  runningWorld = world.get();
  return world;
}

inline int runAppBenchmarks(int argc, char** argv, std::optional<QDate> today = std::nullopt) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const auto world = benchWorld(today);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  runningWorld = nullptr;
  world->stopHarness();
  return 0;
}
