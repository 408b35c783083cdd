// The tracking page after a new list value of 500 rows: from the value to the laid-out page,
// and that time per card; and a card action (one row changed) against that baseline.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include "app/data/tracking/track_repo.h"
#include "app/features/tracking/track_row_view.h"
#include "app/features/tracking/tracking_screen.h"
#include "app_harness.h"
#include "find.h"

namespace {

constexpr int kRows = 500;

QString uid(int n) {
  return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

std::vector<data::TrackRow> rowsOf(int generation) {
  std::vector<data::TrackRow> rows;
  for (int n = 0; n < kRows; ++n) {
    data::TrackRow r;
    r.eventId = uid(n);
    r.title = QStringLiteral("Tracked event %1, generation %2, with a title of some length")
                  .arg(n)
                  .arg(generation);
    r.category = n % 3 ? QStringLiteral("society") : QStringLiteral("politics");
    r.newCount = n % 4 == 0 ? 3 : 0;
    r.archived = n % 10 == 9;
    r.entryCount = 10 + n % 7;
    r.latestTitle = QStringLiteral("The newest record of this event");
    r.startedOn = data::Instant::fromMicros(1'700'000'000'000'000);
    r.latestAt = data::Instant::fromMicros(1'770'000'000'000'000);
    rows.push_back(r);
  }
  return rows;
}

bool spinUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return done();
}

void BM_TrackingPageFromNewList(benchmark::State& state) {
  auto rows = std::make_shared<std::vector<data::TrackRow>>(rowsOf(0));
  testsupport::AppHarness world;
  testsupport::HarnessOptions options;
  options.overrides.push_back(data::trackingProvider.overrideWith(
      [rows](state::Ref&) -> QCoro::Task<std::vector<data::TrackRow>> { co_return *rows; }));
  options.overrides.push_back(
      data::trackSeriesProvider.overrideWithValue(QHash<QString, data::TrackSeries>()));
  world.startHarness(std::move(options));
  {
    tracking::TrackingScreen screen(nullptr, world.container.get());
    screen.resize(480, 900);
    screen.show();
    const QString last = QStringLiteral("track-") + uid(kRows - 1);
    auto laidOut = [&](int generation) {
      auto* card = testsupport::childOf<tracking::TrackRowView>(&screen, last);
      return card && card->accessibleName().contains(QStringLiteral("generation %1,").arg(generation)) &&
             card->height() > 0;
    };
    if (!spinUntil([&] { return laidOut(0); })) state.SkipWithError("first page never came");
    int generation = 0;
    for (auto _ : state) {
      *rows = rowsOf(++generation);
      world.container->invalidate(data::trackingProvider);
      if (!spinUntil([&] { return laidOut(generation); })) state.SkipWithError("no new page");
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    state.counters["per_card"] = benchmark::Counter(double(state.iterations()) * kRows,
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
  }
  world.stopHarness();
}
BENCHMARK(BM_TrackingPageFromNewList)->Unit(benchmark::kMillisecond)->UseRealTime();

// A card action at 500 rows (one event moves to the archive and back: the list comes again
// with that one row changed) against the baseline of the same page taking a list in which
// every row changed, both timed in this run; "ratio" is action / baseline.
void BM_TrackingCardActionAgainstNewList(benchmark::State& state) {
  auto rows = std::make_shared<std::vector<data::TrackRow>>(rowsOf(0));
  testsupport::AppHarness world;
  testsupport::HarnessOptions options;
  options.overrides.push_back(data::trackingProvider.overrideWith(
      [rows](state::Ref&) -> QCoro::Task<std::vector<data::TrackRow>> { co_return *rows; }));
  options.overrides.push_back(
      data::trackSeriesProvider.overrideWithValue(QHash<QString, data::TrackSeries>()));
  world.startHarness(std::move(options));
  {
    tracking::TrackingScreen screen(nullptr, world.container.get());
    screen.resize(480, 900);
    screen.show();
    const int acted = kRows / 2;
    auto cardOf = [&](int n) {
      return testsupport::childOf<tracking::TrackRowView>(&screen, QStringLiteral("track-") + uid(n));
    };
    auto timed = [&](const std::function<bool()>& shown) {
      QElapsedTimer t;
      t.start();
      world.container->invalidate(data::trackingProvider);
      if (!spinUntil(shown)) state.SkipWithError("the page never showed the change");
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      return double(t.nsecsElapsed()) / 1e6;
    };
    if (!spinUntil([&] { return cardOf(kRows - 1) != nullptr; }))
      state.SkipWithError("first page never came");
    double actionMs = 0, baselineMs = 0;
    int generation = 0;
    for (auto _ : state) {
      const bool archived = !(*rows)[acted].archived;
      (*rows)[acted].archived = archived;
      actionMs += timed([&] {
        auto* card = cardOf(acted);
        return card && card->row().archived == archived && card->height() > 0;
      });
      *rows = rowsOf(++generation);
      baselineMs += timed([&] {
        auto* card = cardOf(kRows - 1);
        return card && card->row().title.contains(QStringLiteral("generation %1,").arg(generation));
      });
    }
    const double n = double(state.iterations());
    state.counters["action_ms"] = actionMs / n;
    state.counters["baseline_ms"] = baselineMs / n;
    state.counters["ratio"] = baselineMs > 0 ? actionMs / baselineMs : 0;
    std::printf("card action %.1f ms, new list %.1f ms, ratio %.3f\n", actionMs / n,
                baselineMs / n, baselineMs > 0 ? actionMs / baselineMs : 0.0);
  }
  world.stopHarness();
}
BENCHMARK(BM_TrackingCardActionAgainstNewList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
