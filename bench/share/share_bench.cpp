// The share image of an event of 200 records: building and laying out the frame, capturing
// it at pixel ratio 3 and encoding the PNG, as one step; the picture's size is printed too.
// Figures are printed; no goal is checked here.
#include <benchmark/benchmark.h>

#include "../app_bench_main.h"

#include "app/features/share/event_share_body.h"
#include "app/features/share/share.h"
#include "sample_event.h"

namespace {

void BM_EventShareImage(benchmark::State& state) {
  const data::EventItem e = sampleevent::event(int(state.range(0)));
  qint64 bytes = 0;
  for (auto _ : state) {
    auto frame = std::make_unique<share::ShareFrame>(
        share::buildEventShareBody(e, QDate(2026, 3, 4)), false, share::ShareFrame::kEventWidth);
    const std::optional<QByteArray> png = share::renderSharePng(nullptr, std::move(frame));
    bytes = png ? png->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["png_kb"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_EventShareImage)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return runAppBenchmarks(argc, argv, QDate(2026, 3, 4)); }
