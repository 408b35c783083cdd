// The map builds on generated causal_map answers. Goals (not checked here): the uncut build
// of 40k links within 50 ms (read from the parsed Document, as the app does), and every
// build close to linear (40k at most about ten times 5k).
// Run: build/bin/causal_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QDate>
#include <QThreadPool>
#include <map>

#include <nlohmann/json.hpp>
#include "app/data/map_graph.h"
#include "causal_answers.h"
#include "platform/json/json.h"
#include "platform/services/work_pool.h"

namespace {

const QDate kToday(2024, 3, 7);
const data::Instant kNow = data::instantOf(kToday) + std::chrono::hours(3);

const data::Json& answerOf(int links, int days) {
  static std::map<std::pair<int, int>, data::Json> cache;
  auto& a = cache[{links, days}];
  if (a.is_null())
    a = fakebackend::generateCausalMap({.links = links, .days = days, .seed = 11, .today = kToday});
  return a;
}

const std::string& textOf(int links, int days = 400) {
  static std::map<std::pair<int, int>, std::string> cache;
  auto& t = cache[{links, days}];
  if (t.empty()) t = answerOf(links, days).dump();
  return t;
}

// The answer as the app reads it: parsed text, no tree.
const json::Document& documentOf(int links, int days) {
  static std::map<std::pair<int, int>, std::unique_ptr<json::Document>> cache;
  auto& d = cache[{links, days}];
  if (!d) d = std::make_unique<json::Document>(json::Document::parse(textOf(links, days)));
  return *d;
}

void Decode(benchmark::State& state) {
  const std::string& text = textOf(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(json::parse(text));
  state.counters["bytes"] = double(text.size());
}

void DecodeDocument(benchmark::State& state) {
  const std::string& text = textOf(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(json::Document::parse(text));
  state.counters["bytes"] = double(text.size());
}

// One build per iteration. A large graph is freed on a worker when it is let go, as in the
// app, where builds are minutes apart: the bench waits for that outside the timed part, so
// it never overlaps the next build.
template <class Value>
void buildEach(benchmark::State& state, const Value& answer, bool cut, int days) {
  for (auto _ : state) {
    data::MapGraphPtr g = data::buildGraph(answer, cut, days, kNow);
    benchmark::DoNotOptimize(g);
    state.PauseTiming();
    g.reset();
    services::workPool()->waitForDone();
    state.ResumeTiming();
  }
}

// The builds the app runs: straight from the parsed Document.
void BuildUncutDocument(benchmark::State& state) {
  const json::Node a = documentOf(int(state.range(0)), 400).root();
  buildEach(state, a, false, 400);
  state.counters["edges"] = double(data::buildGraph(a, false, 400, kNow)->edges.size());
}

void BuildCutDocument(benchmark::State& state) {
  buildEach(state, documentOf(int(state.range(0)), 30).root(), true, 30);
}

// The same builds over the ordered_json tree.
void BuildUncut(benchmark::State& state) {
  const data::Json& a = answerOf(int(state.range(0)), 400);
  buildEach(state, a, false, 400);
  state.counters["edges"] = double(data::buildGraph(a, false, 400, kNow)->edges.size());
}

void BuildCut(benchmark::State& state) {
  buildEach(state, answerOf(int(state.range(0)), 30), true, 30);
}

// Month-sized graphs with hubs: the chains alone, and a full view with its layout.
void Flows(benchmark::State& state) {
  const auto g = data::buildGraph(answerOf(int(state.range(0)), 30), false, 30, kNow);
  for (auto _ : state) benchmark::DoNotOptimize(data::flowsOf(g->nodes, g->edges));
  state.counters["nodes"] = double(g->nodes.size());
}

void ViewAll(benchmark::State& state) {
  data::MapGraph g = *data::buildGraph(answerOf(int(state.range(0)), 30), false, 30, kNow);
  for (auto _ : state) benchmark::DoNotOptimize(data::viewOf(g, data::CzFilter::all, true));
}

void Around(benchmark::State& state) {
  const auto g = data::buildGraph(answerOf(int(state.range(0)), 400), false, 400, kNow);
  const QString centre = g->nodes.front().id;
  for (auto _ : state) benchmark::DoNotOptimize(data::aroundView(*g, centre, true));
}

}  // namespace

BENCHMARK(Decode)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeDocument)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildUncutDocument)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildCutDocument)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildUncut)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildCut)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(Flows)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewAll)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(Around)->Arg(40000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
