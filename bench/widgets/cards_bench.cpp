// Builds and lays out a column of 200 event cards; reports the time per card.
#include <benchmark/benchmark.h>
#include <QApplication>

#include "../app_bench_main.h"

#include "app/core/theme.h"
#include "app/data/clock.h"
#include "app/l10n/lookup.h"
#include "sample_cards.h"

static void BM_EventCardColumn(benchmark::State& state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    QWidget* host = samplecards::column(count);
    // heightForWidth answers -1 when a layout has no height that depends on its width; the column
    // then gets a fixed 20000 px, which is 100 px a card at 200 cards.
    host->resize(640, host->heightForWidth(640) > 0 ? host->heightForWidth(640) : 20000);
    host->layout()->activate();
    benchmark::DoNotOptimize(host->sizeHint());
    // Deleting the widgets is kept out of the measured time.
    state.PauseTiming();
    delete host;
    state.ResumeTiming();
  }
  // The card count is scaled by the iterations, divided by the time and inverted: 200 cards in 10
  // ms come out as 50 microseconds a card.
  state.counters["per_card_us"] = benchmark::Counter(
      double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EventCardColumn)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runAppBenchmarks(argc, argv, QDate(2025, 1, 3)); }
