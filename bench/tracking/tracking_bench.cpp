// The tracking page after a new list value of 500 rows: from the value to the laid-out page,
// and that time per card; and a card action (one row changed) against building one card, at
// several row counts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>

#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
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

std::vector<data::TrackRow> rowsOf(int generation, int count = kRows) {
  std::vector<data::TrackRow> rows;
  for (int n = 0; n < count; ++n) {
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

// CPU time of this thread: steadier than the wall clock on a shared machine.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool spinUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return done();
}

// The app's world with the tracking list read from `rows` (changed by the benchmark) and no
// threads.
void startWorld(testsupport::AppHarness& world,
                const std::shared_ptr<std::vector<data::TrackRow>>& rows) {
  testsupport::HarnessOptions options;
  options.overrides.push_back(data::trackingProvider.overrideWith(
      [rows](state::Ref&) -> QCoro::Task<std::vector<data::TrackRow>> {
        std::vector<data::TrackRow> copy = *rows;  // co_return of *rows would move it out
        co_return copy;
      }));
  options.overrides.push_back(
      data::trackSeriesProvider.overrideWithValue(QHash<QString, data::TrackSeries>()));
  world.startHarness(std::move(options));
}

// The action, from the new list value to the laid-out and painted page.
bool runAction(state::Container& world, QPointer<tracking::TrackRowView>& card,
               const std::function<tracking::TrackRowView*()>& find, bool archived) {
  world.invalidate(data::trackingProvider);
  // The card is looked for again only if it was built anew: a walk over every widget of the
  // page between two turns of the loop would be timed as the page's work.
  const bool shown = spinUntil([&] {
    if (!card) card = find();
    return card && card->row().archived == archived;
  });
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // And the frame it asks for: whether Qt paints it before the loop above sees the change or
  // after is not the page's doing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  return shown;
}

// The timed actions of this process, for a profile's count per action.
int timedActions = 0;

// A timed action: a function of its own so a profiler can take it alone (valgrind's
// --toggle-collect='*actOnCard*'), and divide by the count printed at the end.
[[gnu::noinline]] bool actOnCard(state::Container& world, QPointer<tracking::TrackRowView>& card,
                                 const std::function<tracking::TrackRowView*()>& find,
                                 bool archived) {
  ++timedActions;
  return runAction(world, card, find, archived);
}

void BM_TrackingPageFromNewList(benchmark::State& state) {
  auto rows = std::make_shared<std::vector<data::TrackRow>>(rowsOf(0));
  testsupport::AppHarness world;
  startWorld(world, rows);
  {
    tracking::TrackingScreen screen(nullptr, world.container.get());
    screen.resize(480, 900);
    screen.show();
    const QString last = QStringLiteral("track-") + uid(kRows - 1);
    auto laidOut = [&](int generation) {
      auto* card = testsupport::childOf<tracking::TrackRowView>(&screen, last);
      return card &&
             card->accessibleName().contains(QStringLiteral("generation %1,").arg(generation)) &&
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
    state.counters["per_card"] =
        benchmark::Counter(double(state.iterations()) * kRows,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  world.stopHarness();
}
BENCHMARK(BM_TrackingPageFromNewList)->Unit(benchmark::kMillisecond)->UseRealTime();

// The action's CPU time at each row count of this run, to print how it grows with the rows.
std::map<int, double>& actionCpuByRows() {
  static std::map<int, double> byRows;
  return byRows;
}

// A card action at 50, 500 and 2,000 rows (one event of the watching section moves to the
// archive and back: the list comes again with that one row changed, from the new value to the
// laid-out page) against the baseline of building and laying out one card of the same page,
// both timed in this run; "ratio" is action / one card, so a page that updates only the
// acted-on card stays near 1 whatever the rows, and "vs_fewest_rows" is the action against the
// same action at the fewest rows of this run. The action ends with the page's frame painted,
// so it is also set against one card and one frame of the page with nothing changed
// ("cpu_ratio_card_and_frame"), the least a change the reader sees can cost.
void BM_TrackingCardActionAgainstOneCard(benchmark::State& state) {
  const int count = int(state.range(0));
  auto rows = std::make_shared<std::vector<data::TrackRow>>(rowsOf(0, count));
  testsupport::AppHarness world;
  startWorld(world, rows);
  {
    tracking::TrackingScreen screen(nullptr, world.container.get());
    screen.resize(480, 900);
    screen.show();
    // The same action at every size: a card of the watching section, in the middle.
    const int acted = count / 2 % 4 == 0 ? count / 2 + 1 : count / 2;
    auto cardOf = [&](int n) {
      return testsupport::childOf<tracking::TrackRowView>(&screen,
                                                          QStringLiteral("track-") + uid(n));
    };
    const bool came = spinUntil([&] { return cardOf(count - 1) != nullptr; });
    if (!came) state.SkipWithError("first page never came");
    const int width = came ? cardOf(acted)->width() : 0;
    // The first actions of a page are the slowest (a new section's widgets, glyphs not drawn
    // yet): two of them, there and back, before the timed ones.
    for (int warm = 0; came && warm < 2; ++warm) {
      QPointer<tracking::TrackRowView> card = cardOf(acted);
      const bool archived = !(*rows)[size_t(acted)].archived;
      (*rows)[size_t(acted)].archived = archived;
      runAction(
          *world.container, card, [&] { return cardOf(acted); }, archived);
    }
    double actionMs = 0, cardMs = 0, actionCpu = 0, cardCpu = 0, frameMs = 0, frameCpu = 0;
    for (auto _ : state) {
      if (!came) break;
      // The reader sees the card and acts on it from its menu button with the keyboard.
      QPointer<tracking::TrackRowView> card = cardOf(acted);
      screen.findChild<QScrollArea*>(QStringLiteral("track-list"))
          ->ensureWidgetVisible(card, 0, 200);
      card->moreButton()->setFocus(Qt::TabFocusReason);
      // The page as the reader sees it, laid out and painted, before the action starts.
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
      const bool archived = !(*rows)[size_t(acted)].archived;
      (*rows)[size_t(acted)].archived = archived;
      QElapsedTimer t;
      t.start();
      double cpu = cpuMs();
      const bool shown = actOnCard(
          *world.container, card, [&] { return cardOf(acted); }, archived);
      actionMs += double(t.nsecsElapsed()) / 1e6;
      actionCpu += cpuMs() - cpu;
      if (!shown) {
        state.SkipWithError("the page never showed the change");
        break;
      }

      t.restart();
      cpu = cpuMs();
      auto* one = new tracking::TrackRowView((*rows)[size_t(acted)], std::nullopt, false,
                                             std::nullopt, world.container.get());
      one->resize(width, one->heightForWidth(width));
      one->layout()->activate();
      cardMs += double(t.nsecsElapsed()) / 1e6;
      cardCpu += cpuMs() - cpu;
      delete one;

      // A frame of the page with nothing changed: what any change the reader sees costs.
      t.restart();
      cpu = cpuMs();
      screen.repaint();
      frameMs += double(t.nsecsElapsed()) / 1e6;
      frameCpu += cpuMs() - cpu;
    }
    const double n = double(std::max<int64_t>(1, state.iterations()));
    const double ratio = cardMs > 0 ? actionMs / cardMs : 0;
    auto& byRows = actionCpuByRows();
    byRows[count] = actionCpu / n;
    const auto& [fewest, fewestCpu] = *byRows.begin();
    const double vsFewest = fewestCpu > 0 ? actionCpu / n / fewestCpu : 0;
    state.counters["action_ms"] = actionMs / n;
    state.counters["one_card_ms"] = cardMs / n;
    state.counters["ratio"] = ratio;
    state.counters["cpu_ratio"] = cardCpu > 0 ? actionCpu / cardCpu : 0;
    state.counters["vs_fewest_rows"] = vsFewest;
    const double cardAndFrameCpu = cardCpu + frameCpu;
    state.counters["frame_ms"] = frameMs / n;
    state.counters["cpu_ratio_card_and_frame"] =
        cardAndFrameCpu > 0 ? actionCpu / cardAndFrameCpu : 0;
    std::printf(
        "card action at %d rows %.2f ms, one card %.2f ms, ratio %.1f (CPU of the UI thread: "
        "%.2f / %.2f ms, ratio %.1f; action CPU %.2f times that at %d rows; a frame of the page "
        "%.2f ms CPU, the action %.1f times one card and one frame)\n",
        count, actionMs / n, cardMs / n, ratio, actionCpu / n, cardCpu / n,
        cardCpu > 0 ? actionCpu / cardCpu : 0, vsFewest, fewest, frameCpu / n,
        cardAndFrameCpu > 0 ? actionCpu / cardAndFrameCpu : 0);
  }
  world.stopHarness();
}
BENCHMARK(BM_TrackingCardActionAgainstOneCard)
    ->Arg(50)
    ->Arg(kRows)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (timedActions > 0) std::printf("timed card actions: %d\n", timedActions);
  benchmark::Shutdown();
  return 0;
}
