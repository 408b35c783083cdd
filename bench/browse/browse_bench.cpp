// Home with data from the in-process backend, from building the page to every block drawn;
// the ranking screen over answers of 10,000 and 100,000 rows, its longest UI stall against a
// 50-row page's; and the frame times of scrolling a list of 1,000 event cards.
#include <benchmark/benchmark.h>

#include "../app_bench_main.h"
#include "../painted_height.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

#include <sys/resource.h>

#include "app/browse/browse_list.h"
#include "app/core/theme.h"
#include "app/data/providers.h"
#include "app/features/home/home_lead.h"
#include "app/features/home/home_screen.h"
#include "app/features/lists/list_parts.h"
#include "app/features/ranking/rank_list.h"
#include "app/features/ranking/ranking_screen.h"
#include "app/l10n/lookup.h"
#include "app/widgets/event_card.h"
#include "fake_backend.h"
#include "platform/backend/client.h"
#include "platform/prefs/store.h"

namespace {

using Json = nlohmann::ordered_json;

QString uid(int n) {
  return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

Json eventRow(int n, const char* status) {
  return Json{{"id", uid(n).toStdString()},
              {"title", "Event number " + std::to_string(n) + " with a title of some length"},
              {"summary", "A summary long enough to make this event a lead candidate."},
              {"current_status", "Where things stand now."},
              {"category", n % 3 ? "society" : "politics"},
              {"status", status},
              {"started_on", "2025-06-01"},
              {"last_update_at", "2026-03-01T00:00:00Z"},
              {"entry_count", 10 + n},
              {"countries", Json::array({"KR"})},
              {"tags", Json::array({"tag one", "tag two"})}};
}

bool spinUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return done();
}

struct Backend {
  Backend() {
    fake.listen();
    fake.addEmbed("events", "timeline_entries", "event_id");
    Json events = Json::array(), entries = Json::array(), ranking = Json::array();
    for (int n = 1; n <= 40; ++n) {
      events.push_back(eventRow(n, "ongoing"));
      for (int k = 0; k < 6; ++k)
        entries.push_back(
            {{"id", "e" + std::to_string(n * 10 + k)},
             {"event_id", uid(n).toStdString()},
             {"occurred_on",
              QDate(2025, 6, 1).addDays(k * 40).toString(Qt::ISODate).toStdString()}});
    }
    for (int n = 1; n <= 10; ++n)
      ranking.push_back({{"rank", n},
                         {"event_id", uid(n).toStdString()},
                         {"title", "Event " + std::to_string(n)},
                         {"computed_at", "2026-03-04T02:50:00Z"},
                         {"new_entries", 3}});
    Json concluded = Json::array();
    for (int n = 41; n <= 46; ++n) concluded.push_back(eventRow(n, "concluded"));
    fake.setRows("events", events);
    fake.setRows("timeline_entries", entries);
    fake.onRpc("event_ranking", [ranking](const Json&, const auto&) { return ranking; });
    fake.onRpc("recently_concluded", [concluded](const Json&, const auto&) { return concluded; });
    fake.onRpc("site_stats", [](const Json&, const auto&) {
      return Json{{"tracking", 120}, {"new_entries_today", 9}};
    });
    backend::Config config;
    config.url = fake.url();
    config.anonKey = "anon";
    client = std::make_unique<backend::Client>(config);
    store = std::make_unique<prefs::Store>(dir.filePath("prefs.json"));
    store->load();
    store->setString("country_at", "2026-01-01T00:00:00.000Z");
  }
  fakebackend::FakeBackend fake;
  QTemporaryDir dir;
  std::unique_ptr<backend::Client> client;
  std::unique_ptr<prefs::Store> store;
};

void BM_HomeUntilDrawn(benchmark::State& state) {
  Backend b;
  for (auto _ : state) {
    state.PauseTiming();
    state::Container& world = *runningWorld->container;
    auto container = std::make_unique<state::Container>(std::vector<state::Override>{
        data::dbProvider.overrideWithValue(b.client.get()),
        data::prefsProvider.overrideWithValue(b.store.get()),
        data::clockProvider.overrideWithValue(world.read(data::clockProvider)),
        data::servicesProvider.overrideWithValue(world.read(data::servicesProvider)),
        core::navigatorProvider.overrideWithValue(world.read(core::navigatorProvider))});
    state.ResumeTiming();

    auto screen = std::make_unique<home::HomeScreen>(nullptr, container.get());
    screen->resize(1200, 1600);
    screen->show();
    // Every block has its data: lead with its record dates, ranked rows, endings, counters.
    const bool ok = spinUntil([&] {
      auto* lead = dynamic_cast<home::HomeLead*>(screen->findChild<QWidget*>("home-lead"));
      auto* row = dynamic_cast<ranking::RankRow*>(screen->findChild<QWidget*>("rank-row"));
      return lead && lead->hasFlow() && row && row->hasFlow() &&
             screen->findChild<QWidget*>("home-endings") &&
             screen->findChild<QWidget*>("home-stats");
    });
    QImage frame = screen->grab().toImage();
    benchmark::DoNotOptimize(frame.bits());
    if (!ok) {
      state.SkipWithError("home did not finish");
      break;
    }

    state.PauseTiming();
    screen.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    container.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HomeUntilDrawn)->Unit(benchmark::kMillisecond)->Iterations(10);

// The sample backend answering from a thread of its own, so that the UI thread's stalls
// measured below are the app's alone, not the server's writing of a long answer.
class BackendOnItsThread {
 public:
  BackendOnItsThread() {
    thread_.start();
    home_.moveToThread(&thread_);
    onThread([this] {
      fake_ = std::make_unique<fakebackend::FakeBackend>();
      fake_->listen();
      fake_->addEmbed("events", "timeline_entries", "event_id");
      url_ = fake_->url();
    });
  }
  ~BackendOnItsThread() {
    onThread([this] { fake_.reset(); });
    thread_.quit();
    thread_.wait();
  }
  // Runs `f` with the backend on its thread and waits for it.
  void onThread(const std::function<void()>& f) {
    QMetaObject::invokeMethod(&home_, f, Qt::BlockingQueuedConnection);
  }
  // Answers every request to `path` with `a` from now on, in place of any earlier script.
  void script(const QString& method, const QString& path, fakebackend::ScriptedAnswer a) {
    onThread([&] {
      fake_->clearScripts();
      fake_->script(method, path, a);
    });
  }
  QString url() const { return url_; }

 private:
  QThread thread_;
  QObject home_;
  std::unique_ptr<fakebackend::FakeBackend> fake_;
  QString url_;
};

QByteArray rankingAnswer(int rows) {
  Json out = Json::array();
  for (int n = 1; n <= rows; ++n)
    out.push_back({{"rank", n},
                   {"event_id", uid(n).toStdString()},
                   {"title", "Event number " + std::to_string(n) + " with a title of some length"},
                   {"category", "society"},
                   {"status", "ongoing"},
                   {"computed_at", "2026-03-04T02:50:00Z"},
                   {"new_entries", 3}});
  return QByteArray::fromStdString(out.dump());
}

// The ranking screen answered with state.range(0) rows, against an in-run baseline of a
// 50-row answer opened in the same round: the longest stretch the UI thread gave the event
// loop no turn (a zero timer's longest gap) from the screen's opening until its rows are
// drawn, for each, and their ratio (1 is the aim: a long answer stalls no longer than a
// page). The time is that of the long answer until drawn.
void BM_RankingOfManyRows(benchmark::State& state) {
  BackendOnItsThread server;
  QTemporaryDir dir;
  backend::Config config;
  config.url = server.url();
  config.anonKey = "anon";
  backend::Client client(config);
  prefs::Store store(dir.filePath("prefs.json"));
  store.load();
  store.setString("country_at", "2026-01-01T00:00:00.000Z");
  fakebackend::ScriptedAnswer page, longAnswer;
  page.rawBody = rankingAnswer(50);
  page.count = longAnswer.count = -1;
  longAnswer.rawBody = rankingAnswer(int(state.range(0)));

  // Opens the screen and returns the longest stall until a row shows, or -1.
  const auto open = [&](const fakebackend::ScriptedAnswer& answer, bool timed) -> qint64 {
    if (timed) state.PauseTiming();
    server.script("POST", "/rest/v1/rpc/event_ranking", answer);
    state::Container& world = *runningWorld->container;
    auto container = std::make_unique<state::Container>(std::vector<state::Override>{
        data::dbProvider.overrideWithValue(&client), data::prefsProvider.overrideWithValue(&store),
        data::clockProvider.overrideWithValue(world.read(data::clockProvider)),
        data::servicesProvider.overrideWithValue(world.read(data::servicesProvider)),
        core::navigatorProvider.overrideWithValue(world.read(core::navigatorProvider))});
    qint64 longest = 0;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
    if (timed) state.ResumeTiming();

    gap.start();
    tick.start();
    auto screen = std::make_unique<ranking::RankingScreen>(nullptr, container.get());
    screen->resize(920, 1200);
    screen->show();
    const bool ok = spinUntil([&] { return screen->findChild<QWidget*>("rank-row") != nullptr; });
    QImage frame = screen->grab().toImage();
    longest = std::max(longest, gap.elapsed());
    tick.stop();
    benchmark::DoNotOptimize(frame.bits());

    if (timed) state.PauseTiming();
    screen.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    container.reset();
    if (timed) state.ResumeTiming();
    return ok ? longest : -1;
  };

  std::vector<double> stalls, baselines;
  for (auto _ : state) {
    state.PauseTiming();
    const qint64 baseline = open(page, false);
    state.ResumeTiming();
    const qint64 stall = open(longAnswer, true);
    if (stall < 0 || baseline < 0) {
      state.SkipWithError("the ranking did not show");
      break;
    }
    stalls.push_back(double(stall));
    baselines.push_back(double(baseline));
  }
  if (stalls.empty()) return;
  std::sort(stalls.begin(), stalls.end());
  std::sort(baselines.begin(), baselines.end());
  const double stall = stalls[stalls.size() / 2], baseline = baselines[baselines.size() / 2];
  state.counters["longest_block_ms"] = stall;
  state.counters["baseline_block_ms"] = baseline;
  state.counters["block_ratio"] = baseline > 0 ? stall / baseline : 0;
  state.counters["answer_mb"] = double(longAnswer.rawBody.size()) / 1e6;
  std::printf("ranking of %lld rows: longest UI stall %.0f ms, %.2f x the 50-row page's %.0f ms\n",
              static_cast<long long>(state.range(0)), stall, baseline > 0 ? stall / baseline : 0.0,
              baseline);
}
BENCHMARK(BM_RankingOfManyRows)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// What the UI thread spent so far: its CPU time, and how often it blocked (waited for Qt's
// thread pool, a lock, I/O) rather than being pushed off its core by other work.
struct ThreadUse {
  double cpuMs = 0;
  long waits = 0;
  static ThreadUse now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return {double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6, r.ru_nvcsw};
  }
};

// A frame as the app makes it: the scroll moves the content and the window's next update
// paints what the move left dirty. The baseline, in the same run, is a frame that repaints
// the whole viewport (what every frame cost when the content could not be shifted). Beside
// the wall time each frame's CPU time and its blocking waits are kept: a wall time well above
// the CPU time with no waits is the machine's queue, with waits it is the frame's own.
void BM_ScrollThousandCards(benchmark::State& state) {
  // The app's style sheet, as the app runs: its scroll bar is a flat handle, not the plain
  // style's gradients.
  core::applyTheme(core::buildTheme(core::AppTheme::light));
  browse::BrowseList list;
  QList<QWidget*> boxes;
  for (int n = 1; n <= 1000; ++n) {
    data::EventItem e = data::EventItem::fromJson(eventRow(n, "ongoing"));
    boxes << lists::boxWithSpace(new widgets::EventCard({.item = e, .showCategory = true},
                                                        widgets::ReaderPlace{"KR", "en"}));
  }
  list.setBody(boxes);
  list.resize(720, 900);
  list.show();
  QCoreApplication::processEvents();
  QScrollBar* bar = list.verticalScrollBar();
  PaintedHeight painted;
  list.widget()->installEventFilter(&painted);
  struct Frame {
    double wallMs, cpuMs;
    long waits;
  };
  const auto frame = [&](bool whole) {
    QElapsedTimer t;
    t.start();
    const ThreadUse before = ThreadUse::now();
    int next = bar->value() + 120;
    if (next > bar->maximum()) next = 0;
    bar->setValue(next);
    if (whole) list.viewport()->update();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const ThreadUse after = ThreadUse::now();
    return Frame{double(t.nsecsElapsed()) / 1e6, after.cpuMs - before.cpuMs,
                 after.waits - before.waits};
  };
  std::vector<double> frames, cpus, offCpu, wholes;
  long waits = 0;
  for (int i = 0; i < 300; ++i) wholes.push_back(frame(true).wallMs);
  painted.rows = 0;
  for (auto _ : state) {
    const Frame f = frame(false);
    frames.push_back(f.wallMs);
    cpus.push_back(f.cpuMs);
    offCpu.push_back(std::max(0.0, f.wallMs - f.cpuMs));
    waits += f.waits;
  }
  for (auto* v : {&frames, &cpus, &offCpu, &wholes}) std::sort(v->begin(), v->end());
  auto pct = [](const std::vector<double>& v, double p) {
    return v[size_t(p * double(v.size() - 1))];
  };
  state.counters["p50_ms"] = pct(frames, 0.5);
  state.counters["p95_ms"] = pct(frames, 0.95);
  state.counters["max_ms"] = frames.back();
  state.counters["cpu_p95_ms"] = pct(cpus, 0.95);
  state.counters["off_cpu_p95_ms"] = pct(offCpu, 0.95);
  state.counters["waits_per_frame"] = double(waits) / double(frames.size());
  state.counters["whole_p95_ms"] = pct(wholes, 0.95);
  state.counters["p95_ratio_to_whole"] = pct(frames, 0.95) / pct(wholes, 0.95);
  state.counters["painted_px_per_frame"] = double(painted.rows) / double(frames.size());
  state.counters["content_px"] = bar->maximum();
  std::printf(
      "scroll frames: p95 %.2f ms wall, %.2f ms CPU, %.2f ms off the CPU; %.2f blocking "
      "waits a frame\n",
      pct(frames, 0.95), pct(cpus, 0.95), pct(offCpu, 0.95), double(waits) / double(frames.size()));
}
BENCHMARK(BM_ScrollThousandCards)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QUILLET_REDUCED_MOTION", "1");
  return runAppBenchmarks(argc, argv);
}
