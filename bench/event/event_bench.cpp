// Builds and lays out the event page for an event of 500 records, and the bar chart for a
// flow of 10,000 daily bins at 400 pixels; prints the times.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>

#include "../app_bench_main.h"

#include "app/core/theme.h"
#include "app/data/clock.h"
#include "app/features/event/bars.h"
#include "app/features/event/event_body.h"
#include "app/l10n/lookup.h"
#include "platform/intl/locale.h"
#include "sample_event.h"

static void BM_EventPage(benchmark::State& state) {
  const data::EventItem item = sampleevent::event(int(state.range(0)));
  for (auto _ : state) {
    auto container = sampleevent::containerFor(item);
    eventpage::EventScreen* page = sampleevent::showPage(*container, {1200, 900});
    page->body()->layout()->activate();
    benchmark::DoNotOptimize(page->body()->sizeHint());
    state.PauseTiming();
    delete page;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    container.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EventPage)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

static void BM_Bars10000(benchmark::State& state) {
  data::EventFlow flow;
  flow.firstDay = QDate(1998, 1, 1);
  flow.bins.assign(size_t(state.range(0)), 0);
  for (size_t i = 0; i < flow.bins.size(); ++i) flow.bins[i] = int(i % 7);
  flow.lastIndex = int(flow.bins.size()) - 1;
  flow.lastDay = flow.endDay = flow.firstDay.addDays(flow.lastIndex);
  QImage image(400, 160, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    eventpage::Bars bars(flow);
    bars.resize(400, bars.heightForWidth(400));
    QPainter p(&image);
    bars.render(&p);
    benchmark::DoNotOptimize(bars.currentGeometry());
  }
}
BENCHMARK(BM_Bars10000)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return runAppBenchmarks(argc, argv, QDate(2026, 3, 4)); }
