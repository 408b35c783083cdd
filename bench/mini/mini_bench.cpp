// The mini window at 320 x 900 with three sections and 18 rows (4 tracked, 10 ranked, 4 just
// recorded): one refresh, from the providers' new values to the rebuilt and laid-out rows (the
// ranking moved, so rows are kept by key, re-filled, highlighted and start their motion); and
// one step of a fade, which only sets the window's opacity.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <memory>

#include "app/core/theme.h"
#include "app/core/theme_fonts.h"
#include "app/data/mini_rank.h"
#include "app/data/providers.h"
#include "app/data/tracking/track_repo.h"
#include "app/desktop/desktop.h"
#include "app/desktop/mini/mini_prefs_store.h"
#include "app/desktop/mini/mini_row.h"
#include "app/desktop/mini/mini_sections.h"
#include "app/desktop/mini/mini_window.h"
#include "app/features/shell/shell_slots.h"
#include "app_harness.h"
#include "fake_clock.h"
#include "fake_desktop_services.h"

namespace {

QString uid(int n) {
  return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The values of refresh number `g`: the ranking turns by one place each time.
struct Values {
  std::vector<data::TrackRow> tracks;
  data::MiniRanks ranks;
  QList<data::EventItem> live;
};
Values valuesOf(int g) {
  Values v;
  for (int n = 0; n < 4; ++n) {
    data::TrackRow r;
    r.eventId = uid(100 + n);
    r.title = QStringLiteral("A tracked event with a title of some length %1").arg(n);
    r.newCount = 1 + (g + n) % 5;
    r.notify = true;
    r.latestTitle = QStringLiteral("The newest record of this tracked event");
    v.tracks.push_back(r);
  }
  for (int i = 0; i < 12; ++i) {
    const int n = (i + g) % 12;
    data::RankItem r;
    r.rank = i + 1;
    r.event_id = uid(n);
    r.title = QStringLiteral("A ranked event, number %1, with a title of some length").arg(n);
    r.new_entries = 1 + (n * 7 + g) % 13;
    r.trends = n % 4 == 0;
    v.ranks.ranks.append(r);
  }
  for (int n = 0; n < 4; ++n) {
    data::EventItem e;
    e.id = uid(200 + n);
    e.title = QStringLiteral("An event just recorded %1, refresh %2").arg(n).arg(g);
    e.latest_title = QStringLiteral("Its newest record");
    v.live.append(e);
  }
  return v;
}

bool spinUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return done();
}

// The world: the harness on a fake clock, the three providers served from `values`, the
// desktop over a fake window in the mini shape.
struct MiniBenchWorld {
  MiniBenchWorld() {
    testsupport::HarnessOptions options;
    options.clock = &clock;
    options.overrides.push_back(data::trackingProvider.overrideWith(
        [this](state::Ref&) -> QCoro::Task<std::vector<data::TrackRow>> {
          std::vector<data::TrackRow> rows = values.tracks;  // co_return of a member moves it
          co_return rows;
        }));
    options.overrides.push_back(data::miniRankProvider.overrideWith(
        [this](state::Ref& ref) -> QCoro::Task<data::MiniRanks> {
          ref.watch(data::homeRankingProvider);  // reloads with it, as the real one does
          data::MiniRanks ranks = values.ranks;
          co_return ranks;
        }));
    options.overrides.push_back(data::homeRankingProvider.overrideWithValue({}));
    options.overrides.push_back(data::homeLiveProvider.overrideWith(
        [this](state::Ref&) -> QCoro::Task<QList<data::EventItem>> {
          QList<data::EventItem> events = values.live;
          co_return events;
        }));
    world.startHarness(std::move(options));
    desktop = std::make_unique<desktop::Desktop>(
        desktop::Desktop::Services{&window, &screens, &tray, nullptr, &clock, world.store.get()});
    world.container->set(desktop::desktopProvider, desktop.get());
    auto started = desktop->beforeRun();
    spinUntil([&] { return window.visible; });
    world.container->notifier(desktop::miniPrefsProvider)
        .change({{"sections",
                  {{{"key", "tracking"}, {"lines", 4}},
                   {{"key", "rank"}, {"lines", 10}},
                   {{"key", "fresh"}, {"lines", 4}}}}});
    world.container->set(shell::miniModeProvider, true);
    host = std::make_unique<desktop::MiniWindow>(nullptr, world.container.get());
    host->resize(320, 900);
    host->show();
    spinUntil([&] { return rows() == 18; });
  }
  ~MiniBenchWorld() {
    host.reset();
    world.stopHarness();
    desktop.reset();
  }
  int rows() const {
    desktop::MiniWindowState* s = host->current();
    return s ? int(s->sections()->rows().size()) : 0;
  }
  // The refresh of `g` is on screen: the last fresh row reads its title.
  bool shows(int g) const {
    desktop::MiniWindowState* s = host->current();
    desktop::mini::Row* r = s ? s->sections()->row(QStringLiteral("fresh:") + uid(203)) : nullptr;
    return r && r->rowData().line.title.endsWith(QStringLiteral("refresh %1").arg(g));
  }

  services::FakeClock clock;
  testsupport::AppHarness world;
  testsupport::FakeWindowControl window;
  testsupport::FakeScreens screens;
  testsupport::FakeTray tray;
  std::unique_ptr<desktop::Desktop> desktop;
  Values values = valuesOf(0);
  std::unique_ptr<desktop::MiniWindow> host;
};

void BM_MiniRefresh(benchmark::State& state) {
  MiniBenchWorld w;
  if (w.rows() != 18) state.SkipWithError("the window never showed 18 rows");
  int g = 0;
  for (auto _ : state) {
    w.values = valuesOf(++g);
    w.world.container->invalidate(data::trackingProvider);
    w.world.container->invalidate(data::homeRankingProvider);
    w.world.container->invalidate(data::homeLiveProvider);
    if (!spinUntil([&] { return w.shows(g); })) state.SkipWithError("no refresh");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    w.host->repaint();  // and painted
  }
  state.counters["rows"] = w.rows();
}
BENCHMARK(BM_MiniRefresh)->Unit(benchmark::kMillisecond);

// Counts what reaches the window's widgets: layouts, moves and resizes, paints.
class WidgetEvents final : public QObject {
 public:
  explicit WidgetEvents(QWidget* root) : root_(root) { qApp->installEventFilter(this); }
  ~WidgetEvents() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t != QEvent::LayoutRequest && t != QEvent::Resize && t != QEvent::Move &&
        t != QEvent::Paint && t != QEvent::UpdateRequest)
      return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (w && (w == root_ || root_->isAncestorOf(w))) ++count;
    return false;
  }

 private:
  QWidget* root_;
};

void BM_MiniFadeStep(benchmark::State& state) {
  MiniBenchWorld w;
  desktop::MiniWindowState* mini = w.host->current();
  w.world.container->notifier(desktop::miniPrefsProvider).change({{"idle_fade_ms", 5000}});
  w.clock.advance(10'000);  // past the first fade
  // Hidden, so the refresh ticks on the way only mark a skipped refresh: what is counted
  // below is the fade alone.
  w.world.container->set(shell::windowVisibleProvider, false);
  for (int i = 0; i < 3; ++i) {  // the rebuild after the change, and the layouts it asked for
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
  WidgetEvents events(w.host.get());
  bool over = false;
  qint64 steps = 0;
  for (auto _ : state) {
    if (!mini->fading()) {
      state.PauseTiming();
      over = !over;
      mini->setHover(over);  // 5000 ms out (152 steps), 200 ms in (7 steps)
      state.ResumeTiming();
    }
    w.clock.advance(desktop::MiniWindowState::kFadeStepMs);
    QCoreApplication::processEvents();  // whatever the step asked for runs here
    ++steps;
  }
  // Layouts, moves, resizes and paints of the window's widgets over all the steps.
  state.counters["widget_events"] = events.count;
  state.counters["steps"] = double(steps);
}
BENCHMARK(BM_MiniFadeStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QUILLET_LOG", "0");
  QApplication app(argc, argv);
  core::loadAppFonts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
